// Writes synthetic Quorvald save files: one file, or a demo folder of slots.
//
//   make_sample_save [options] FILE
//   make_sample_save --demo FOLDER
//
// Options: --seed N, --size BYTES (default 300000), --status-out-of-list, --nation-out-of-list,
// --size-out-of-list, --month-out-of-list.

#include "save/SlotNames.h"
#include "tools/SampleSave.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Returning the exit status lets main end with `return usage()`. A bad command line gives 2, while
// a failed write or an exception gives 1.
int usage()
{
    std::cerr << "usage: make_sample_save [--seed N] [--size BYTES] [--status-out-of-list] [--nation-out-of-list]\n"
                 "                        [--size-out-of-list] [--month-out-of-list] FILE\n"
                 "       make_sample_save --demo FOLDER\n";
    return 2;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, which flushes the buffer, so one check covers a failed open, a short
    // write and a failed flush.
    if (!out) {
        std::cerr << "make_sample_save: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Succeeds only if the whole text is a number: "12x" stops at the x, and empty text leaves end at
// its start. An overflowing number is clamped by strtoll and still returns true, so the caller has
// to check the range.
bool parseNumber(const char* text, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    SampleSaveOptions options;
    std::string output;
    std::string demoFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long number = 0;
        // With no value after it, the option falls through to the last branch, because its leading
        // '-' keeps it from being taken as FILE.
        if ((arg == "--seed" || arg == "--size") && i + 1 < argc) {
            // The upper limit is the largest 32-bit signed value, so neither cast below can change
            // the number.
            if (!parseNumber(argv[++i], number) || number < 0 || number > 0x7FFFFFFF)
                return usage();
            if (arg == "--seed")
                options.seed = static_cast<std::uint32_t>(number);
            else
                options.size = static_cast<std::int32_t>(number);
        } else if (arg == "--status-out-of-list") {
            options.statusOutOfList = true;
        } else if (arg == "--nation-out-of-list") {
            options.nationOutOfList = true;
        } else if (arg == "--size-out-of-list") {
            options.sizeOutOfList = true;
        } else if (arg == "--month-out-of-list") {
            options.monthOutOfList = true;
        } else if (arg == "--demo" && i + 1 < argc) {
            demoFolder = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
            // A second file name fails the output.empty() test and ends in usage.
            output = arg;
        } else {
            return usage();
        }
    }

    try {
        // Demo mode wins over FILE, and the other options given don't reach its slots.
        if (!demoFolder.empty()) {
            std::error_code ignored; // a folder that exists already is used as it is
            // The error_code form reports failure without throwing. If the folder can't be made,
            // the first writeFile fails and ends the run.
            std::filesystem::create_directory(demoFolder, ignored);
            // A few slots with gaps between them, as a player's folder would have.
            const int slots[] = { 1, 2, 3, 7, 12 };
            for (int slot : slots) {
                SampleSaveOptions demo;
                // Seeding by slot number gives each slot its own seed, the same on every run.
                demo.seed = static_cast<std::uint32_t>(slot);
                if (!writeFile(demoFolder + "/" + slotName(slot), makeSampleSave(demo)))
                    return 1;
            }
            return 0;
        }
        if (output.empty())
            return usage();
        return writeFile(output, makeSampleSave(options)) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "make_sample_save: " << error.what() << "\n";
        return 1;
    }
}
