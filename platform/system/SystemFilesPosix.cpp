#include "platform/system/SystemFiles.h"
#include "platform/system/WriterLock.h"
#include "platform/toolkit/Translatable.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

// The file calls on Linux and the other POSIX systems. "No sharing" is an advisory flock(), which every editor
// takes: on a read while it reads, on a write's temporary file while it exists.

namespace {

// The errors the file calls meet most, in the C library's English words.
const CommonReason CommonReasons[] = {
    { ENOENT, QT_TRANSLATE_NOOP("qvd", "No such file or directory") },
    { EACCES, QT_TRANSLATE_NOOP("qvd", "Permission denied") },
    { EPERM, QT_TRANSLATE_NOOP("qvd", "Operation not permitted") },
    { ENOSPC, QT_TRANSLATE_NOOP("qvd", "No space left on device") },
    { EDQUOT, QT_TRANSLATE_NOOP("qvd", "Disk quota exceeded") },
    { EROFS, QT_TRANSLATE_NOOP("qvd", "Read-only file system") },
    { EIO, QT_TRANSLATE_NOOP("qvd", "Input/output error") },
    { EBUSY, QT_TRANSLATE_NOOP("qvd", "Device or resource busy") },
    { ETXTBSY, QT_TRANSLATE_NOOP("qvd", "Text file busy") },
    { EAGAIN, QT_TRANSLATE_NOOP("qvd", "Resource temporarily unavailable") },
    { EEXIST, QT_TRANSLATE_NOOP("qvd", "File exists") },
    { EISDIR, QT_TRANSLATE_NOOP("qvd", "Is a directory") },
    { ENOTDIR, QT_TRANSLATE_NOOP("qvd", "Not a directory") },
    { ENOTEMPTY, QT_TRANSLATE_NOOP("qvd", "Directory not empty") },
    { ENAMETOOLONG, QT_TRANSLATE_NOOP("qvd", "File name too long") },
    { ELOOP, QT_TRANSLATE_NOOP("qvd", "Too many levels of symbolic links") },
    { EMFILE, QT_TRANSLATE_NOOP("qvd", "Too many open files") },
    { ENFILE, QT_TRANSLATE_NOOP("qvd", "Too many open files in system") },
    { ENOMEM, QT_TRANSLATE_NOOP("qvd", "Cannot allocate memory") },
    { EFBIG, QT_TRANSLATE_NOOP("qvd", "File too large") },
    { EXDEV, QT_TRANSLATE_NOOP("qvd", "Invalid cross-device link") },
    { ESTALE, QT_TRANSLATE_NOOP("qvd", "Stale file handle") },
};

// The reason of an error: the program's translation of a common one, else the system's own words.
std::string reasonOf(int error)
{
    return reasonInWords(CommonReasons, std::size(CommonReasons), error, std::strerror(error));
}

FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.size = info.st_size;
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

class PosixInputFile : public InputFile
{
public:
    explicit PosixInputFile(int descriptor)
        : descriptor(descriptor)
    {
    }
    ~PosixInputFile() override { ::close(descriptor); } // closing releases the lock
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;

    std::optional<FileStamp> stamp() override
    {
        struct stat info;
        if (::fstat(descriptor, &info) != 0)
            return std::nullopt;
        return stampOf(info);
    }

