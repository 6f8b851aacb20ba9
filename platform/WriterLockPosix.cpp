/*
 * Keeps writers apart with an exclusive flock() on a lock file, held until the returned object
 * closes its descriptor. Null means that ten seconds passed without getting the lock; a lock file
 * that cannot be opened gives a plain WriterLock instead, with no descriptor behind it.
 */
#include "platform/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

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

WriterLock::~WriterLock() = default;

std::unique_ptr<WriterLock> takeWriterLock(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return std::make_unique<WriterLock>();
    auto wait = std::chrono::milliseconds(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::close(descriptor);
            return nullptr;
        }
        std::this_thread::sleep_for(wait);
        // The pauses run 1, 2, 4, 8, 16, 32 and then 50 milliseconds.
        wait = std::min(wait * 2, std::chrono::milliseconds(50));
    }
    return std::make_unique<PosixWriterLock>(descriptor);
}
