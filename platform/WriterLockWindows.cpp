/*
 * Keeps writers apart by holding a lock file open without sharing until the returned object is
 * destroyed. Null means that another still held the file after ten seconds.
 */
#include "platform/WriterLock.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

class WindowsWriterLock : public WriterLock
{
public:
    explicit WindowsWriterLock(HANDLE handle)
        : handle(handle)
    {
    }
    // Closing the handle is what releases the lock; the file itself stays.
    ~WindowsWriterLock() override { CloseHandle(handle); }

private:
    HANDLE handle;
};

std::wstring widePath(const std::string& path)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), length);
    return wide;
}

} // namespace

WriterLock::~WriterLock() = default;

std::unique_ptr<WriterLock> takeWriterLock(const std::string& path)
{
    const std::wstring wide = widePath(path);
    auto wait = std::chrono::milliseconds(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // No sharing: while one writer has it open, another's open fails with a sharing violation.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return std::make_unique<WindowsWriterLock>(handle);
        // Only a sharing violation means that another holds the file and is worth waiting for. Any
        // other error gives a plain WriterLock at once, with no handle behind it.
        if (GetLastError() != ERROR_SHARING_VIOLATION)
            return std::make_unique<WriterLock>();
        if (std::chrono::steady_clock::now() >= giveUp)
            return nullptr;
        std::this_thread::sleep_for(wait);
        // Doubles the pause up to 50 milliseconds, so a short wait ends quickly and a long one
        // costs little.
        wait = std::min(wait * 2, std::chrono::milliseconds(50));
    }
}
