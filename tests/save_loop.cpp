// Saves one slot again and again through the editor's own save, until it is killed: the subject of the test that
// kills a save at random moments (tst_killedsave).
//   save_loop SLOT --loop   writes the two versions of the slot in turn, without end; says "saving" once it begins
//   save_loop SLOT --once   writes the first version once, as the next Save after a killed one would
// The two versions are the sample saves of seeds 1 and 2.

#include "platform/QtFileServices.h"
#include "save/SaveImage.h"
#include "tools/SampleSave.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

std::vector<unsigned char> version(std::uint32_t seed)
{
    SampleSaveOptions options;
    options.seed = seed;
    return makeSampleSave(options);
}

void save(FileServices& files, const std::string& slot, const std::vector<unsigned char>& bytes)
{
    writeBackSave(files, slot, bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "--loop") != 0 && std::strcmp(argv[2], "--once") != 0)) {
        std::fprintf(stderr, "usage: save_loop SLOT --loop|--once\n");
        return 2;
    }
    const std::string slot = argv[1];
    const std::vector<unsigned char> first = version(1);
    const std::vector<unsigned char> second = version(2);
    QtFileServices files;
    try {
        if (std::strcmp(argv[2], "--once") == 0) {
            save(files, slot, first);
            return 0;
        }
        std::printf("saving\n");
        std::fflush(stdout);
        for (unsigned long n = 0;; ++n)
            save(files, slot, n % 2 == 0 ? second : first);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_loop: %s\n", error.what());
        return 1;
    }
}
