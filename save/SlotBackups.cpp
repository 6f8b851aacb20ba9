#include "save/SlotBackups.h"

#include "platform/toolkit/Translatable.h"
#include "save/SaveFormat.h"
#include "save/SlotNames.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace {

using Microseconds = std::int64_t;

constexpr Microseconds MicrosecondsPerSecond = 1000000;
constexpr Microseconds MicrosecondsPerDay = 86400 * MicrosecondsPerSecond;
// "2024-05-01T12-30-45.123456Z"
constexpr std::size_t TimeLength = 27;
const std::string BackupSuffix = ".bak";

std::string nameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// With the system's own separator, as the backup folder's path has it: a path shown to the player is written one way.
std::string inFolder(const std::string& folder, const std::string& name)
{
#ifdef _WIN32
    return folder + "\\" + name;
#else
    return folder + "/" + name;
#endif
}

// Whether `name` begins with `prefix`: on Windows, whose file names ignore case, in any letters, so that the backups an
// earlier version kept under the case typed then ("olvek03.qvd.….bak") are the slot's too.
bool beginsWith(const std::string& name, const std::string& prefix)
{
    if (name.size() < prefix.size())
        return false;
#ifdef _WIN32
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    return std::equal(prefix.begin(), prefix.end(), name.begin(),
                      [&lower](char a, char b) { return lower(a) == lower(b); });
#else
    return name.compare(0, prefix.size(), prefix) == 0;
#endif
}

// Days since 1970-01-01 and the civil date in the proleptic Gregorian calendar, without the C library's time zone.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

Microseconds floorDivide(Microseconds value, Microseconds by)
{
    return value / by - (value % by < 0 ? 1 : 0);
}

// The name of the backup made at `time`; `counter` 2, 3 ... for the second, third ... made within that microsecond.
std::string backupNameAt(const std::string& slotName, Microseconds time, int counter = 1)
{
    const Microseconds days = floorDivide(time, MicrosecondsPerDay);
    const Microseconds ofDay = time - days * MicrosecondsPerDay;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    const auto seconds = static_cast<int>(ofDay / MicrosecondsPerSecond);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d-%02d-%02d.%06lldZ", static_cast<long long>(year), month,
                  day, seconds / 3600, seconds / 60 % 60, seconds % 60,
                  static_cast<long long>(ofDay % MicrosecondsPerSecond));
    return slotName + "." + text + (counter > 1 ? "-" + std::to_string(counter) : std::string()) + BackupSuffix;
}

