#include "save/SlotBackups.h"

#include "platform/system/SystemFiles.h"
#include "platform/toolkit/Translatable.h"
#include "save/SaveFormat.h"

#include <algorithm>
#include <cstdio>
#include <optional>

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

std::string inFolder(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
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

std::string backupNameAt(const std::string& slotName, Microseconds time)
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
    return slotName + "." + text + BackupSuffix;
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

// The time in a backup name of the slot, or nothing when `name` is not one.
std::optional<Microseconds> backupTime(const std::string& name, const std::string& slotName)
{
    if (name.size() != slotName.size() + 1 + TimeLength + BackupSuffix.size()
        || name.compare(0, slotName.size(), slotName) != 0 || name[slotName.size()] != '.'
        || name.compare(name.size() - BackupSuffix.size(), BackupSuffix.size(), BackupSuffix) != 0)
        return std::nullopt;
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
    return daysFromCivil(*year, *month, *day) * MicrosecondsPerDay
        + ((*hour * 60 + *minute) * 60 + *second) * MicrosecondsPerSecond + *micro;
}

// The backups of the slot among the names in the backup folder, oldest first.
std::vector<SlotBackup> backupsAmong(const std::vector<std::string>& names, const std::string& backupFolder,
                                     const std::string& slotName)
{
    std::vector<SlotBackup> backups;
    for (const std::string& name : names) {
        if (backupTime(name, slotName))
            backups.push_back({ name, inFolder(backupFolder, name) });
    }
    std::sort(backups.begin(), backups.end(), [](const SlotBackup& a, const SlotBackup& b) { return a.name < b.name; });
    return backups;
}

// Removes the backups (oldest first) that are neither the oldest nor among the newest ten. Called only once the newest
// holds the slot's bytes.
void removeOldBackups(FileServices& files, const std::vector<SlotBackup>& backups)
{
    for (std::size_t i = 1; i + NewestBackupsKept < backups.size(); ++i)
        files.removeFile(backups[i].path);
}

// Writes `bytes` as a new backup of the slot named `slotName`, later than every one in `backups` (oldest first), and
// adds it there. Throws BackupError when it cannot be written.
std::string writeBackup(FileServices& files, const std::string& backupFolder, const std::string& slotName,
                        const unsigned char* bytes, std::int64_t count, std::chrono::system_clock::time_point now,
                        std::vector<SlotBackup>& backups)
{
    // Later than every backup there is, even when the clock has gone back or two saves share a microsecond.
    Microseconds time = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    if (!backups.empty())
        time = std::max(time, *backupTime(backups.back().name, slotName) + 1);
    const std::string name = backupNameAt(slotName, time);
    const std::string path = inFolder(backupFolder, name);
    try {
        files.writeWhole(path, bytes, count);
    } catch (const WriteError& error) {
        throw BackupError(error.what());
    } catch (const FolderFlushError& error) {
        // The backup is there, but not yet certain to stay after a power cut.
        backups.push_back({ name, path });
        throw BackupError(error.what(), path);
    }
    backups.push_back({ name, path });
    return path;
}

// Keeps the slot's bytes as a new backup, unless the newest one holds them already or they are the bytes about to be
// saved (`data`), and returns them. Throws BackupError when the backup cannot be made. On return `backups` holds the
// slot's backups, oldest first, the new one among them.
FileContent keepBackup(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                       const unsigned char* data, std::int64_t count, std::chrono::system_clock::time_point now,
                       SlotReplacement& result, std::vector<SlotBackup>& backups)
{
    std::optional<FileContent> bytes = files.readWhole(slotPath);
    if (!bytes)
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The slot could not be read")));
    // A save of what the slot holds already keeps nothing new: one more copy of it would push an older, different
    // backup out of the ten kept. What an earlier save cut off left behind is tidied all the same.
    const bool unchanged = bytes->size() == count && std::equal(data, data + count, bytes->data());
    if (unchanged && backupFolder.empty()) {
        result.backup = BackupOutcome::Unchanged;
        return std::move(*bytes);
    }
    if (backupFolder.empty())
        throw BackupError(say(QT_TRANSLATE_NOOP("qvd", "The system gives no data folder to keep backups in")));
    if (!unchanged) {
        try {
            files.createFolder(backupFolder);
        } catch (const WriteError& error) {
            throw BackupError(error.what());
        }
    }
    // One listing for both: the backups there are, and whether a backup cut off left a temporary file to remove.
    const std::vector<std::string> names = files.listFolder(backupFolder);
    if (std::any_of(names.begin(), names.end(),
                    [](const std::string& name) { return isTemporaryFileName(name, std::string()); }))
        files.removeStaleTemporaryFiles(backupFolder);

    const std::string slotName = nameOf(slotPath);
    backups = backupsAmong(names, backupFolder, slotName);
    if (unchanged) {
        result.backup = BackupOutcome::Unchanged;
        return std::move(*bytes);
    }
    if (!backups.empty() && files.holdsExactly(backups.back().path, bytes->data(), bytes->size())) {
        result.backup = BackupOutcome::AlreadyKept;
        return std::move(*bytes);
    }
    result.backupPath = writeBackup(files, backupFolder, slotName, bytes->data(), bytes->size(), now, backups);
    result.backup = BackupOutcome::Written;
    return std::move(*bytes);
}

} // namespace

