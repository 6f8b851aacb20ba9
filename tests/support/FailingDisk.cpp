// The C library's file calls, replaced in the test executable: the executable's own definitions come first in the
// dynamic symbol lookup, so Qt's calls land here too, and each forwards to the next definition (the C library's, or
// the sanitizer's interceptor) unless an armed fault says otherwise.

#include "FailingDisk.h"

#include "platform/system/SystemFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// Off matters beyond the time before arming: a call that saw `active` set and then waited for the
// mutex while disarm() ran finds Off and injects no fault.
enum class Mode { Off, Fault, ShortWrites };

// What is armed and which open descriptors it applies to. The two containers are keyed by
// descriptor numbers, which the system hands out again after a close, so close() has to drop them.
struct State
{
    std::mutex mutex;
    Mode mode = Mode::Off;
    std::string folder;
    FailingDisk::Fault fault;
    // Used in ShortWrites mode only, as `fault` is in Fault mode only.
    std::int64_t piece = 0;
    // The files the save created in the folder, with the bytes written to each.
    std::unordered_map<int, std::int64_t> created;
    // The folders opened in the folder (for their flush).
    std::unordered_set<int> folders;
};

// Never destroyed: the replaced calls run until the very end of the process.
State& state()
{
    static State* instance = new State;
    return *instance;
}

// Read before the mutex is taken, so that while nothing is armed the replaced calls go straight to
// the real ones without locking.
std::atomic<bool> active { false };
std::atomic<int> injected { 0 };
// Left alone by arm(), unlike `injected`, so it adds up over all the faults armed in the process.
std::atomic<int> totalInjected { 0 };
std::atomic<int> refusedUnnamed { 0 };

// RTLD_NEXT starts the search after this executable. A plain lookup by name would find the
// replacement itself, which would then call itself without end. Each caller keeps the result in a
// static, so the lookup runs once per function.
template<typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Ends a call the way a failing system call does, with errno set and -1 returned, and counts it in
// both counters.
int fail(int error)
{
    ++injected;
    ++totalInjected;
    errno = error;
    return -1;
}

// Whether `path` (relative to the folder open as `directory`, or to the working directory) lies in the armed folder.
bool inFolder(const State& s, int directory, const char* path)
{
    if (!path)
        return false;
    std::string absolute = path;
    // A relative path is made absolute first, because the armed folder is. If the base cannot be
    // found, the path counts as outside and the real call goes ahead.
    if (absolute.empty() || absolute[0] != '/') {
        char base[PATH_MAX];
        if (directory == AT_FDCWD) {
            if (!::getcwd(base, sizeof base))
                return false;
        } else {
            const std::string link = "/proc/self/fd/" + std::to_string(directory);
            // readlink() adds no terminating zero, so one byte of the buffer is kept for it.
            const ssize_t length = ::readlink(link.c_str(), base, sizeof base - 1);
            if (length <= 0)
                return false;
            base[length] = '\0';
        }
        // "." names the base folder itself; joined as usual it would become "/tmp/a/." and no
        // longer equal the armed "/tmp/a".
        absolute = absolute == "." ? std::string(base) : std::string(base) + "/" + absolute;
    }
    // The slash keeps neighbours out: with "/tmp/a" armed, "/tmp/a/x" matches and "/tmp/ab/x" does
    // not. The comparison is of text alone, so the folder has to be armed without a trailing slash
    // and spelled as the calls spell it.
    return absolute == s.folder || absolute.compare(0, s.folder.size() + 1, s.folder + "/") == 0;
}

bool createsUnnamed(int flags)
{
    // O_TMPFILE contains the O_DIRECTORY bit, so all its bits must be compared; a test for any
    // common bit would take a plain folder open for an unnamed file.
    return (flags & O_TMPFILE) == O_TMPFILE;
}

bool creates(int flags)
{
    return (flags & O_CREAT) || createsUnnamed(flags);
}

// An unnamed file is opened through its folder, with O_DIRECTORY among its flags: it is a file, not the folder.
bool opensFolder(int flags)
{
    return (flags & O_DIRECTORY) != 0 && !createsUnnamed(flags);
}