// The number of `count` digits at `at` in `text`, or nothing when they are not all digits.
std::optional<int> digitsAt(const std::string& text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// When a backup was made, as its name says: the time, and the counter of the backups made within that microsecond.
struct BackupMoment
{
    Microseconds time = 0;
    int counter = 1;
    bool operator<(const BackupMoment& other) const
    {
        return std::tie(time, counter) < std::tie(other.time, other.counter);
    }
};

constexpr std::size_t LongestCounter = 6;

// The moment in a backup name of the slot, or nothing when `name` is not one: "<slot>.<time>.bak", or
// "<slot>.<time>-<counter>.bak" with a counter of 2 or more.
std::optional<BackupMoment> backupMoment(const std::string& name, const std::string& slotName)
{
    const std::size_t shortest = slotName.size() + 1 + TimeLength + BackupSuffix.size();
    if (name.size() < shortest || name.size() > shortest + 1 + LongestCounter || !beginsWith(name, slotName)
        || name[slotName.size()] != '.'
        || name.compare(name.size() - BackupSuffix.size(), BackupSuffix.size(), BackupSuffix) != 0)
        return std::nullopt;
    BackupMoment moment;
    if (name.size() > shortest) {
        const std::size_t at = shortest - BackupSuffix.size();
        const std::size_t digits = name.size() - shortest - 1;
        const std::optional<int> counter = name[at] == '-' ? digitsAt(name, at + 1, digits) : std::nullopt;
        if (!counter || name[at + 1] == '0' || *counter < 2)
            return std::nullopt;
        moment.counter = *counter;
    }
    const std::string time = name.substr(slotName.size() + 1, TimeLength);
    for (const auto& [at, mark] : { std::pair<std::size_t, char> { 4, '-' },
                                    { 7, '-' },
                                    { 10, 'T' },
                                    { 13, '-' },
                                    { 16, '-' },
                                    { 19, '.' },
                                    { 26, 'Z' } }) {
        if (time[at] != mark)
            return std::nullopt;
    }
    const auto year = digitsAt(time, 0, 4);
    const auto month = digitsAt(time, 5, 2);
    const auto day = digitsAt(time, 8, 2);
    const auto hour = digitsAt(time, 11, 2);
    const auto minute = digitsAt(time, 14, 2);
    const auto second = digitsAt(time, 17, 2);
    const auto micro = digitsAt(time, 20, 6);
    if (!year || !month || !day || !hour || !minute || !second || !micro || *month < 1 || *month > 12 || *day < 1
        || *day > 31 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    moment.time = daysFromCivil(*year, *month, *day) * MicrosecondsPerDay
        + ((*hour * 60 + *minute) * 60 + *second) * MicrosecondsPerSecond + *micro;
    return moment;
}

// Whether a file under a backup's name is one of ours: a backup has one name (a hard link planted there would make
// another file's bytes a backup, and pruning it would remove them) and the size of a save (a file cut short is none,
// and one of gigabytes is not read).
bool isOurBackup(const FolderEntry& entry)
{
    return entry.links == 1 && (entry.size < 0 || (entry.size >= MinimumSaveSize && entry.size <= LargestSlotSize));
}

// The backups of the slot in the backup folder, oldest first, from the folder's listing of the names that begin with
// the slot's; `taken` gets every name there of a backup's form, whether or not it is ours, so that no new backup
// takes it.
std::vector<SlotBackup> backupsAmong(const std::vector<FolderEntry>& entries, const std::string& backupFolder,
                                     const std::string& slotName, std::vector<std::string>* taken = nullptr)
{
    std::vector<std::pair<BackupMoment, SlotBackup>> found;
    for (const FolderEntry& entry : entries) {
        const std::optional<BackupMoment> moment = backupMoment(entry.name, slotName);
        if (!moment)
            continue;
        if (taken)
            taken->push_back(entry.name);
        if (isOurBackup(entry))
            found.push_back({ *moment, { entry.name, inFolder(backupFolder, entry.name), entry.size } });
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SlotBackup> backups;
    for (auto& backup : found)
        backups.push_back(std::move(backup.second));
    return backups;
}

// The player declined to save without the backup that could not be made: the slot stays as it was.
struct BackupDeclined
{
};

// The slot's backups as this save knows them: those of ours, oldest first, the names of a backup's form there (ours or
// not), and the ones this save wrote.
struct KnownBackups
{
    std::vector<SlotBackup> ours;
    std::vector<std::string> taken;
    std::vector<std::string> writtenNow;
};

// Removes the backups (oldest first) that are neither the oldest nor among the newest ten, nor written by this save
// (a clock set back names a new backup before older ones). Called only once the newest holds the slot's bytes.
void removeOldBackups(FileServices& files, const KnownBackups& backups)
{
    const std::vector<SlotBackup>& ours = backups.ours;
    for (std::size_t i = 1; i + NewestBackupsKept < ours.size(); ++i) {
        if (std::find(backups.writtenNow.begin(), backups.writtenNow.end(), ours[i].path) == backups.writtenNow.end())
            files.removeFile(ours[i].path);
    }
}

// A backup on its way to the disk (beginBackup): its name taken, its bytes with the system; it is a backup once
// finishBackup has made it one.
struct BackupUnderWay
{
    std::string name;
    std::string path;
    std::int64_t count = 0;
    std::unique_ptr<PendingWrite> write;
};

// Adds a backup this save wrote to the slot's backups, among those of ours in the order of their moments.
void addBackup(KnownBackups& backups, const BackupUnderWay& backup, const std::string& slotName)
{
    backups.taken.push_back(backup.name);
    backups.writtenNow.push_back(backup.path);
    const std::optional<BackupMoment> moment = backupMoment(backup.name, slotName);
    const auto place = std::upper_bound(
        backups.ours.begin(), backups.ours.end(), *moment,
        [&](const BackupMoment& at, const SlotBackup& known) { return at < *backupMoment(known.name, slotName); });
    backups.ours.insert(place, { backup.name, backup.path, backup.count });
}

// Begins writing `bytes` as a new backup of the slot named `slotName`, named for `now` (with a counter after the time
// when that name is taken: never a later time, so that the name says when it was made). The bytes must stay as they
// are until finishBackup. Throws BackupError when it cannot be written.
BackupUnderWay beginBackup(FileServices& files, const std::string& backupFolder, const std::string& slotName,
                           const unsigned char* bytes, std::int64_t count, std::chrono::system_clock::time_point now,
                           KnownBackups& backups)
{
    const Microseconds time = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    BackupUnderWay backup;
    backup.name = backupNameAt(slotName, time);
    for (int counter = 2; std::find(backups.taken.begin(), backups.taken.end(), backup.name) != backups.taken.end();
         ++counter)
        backup.name = backupNameAt(slotName, time, counter);
    backup.path = inFolder(backupFolder, backup.name);
    backup.count = count;
    try {
        backup.write = files.beginWriteInOwnFolder(backup.path, bytes, count);
    } catch (const WriteError& error) {
        throw BackupError(error.what());
    } catch (const FolderFlushError& error) {
        // The backup is there, but not yet certain to stay after a power cut.
        addBackup(backups, backup, slotName);
        throw BackupError(error.what(), backup.path);
    }
    return backup;
}

// Waits until the backup begun is on the disk and named, and adds it to `backups`; returns its path. Throws
// BackupError when it cannot be written.
std::string finishBackup(BackupUnderWay& backup, KnownBackups& backups, const std::string& slotName)
{
    const std::unique_ptr<PendingWrite> write = std::move(backup.write);
    try {
        write->finish();
    } catch (const WriteError& error) {
        throw BackupError(error.what());
    } catch (const FolderFlushError& error) {
        // The backup is there, but not yet certain to stay after a power cut.
        addBackup(backups, backup, slotName);
        throw BackupError(error.what(), backup.path);
    }
    addBackup(backups, backup, slotName);
    return backup.path;
}

// Writes `bytes` as a new backup of the slot, at once (beginBackup and finishBackup).
std::string writeBackup(FileServices& files, const std::string& backupFolder, const std::string& slotName,
                        const unsigned char* bytes, std::int64_t count, std::chrono::system_clock::time_point now,
                        KnownBackups& backups)
{
    BackupUnderWay backup = beginBackup(files, backupFolder, slotName, bytes, count, now, backups);
    return finishBackup(backup, backups, slotName);
}

// Keeps the bytes of the slot (at `slotPath`, named `slotName`) as a new backup, unless the newest one holds them
// already, they are the bytes about to be saved (`data`) or they are no save (shorter than any), and returns them.
// A new backup is begun in `underWay`, for finishBackup once the new bytes are written too, and its bytes are those
// returned. Throws BackupError when the backup cannot be made. On return `backups` holds the slot's backups.
FileContent keepBackup(FileServices& files, const std::string& slotPath, const std::string& slotName,
                       const std::string& backupFolder, const FileStamp& slot, const unsigned char* data,
                       std::int64_t count, std::chrono::system_clock::time_point now, SlotReplacement& result,
                       KnownBackups& backups, BackupUnderWay& underWay)
{
    result.backupPath.clear();
    if (backupFolder.empty())
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The system gives no data folder to keep backups in")));
    if (slot.size > LargestSlotSize)
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The slot is %1 bytes long, more than a save can be"),
                              { std::to_string(slot.size) }));
    std::optional<FileContent> bytes = files.readWhole(slotPath);
    if (!bytes) {
        // Another program holding the slot keeps the write out just as it keeps this read out: the save is refused as
        // held, never offered without a backup.
        if (std::optional<WriteError> held = files.heldByAnotherProgram(slotPath))
            throw *held;
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The slot could not be read")));
    }
    // A save of what the slot holds already keeps nothing new: one more copy of it would push an older, different
    // backup out of the ten kept. What an earlier save cut off left behind is tidied all the same.
    const bool unchanged = bytes->size() == count && std::equal(data, data + count, bytes->data());
    if (!unchanged) {
        try {
            files.createFolder(backupFolder);
        } catch (const WriteError& error) {
            throw BackupError(error.what());
        }
    }
    // One listing for all: the backups there are, the names taken, and whether a backup cut off left a temporary
    // file to remove (after which the backup's own write need not look for one again).
    bool temporaryFiles = false;
    const std::vector<FolderEntry> entries = files.listFolderEntries(backupFolder, slotName + ".", &temporaryFiles);
    if (temporaryFiles)
        files.removeStaleTemporaryFiles(backupFolder);
    KnownBackups listed;
    listed.ours = backupsAmong(entries, backupFolder, slotName, &listed.taken);
    listed.writtenNow = std::move(backups.writtenNow);
    backups = std::move(listed);

    if (unchanged) {
        result.backup = BackupOutcome::Unchanged;
        return std::move(*bytes);
    }
    // What is no save (a game's write caught half-way, a file emptied) is not kept as if it were one.
    if (bytes->size() < MinimumSaveSize) {
        result.backup = BackupOutcome::NothingToKeep;
        return std::move(*bytes);
    }
    const std::vector<SlotBackup>& ours = backups.ours;
    if (!ours.empty() && (ours.back().size < 0 || ours.back().size == bytes->size())
        && files.holdsExactly(ours.back().path, bytes->data(), bytes->size())) {
        result.backup = BackupOutcome::AlreadyKept;
        result.backupPath = ours.back().path;
        return std::move(*bytes);
    }
    underWay = beginBackup(files, backupFolder, slotName, bytes->data(), bytes->size(), now, backups);
    return std::move(*bytes);
}

// The writers' lock of the slot: a file "<slot>.lock" in the folder beside the backup folder, named after it with
// ".locks" added (beside it, for the backup folder holds backups alone). Throws WriteError when it cannot be had.
std::unique_ptr<WriterLock> lockWritersOf(FileServices& files, const std::string& backupFolder,
                                          const std::string& slotName)
{
    if (backupFolder.empty())
        throw WriteError(
            say(QT_TRANSLATE_NOOP("qvd", "the system gives no data folder to keep the writers' lock of the slot in")),
            WriteFailure::NoWritersLock);
    const std::string lockFolder = backupFolder + ".locks";
    try {
        files.createFolder(lockFolder);
    } catch (const WriteError& error) {
        throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "the folder of the writers' lock, %1, cannot be made: %2"),
                             { lockFolder, error.what() }),
                         WriteFailure::NoWritersLock);
    }
    std::unique_ptr<WriterLock> lock = files.lockWriters(inFolder(lockFolder, slotName + ".lock"));
    if (!lock)
        throw WriteError(say(QT_TRANSLATE_NOOP("qvd",
                                               "another program of the editor's has been saving this slot for ten "
                                               "seconds and has not finished; try again")));
    return lock;
}

} // namespace

