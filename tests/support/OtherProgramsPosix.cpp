/*
 * Holds a slot through an exclusive flock() that lasts until its descriptor closes, and makes long
 * writes fail by lowering the whole process's file-size limit until the object goes.
 */
#include "OtherPrograms.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

SlotHeldByAnotherEditor::SlotHeldByAnotherEditor(const QString& path)
{
    const int descriptor = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return;
    }
    handle = descriptor;
}

SlotHeldByAnotherEditor::~SlotHeldByAnotherEditor()
{
    if (held())
        ::close(int(handle));
}

struct WriteBackFailure::Saved
{
    struct rlimit limit;
    void (*handler)(int);
};

WriteBackFailure::WriteBackFailure(const QString&)
    : saved(std::make_unique<Saved>())
{
    if (::getrlimit(RLIMIT_FSIZE, &saved->limit) != 0)
        return;
    // Ignored before the limit drops: by default this signal ends the process, whereas ignored it
    // lets the write fail with EFBIG.
    saved->handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved->limit;
    // Only the soft limit changes, so the destructor can raise it again without privileges.
    small.rlim_cur = 100000;
    isArmed = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!isArmed)
        ::signal(SIGXFSZ, saved->handler);
}

WriteBackFailure::~WriteBackFailure()
{
    if (isArmed) {
        ::setrlimit(RLIMIT_FSIZE, &saved->limit);
        ::signal(SIGXFSZ, saved->handler);
    }
}