// The shared part of every open: refuses on purpose, or opens and remembers a file the save created or a folder.
template<typename Open> int openFile(int directory, const char* path, int flags, Open&& open)
{
    // Opens that neither create a file nor ask for O_DIRECTORY are not tracked, so later writes
    // and flushes on their descriptors are left alone.
    if (!active || !(creates(flags) || opensFolder(flags)))
        return open();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!inFolder(s, directory, path))
        return open();
    if (opensFolder(flags)) {
        const int fd = open();
        if (fd >= 0)
            s.folders.insert(fd);
        return fd;
    }
    // Comes before the CreateTemporary check, so that with both armed the unnamed file is refused
    // with EOPNOTSUPP and a named one tried after it still meets the armed error. The refusal
    // bypasses fail() to stay out of the fault counts.
    if (s.mode == Mode::Fault && s.fault.unnamedRefused && createsUnnamed(flags)) {
        ++refusedUnnamed;
        errno = EOPNOTSUPP;
        return -1;
    }
    if (s.mode == Mode::Fault && s.fault.step == FailingDisk::Step::CreateTemporary)
        return fail(s.fault.error);
    const int fd = open();
    if (fd >= 0)
        s.created[fd] = 0;
    return fd;
}

mode_t modeArgument(int flags, va_list arguments)
{
    // The caller passes a mode only when the flags create a file; reading one otherwise would be
    // undefined. It is read as unsigned int, the type it has after passing through the variable
    // arguments.
    return creates(flags) ? static_cast<mode_t>(va_arg(arguments, unsigned int)) : 0;
}

// Whether the armed fault is `step` and `path` lies in its folder.
bool fails(FailingDisk::Step step, int directory, const char* path)
{
    if (!active)
        return false;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.mode == Mode::Fault && s.fault.step == step && inFolder(s, directory, path);
}

// Judges the target alone: a rename fails when its new name lies in the armed folder, wherever the
// old one was.
bool renameFails(int directory, const char* target)
{
    return fails(FailingDisk::Step::Replace, directory, target);
}

// Goes by descriptor, since fsync() gets no path: Sync matches files created, and SyncFolder
// folders opened, in the armed folder since arming.
bool syncFails(int fd)
{
    if (!active)
        return false;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.mode == Mode::Fault
        && ((s.fault.step == FailingDisk::Step::Sync && s.created.count(fd))
            || (s.fault.step == FailingDisk::Step::SyncFolder && s.folders.count(fd)));
}

} // namespace

namespace FailingDisk {

// Forgets descriptors opened earlier, so a file must be created after this call for its writes and
// flushes to fail.
void arm(const std::string& folder, const Fault& fault)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mode = Mode::Fault;
    s.folder = folder;
    s.fault = fault;
    s.created.clear();
    s.folders.clear();
    injected = 0;
    refusedUnnamed = 0;
    active = true;
}

// `piece` must be above zero, or no write would make progress. With a piece of 4, a caller writing
// 10 bytes in a loop gets 4, 4 and 2.
void armShortWrites(const std::string& folder, std::int64_t piece)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mode = Mode::ShortWrites;
    s.folder = folder;
    s.piece = piece;
    s.created.clear();
    s.folders.clear();
    injected = 0;
    active = true;
}

void disarm()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    active = false;
    s.mode = Mode::Off;
    s.created.clear();
    s.folders.clear();
}

int faultsInjected()
{
    return injected;
}

int totalFaultsInjected()
{
    return totalInjected;
}

int unnamedRefusals()
{
    return refusedUnnamed;
}

} // namespace FailingDisk