std::string slotHistoryName(const std::string& slotPath)
{
    const std::string name = nameOf(slotPath);
#ifdef _WIN32
    const int slot = slotNamed(name);
    if (slot)
        return slotName(slot);
#endif
    return name;
}

std::vector<SlotBackup> listSlotBackups(FileServices& files, const std::string& backupFolder,
                                        const std::string& slotName)
{
    if (backupFolder.empty())
        return {};
    return backupsAmong(files.listFolderEntries(backupFolder, slotName + "."), backupFolder, slotName);
}

std::string backupName(const std::string& slotName, std::chrono::system_clock::time_point when)
{
    return backupNameAt(slotName,
                        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count());
}

std::optional<std::chrono::system_clock::time_point> timeOfBackup(const std::string& name, const std::string& slotName)
{
    const std::optional<BackupMoment> moment = backupMoment(name, slotName);
    if (!moment)
        return std::nullopt;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(moment->time)));
}

SlotReplacement backUpAndReplace(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                 const unsigned char* data, std::int64_t count,
                                 const SaveWithoutBackup& saveWithoutBackup, std::chrono::system_clock::time_point now)
{
    SlotReplacement result;
    const std::string slotName = slotHistoryName(slotPath);
    // A slot that is a link the player made keeps the link: its target is the file read and written, resolved once
    // here, and no link is followed from here on (one put in the target's place during the save is not).
    const std::string target = files.finalPath(slotPath);
    // The slot's old bytes are in it still until it is replaced: a write that fails leaves the backup folder as it
    // was, and older backups go only once the slot holds the new bytes.
    KnownBackups backups;
    const auto pruneBackups = [&] {
        // Unchanged adds none, so this removes only what a save cut off before its own removal left beyond the ten.
        if (result.backup == BackupOutcome::Written || result.backup == BackupOutcome::AlreadyKept
            || result.backup == BackupOutcome::Unchanged)
            removeOldBackups(files, backups);
    };
    // Another program (the game) may write the slot while this save is under way. Its bytes are not replaced unseen:
    // the slot must still be the file whose bytes were just kept at the last moment before the new bytes take its
    // place; when it is not, what it holds now is kept as a backup in turn, and the save tries again.
    constexpr int MostRounds = 3;
    for (int round = 1;; ++round) {
        const std::int64_t keptAt = files.fileClockNanoseconds();
        const std::optional<FileStamp> kept = files.stamp(target);
        // A folder, a fifo, a device or a link put in the slot's place is no save: writing would put a regular file in
        // its place, or worse.
        const std::string notRegular = files.notARegularFile(target);
        if (!notRegular.empty())
            throw WriteError(notRegular, WriteFailure::NotARegularFile);
        // The bytes a backup holds now, to compare the file replaced with; none when there is no backup of them.
        std::optional<FileContent> keptBytes;
        const auto withoutBackup = [&](const BackupError& error) {
            if (!saveWithoutBackup(error))
                return false;
            result.backup = error.writtenPath.empty() ? BackupOutcome::Skipped : BackupOutcome::Unflushed;
            result.backupPath = error.writtenPath;
            return true;
        };
        // A later round: what the slot holds now is another program's write, kept by this round's backup (or by one
        // already there), unless it was no whole save.
        const auto keptMeanwhile = [&] {
            if (round > 1 && keptBytes) {
                if (keptBytes->size() < MinimumSaveSize)
                    result.cutWrittenMeanwhile = keptBytes->size();
                else if (!result.backupPath.empty())
                    result.keptWrittenMeanwhile = result.backupPath;
            }
        };
        // A new backup's bytes go to the disk while the new bytes are written; the slot is replaced only once the
        // backup is there (or the player chose to save without it).
        BackupUnderWay underWay;
        if (kept) {
            try {
                keptBytes = keepBackup(files, target, slotName, backupFolder, *kept, data, count, now, result, backups,
                                       underWay);
            } catch (const BackupError& error) {
                if (!withoutBackup(error))
                    return result;
            }
        }
        if (underWay.write)
            result.backup = BackupOutcome::NothingToKeep; // until it is finished
        else
            keptMeanwhile();
        const auto backupKept = [&] {
            if (!underWay.write)
                return;
            try {
                result.backupPath = finishBackup(underWay, backups, slotName);
                result.backup = BackupOutcome::Written;
            } catch (const BackupError& error) {
                if (!withoutBackup(error))
                    throw BackupDeclined();
            }
            keptMeanwhile();
        };
        const auto stillAsKept = [&] {
            if (files.stamp(target) != kept)
                throw SlotChangedDuringSave();
        };
        // Where the system hands back the file replaced, a write that landed after the last check is in it: kept too,
        // once no other program has that file open any more.
        KeepReplaced keepReplaced;
        keepReplaced.kept = kept;
        keepReplaced.keptAtNanoseconds = keptAt;
        if (keptBytes) {
            keepReplaced.keptBytes = keptBytes->data();
            keepReplaced.keptCount = keptBytes->size();
        }
        keepReplaced.keep = [&](const unsigned char* replaced, std::int64_t replacedCount) {
            if (!keptBytes
                || (keptBytes->size() == replacedCount
                    && std::equal(replaced, replaced + replacedCount, keptBytes->data())))
                return;
            // Cut short (the game's write still under way when the wait for it ended): no save, so no backup, and
            // never reported as one.
            if (replacedCount < MinimumSaveSize) {
                result.cutWrittenMeanwhile = replacedCount;
                result.keptWrittenMeanwhile.clear();
                return;
            }
            try {
                result.keptWrittenMeanwhile
                    = writeBackup(files, backupFolder, slotName, replaced, replacedCount, now, backups);
                result.cutWrittenMeanwhile = -1;
            } catch (const BackupError& error) {
                // Written, but its folder not flushed: it is there all the same. Otherwise nowhere to keep it.
                result.keptWrittenMeanwhile = error.writtenPath;
            }
        };
        try {
            try {
                stillAsKept();
            } catch (const SlotChangedDuringSave&) {
                // What the slot held is kept all the same, as the rounds keep every write they met.
                backupKept();
                throw;
            }
            result.stamp = files.writeWhole(
                target, data, count,
                [&] {
                    backupKept();
                    stillAsKept();
                },
                keepReplaced);
            break;
        } catch (const BackupDeclined&) {
            return result;
        } catch (const SlotChangedDuringSave&) {
            if (round == MostRounds)
                throw WriteError(
                    say(QT_TRANSLATE_NOOP("qvd", "another program kept writing the slot while it was being saved")));
        } catch (const WriteError& error) {
            // A backup still under way is settled first: where its file was written whole at once (Windows, file
            // systems without unnamed files) it is there already.
            if (underWay.write) {
                try {
                    result.backupPath = finishBackup(underWay, backups, slotName);
                    result.backup = BackupOutcome::Written;
                } catch (const BackupError& backupError) {
                    if (!backupError.writtenPath.empty()) {
                        result.backupPath = backupError.writtenPath;
                        result.backup = BackupOutcome::Written;
                    }
                }
            }
            // Only the backup of what the slot holds still: an earlier round's holds bytes no longer anywhere else,
            // and so does this round's when something else took the slot's place (the slot's bytes are gone from it).
            if (result.backup == BackupOutcome::Written && error.failure != WriteFailure::NotARegularFile)
                files.removeFile(result.backupPath);
            throw;
        } catch (const FolderFlushError&) {
            pruneBackups();
            throw;
        }
    }
    result.replaced = true;
    pruneBackups();
    return result;
}

