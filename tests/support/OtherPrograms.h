#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// What other programs do to a slot, each in the form this system has it (OtherProgramsPosix.cpp over POSIX,
// OtherProgramsWindows.cpp over the Windows API). Each is undone when its object goes.

// Another editor holding the slot open, as this system's exclusive open holds it: an flock() on Linux, an open with
// no sharing on Windows.
class SlotHeldByAnotherEditor
{
public:
    explicit SlotHeldByAnotherEditor(const QString& path);
    ~SlotHeldByAnotherEditor();
    SlotHeldByAnotherEditor(const SlotHeldByAnotherEditor&) = delete;
    SlotHeldByAnotherEditor& operator=(const SlotHeldByAnotherEditor&) = delete;

    // False when the slot could not be held.
    bool held() const { return handle != Unheld; }

private:
    static constexpr std::intptr_t Unheld = -1;
    std::intptr_t handle = Unheld;
};

// Makes the write-back of a slot fail before it is done, the way this system makes it fail for real: on Linux a
// file-size limit cuts the write short (for root as for anyone); on Windows another program holds the slot open with
// no sharing, so that it cannot be replaced.
class WriteBackFailure
{
public:
    explicit WriteBackFailure(const QString& path);
    ~WriteBackFailure();
    WriteBackFailure(const WriteBackFailure&) = delete;
    WriteBackFailure& operator=(const WriteBackFailure&) = delete;

    // False when the failure could not be set up.
    bool armed() const { return isArmed; }

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
    bool isArmed = false;
};

#ifdef Q_OS_WIN
// A virus scanner or an indexer as a save meets it on Windows, from a thread of its own: it holds the slot open from
// the start, sharing its reading and writing but not its removal, and, as soon as it can open it, the save's
// temporary file beside it; it lets the slot go `milliseconds` after it holds that file, and the file `milliseconds`
// later. A file that does not come within five seconds is not waited for.
class ScannerHoldingTheSave
{
public:
    ScannerHoldingTheSave(const QString& slot, int milliseconds);
    ~ScannerHoldingTheSave();
    ScannerHoldingTheSave(const ScannerHoldingTheSave&) = delete;
    ScannerHoldingTheSave& operator=(const ScannerHoldingTheSave&) = delete;

    // Waits until it has let both go; then whether it held the slot, and the temporary file.
    void finish();
    bool heldSlot() const { return slotHeld; }
    bool heldTemporaryFile() const { return temporaryHeld; }

private:
    std::atomic<bool> slotHeld { false };
    std::atomic<bool> temporaryHeld { false };
    std::thread scanner;
};

// Another program reading a file for `milliseconds`, sharing its reading and writing but not its removal, as an
// indexer does: held from the constructor on, let go from a thread of its own.
class FileHeldForAWhile
{
public:
    FileHeldForAWhile(const QString& path, int milliseconds);
    ~FileHeldForAWhile();
    FileHeldForAWhile(const FileHeldForAWhile&) = delete;
    FileHeldForAWhile& operator=(const FileHeldForAWhile&) = delete;

    bool held() const { return isHeld; }

private:
    bool isHeld = false;
    std::thread release;
};

// Another program that keeps a file open for as long as this object lives, sharing its reading and writing but not
// its removal: the slot cannot be replaced meanwhile, though it can still be read.
class FileHeldWithoutDeleteSharing
{
public:
    explicit FileHeldWithoutDeleteSharing(const QString& path);
    ~FileHeldWithoutDeleteSharing();
    FileHeldWithoutDeleteSharing(const FileHeldWithoutDeleteSharing&) = delete;
    FileHeldWithoutDeleteSharing& operator=(const FileHeldWithoutDeleteSharing&) = delete;

    bool held() const { return handle != Unheld; }

private:
    static constexpr std::intptr_t Unheld = -1;
    std::intptr_t handle = Unheld;
};
#endif
