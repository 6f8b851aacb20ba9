#pragma once

#include "save/FileServices.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The system's own file calls behind the file services, without Qt: SystemFilesPosix.cpp on Linux and the other
// POSIX systems, SystemFilesWindows.cpp on Windows. Paths are UTF-8.

// Opens an existing regular file for reading with no sharing (InputFile); nullptr when it cannot be opened, is not a
// regular file, or another editor holds it.
std::unique_ptr<InputFile> openFileForReading(const std::string& path);

// Why openFileForReading refuses the file now, in the system's words where it has them: "No such file or directory",
// "it is not a regular file", "another program holds it"; empty when it would open it.
std::string openFailureReason(const std::string& path);

// The file's stamp, or nothing when it does not exist.
std::optional<FileStamp> fileStampOf(const std::string& path);
// Now by the clock that stamps files as they are written (FileServices::fileClockNanoseconds).
std::int64_t fileSystemClockNanoseconds();
// Whether the file a save replaced, stamped `now`, shows no write since `kept`, which was taken at `keptAt` by that
// clock: the same file, size and modification time, last written in an earlier tick than `keptAt`'s (a second
// earlier where its times are whole seconds), so that a later write would have moved its time.
bool replacedFileUnwritten(const FileStamp& now, const FileStamp& kept, std::int64_t keptAt);

// What the file at `path` itself is when it is not a regular file, a link not followed: "it is a folder", "it is a
// symbolic link", "it is a fifo", "it is not a regular file"; empty for a regular file, or when there is none.
std::string notARegularFileReason(const std::string& path);

// The final target of the symbolic link at `path`, or `path` itself when it is none (or the link leads nowhere).
std::string finalPathOf(const std::string& path);

// The file's bytes, read while others may read it too; nothing when it cannot be read whole, is not a regular file
// (a link is not followed) or is longer than LargestSlotSize.
std::optional<FileContent> readFileWhole(const std::string& path);

// When another program holds the file open so that it can be neither read nor replaced (Windows' open without
// sharing): the WriteError a write meets then (WriteFailure::HeldByAnotherProgram); nothing otherwise, and always
// nothing on POSIX, whose locks are advisory.
std::optional<WriteError> fileHeldByAnotherProgram(const std::string& path);

// Whether the file holds exactly these bytes, read a piece at a time; false too when it cannot be read or is not a
// regular file (a link is not followed).
bool fileHoldsExactly(const std::string& path, const unsigned char* data, std::int64_t count);

// Makes `data` the whole content of the file at `path`, so that a write cut off at any moment (a failing disk, the
// process killed, the power cut) leaves the file with either its old bytes or the new ones, never a mix:
//   1. temporary files that an earlier write of the same file left behind are removed (see below);
//   2. the bytes go to a new temporary file beside the file, which this write holds with no sharing while it exists:
//      on Linux, where the file system offers it, an unnamed one (O_TMPFILE), which a write killed on the way does
//      not leave behind; elsewhere, and where it is refused, one named "<name>.qvd-editor-save-<random>.tmp";
//   3. it is flushed to the disk once, given the file's permissions (and owner, where the system lets us), given a
//      name of that form if it has none, and at once put in the file's place; a file that is a symbolic link keeps
//      the link, and its target gets the bytes. Where the system can, the file replaced comes back under a temporary
//      name of ours, so that its bytes go to `keepReplaced` before it is removed: on Linux the two files exchange
//      names (renameat2 with RENAME_EXCHANGE), on Windows ReplaceFileW keeps it under such a name. What came back is
//      opened without following a link and must be a regular file of the file's owner: anything else (a folder, a
//      fifo, a link put in the file's place at that moment) goes back to its name, and the write throws WriteError.
//      That file is read and removed only once no other program has it open to write (on Linux a lease, which the
//      system grants only then; on Windows an open that does not share writing), waiting up to
//      ReplacedFileWaitMilliseconds for that, and is read only when its stamp shows a write since `keepReplaced.kept`.
//      Where the file system refuses the exchange (ntfs-3g, FAT, network file systems), the temporary file is renamed
//      over the file;
//   4. the folder is flushed to the disk, so that the rename itself survives a power cut.
// Returns the stamp of the file now in the file's place. Throws WriteError when any step up to the rename fails: the
// file is then as it was and the temporary file is gone. Throws FolderFlushError when only step 4 fails: the file
// holds the new bytes. `beforeReplace`, when given, runs just before the rename or exchange
// (FileServices::writeWhole). `folderCleared` skips step 1, for a caller that has just removed them.
FileStamp writeFileSafely(const std::string& path, const unsigned char* data, std::int64_t count,
                          const BeforeReplace& beforeReplace = BeforeReplace(),
                          const KeepReplaced& keepReplaced = KeepReplaced(), bool folderCleared = false);

// How long a write waits for other programs to let go of the file it replaced before it reads what they wrote into it
// and removes it all the same (a game that keeps its slot open for longer than that is still writing it).
constexpr int ReplacedFileWaitMilliseconds = 5000;

// writeFileSafely of a new file, in a folder already cleared of stale temporary files, in two steps
// (FileServices::beginWriteInOwnFolder): where the file is new and the system offers unnamed files, its bytes are
// written and their flush begun now, and finish() flushes them, names the file and flushes the folder; otherwise the
// whole write is made now.
std::unique_ptr<PendingWrite> beginNewFileWrite(const std::string& path, const unsigned char* data, std::int64_t count);

// Whether writeFileSafely may exchange the files where the file system can (it may, unless a test says otherwise to
// try the rename that other file systems get).
void allowExchangeOnReplace(bool allowed);

// Makes the folder and the folders above it that are missing, readable by the user alone; throws WriteError with the
// system's reason.
void createFolders(const std::string& path);

// The names of the regular files in `folder` (not of its folders, links, fifos or devices), in no particular order;
// none when it cannot be read.
std::vector<std::string> listFolderFiles(const std::string& folder);

// The regular files in `folder` whose names begin with `prefix`, with their sizes and link counts, and whether the
// folder holds temporary files of ours (FileServices::listFolderEntries).
std::vector<FolderEntry> listFolderEntries(const std::string& folder, const std::string& prefix, bool* temporaryFiles);

// Removes the temporary files of ours in `folder` that writes cut off there left behind: those of the file named
// `name`, or every one of ours when `name` is empty (for a folder that is the editor's own). Never a file a live
// write holds, never a file of another name. A file that cannot be removed stays; nothing is reported.
void removeStaleTemporaryFiles(const std::string& folder, const std::string& name);

// A new temporary file name for the file named `name`, of the form writeFileSafely uses.
std::string newTemporaryFileName(const std::string& name);

// Whether `entry` is the name of a temporary file that writeFileSafely makes for the file named `name` (for any
// file, when `name` is empty).
bool isTemporaryFileName(const std::string& entry, const std::string& name);

// An error the file calls of a system meet often, with the system's English words for it (QT_TRANSLATE_NOOP), which
// the program may translate (a window in Korean says "디스크에 남은 공간이 없습니다").
struct CommonReason
{
    long long error;
    const char* words;
};

// The reason of `error`: the program's translation of its entry among `common` where there is one, else
// `systemWords`, the system's own.
std::string reasonInWords(const CommonReason* common, std::size_t count, long long error,
                          const std::string& systemWords);