SlotReplacement replaceLoadedSlot(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                  const std::optional<FileStamp>* loaded, const unsigned char* data, std::int64_t count,
                                  const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup,
                                  std::chrono::system_clock::time_point now)
{
    // Never without the lock: a save that cannot have it writes nothing.
    std::unique_ptr<WriterLock> lock = lockWritersOf(files, backupFolder, slotHistoryName(slotPath));
    if (!loaded)
        return backUpAndReplace(files, slotPath, backupFolder, data, count, saveWithoutBackup, now);
    // The slot as the player last agreed to replace it: as loaded, or as it was when the question was answered.
    std::optional<FileStamp> agreed = *loaded;
    for (;;) {
        const std::optional<FileStamp> current = files.stamp(slotPath);
        if (current == agreed)
            return backUpAndReplace(files, slotPath, backupFolder, data, count, saveWithoutBackup, now);
        // The question may wait for the player for minutes: other writers of ours are not kept waiting meanwhile.
        // Whatever they write before the lock is taken again asks again.
        lock.reset();
        if (!overwriteChanged()) {
            SlotReplacement left;
            left.slotChanged = true;
            return left;
        }
        agreed = current;
        lock = lockWritersOf(files, backupFolder, slotHistoryName(slotPath));
    }
}

SlotReplacement restoreSlotBackup(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                  const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup,
                                  std::chrono::system_clock::time_point now)
{
    // Only a regular file of a save's size is read: not a link, a folder or a fifo, nor gigabytes.
    const std::string notRegular = files.notARegularFile(backup.path);
    if (!notRegular.empty())
        throw BackupError(
            say(QT_TRANSLATE_NOOP("qvd", "The backup %1 is not a file of ours: %2"), { backup.name, notRegular }));
    const std::optional<FileStamp> stamp = files.stamp(backup.path);
    if (stamp && stamp->size > LargestSlotSize)
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The backup %1 is %2 bytes long, more than a save can be"),
                              { backup.name, std::to_string(stamp->size) }));
    const std::optional<FileContent> bytes = files.readWhole(backup.path);
    if (!bytes)
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The backup %1 could not be read"), { backup.name }));
    // Only what could be a save goes back in the slot's place: a truncated or emptied backup is refused.
    if (bytes->size() < MinimumSaveSize)
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The backup %1 is %2 bytes long; a save holds at least %3"),
                              { backup.name, std::to_string(bytes->size()), std::to_string(MinimumSaveSize) }));
    return replaceLoadedSlot(
        files, slotPath, backupFolder, nullptr, bytes->data(), static_cast<std::int64_t>(bytes->size()),
        [] { return true; }, saveWithoutBackup, now);
}
