#pragma once

#include "cli/ImportFile.h"

#include "platform/system/SaveFolderLocation.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The commands of `qvd`, each given its parsed arguments; data go to `out`, messages to `err`, and `import -` reads
// `in`. Each returns the program's exit status.

namespace ExitStatus {
constexpr int Success = 0;
constexpr int Refused = 1; // refused input, or a file that could not be read or written: nothing was written
constexpr int Usage = 2; // the command line itself is wrong
} // namespace ExitStatus

struct Streams
{
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
};

// How a command that writes a slot writes it.
struct WriteOptions
{
    bool dryRun = false; // say what would change, write nothing
    bool json = false; // the changes as JSON
    bool withoutBackup = false; // write even when the backup cannot be made
};

int showCommand(Streams io, const std::string& slot, const std::vector<std::string>& selectors, bool json);
int exportCommand(Streams io, const std::string& slot, FileFormat format, const std::vector<std::string>& kinds,
                  bool byteOrderMark, const std::string& output);
// The commands that write a slot write it where the game will read it (slotWritePlaceOf): a slot that only a folder
// of `protectedFolders` holds, which refuses new files, gets its copy in the VirtualStore folder, as the window's Save
// makes it.
int importCommand(Streams io, const std::string& slot, const std::string& file, std::optional<FileFormat> format,
                  const WriteOptions& options, const ProtectedFolders& protectedFolders);
int setCommand(Streams io, const std::string& slot, const std::vector<std::string>& assignments,
               const WriteOptions& options, const ProtectedFolders& protectedFolders);
int diffCommand(Streams io, const std::string& first, const std::string& second, bool json);
int backupsCommand(Streams io, const std::string& slot, bool json);
int restoreCommand(Streams io, const std::string& slot, const std::string& backup, bool withoutBackup,
                   const ProtectedFolders& protectedFolders);

// The path of the file the game really uses for `path`: its copy in the VirtualStore folder when the file's folder is
// one of `protectedFolders` and that copy exists (said on standard error), else `path` itself with the file's name as
// it is on disk (platform/system/SaveFolderLocation.h, as the window finds its slots).
std::string gameFilePath(Streams io, const std::string& path, const ProtectedFolders& protectedFolders);

// The record kinds that a `--records` list names ("general", "knights", "cities"); false for a name that is none.
bool recordKindsNamed(const std::vector<std::string>& names, std::vector<RecordKind>& kinds, std::string& unknown);