extern "C" {

// The mode is taken from the variable arguments before the lambda, and passed on even when it is
// 0, which the real call ignores if it creates nothing.
int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return openFile(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

// Code built for 64-bit file offsets calls this name instead of open(), so it needs the same
// replacement.
int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return openFile(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

int openat(int directory, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return openFile(directory, path, flags, [&] { return real(directory, path, flags, mode); });
}

int openat64(int directory, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return openFile(directory, path, flags, [&] { return real(directory, path, flags, mode); });
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (!active)
        return real(fd, buffer, count);
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto file = s.created.find(fd);
    if (file == s.created.end()) {
        // Released before the real write, which may block on a pipe or terminal and would hold up
        // the other replaced calls.
        lock.unlock();
        return real(fd, buffer, count);
    }
    std::int64_t allowed = static_cast<std::int64_t>(count);
    bool cut = false;
    if (s.mode == Mode::ShortWrites) {
        allowed = std::min(allowed, s.piece);
    } else if (s.mode == Mode::Fault && s.fault.step == FailingDisk::Step::Write && count > 0) {
        // Room is counted from the bytes written through this descriptor, not from its file
        // position. With offset 1000 and 900 written, a write of 300 is cut to 100 and counted;
        // the next finds room 0 and fails, counted again. A write that ends exactly at the offset
        // is neither cut nor counted.
        const std::int64_t room = s.fault.offset - file->second;
        if (room <= 0) {
            if (s.fault.error != 0)
                return fail(s.fault.error);
            ++injected;
            ++totalInjected;
            return 0;
        }
        if (room < allowed) {
            allowed = room;
            cut = true;
        }
    }
    const ssize_t written = real(fd, buffer, static_cast<size_t>(allowed));
    // Counts what the real call took, which may be less than allowed.
    if (written > 0)
        file->second += written;
    if (cut && written > 0) {
        ++injected;
        ++totalInjected;
    }
    return written;
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    if (syncFails(fd))
        return fail(state().fault.error);
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    if (syncFails(fd))
        return fail(state().fault.error);
    return real(fd);
}

// The noexcept here and below matches the C library's own declarations of these functions.
int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (fails(FailingDisk::Step::Name, toDirectory, to))
        return fail(state().fault.error);
    // A name that is not a temporary one of ours puts a new file in its place at once: that is the replacing step.
    const char* slash = std::strrchr(to, '/');
    // A link under a temporary name passes on to the real call, so that an armed Replace strikes
    // the later rename instead.
    if (!isTemporaryFileName(slash ? slash + 1 : to, std::string()) && renameFails(toDirectory, to))
        return fail(state().fault.error);
    return real(fromDirectory, from, toDirectory, to, flags);
}

int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    if (active) {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Forgotten before the real close: once that returns, another thread may be given the same
        // number, and erasing then would drop its new entry.
        s.created.erase(fd);
        s.folders.erase(fd);
    }
    return real(fd);
}

int mkdir(const char* path, mode_t mode) noexcept
{
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    if (fails(FailingDisk::Step::CreateFolder, AT_FDCWD, path))
        return fail(state().fault.error);
    return real(path, mode);
}

int mkdirat(int directory, const char* path, mode_t mode) noexcept
{
    static const auto real = next<int (*)(int, const char*, mode_t)>("mkdirat");
    if (fails(FailingDisk::Step::CreateFolder, directory, path))
        return fail(state().fault.error);
    return real(directory, path, mode);
}

int unlink(const char* path) noexcept
{
    static const auto real = next<int (*)(const char*)>("unlink");
    if (fails(FailingDisk::Step::Remove, AT_FDCWD, path))
        return fail(state().fault.error);
    return real(path);
}

// `flags` plays no part in the choice, so removing a folder through AT_REMOVEDIR fails as well.
int unlinkat(int directory, const char* path, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    if (fails(FailingDisk::Step::Remove, directory, path))
        return fail(state().fault.error);
    return real(directory, path, flags);
}

int rename(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (renameFails(AT_FDCWD, to))
        return fail(state().fault.error);
    return real(from, to);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (renameFails(toDirectory, to))
        return fail(state().fault.error);
    return real(fromDirectory, from, toDirectory, to);
}

// Fails on the target's folder whatever `flags` asks for.
int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (renameFails(toDirectory, to))
        return fail(state().fault.error);
    return real(fromDirectory, from, toDirectory, to, flags);
}

} // extern "C"
