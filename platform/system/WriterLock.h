#pragma once

#include <memory>
#include <string>

// A lock that the programs' writers of one slot take in turn (the window and qvd, and two of either), so that no
// two of them check the slot and replace it at the same time. It is a file of its own, made for it in the editor's
// data folder, never in the game's folder: an flock() on POSIX, an open with no sharing on Windows. The system lets
// go of it when the program ends, however it ends.
class WriterLock
{
public:
    virtual ~WriterLock() = default;
};

// Takes the lock of that file (in SystemFilesPosix.cpp and SystemFilesWindows.cpp, beside the other file calls), making
// the file when it is not there; waits while another writer holds it, up to about ten seconds, and gives nothing when
// it could not be had in that time. When the file cannot be made at all (a data folder that cannot be written), there
// is nothing to take turns on: the lock given then holds nothing, and the write goes on to meet the same folder's
// refusal of its backup.
std::unique_ptr<WriterLock> takeWriterLock(const std::string& path);