std::vector<SlotBackup> listSlotBackups(FileServices& files, const std::string& backupFolder,
                                        const std::string& slotName)
{
    if (backupFolder.empty())
        return {};
    return backupsAmong(files.listFolder(backupFolder), backupFolder, slotName);
}

std::string backupName(const std::string& slotName, std::chrono::system_clock::time_point when)
{
    return backupNameAt(slotName,
                        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count());
}

std::optional<std::chrono::system_clock::time_point> timeOfBackup(const std::string& name, const std::string& slotName)
{
    const std::optional<Microseconds> time = backupTime(name, slotName);
    if (!time)
        return std::nullopt;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(*time)));
}

SlotReplacement backUpAndReplace(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                 const unsigned char* data, std::int64_t count,
                                 const SaveWithoutBackup& saveWithoutBackup, std::chrono::system_clock::time_point now)
{
    SlotReplacement result;
    // The slot's old bytes are in it still until it is replaced: a write that fails leaves the backup folder as it
    // was, and older backups go only once the slot holds the new bytes.
    std::vector<SlotBackup> backups;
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
        const std::optional<FileStamp> kept = files.stamp(slotPath);
        // A fifo, a device or a link to one is no save: writing would put a regular file in its place, or worse.
        if (kept && !files.isRegularFile(slotPath))
            throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "it is not a regular file")));
        // The bytes a backup holds now, to compare the file replaced with; none when there is no backup of them.
        std::optional<FileContent> keptBytes;
        if (kept) {
            try {
                keptBytes = keepBackup(files, slotPath, backupFolder, data, count, now, result, backups);
            } catch (const BackupError& error) {
                if (!saveWithoutBackup(error))
                    return result;
                result.backup = error.writtenPath.empty() ? BackupOutcome::Skipped : BackupOutcome::Unflushed;
                result.backupPath = error.writtenPath;
            }
        }
        const bool writtenMeanwhile = round > 1;
        if (writtenMeanwhile)
            result.keptWrittenMeanwhile = result.backupPath;
        const auto stillAsKept = [&] {
            if (files.stamp(slotPath) != kept)
                throw SlotChangedDuringSave();
        };
        // Where the system hands back the file replaced, a write that landed after the last check is in it: kept too.
        const auto keepReplaced = [&](const unsigned char* replaced, std::int64_t replacedCount) {
            if (!keptBytes
                || (keptBytes->size() == replacedCount
                    && std::equal(replaced, replaced + replacedCount, keptBytes->data())))
                return;
            try {
                result.keptWrittenMeanwhile
                    = writeBackup(files, backupFolder, nameOf(slotPath), replaced, replacedCount, now, backups);
            } catch (const BackupError& error) {
                // Written, but its folder not flushed: it is there all the same. Otherwise nowhere to keep it.
                result.keptWrittenMeanwhile = error.writtenPath;
            }
        };
        try {
            stillAsKept();
            result.stamp = files.writeWhole(slotPath, data, count, stillAsKept, keepReplaced);
            break;
        } catch (const SlotChangedDuringSave&) {
            if (round == MostRounds)
                throw WriteError(
                    say(QT_TRANSLATE_NOOP("qvd", "another program kept writing the slot while it was being saved")));
        } catch (const WriteError&) {
            // Only the backup of what the slot holds still: an earlier round's holds bytes no longer anywhere else.
            if (result.backup == BackupOutcome::Written)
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
    // Without a backup folder there is nowhere to keep the lock either, and no backup: the answer to that decides.
    const auto lockWriters = [&]() -> std::unique_ptr<WriterLock> {
        if (backupFolder.empty())
            return nullptr;
        // Beside the backup folder, which holds backups alone.
        const std::string lockFolder = backupFolder + ".locks";
        try {
            files.createFolder(lockFolder);
        } catch (const WriteError&) {
            return nullptr;
        }
        std::unique_ptr<WriterLock> lock = files.lockWriters(inFolder(lockFolder, nameOf(slotPath) + ".lock"));
        if (!lock)
            throw WriteError(say(QT_TRANSLATE_NOOP("qvd",
                                                   "another program of the editor's has been saving this slot for ten "
                                                   "seconds and has not finished; try again")));
        return lock;
    };
    std::unique_ptr<WriterLock> lock = lockWriters();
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
        lock = lockWriters();
    }
}

SlotReplacement restoreSlotBackup(FileServices& files, const std::string& slotPath, const std::string& backupFolder,
                                  const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup,
                                  std::chrono::system_clock::time_point now)
{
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
