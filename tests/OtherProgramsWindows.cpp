/*
 * Opens files through CreateFileW with share modes that get in the way of a save, and closes them
 * again on destruction or after a delay. One kind of open shares nothing; the other shares reading
 * and writing but not removal. The timed holds sleep and close on a thread that the destructor
 * joins, so none outlives its object. An open that fails throws nothing and only leaves the object
 * marked as not holding.
 */
#include "OtherPrograms.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {

// Points into the string's own buffer, so the string must outlive the use; a temporary passed here
// lasts until the full call ends.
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
    // -1 is Unheld in the header, so held() needs no Windows type.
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

// saved is declared before isArmed, so it is already built when isArmed reads it.
WriteBackFailure::WriteBackFailure(const QString& path)
    : saved(std::make_unique<Saved>(path))
    , isArmed(saved->hold.held())
{
}

// Defined here because unique_ptr needs Saved complete to delete it.
WriteBackFailure::~WriteBackFailure() = default;

ScannerHoldingTheSave::ScannerHoldingTheSave(const QString& slot, int milliseconds)
{
    // Opened on the caller's thread, so the slot is already held when the constructor returns.
    const HANDLE slotHandle = openAsAScannerDoes(slot);
    slotHeld = slotHandle != INVALID_HANDLE_VALUE;
    const QFileInfo slotFile(slot);
    const QString folder = slotFile.absolutePath();
    const QString prefix = slotFile.fileName() + QLatin1Char('.');
    scanner = std::thread([this, slotHandle, folder, prefix, milliseconds] {
        HANDLE temporary = INVALID_HANDLE_VALUE;
        // Ends the search after five seconds, so a save that makes no temporary file cannot hang
        // the test.
        const ULONGLONG giveUp = GetTickCount64() + 5000;
        while (temporary == INVALID_HANDLE_VALUE && GetTickCount64() < giveUp) {
            const QStringList entries = QDir(folder).entryList({ prefix + QLatin1String("*.tmp") }, QDir::Files);
            for (const QString& entry : entries) {
                // Refused while the save still writes it: the save holds it with no sharing until it is flushed.
                temporary = openAsAScannerDoes(QDir(folder).filePath(entry));
                if (temporary != INVALID_HANDLE_VALUE)
                    break;
            }
            if (temporary == INVALID_HANDLE_VALUE)
                Sleep(1);
        }
        temporaryHeld = temporary != INVALID_HANDLE_VALUE;
        Sleep(DWORD(milliseconds));
        if (slotHandle != INVALID_HANDLE_VALUE)
            CloseHandle(slotHandle);
        if (temporary != INVALID_HANDLE_VALUE) {
            // With 200 milliseconds, the slot is let go 200 after the search ends and the
            // temporary file 400 after.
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
    // Not joinable after the first join, so the destructor may call this again.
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
