#pragma once

#include <cstdint>
#include <string>

// A disk that fails on purpose, for tests of the real save path (platform/system/SystemFilesPosix.cpp). The test
// executable that links FailingDisk.cpp replaces the C library's open, write, fsync, link, rename, unlink and mkdir
// calls with versions that forward to the real ones; once a fault is armed, the matching call on a file or folder in
// the armed folder fails as a failing disk would. Nothing else in the process is affected.
namespace FailingDisk {

enum class Step {
    CreateTemporary, // creating the temporary file beside the slot fails
    Write, // the device takes bytes up to `offset`; the write that crosses it is cut short there
    Sync, // fsync (or fdatasync) of the temporary file fails
    Name, // giving the unnamed temporary file a name in the folder (linkat) fails
    Replace, // putting the temporary file in the file's place fails: its rename over it, or the link that names a
             // new file's unnamed temporary file as the file
    SyncFolder, // fsync of the folder, after the rename, fails
    Remove, // removing a file fails
    CreateFolder, // making a folder fails
    None, // nothing fails (for a file system without unnamed files alone, see Fault)
};

struct Fault
{
    Step step = Step::Write;
    // The errno of the failing call. For Write, 0 means the device takes no more bytes without saying why: later
    // writes return 0.
    int error = 0;
    std::int64_t offset = 0; // Write only: bytes the device accepts before it fails
    // A file system without unnamed files (as ntfs-3g): opening one (O_TMPFILE) is refused with EOPNOTSUPP. Not a
    // fault: it is not counted among them.
    bool unnamedRefused = false;
};

// Arms one fault for files and folders under `folder` (an absolute path).
void arm(const std::string& folder, const Fault& fault);

// Cuts every write to a file created under `folder` into pieces of at most `piece` bytes, as a device that takes
// bytes a little at a time does; nothing fails.
void armShortWrites(const std::string& folder, std::int64_t piece);

// Back to the real disk everywhere.
void disarm();

// Calls failed on purpose since the last arm(), and since the process began.
int faultsInjected();
int totalFaultsInjected();
// Unnamed files refused (Fault::unnamedRefused) since the last arm().
int unnamedRefusals();

// Arms on construction and disarms on destruction, so that a failed check never leaves the disk failing.
class Session
{
public:
    Session(const std::string& folder, const Fault& fault) { arm(folder, fault); }
    ~Session() { disarm(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

} // namespace FailingDisk