    std::int64_t size() override
    {
        struct stat info;
        return ::fstat(descriptor, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
    }

    std::int64_t readAll(unsigned char* into, std::int64_t count) override
    {
        std::int64_t total = 0;
        while (total < count) {
            const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count - total, 1 << 30));
            const ssize_t got = ::pread(descriptor, into + total, chunk, static_cast<off_t>(total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

private:
    int descriptor;
};

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that receives the bytes: the file itself, or the final target of a symbolic link, so that the link stays.
// `named`, when given, gets what the path itself is when it is no link (its lstat; st_mode 0 when there is nothing),
// which the caller then need not ask again.
std::string targetOf(const std::string& path, struct stat* named = nullptr)
{
    struct stat info;
    const bool exists = ::lstat(path.c_str(), &info) == 0;
    if (!exists || !S_ISLNK(info.st_mode)) {
        if (named) {
            *named = info;
            if (!exists)
                named->st_mode = 0;
        }
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        throw WriteError(reasonOf(errno));
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The write's temporary file, held with no sharing for as long as it exists; removed again unless it was renamed
// over the file. Where the file system offers unnamed files (O_TMPFILE: ext4, xfs, btrfs, tmpfs) it has no name
// until all its bytes are on the disk, and gets one only just before the rename, so that a write killed on the way
// leaves nothing behind; elsewhere (ntfs-3g, FAT, network file systems) it has its name from the start.
class TemporaryFile
{
public:
    // An unnamed file when `unnamed` asks for one and the file system offers it, else a named one.
    TemporaryFile(const std::string& folder, const std::string& fileName, mode_t mode, bool unnamed)
        : folder(folder)
        , fileName(fileName)
    {
#ifdef O_TMPFILE
        if (unnamed)
            descriptor = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            // Held before it has a name, so that no other editor's clean-up can ever take it.
            while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) { }
            return;
        }
#else
        (void)unnamed;
#endif
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = folder + "/" + newTemporaryFileName(fileName);
            descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (descriptor < 0 && errno == EEXIST)
                continue;
            if (descriptor < 0)
                throw WriteError(reasonOf(errno));
            // Another editor's clean-up may have taken the new file before us; it holds it only to remove it. Where the
            // file system has no locks, no clean-up can take it either.
            while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) { }
            struct stat info;
            if (::fstat(descriptor, &info) == 0 && info.st_nlink > 0)
                return;
            ::close(descriptor);
            descriptor = -1;
        }
        throw WriteError(reasonOf(EEXIST));
    }

    ~TemporaryFile()
    {
        if (descriptor < 0)
            return;
        if (!path.empty() && !inPlace)
            ::unlink(path.c_str());
        ::close(descriptor);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Gives an unnamed file a temporary name of ours beside the file (a named one has it already); false when the
    // system refuses, and the file stays unnamed.
    bool linkIntoFolder()
    {
        if (!path.empty())
            return true;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (linkAs(folder + "/" + newTemporaryFileName(fileName)))
                return true;
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // Gives an unnamed file the name `where`, which must be free; false when the system refuses (errno says why).
    bool linkAs(const std::string& where)
    {
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
        // Through /proc; without it, by the descriptor itself, which only a privileged process may do.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, where.c_str(), AT_SYMLINK_FOLLOW) != 0
            && (errno != ENOENT || ::linkat(descriptor, "", AT_FDCWD, where.c_str(), AT_EMPTY_PATH) != 0))
            return false;
        path = where;
        return true;
    }

    std::string folder;
    std::string fileName; // of the file it is written for
    std::string path; // empty while it has no name
    int descriptor = -1;
    bool inPlace = false; // renamed over the file, or named as the file itself
};

void writeAll(int descriptor, const unsigned char* data, std::int64_t count)
{
    std::int64_t written = 0;
    while (written < count) {
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count - written, 1 << 30));
        const ssize_t step = ::write(descriptor, data + written, chunk);
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            throw WriteError(reasonOf(errno));
        if (step == 0)
            throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "The disk accepted no more bytes")));
        written += step;
    }
}

WriteError readOnlyError()
{
    return WriteError(
        say(QT_TRANSLATE_NOOP(
            "qvd", "the file is read-only: it has no write permission for this user (chmod u+w gives it one)")),
        WriteFailure::ReadOnly);
}

