#pragma once

#include "save/FileServices.h"

#include <memory>
#include <string>

// The lock that the programs' writers of one slot take in turn (the window and qvd, and two of either), so that no
// two of them check the slot and replace it at the same time (WriterLock, in the file services). It is a file of its
// own, made for it in the editor's data folder, never in the game's folder: an flock() on POSIX, an open with no
// sharing on Windows. The system lets go of it when the program ends, however it ends.

// Takes the lock of that file (in SystemFilesPosix.cpp and SystemFilesWindows.cpp, beside the other file calls), making
// the file when it is not there; waits while another writer holds it, up to about ten seconds, and gives nothing when
// it could not be had in that time. Throws WriteError when the file cannot be made, or it or its folder is not what a
// lock of ours is (FileServices::lockWriters): a write never goes on without the lock.
std::unique_ptr<WriterLock> takeWriterLock(const std::string& path);
