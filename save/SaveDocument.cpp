#include "save/SaveDocument.h"

#include <iterator>
#include <utility>

SaveDocument::SaveDocument(FileServices& files)
    : files(files)
{
}

namespace {

// The most records of one kind: a record's index takes a place of its own below that.
constexpr std::size_t MostRecords = 256;
static_assert(RecordTables[1].count <= int(MostRecords) && RecordTables[2].count <= int(MostRecords),
              "a record's index lies below MostRecords");

} // namespace

std::size_t SaveDocument::placeOf(const RecordField& field, int index)
{
    return std::size_t(&field - std::begin(Fields)) * MostRecords + std::size_t(index);
}

void SaveDocument::Baseline::note(const FieldEdit& change)
{
    // Made when the first change comes, so that an Open pays nothing for it.
    if (values.empty())
        values.assign(std::size(Fields) * MostRecords, NoDifference);
    std::int32_t& held = values[placeOf(*change.field, change.index)];
    if (held == NoDifference) {
        held = change.oldValue;
        ++differing;
    } else if (held == change.newValue) {
        held = NoDifference;
        --differing;
    }
}

std::int32_t SaveDocument::Baseline::valueAt(const RecordField& field, int index) const
{
    return values.empty() ? NoDifference : values[placeOf(field, index)];
}

void SaveDocument::Baseline::clear()
{
    values.clear();
    differing = 0;
}

void SaveDocument::take(LoadedSave&& loaded)
{
    loadedSave = std::move(loaded);
    opened.clear();
    saved.clear();
}

void SaveDocument::open(const std::string& slotPath, const std::string& backupFolder)
{
    LoadedSave loaded = loadSave(files, slotPath);
    slot = slotPath;
    backups = backupFolder;
    take(std::move(loaded));
}

void SaveDocument::reload()
{
    take(loadSave(files, slot));
}

void SaveDocument::close()
{
    take(LoadedSave());
    slot.clear();
    backups.clear();
}

void SaveDocument::releaseBytes()
{
    take(LoadedSave());
}

FieldEdit SaveDocument::changeOf(const FieldEdit& edit) const
{
    // As writeField stores it: the low 8 bits, and for a word the low 8 bits of value / 256 after them.
    const std::int32_t value = edit.newValue;
    const int held = edit.field->width == 2 ? (value & 0xFF) | (((value / 256) & 0xFF) << 8) : value & 0xFF;
    return FieldEdit { edit.kind, edit.index, edit.field, readField(bytes(), *edit.field, edit.index), held };
}

std::vector<FieldEdit> SaveDocument::apply(const std::vector<FieldEdit>& edits)
{
    std::vector<FieldEdit> changes;
    if (!isOpen())
        return changes;
    const SaveBytes writable { loadedSave.data.get(), loadedSave.size };
    for (const FieldEdit& edit : edits) {
        const FieldEdit change = changeOf(edit);
        if (change.newValue == change.oldValue)
            continue;
        writeField(writable, *edit.field, edit.index, change.newValue);
        opened.note(change);
        saved.note(change);
        changes.push_back(change);
    }
    return changes;
}

bool SaveDocument::wouldBeModifiedBy(const std::vector<FieldEdit>& pending) const
{
    if (pending.empty())
        return isModified();
    Baseline values = saved;
    for (const FieldEdit& edit : pending) {
        const FieldEdit change = changeOf(edit);
        if (change.newValue != change.oldValue)
            values.note(change);
    }
    return values.differing != 0;
}

bool SaveDocument::differsFromOpened(const RecordField& field, int index) const
{
    return opened.valueAt(field, index) != Baseline::NoDifference;
}

std::vector<FieldEdit> SaveDocument::changesSinceOpened() const
{
    std::vector<FieldEdit> changes;
    if (opened.differing == 0)
        return changes;
    // In file order: record by record, each record's fields in theirs.
    for (const RecordTable& table : RecordTables) {
        for (int index = 0; index < table.count; ++index) {
            for (const RecordField& field : fieldsOf(table.kind)) {
                const std::int32_t old = opened.valueAt(field, index);
                if (old != Baseline::NoDifference)
                    changes.push_back(FieldEdit { table.kind, index, &field, old, readField(bytes(), field, index) });
            }
        }
    }
    return changes;
}

SlotReplacement SaveDocument::save(const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup)
{
    return replaceSlot(slot, backups, &loadedSave.stamp, overwriteChanged, saveWithoutBackup);
}

SlotReplacement SaveDocument::saveAsNewCopy(const std::string& path, const std::string& backupFolder,
                                            const OverwriteChanged& overwriteChanged,
                                            const SaveWithoutBackup& saveWithoutBackup)
{
    makeFolderOf(path);
    const std::optional<FileStamp> nothingThereYet;
    return replaceSlot(path, backupFolder, &nothingThereYet, overwriteChanged, saveWithoutBackup);
}

SlotReplacement SaveDocument::replaceSlot(const std::string& path, const std::string& backupFolder,
                                          const std::optional<FileStamp>* expected,
                                          const OverwriteChanged& overwriteChanged,
                                          const SaveWithoutBackup& saveWithoutBackup)
{
    // The file written is the open slot from then on, with the stamp of what the save put there.
    const auto written = [&](const std::optional<FileStamp>& stamp) {
        slot = path;
        backups = backupFolder;
        loadedSave.stamp = stamp;
        saved.clear();
    };
    try {
        const SlotReplacement replaced = replaceLoadedSlot(files, path, backupFolder, expected, loadedSave.data.get(),
                                                           loadedSave.size, overwriteChanged, saveWithoutBackup);
        if (replaced.replaced)
            written(replaced.stamp);
        return replaced;
    } catch (const FolderFlushError& error) {
        // The slot holds these bytes: the save happened, only its place on the disk is not yet certain.
        written(error.written);
        throw;
    }
}

SlotReplacement SaveDocument::restore(const std::string& slotPath, const std::string& backupFolder,
                                      const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup)
{
    return restoreSlotBackup(files, slotPath, backupFolder, backup, saveWithoutBackup);
}

SlotReplacement SaveDocument::restoreAsNewCopy(const std::string& path, const std::string& backupFolder,
                                               const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup)
{
    makeFolderOf(path);
    // No stamp to check: whatever appeared there meanwhile is kept as a backup first, as a restore keeps the slot's.
    const auto moved = [&] {
        if (hasSlot()) {
            slot = path;
            backups = backupFolder;
        }
    };
    try {
        const SlotReplacement restored = restoreSlotBackup(files, path, backupFolder, backup, saveWithoutBackup);
        if (restored.replaced)
            moved();
        return restored;
    } catch (const FolderFlushError&) {
        // The copy holds the backup's bytes: it is the slot the game reads from now on.
        moved();
        throw;
    }
}

void SaveDocument::makeFolderOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos && separator > 0)
        files.createFolder(path.substr(0, separator));
}