void flushFolder(const std::string& folder, const FileStamp& written)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw FolderFlushError(reasonOf(errno), written);
    const int result = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    // EINVAL: the file system keeps nothing for a folder that could be flushed.
    if (result != 0 && error != EINVAL)
        throw FolderFlushError(reasonOf(error), written);
}

} // namespace

std::unique_ptr<InputFile> openFileForReading(const std::string& path)
{
    // Not blocking: a special file of the slot's name is refused, not waited on.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    auto file = std::make_unique<PosixInputFile>(descriptor);
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    // No sharing: refuse a slot that another editor holds.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    return file;
}

std::string openFailureReason(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return reasonOf(errno);
    PosixInputFile file(descriptor);
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return reasonOf(errno);
    if (S_ISDIR(info.st_mode))
        return say(QT_TRANSLATE_NOOP("qvd", "it is a folder"));
    if (!S_ISREG(info.st_mode))
        return say(QT_TRANSLATE_NOOP("qvd", "it is not a regular file"));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK
            ? say(QT_TRANSLATE_NOOP("qvd", "another program holds it (an editor reading or writing it)"))
            : reasonOf(errno);
    return std::string();
}

std::optional<WriteError> fileHeldByAnotherProgram(const std::string&)
{
    return std::nullopt;
}

std::optional<FileStamp> fileStampOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

namespace {

// The user this program runs as, asked once.
uid_t ourUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

// What a file that is not a regular one is, in words.
std::string kindInWords(mode_t mode)
{
    if (S_ISDIR(mode))
        return say(QT_TRANSLATE_NOOP("qvd", "it is a folder"));
    if (S_ISLNK(mode))
        return say(QT_TRANSLATE_NOOP("qvd", "it is a symbolic link"));
    if (S_ISFIFO(mode))
        return say(QT_TRANSLATE_NOOP("qvd", "it is a fifo"));
    return say(QT_TRANSLATE_NOOP("qvd", "it is not a regular file"));
}

// Opens a regular file for reading without following a link; -1 when it is none, or longer than a save can be.
int openRegularFile(const std::string& path, struct stat& info)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > LargestSlotSize) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

std::string notARegularFileReason(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::string();
    return kindInWords(info.st_mode);
}

std::string finalPathOf(const std::string& path)
{
    try {
        return targetOf(path);
    } catch (const WriteError&) {
        return path;
    }
}

bool replacedFileUnwritten(const FileStamp& now, const FileStamp& kept, std::int64_t keptAt)
{
    if (now.device != kept.device || now.inode != kept.inode || now.size != kept.size
        || now.modifiedNanoseconds != kept.modifiedNanoseconds)
        return false;
    // A write stamps the file with the clock's time, which moves a tick at a time: a file last written in the tick in
    // which `kept` was taken could be written again, its time unmoved. Times in whole seconds (a file system that
    // keeps no more) stay the same for a whole second.
    constexpr std::int64_t Second = 1000000000;
    const std::int64_t last = std::max(kept.modifiedNanoseconds, kept.changedNanoseconds);
    const bool wholeSeconds = kept.modifiedNanoseconds % Second == 0 && kept.changedNanoseconds % Second == 0;
    return wholeSeconds ? last + Second <= keptAt : last < keptAt;
}

std::int64_t fileSystemClockNanoseconds()
{
    // The kernel stamps a file with its coarse clock, which is this one.
    struct timespec now;
#ifdef CLOCK_REALTIME_COARSE
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0)
        return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    // A system that does not offer it: a moment well before now, longer ago than any tick.
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec - 50000000;
}

std::optional<FileContent> readFileWhole(const std::string& path)
{
    struct stat info;
    const int descriptor = openRegularFile(path, info);
    if (descriptor < 0)
        return std::nullopt;
    PosixInputFile file(descriptor);
    const std::int64_t size = info.st_size;
    FileContent content;
    content.bytes = allocateAlignedBytes(static_cast<std::size_t>(size));
    content.count = size;
    // One byte more than the size said: a file that grew meanwhile is not taken as read whole.
    unsigned char more;
    if (!content.bytes || file.readAll(content.bytes.get(), size) != size
        || ::pread(descriptor, &more, 1, static_cast<off_t>(size)) != 0)
        return std::nullopt;
    return content;
}

