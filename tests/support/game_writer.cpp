// Writes a slot as the game does while the editor runs beside it, from a process of its own:
//   game_writer in-place SOURCE SLOT   the slot's own file rewritten with SOURCE's bytes
//   game_writer rename SOURCE SLOT     SOURCE's bytes written to a file beside the slot, which then replaces it
// Exit status 0 when the slot holds SOURCE's bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool writeTo(const std::filesystem::path& path, const std::vector<char>& bytes, std::ios::openmode mode)
{
    std::ofstream out(path, std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: game_writer in-place|rename SOURCE SLOT\n");
        return 2;
    }
    const std::string how = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return 1;
    const std::filesystem::path slot = argv[3];
    if (how == "in-place")
        // Truncated and written in the same file, as a game that opens its slot for writing does.
        return writeTo(slot, bytes, std::ios::out | std::ios::trunc) ? 0 : 1;
    if (how == "rename") {
        std::filesystem::path written = slot;
        written += ".new";
        if (!writeTo(written, bytes, std::ios::out | std::ios::trunc))
            return 1;
        std::error_code error;
        std::filesystem::rename(written, slot, error);
        return error ? 1 : 0;
    }
    return 2;
}
