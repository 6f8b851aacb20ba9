#pragma once

#include "save/FileServices.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Backups of the slots. Before any write of ours replaces a slot, the slot's bytes as they are on disk at that moment
// are kept as a file of their own in the backup folder of its save folder (platform/system/BackupFolder.h), written the
// same safe way as a slot. A backup is the whole slot, byte for byte, so that restoring one is a plain copy. Its name
// says which slot and when it was made, in UTC to the microsecond: "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak", with
// a counter after the time ("...123456Z-2.bak") for a second one of the same moment, never a later time. Kept for each
// slot: its oldest backup (the slot as it was before the editor first changed it) and the newest ten, by the times
// their names say. A file under a backup's name that is not a regular file of one name and of a save's size is not
// ours: never listed, counted or removed.

constexpr int NewestBackupsKept = 10;

// A backup that could not be made or read; what() says why. `writtenPath` names the backup when it was written whole
// and only its folder could not be flushed to the disk after it: it is there, but a power cut now could lose it.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const std::string& reason, std::string writtenPath = std::string())
        : std::runtime_error(reason)
        , writtenPath(std::move(writtenPath))
    {
    }
    std::string writtenPath;
};

struct SlotBackup
{
    std::string name; // in the backup folder
    std::string path;
    std::int64_t size = -1; // as listed; -1 when not known
};

// The name the slot at `slotPath` keeps its backups and its writers' lock under: on Windows, whose file names ignore
// case, the slot's own spelling ("Olvek03.qvd" for a path ending in "OLVEK03.QVD"), so that one slot has one history
// whatever case it is typed in; elsewhere, where those are different files, the path's own file name.
std::string slotHistoryName(const std::string& slotPath);

// The backups of the slot named `slotName` ("Olvek03.qvd") in `backupFolder`, oldest first (by the times and counters
// of their names).
std::vector<SlotBackup> listSlotBackups(FileServices& files, const std::string& backupFolder,
                                        const std::string& slotName);

// The name of a backup of the slot named `slotName` made at `when`.
std::string backupName(const std::string& slotName, std::chrono::system_clock::time_point when);

// When the backup of that name was made; nothing when `name` is not a backup name of the slot named `slotName`.
std::optional<std::chrono::system_clock::time_point> timeOfBackup(const std::string& name, const std::string& slotName);

// Asked when the slot's backup is not certain (it could not be made, or its folder could not be flushed after it: see
// BackupError): true writes the slot all the same, false leaves the slot as it is.
using SaveWithoutBackup = std::function<bool(const BackupError& problem)>;

enum class BackupOutcome {
    Written, // a new backup holds the bytes the slot had
    AlreadyKept, // the newest backup of the slot holds exactly those bytes already
    Unchanged, // the slot held exactly the bytes saved already: nothing to keep, and no older backup pushed out
    NothingToKeep, // there was no slot yet
    Skipped, // the backup could not be made, and the slot was written without it
    Unflushed, // the backup was written, but its folder could not be flushed after it; the slot was written
};

// Another program wrote the slot after its bytes were kept and before the new ones took its place.
class SlotChangedDuringSave : public WriteError
{
public:
    SlotChangedDuringSave()
        : WriteError("the slot changed while it was being saved")
    {
    }
};

struct SlotReplacement
{
    // False when the slot was left as it was: the backup could not be made, or (slotChanged) the slot was no longer
    // the file loaded; and the answer declined.
    bool replaced = false;
    bool slotChanged = false;
    FileStamp stamp; // of the slot written
    BackupOutcome backup = BackupOutcome::NothingToKeep;
    std::string backupPath; // of the new backup, when one was written
    // When another program wrote the slot during the save: the backup that keeps what it wrote (the bytes this save
    // then replaced); empty otherwise.
    std::string keptWrittenMeanwhile;
    // When what another program wrote during the save was no whole save (its write still under way when the save
    // ended its wait for it): how many bytes it had written, which are kept nowhere; -1 otherwise.
    std::int64_t cutWrittenMeanwhile = -1;
};

// Keeps the bytes of the slot at `slotPath` as a backup in `backupFolder`, then makes `data` the slot's whole content:
// the one way in which every write of ours replaces a slot. The backup is written before the slot is touched, and the
// slot's older backups are removed only once it is. When it cannot be made, `saveWithoutBackup` decides. Throws
// WriteError (the slot is as it was) or FolderFlushError (it holds the new bytes), as FileServices::writeWhole does.
SlotReplacement backUpAndReplace(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                 const unsigned char* data, std::int64_t count,
                                 const SaveWithoutBackup& saveWithoutBackup,
                                 std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Asked when the slot is no longer the file that was loaded (the game, or another program of ours, wrote it since):
// true replaces it all the same, its bytes kept as a backup first; false leaves it as it is.
using OverwriteChanged = std::function<bool()>;

// The one way in which the window and qvd save a slot. Under the slot's writers' lock (a file "<slot>.lock" in a folder
// beside its backup folder, named after it with ".locks" added, so that two programs of ours take turns; a save that
// cannot have it throws WriteError and writes nothing), checks that
// the slot is still the file loaded, with the stamp `loaded` that the load took (no check when `loaded` is null, as for
// a restore), asks `overwriteChanged` when it is not, then replaces it through backUpAndReplace. The lock is let go
// while the question waits for its answer; after a yes it is taken again, and a slot written meanwhile asks again.
// Returns replaced false when an answer declined. Throws WriteError when another writer held the lock too long, and as
// backUpAndReplace does.
SlotReplacement replaceLoadedSlot(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                  const std::optional<FileStamp>* loaded, const unsigned char* data, std::int64_t count,
                                  const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup,
                                  std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Puts the bytes of one of the slot's backups back into the slot, through replaceLoadedSlot, so that the bytes the
// slot held until then are kept in turn. Throws BackupError when the backup cannot be read (the slot is as it was).
SlotReplacement restoreSlotBackup(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                  const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup,
                                  std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