namespace {

// Whether the open file holds exactly these bytes, read in pieces into a buffer on the stack: a save's size of fresh
// memory costs more to fault in than the reading itself, and a difference ends the reading where it is.
bool descriptorHoldsExactly(int descriptor, const unsigned char* data, std::int64_t count)
{
    unsigned char piece[64 * 1024];
    std::int64_t compared = 0;
    while (compared < count) {
        const auto length = static_cast<std::size_t>(std::min<std::int64_t>(count - compared, sizeof piece));
        const ssize_t got = ::pread(descriptor, piece, length, static_cast<off_t>(compared));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || std::memcmp(piece, data + compared, static_cast<std::size_t>(got)) != 0)
            return false;
        compared += got;
    }
    // Nothing past them either: a file that grew meanwhile holds more.
    unsigned char more;
    return ::pread(descriptor, &more, 1, static_cast<off_t>(count)) == 0;
}

} // namespace

bool fileHoldsExactly(const std::string& path, const unsigned char* data, std::int64_t count)
{
    struct stat info;
    const int descriptor = openRegularFile(path, info);
    if (descriptor < 0)
        return false;
    PosixInputFile file(descriptor);
    return info.st_size == count && descriptorHoldsExactly(descriptor, data, count);
}

namespace {

std::atomic<bool> exchangeAllowed { true };

// Exchanges the names of the two files, so that `target` is the temporary file and `temporary` the file that was
// there. False when the system or the file system cannot (the target is then untouched), or the target has gone.
bool exchangeFiles(const std::string& temporary, const std::string& target)
{
#ifdef RENAME_EXCHANGE
    if (!exchangeAllowed)
        return false;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    // Refused by the kernel or the file system (FUSE, FAT, network file systems), or the target is gone.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP || errno == ENOENT)
        return false;
    throw WriteError(reasonOf(errno));
#else
    (void)temporary;
    (void)target;
    return false;
#endif
}

// Waits until no other program has the file open for writing, up to ReplacedFileWaitMilliseconds: a lease is granted
// only then (a read lease; a write lease would wait for readers too, which cannot change a byte, so that a game that
// keeps its slot open to read it would hold up every save). True once it is granted (the lease is let go when the
// descriptor is closed); false when the wait ended first, or the file system has no leases, so that nothing tells.
bool waitUntilAlone(int descriptor)
{
    auto wait = std::chrono::milliseconds(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReplacedFileWaitMilliseconds);
    for (;;) {
        if (::fcntl(descriptor, F_SETLEASE, F_RDLCK) == 0)
            return true;
        if (errno != EAGAIN && errno != EBUSY && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, std::chrono::milliseconds(50));
    }
}

// Exchanges the two names back after an exchange that brought back what no save may replace; false when the system
// refuses.
bool exchangeBack(const std::string& temporary, const std::string& target)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)temporary;
    (void)target;
    return false;
#endif
}

