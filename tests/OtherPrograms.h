#pragma once

#include <QString>

#include <cstdint>
#include <memory>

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
