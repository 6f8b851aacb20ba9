// Saves one slot again and again as the editor saves it (a backup of the slot's bytes, then the slot), until it is
// killed: the subject of the test that kills a save at random moments (tst_killedsave).
//   save_loop SLOT BACKUPS --loop   writes the two versions of the slot in turn, without end; says "saving" once it
//                                   begins
//   save_loop SLOT BACKUPS --once   writes the first version once, as the next Save after a killed one would
//   save_loop SLOT BACKUPS --stop-at-flushes
//                                   writes the second version once, saying "flushing" and stopping itself (SIGSTOP)
//                                   before each file's bytes are flushed (the backup's, then the slot's), for the test
//                                   to look at the folders there and kill it
// BACKUPS is the backup folder. The two versions are the sample saves of seeds 1 and 2.

#include "platform/system/SystemFileServices.h"
#include "save/SlotBackups.h"
#include "tools/SampleSave.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <unistd.h>

namespace {

bool stopAtFlushes = false;

std::vector<unsigned char> version(std::uint32_t seed)
{
    SampleSaveOptions options;
    options.seed = seed;
    return makeSampleSave(options);
}

void save(FileServices& files, const std::string& slot, const std::string& backups,
          const std::vector<unsigned char>& bytes)
{
    const auto refuse = [](const BackupError& problem) -> bool {
        throw problem;
    };
    backUpAndReplace(files, slot, backups, bytes.data(), static_cast<std::int64_t>(bytes.size()), refuse);
}

} // namespace

// The C library's call, replaced in this program (the file services are linked into it statically): with
// --stop-at-flushes, the program stops itself before each flush of a file's bytes.
extern "C" int fdatasync(int descriptor)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    if (stopAtFlushes) {
        std::printf("flushing\n");
        std::fflush(stdout);
        std::raise(SIGSTOP);
    }
    return real(descriptor);
}

int main(int argc, char** argv)
{
    if (argc != 4
        || (std::strcmp(argv[3], "--loop") != 0 && std::strcmp(argv[3], "--once") != 0
            && std::strcmp(argv[3], "--stop-at-flushes") != 0)) {
        std::fprintf(stderr, "usage: save_loop SLOT BACKUPS --loop|--once|--stop-at-flushes\n");
        return 2;
    }
    const std::string slot = argv[1];
    const std::string backups = argv[2];
    const std::vector<unsigned char> first = version(1);
    const std::vector<unsigned char> second = version(2);
    SystemFileServices files;
    try {
        if (std::strcmp(argv[3], "--once") == 0) {
            save(files, slot, backups, first);
            return 0;
        }
        if (std::strcmp(argv[3], "--stop-at-flushes") == 0) {
            stopAtFlushes = true;
            save(files, slot, backups, second);
            return 0;
        }
        std::printf("saving\n");
        std::fflush(stdout);
        for (unsigned long n = 0;; ++n)
            save(files, slot, backups, n % 2 == 0 ? second : first);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_loop: %s\n", error.what());
        return 1;
    }
}