// After the exchange: the file under the temporary name is the one replaced. It must be a regular file of the
// file's owner, opened without following a link: a folder, a fifo, a link or another's file put in the file's place
// at the last moment goes back to its name, and the write is refused. Otherwise, once no other program has it open,
// what was written into it since `keepReplaced.kept` goes to `keepReplaced`, and it is removed.
void handBackReplaced(TemporaryFile& temporary, const std::string& target, const struct stat& existing,
                      const KeepReplaced& keepReplaced)
{
    std::string found;
    struct stat named;
    struct stat opened;
    int descriptor = -1;
    if (::lstat(temporary.path.c_str(), &named) != 0)
        found = reasonOf(errno);
    else if (!S_ISREG(named.st_mode))
        found = kindInWords(named.st_mode);
    else if ((descriptor = ::open(temporary.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)) < 0)
        found = reasonOf(errno);
    else if (::fstat(descriptor, &opened) != 0)
        found = reasonOf(errno);
    else if (!S_ISREG(opened.st_mode) || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev)
        found = kindInWords(opened.st_mode);
    else if (opened.st_uid != existing.st_uid)
        found = say(QT_TRANSLATE_NOOP("qvd", "it belongs to another user"));
    else if (opened.st_nlink != 1 && (opened.st_ino != existing.st_ino || opened.st_dev != existing.st_dev))
        found = say(QT_TRANSLATE_NOOP("qvd", "it is a file of more than one name"));
    if (!found.empty()) {
        if (descriptor >= 0)
            ::close(descriptor);
        // Back where it stood; the new bytes go with the temporary file, which is removed as any given up. Should
        // the system refuse, the new bytes stay in the file's place and what was found under the temporary name.
        if (!exchangeBack(temporary.path, target))
            return;
        temporary.inPlace = false;
        throw WriteError(say(QT_TRANSLATE_NOOP("qvd",
                                               "something else was put in the file's place while it was being saved "
                                               "(%1): it is left there as it is, and nothing is written"),
                             { found }),
                         WriteFailure::NotARegularFile);
    }
    // A program that opened the file before the exchange (the game, writing its slot in place) writes into this
    // file still: it is read once no program has it open for writing.
    const bool alone = waitUntilAlone(descriptor);
    struct stat now;
    if (keepReplaced && ::fstat(descriptor, &now) == 0
        && !(alone && keepReplaced.kept
             && replacedFileUnwritten(stampOf(now), *keepReplaced.kept, keepReplaced.keptAtNanoseconds))
        && now.st_size <= LargestSlotSize) {
        PosixInputFile file(descriptor);
        // Most often it holds what the caller has of it already: compared in place, it is read whole only when not.
        if (keepReplaced.keptBytes && now.st_size == keepReplaced.keptCount
            && descriptorHoldsExactly(descriptor, keepReplaced.keptBytes, keepReplaced.keptCount)) {
            ::unlink(temporary.path.c_str());
            return;
        }
        const auto size = static_cast<std::int64_t>(now.st_size);
        const AlignedBytes replaced = allocateAlignedBytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)));
        const std::int64_t got = replaced ? file.readAll(replaced.get(), size) : -1;
        if (got >= 0)
            keepReplaced.keep(replaced.get(), got);
        ::unlink(temporary.path.c_str());
        return; // the file closes the descriptor, which lets the lease go
    }
    ::unlink(temporary.path.c_str());
    ::close(descriptor);
}

// Writes the bytes into the temporary file and gives it the permissions (and owner) of the file it replaces.
void fillTemporary(TemporaryFile& temporary, const unsigned char* data, std::int64_t count, const struct stat* existing)
{
    writeAll(temporary.descriptor, data, count);
    if (existing) {
        // Where the system refuses (another owner without the right, a file system without permissions), the file
        // keeps what it was created with.
        if (existing->st_uid != ourUser() || existing->st_gid != ::getegid()) {
            if (::fchown(temporary.descriptor, existing->st_uid, existing->st_gid) != 0) { }
        }
        if (::fchmod(temporary.descriptor, existing->st_mode & 07777) != 0) { }
    }
}

