// File services on Windows. The exclusive open is the system's own: a share mode of none, so that no other program
// can open the slot while it is read, and none that holds it open lets it be opened. The stamps are the size and
// last-write time the system keeps; a save goes through QSaveFile, flushed to the disk before it replaces the slot.

#include "platform/QtFileServices.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <io.h>
#include <windows.h>

namespace {

std::wstring widePath(const std::string& path)
{
    return QString::fromStdString(path).toStdWString();
}

// The system's own wording of an error code.
std::string systemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                                : QStringLiteral("system error %1").arg(error);
    LocalFree(text);
    return reason.toStdString();
}

class WindowsInputFile : public InputFile
{
public:
    explicit WindowsInputFile(HANDLE handle)
        : handle(handle)
    {
    }
    ~WindowsInputFile() override { CloseHandle(handle); }
    WindowsInputFile(const WindowsInputFile&) = delete;
    WindowsInputFile& operator=(const WindowsInputFile&) = delete;

    std::int64_t size() override
    {
        LARGE_INTEGER size;
        return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
    }

    std::int64_t readAll(unsigned char* into, std::int64_t count) override
    {
        LARGE_INTEGER start {};
        if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
            return -1;
        std::int64_t total = 0;
        while (total < count) {
            const DWORD step = static_cast<DWORD>(std::min<std::int64_t>(count - total, 1 << 30));
            DWORD got = 0;
            if (!ReadFile(handle, into + total, step, &got, nullptr))
                return -1;
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

private:
    HANDLE handle; // closing it lets others open the file again
};

} // namespace

bool QtFileServices::isRegularFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && info.isFile();
}

std::unique_ptr<InputFile> QtFileServices::openForReading(const std::string& path)
{
    // Share mode none: refused while another program has the slot open, and refusing it to others while held.
    const HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<WindowsInputFile>(handle);
}

void QtFileServices::writeWhole(const std::string& path, const unsigned char* data, std::int64_t count)
{
    // QSaveFile writes a temporary file beside the slot and moves it over the slot only once every byte is written,
    // so a failure at any step leaves the slot as it was. Qt words its errors in the system's own terms.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError(file.errorString().toStdString());
    std::int64_t written = 0;
    while (written < count) {
        const qint64 step = file.write(reinterpret_cast<const char*>(data) + written, count - written);
        if (step <= 0)
            break;
        written += step;
    }
    if (written != count || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw WriteError(reason);
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        const std::string reason = systemReason(GetLastError());
        file.cancelWriting();
        throw WriteError(reason);
    }
    if (!file.commit())
        throw WriteError(file.errorString().toStdString());
}

std::optional<FileStamp> QtFileServices::stamp(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA information;
    if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &information))
        return std::nullopt;
    // The last-write time counts 100-nanosecond steps from 1601; from 1970 on, as nanoseconds, it fits 64 bits.
    constexpr std::int64_t StepsFrom1601To1970 = 116444736000000000;
    const std::int64_t steps
        = (std::int64_t(information.ftLastWriteTime.dwHighDateTime) << 32) | information.ftLastWriteTime.dwLowDateTime;
    FileStamp result;
    result.size = (std::int64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    result.modifiedNanoseconds = (steps - StepsFrom1601To1970) * 100;
    return result;
}
