#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The file services the editor needs from its system: a read of a slot with no sharing, a safe whole-file write, tests
// on a name, and the few folder operations that keeping backups takes. Implemented in SystemFileServices; tests
// substitute their own. Header only, and the save library's own: the system's file calls under it
// (platform/system/SystemFiles.h) use its types, never the other way round.

// Slots and backups longer than this are refused before a byte of them is read: a save is about 300 KB, and a file of
// gigabytes under a slot's or a backup's name is no save.
constexpr std::int64_t LargestSlotSize = 16 * 1024 * 1024;

// What identifies one version of a file on disk. Another program's write shows in its size or its modification
// time, but not always: within one tick of the file system's clock (FAT keeps 2 s) a rewrite of the same size keeps
// both, and a copy that keeps its times (`cp -p`) sets the old time back. So the stamp also holds the file's identity
// (device and inode; on Windows the volume's serial number and the file index), which a file put in its place by a
// rename changes, and its change time, which the system sets to now on every write and every change of its times.
struct FileStamp
{
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp& other) const
    {
        return size == other.size && modifiedNanoseconds == other.modifiedNanoseconds
            && changedNanoseconds == other.changedNanoseconds && device == other.device && inode == other.inode;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// Bytes on the heap that begin on a 64-byte boundary, left uninitialised for a read to fill. Some processors copy a
// file into memory that begins just past such a boundary several times slower: a 300,000-byte slot into a buffer from
// the plain allocator, which begins 16 bytes past one, in 0.44 ms instead of 0.26 ms, a 30 MB one in 40 ms instead of
// 26 ms.
constexpr std::align_val_t AlignedBytesAlignment { 64 };

struct AlignedBytesDeleter
{
    void operator()(unsigned char* data) const { ::operator delete[](data, AlignedBytesAlignment); }
};
using AlignedBytes = std::unique_ptr<unsigned char[], AlignedBytesDeleter>;

// A buffer of `count` bytes; empty when there is not memory enough.
inline AlignedBytes allocateAlignedBytes(std::size_t count)
{
    return AlignedBytes(static_cast<unsigned char*>(::operator new[](count, AlignedBytesAlignment, std::nothrow)));
}

// A file's bytes, read whole.
struct FileContent
{
    AlignedBytes bytes;
    std::int64_t count = 0;

    const unsigned char* data() const { return bytes.get(); }
    std::int64_t size() const { return count; }
};

// A file opened for reading, held with no sharing for as long as this object lives: another editor's read of the same
// file is refused meanwhile. The editor keeps it open only for the length of one read, so two windows can both have
// loaded the same slot; what protects a slot from the other's write is its stamp, taken here from the very file read.
class InputFile
{
public:
    virtual ~InputFile() = default;
    // The stamp of this open file, or nothing when the system cannot tell it.
    virtual std::optional<FileStamp> stamp() = 0;
    // Size in bytes, or a negative value when it cannot be found.
    virtual std::int64_t size() = 0;
    // Reads up to `count` bytes from the start of the file on; returns the count actually read, negative on error.
    virtual std::int64_t readAll(unsigned char* into, std::int64_t count) = 0;
};

// What kept a save from the disk, where the program has words of its own for it.
enum class WriteFailure {
    // Anything else; what() is the system's reason.
    Other,
    // The player marked the file read-only (Windows' attribute; no write permission on Linux).
    ReadOnly,
    // Another program (a virus scanner, an indexer, OneDrive, the game) held the file open for longer than the write
    // waits for such a hold.
    HeldByAnotherProgram,
    // The writers' lock that keeps two saves of ours from overlapping could not be made or is not ours (a link, a
    // folder): no save goes on without it.
    NoWritersLock,
    // What stands in the file's place is no regular file (a folder, a fifo, a link), or became one during the save:
    // it is left as it is.
    NotARegularFile,
};

// A save that did not reach the disk; the file there is as it was. what() is the reason in the program's language
// (English unless it installs a translation: platform/toolkit/Translatable.h), the system's own words for a failure
// of the kind Other.
class WriteError : public std::runtime_error
{
public:
    explicit WriteError(const std::string& reason, WriteFailure failure = WriteFailure::Other)
        : std::runtime_error(reason)
        , failure(failure)
    {
    }
    WriteFailure failure;
};

// A save that did happen: the file holds the new bytes, flushed to the disk, but the folder that holds it could not
// be flushed after them, so that a power cut now could bring the old file back. what() is the system's reason.
class FolderFlushError : public std::runtime_error
{
public:
    FolderFlushError(const std::string& reason, const FileStamp& written)
        : std::runtime_error(reason)
        , written(written)
    {
    }
    // The stamp of the file now in its place, as written.
    FileStamp written;
};

// The lock that lets one writer of ours at a time replace a slot, taken on a file of its own
// (FileServices::lockWriters); let go when this object goes, and by the system when the program ends, however it ends.
class WriterLock
{
public:
    virtual ~WriterLock() = default;
};

// One regular file in a folder, as its listing tells it: its name, its size and how many names it has.
struct FolderEntry
{
    std::string name;
    std::int64_t size = -1; // unknown
    std::uint64_t links = 1;
};

// Run by a write at the last moment before its new bytes take the file's place (see FileServices::writeWhole).
using BeforeReplace = std::function<void()>;

// What a write does with the very file that its new bytes took the place of, where the system hands that file back
// (an exchange of the two files' names) instead of removing it. `keep` gets whatever was written into it, by any
// program, up to the moment no other program had it open to write any more, or up to the end of the write's wait for
// that (its bytes may then be a write cut short); it is not run when that file shows no write since `kept`, its stamp
// as the caller last saw it (its identity, size and modification time, which a write moves), and it throws nothing. Run
// before that file is removed, so that what must be kept of it is kept first.
struct KeepReplaced
{
    std::function<void(const unsigned char* data, std::int64_t count)> keep;
    std::optional<FileStamp> kept;
    // When `kept` was taken, by fileClockNanoseconds(): a file last written in the same tick of the clock that stamps
    // files could be written again within that tick, its time unmoved, so it is read all the same.
    std::int64_t keptAtNanoseconds = 0;
    // The bytes the caller holds as that file's (the backup just made of it), when it has them: a file replaced that
    // holds exactly these is not handed to `keep`.
    const unsigned char* keptBytes = nullptr;
    std::int64_t keptCount = 0;
    explicit operator bool() const { return bool(keep); }
};

// A new file of ours on its way to the disk (FileServices::beginWriteInOwnFolder): its bytes are with the system and
// their flush has begun. finish() waits until they are on the disk, gives the file its name and flushes its folder,
// throwing as writeInOwnFolder does; until then the file has no name, and one never finished leaves nothing (unless
// it was written whole at once: a FinishedWrite).
class PendingWrite
{
public:
    virtual ~PendingWrite() = default;
    virtual FileStamp finish() = 0;
};

// A file written whole already, where its write could not wait: finish() only gives its stamp.
class FinishedWrite : public PendingWrite
{
public:
    explicit FinishedWrite(const FileStamp& stamp)
        : stamp(stamp)
    {
    }
    FileStamp finish() override { return stamp; }

private:
    FileStamp stamp;
};

class FileServices
{
public:
    virtual ~FileServices() = default;
    // True when `path` names an existing regular file (a folder of that name does not count).
    virtual bool isRegularFile(const std::string& path) = 0;
    // Why the file at `path` itself is not one a save may read or replace: empty for a regular file or for none; else
    // what is there in words ("it is a folder", "it is a symbolic link"). A link is not followed.
    virtual std::string notARegularFile(const std::string&) { return std::string(); }
    // The file that a write of `path` writes: the file itself, or the final target of the symbolic link it is, so
    // that the link stays. Resolved once, before a save begins; no link is followed after that.
    virtual std::string finalPath(const std::string& path) { return path; }
    // Opens an existing file for reading with no sharing (see InputFile); nullptr when it cannot be opened or is in
    // use.
    virtual std::unique_ptr<InputFile> openForReading(const std::string& path) = 0;
    // Why openForReading refused the file just now ("No such file or directory", "in use by another program"), for
    // a program that reports more than "File Open Error".
    virtual std::string openFailureReason(const std::string&) { return "it cannot be opened"; }
    // Makes these bytes the file's whole content and returns the stamp of the file now in its place, so that the next
    // comparison takes this write for ours; throws WriteError leaving the file untouched, or FolderFlushError when the
    // file holds the new bytes but its folder could not be flushed to the disk after them. `beforeReplace`, when
    // given, runs at the last moment before the new bytes take the file's place, once they are on the disk: whatever
    // it throws leaves the file untouched too. `keepReplaced`, when given, gets the bytes of the file replaced, where
    // the system hands that file back instead of removing it (Linux on most file systems, Windows), once no other
    // program has it open to write (see KeepReplaced). Should what came back not be a regular file of the file's owner
    // (a folder, a fifo or a link put in the file's place at that moment), it goes back to its name and the write
    // throws WriteError saying what it found: the new bytes are not written.
    virtual FileStamp writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                                 const BeforeReplace& beforeReplace = BeforeReplace(),
                                 const KeepReplaced& keepReplaced = KeepReplaced())
        = 0;
    // Writes a new file of ours (a backup) as writeWhole does, in a folder whose stale temporary files the caller
    // has just removed (removeStaleTemporaryFiles): the write need not look for them again.
    virtual FileStamp writeInOwnFolder(const std::string& path, const unsigned char* data, std::int64_t count)
    {
        return writeWhole(path, data, count);
    }
    // writeInOwnFolder in two steps, so that its bytes reach the disk while the caller writes another file: a save's
    // backup while the new bytes are written. Here, written whole at once, and finish() only gives the stamp.
    virtual std::unique_ptr<PendingWrite> beginWriteInOwnFolder(const std::string& path, const unsigned char* data,
                                                                std::int64_t count)
    {
        return std::make_unique<FinishedWrite>(writeInOwnFolder(path, data, count));
    }
    // The file's current stamp, or nothing when it does not exist.
    virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
    // Now, in nanoseconds since 1970, by the clock the system stamps files with as it writes them (on Linux the
    // kernel's tick-long clock, not the finer one programs read): a stamp earlier than this was made in an earlier
    // tick.
    virtual std::int64_t fileClockNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // The file's current bytes, read while others may read it too (for a backup of it); nothing when it cannot be
    // read whole, is not a regular file (a link is not followed), or is longer than LargestSlotSize.
    virtual std::optional<FileContent> readWhole(const std::string& path) = 0;
    // Whether the file holds exactly these bytes; false too when it cannot be read (a link is not followed).
    virtual bool holdsExactly(const std::string& path, const unsigned char* data, std::int64_t count) = 0;
    // When another program holds the file so that it can be neither read nor replaced now (on Windows an open without
    // sharing): the WriteError a write of it meets then, naming what may hold it; nothing otherwise.
    virtual std::optional<WriteError> heldByAnotherProgram(const std::string&) { return std::nullopt; }
    // Makes the folder, and the folders above it that are missing; throws WriteError with the system's reason.
    virtual void createFolder(const std::string& path) = 0;
    // The names of the regular files in the folder (not of its folders, links, devices or fifos), in no particular
    // order; none when it cannot be read.
    virtual std::vector<std::string> listFolder(const std::string& path) = 0;
    // The regular files in the folder whose names begin with `prefix`, with their sizes and link counts (a file of
    // two names, or of a size no save has, is not one of ours), and whether the folder holds temporary files of ours
    // (isOurTemporaryFile); none when it cannot be read. By default from listFolder, every file of one link and of an
    // unknown size (-1): tests that keep files in memory need no more.
    virtual std::vector<FolderEntry> listFolderEntries(const std::string& path, const std::string& prefix,
                                                       bool* temporaryFiles = nullptr)
    {
        std::vector<FolderEntry> entries;
        for (std::string& name : listFolder(path)) {
            if (temporaryFiles && isOurTemporaryFile(name))
                *temporaryFiles = true;
            if (name.compare(0, prefix.size(), prefix) == 0)
                entries.push_back({ std::move(name), -1, 1 });
        }
        return entries;
    }
    // Whether `name` is that of a temporary file a write of ours makes, which a write cut off may leave behind.
    virtual bool isOurTemporaryFile(const std::string&) { return false; }
    // Removes the file; false when it could not.
    virtual bool removeFile(const std::string& path) = 0;
    // Removes every temporary file that writes cut off in this folder left behind, except those a live write holds:
    // for a folder that is the editor's own (writeWhole itself removes those of the file it writes).
    virtual void removeStaleTemporaryFiles(const std::string& folder) = 0;
    // Takes the writers' lock that the file at `path` stands for (see WriterLock), making the file when it is not
    // there, waiting a while for another program's writer to let go; nothing when it cannot be had in that time.
    // Throws WriteError, with the reason, when the lock file cannot be made or is not a regular file of ours (a link,
    // a folder, a file of another owner or of two names) or its folder is not a folder of ours (a link to one
    // elsewhere): a save never goes on without its lock. Files that no other program sees (a test's) need none: by
    // default every lock is granted at once.
    virtual std::unique_ptr<WriterLock> lockWriters(const std::string&) { return std::make_unique<WriterLock>(); }
};