// Flushes the filled temporary file, names it if it is unnamed and renames it over `target` (an unnamed file for a
// new target takes the target's name at once). Returns the stamp of the file now in the target's place: taken after
// the rename, for the rename itself changes the file's change time. Nothing when an unnamed file could not be named:
// the target is then untouched.
std::optional<FileStamp> placeTemporary(TemporaryFile& temporary, const std::string& target,
                                        const struct stat* existing, const BeforeReplace& beforeReplace,
                                        const KeepReplaced& keepReplaced)
{
    // The temporary file is a new one: flushing its data and its size is enough for its bytes to survive a power cut.
    if (::fdatasync(temporary.descriptor) != 0)
        throw WriteError(reasonOf(errno));
    if (beforeReplace)
        beforeReplace();
    // A new file that is unnamed gets its own name at once, so that no name of ours ever stands beside it. Should
    // the name have been taken meanwhile, the rename below replaces that file as it would the old one.
    if (!existing && temporary.path.empty() && temporary.linkAs(target)) {
        temporary.inPlace = true;
    } else {
        if (!temporary.linkIntoFolder())
            return std::nullopt;
        // Still held while it is renamed, so that no clean-up takes it in between.
        if (existing && exchangeFiles(temporary.path, target)) {
            temporary.inPlace = true;
            // The temporary name holds the file replaced, with whatever any program wrote into it until this very
            // moment: handed back before it goes. A write killed before its removal leaves it as a temporary file,
            // which the next write's clean-up removes.
            handBackReplaced(temporary, target, *existing, keepReplaced);
        } else {
            if (::rename(temporary.path.c_str(), target.c_str()) != 0)
                throw WriteError(reasonOf(errno));
            temporary.inPlace = true;
        }
    }
    struct stat info;
    // Should the system not tell, an empty stamp: the next save then asks, as for another program's write.
    if (::fstat(temporary.descriptor, &info) != 0)
        return FileStamp();
    return stampOf(info);
}

std::optional<FileStamp> replaceThrough(TemporaryFile& temporary, const std::string& target, const unsigned char* data,
                                        std::int64_t count, const struct stat* existing,
                                        const BeforeReplace& beforeReplace, const KeepReplaced& keepReplaced)
{
    fillTemporary(temporary, data, count, existing);
    return placeTemporary(temporary, target, existing, beforeReplace, keepReplaced);
}

// A new file's unnamed temporary file, filled and on its way to the disk (beginNewFileWrite).
class PosixPendingWrite : public PendingWrite
{
public:
    PosixPendingWrite(const std::string& target, const unsigned char* data, std::int64_t count)
        : target(target)
        , folder(folderOf(target))
        , data(data)
        , count(count)
        , temporary(folder, nameOf(target), 0666, true)
    {
        fillTemporary(temporary, data, count, nullptr);
#ifdef SYNC_FILE_RANGE_WRITE
        // Their way to the disk begins now, while the caller goes on; finish() waits for the rest.
        ::sync_file_range(temporary.descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }

    // Whether the file has no name yet (the file system offers unnamed files).
    bool unnamed() const
    {
        return temporary.path.empty();
    }

    FileStamp finish() override
    {
        std::optional<FileStamp> written = placeTemporary(temporary, target, nullptr, BeforeReplace(), KeepReplaced());
        // An unnamed file that the system would not name: the whole write again through a named one.
        if (!written)
            return writeFileSafely(target, data, count, BeforeReplace(), KeepReplaced(), true);
        flushFolder(folder, *written);
        return *written;
    }

private:
    std::string target;
    std::string folder;
    const unsigned char* data;
    std::int64_t count;
    TemporaryFile temporary;
};

} // namespace

