#include "OtherPrograms.h"

#include <QDir>
#include <QFileInfo>

#include <string>

#include <windows.h>

namespace {

const wchar_t* wide(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

// An open that shares reading and writing but not removal, as scanners and indexers open files.
HANDLE openAsAScannerDoes(const QString& path)
{
    return CreateFileW(wide(QDir::toNativeSeparators(path)), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// An open with no sharing, as the editor's own and many a Windows program's open is.
std::intptr_t openWithoutSharing(const QString& path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

} // namespace

SlotHeldByAnotherEditor::SlotHeldByAnotherEditor(const QString& path)
    : handle(openWithoutSharing(path))
{
}

SlotHeldByAnotherEditor::~SlotHeldByAnotherEditor()
{
    if (held())
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// The slot held open, so that the finished temporary file cannot be moved over it.
struct WriteBackFailure::Saved
{
    explicit Saved(const QString& path)
        : hold(path)
    {
    }
    SlotHeldByAnotherEditor hold;
};

WriteBackFailure::WriteBackFailure(const QString& path)
    : saved(std::make_unique<Saved>(path))
    , isArmed(saved->hold.held())
{
}

WriteBackFailure::~WriteBackFailure() = default;

ScannerHoldingTheSave::ScannerHoldingTheSave(const QString& slot, int milliseconds)
{
    const HANDLE slotHandle = openAsAScannerDoes(slot);
    slotHeld = slotHandle != INVALID_HANDLE_VALUE;
    const QFileInfo slotFile(slot);
    // The thread uses the system's calls alone: Qt's own are not for a thread that Qt did not start.
    const std::wstring folder = QDir::toNativeSeparators(slotFile.absolutePath()).toStdWString() + L"\\";
    const std::wstring pattern = folder + slotFile.fileName().toStdWString() + L".*.tmp";
    scanner = std::thread([this, slotHandle, folder, pattern, milliseconds] {
        HANDLE temporary = INVALID_HANDLE_VALUE;
        const ULONGLONG giveUp = GetTickCount64() + 5000;
        while (temporary == INVALID_HANDLE_VALUE && GetTickCount64() < giveUp) {
            WIN32_FIND_DATAW found;
            const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                do {
                    // Refused while the save still writes it: the save holds it with no sharing until it is flushed.
                    temporary = CreateFileW((folder + found.cFileName).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                } while (temporary == INVALID_HANDLE_VALUE && FindNextFileW(search, &found));
                FindClose(search);
            }
            if (temporary == INVALID_HANDLE_VALUE)
                Sleep(1);
        }
        temporaryHeld = temporary != INVALID_HANDLE_VALUE;
        Sleep(DWORD(milliseconds));
        if (slotHandle != INVALID_HANDLE_VALUE)
            CloseHandle(slotHandle);
        if (temporary != INVALID_HANDLE_VALUE) {
            Sleep(DWORD(milliseconds));
            CloseHandle(temporary);
        }
    });
}

ScannerHoldingTheSave::~ScannerHoldingTheSave()
{
    finish();
}

void ScannerHoldingTheSave::finish()
{
    if (scanner.joinable())
        scanner.join();
}

FileHeldForAWhile::FileHeldForAWhile(const QString& path, int milliseconds)
{
    const HANDLE handle = openAsAScannerDoes(path);
    isHeld = handle != INVALID_HANDLE_VALUE;
    if (isHeld) {
        release = std::thread([handle, milliseconds] {
            Sleep(DWORD(milliseconds));
            CloseHandle(handle);
        });
    }
}

FileHeldForAWhile::~FileHeldForAWhile()
{
    if (release.joinable())
        release.join();
}

FileHeldWithoutDeleteSharing::FileHeldWithoutDeleteSharing(const QString& path)
{
    const HANDLE opened = openAsAScannerDoes(path);
    if (opened != INVALID_HANDLE_VALUE)
        handle = reinterpret_cast<std::intptr_t>(opened);
}

FileHeldWithoutDeleteSharing::~FileHeldWithoutDeleteSharing()
{
    if (held())
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}