FileStamp writeFileSafely(const std::string& path, const unsigned char* data, std::int64_t count,
                          const BeforeReplace& beforeReplace, const KeepReplaced& keepReplaced, bool folderCleared)
{
    struct stat existing;
    existing.st_mode = 0;
    const std::string target = targetOf(path, &existing);
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    // The link resolved, the file itself: a link put in its place since is not followed.
    if (target != path && ::lstat(target.c_str(), &existing) != 0)
        existing.st_mode = 0;
    const bool exists = existing.st_mode != 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw WriteError(reasonOf(EISDIR));
    if (exists && S_ISLNK(existing.st_mode))
        throw WriteError(kindInWords(existing.st_mode), WriteFailure::NotARegularFile);
    // The rename below would replace a file without write permission all the same (and root writes any file): a
    // slot that the player made read-only, or that this user may not write, is refused instead.
    if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw readOnlyError();
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        if (errno == EACCES)
            throw readOnlyError();
        throw WriteError(reasonOf(errno));
    }

    if (!folderCleared)
        removeStaleTemporaryFiles(folder, name);
    // Private until it has all its bytes; then it takes the file's permissions. A new file gets the usual ones.
    const mode_t mode = exists ? 0600 : 0666;
    std::optional<FileStamp> written;
    {
        TemporaryFile temporary(folder, name, mode, true);
        written
            = replaceThrough(temporary, target, data, count, exists ? &existing : nullptr, beforeReplace, keepReplaced);
    }
    // An unnamed file that the system would not name: the same again through a named one.
    if (!written) {
        TemporaryFile temporary(folder, name, mode, false);
        written
            = replaceThrough(temporary, target, data, count, exists ? &existing : nullptr, beforeReplace, keepReplaced);
    }
    flushFolder(folder, *written);
    return *written;
}

std::unique_ptr<PendingWrite> beginNewFileWrite(const std::string& path, const unsigned char* data, std::int64_t count)
{
    // Only a file that is not there yet (the name a new backup takes) waits: anything else is written as ever.
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0 || errno != ENOENT)
        return std::make_unique<FinishedWrite>(
            writeFileSafely(path, data, count, BeforeReplace(), KeepReplaced(), true));
    auto pending = std::make_unique<PosixPendingWrite>(path, data, count);
    // A file system without unnamed files (ntfs-3g, FAT) has the file under a temporary name of ours from the start:
    // it is finished at once, so that no more than one such name stands at a time.
    if (!pending->unnamed())
        return std::make_unique<FinishedWrite>(pending->finish());
    return pending;
}

void allowExchangeOnReplace(bool allowed)
{
    exchangeAllowed = allowed;
}

void createFolders(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw WriteError(reasonOf(ENOTDIR));
        return;
    }
    const std::string parent = folderOf(path);
    if (parent != path && parent != "." && parent != "/")
        createFolders(parent);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw WriteError(reasonOf(errno));
}

std::vector<std::string> listFolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return names;
    const int folderDescriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        // Regular files only: not folders, fifos, devices, nor links whatever they lead to. Where the folder does
        // not tell the kind, the entry itself does.
        struct stat info;
        if (entry->d_type == DT_REG
            || (entry->d_type == DT_UNKNOWN
                && ::fstatat(folderDescriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(info.st_mode)))
            names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    return names;
}

std::vector<FolderEntry> listFolderEntries(const std::string& folder, const std::string& prefix, bool* temporaryFiles)
{
    std::vector<FolderEntry> entries;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return entries;
    const int folderDescriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        if (temporaryFiles && isTemporaryFileName(entry->d_name, std::string()))
            *temporaryFiles = true;
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0
            || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        // Its size and names from the entry itself, never through a link.
        struct stat info;
        if (::fstatat(folderDescriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            entries.push_back(
                { entry->d_name, static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_nlink) });
    }
    ::closedir(directory);
    return entries;
}

void removeStaleTemporaryFiles(const std::string& folder, const std::string& name)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(directory)) {
        if (isTemporaryFileName(entry->d_name, name))
            stale.emplace_back(entry->d_name);
    }
    const int folderDescriptor = ::dirfd(directory);
    for (const std::string& entry : stale) {
        const int descriptor
            = ::openat(folderDescriptor, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        // A file that a live write holds is refused here; once held, it is removed if the name is still that file.
        struct stat opened;
        struct stat named;
        if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folderDescriptor, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folderDescriptor, entry.c_str(), 0);
        ::close(descriptor);
    }
    ::closedir(directory);
}

// --- The writers' lock ---------------------------------------------------------------------------------------------

namespace {

class PosixWriterLock : public WriterLock
{
public:
    explicit PosixWriterLock(int descriptor)
        : descriptor(descriptor)
    {
    }
    ~PosixWriterLock() override { ::close(descriptor); }

private:
    int descriptor;
};

} // namespace

namespace {

WriteError lockError(const std::string& reason)
{
    return WriteError(reason, WriteFailure::NoWritersLock);
}

// Opens the lock file in its folder, making it when it is not there, and checks that both are ours: the folder not a
// link (which would put the lock elsewhere, where another program of ours may not look), the file a regular file of
// this user with one name. Throws WriteError saying what is wrong.
int openLockFile(const std::string& path)
{
    const std::string folder = folderOf(path);
    const std::string name = nameOf(path);
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (folderDescriptor < 0) {
        const int error = errno;
        if (::lstat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            throw lockError(
                say(QT_TRANSLATE_NOOP("qvd", "the folder of the writers' lock, %1, is no folder of ours: %2"),
                    { folder, kindInWords(info.st_mode) }));
        throw lockError(say(QT_TRANSLATE_NOOP("qvd", "the folder of the writers' lock, %1, cannot be opened: %2"),
                            { folder, reasonOf(error) }));
    }
    const auto refuse = [&](const char* words, const std::string& why) {
        ::close(folderDescriptor);
        return lockError(say(words, { path, why }));
    };
    if (::fstat(folderDescriptor, &info) != 0)
        throw refuse(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 cannot be made: %2"), reasonOf(errno));
    if (info.st_uid != ourUser())
        throw refuse(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 is not in a folder of ours: %2"),
                     say(QT_TRANSLATE_NOOP("qvd", "it belongs to another user")));
    int descriptor = -1;
    for (int attempt = 0; attempt < 3 && descriptor < 0; ++attempt) {
        // Opened as it is where it is there; made, never through a link, where it is not.
        descriptor = ::openat(folderDescriptor, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0 && errno == ENOENT)
            descriptor
                = ::openat(folderDescriptor, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST && errno != ENOENT)
            break;
    }
    if (descriptor < 0) {
        const int error = errno;
        struct stat named;
        const bool there = ::fstatat(folderDescriptor, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
        if (there && !S_ISREG(named.st_mode))
            throw refuse(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 is not a file of ours: %2"),
                         kindInWords(named.st_mode));
        // There, but not to be opened for writing (immutable, or without write permission).
        if (there)
            throw refuse(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 cannot be opened: %2"), reasonOf(error));
        throw refuse(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 cannot be made: %2"), reasonOf(error));
    }
    ::close(folderDescriptor);
    std::string wrong;
    if (::fstat(descriptor, &info) != 0)
        wrong = reasonOf(errno);
    else if (!S_ISREG(info.st_mode))
        wrong = kindInWords(info.st_mode);
    else if (info.st_uid != ourUser())
        wrong = say(QT_TRANSLATE_NOOP("qvd", "it belongs to another user"));
    else if (info.st_nlink != 1)
        wrong = say(QT_TRANSLATE_NOOP("qvd", "it is a file of more than one name"));
    if (!wrong.empty()) {
        ::close(descriptor);
        throw lockError(
            say(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 is not a file of ours: %2"), { path, wrong }));
    }
    return descriptor;
}

} // namespace

std::unique_ptr<WriterLock> takeWriterLock(const std::string& path)
{
    const int descriptor = openLockFile(path);
    auto wait = std::chrono::milliseconds(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks (some network ones) cannot make two writers take turns.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int error = errno;
            ::close(descriptor);
            throw lockError(
                say(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 cannot be taken: %2"), { path, reasonOf(error) }));
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::close(descriptor);
            return nullptr;
        }
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, std::chrono::milliseconds(50));
    }
    return std::make_unique<PosixWriterLock>(descriptor);
}
