#include "save/SaveDocument.h"

#include <utility>

SaveDocument::SaveDocument(FileServices& files)
    : files(files)
{
}

void SaveDocument::take(LoadedSave&& loaded)
{
    loadedSave = std::move(loaded);
    openedValues.clear();
    savedValues.clear();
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

void SaveDocument::note(std::map<int, FieldEdit>& baseline, const FieldEdit& change)
{
    const int offset = fileOffset(*change.field, change.index);
    const auto found = baseline.find(offset);
    if (found == baseline.end()) {
        // Not differing until now: the value it replaced is the baseline's.
        baseline.emplace(offset, change);
    } else if (found->second.oldValue == change.newValue) {
        baseline.erase(found);
    } else {
        found->second.newValue = change.newValue;
    }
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
        note(openedValues, change);
        note(savedValues, change);
        changes.push_back(change);
    }
    return changes;
}

bool SaveDocument::wouldBeModifiedBy(const std::vector<FieldEdit>& pending) const
{
    if (pending.empty())
        return isModified();
    std::map<int, FieldEdit> values = savedValues;
    for (const FieldEdit& edit : pending) {
        const FieldEdit change = changeOf(edit);
        if (change.newValue != change.oldValue)
            note(values, change);
    }
    return !values.empty();
}

bool SaveDocument::differsFromOpened(const RecordField& field, int index) const
{
    return openedValues.count(fileOffset(field, index)) != 0;
}

std::vector<FieldEdit> SaveDocument::changesSinceOpened() const
{
    std::vector<FieldEdit> changes;
    changes.reserve(openedValues.size());
    for (const auto& [offset, change] : openedValues)
        changes.push_back(change);
    return changes;
}

SlotReplacement SaveDocument::save(const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup)
{
    try {
        const SlotReplacement replaced
            = replaceLoadedSlot(files, slot, backups, &loadedSave.stamp, loadedSave.data.get(), loadedSave.size,
                                overwriteChanged, saveWithoutBackup);
        if (replaced.replaced) {
            loadedSave.stamp = replaced.stamp;
            savedValues.clear();
        }
        return replaced;
    } catch (const FolderFlushError& error) {
        // The slot holds these bytes: the save happened, only its place on the disk is not yet certain.
        loadedSave.stamp = error.written;
        savedValues.clear();
        throw;
    }
}

SlotReplacement SaveDocument::restore(const std::string& slotPath, const std::string& backupFolder,
                                      const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup)
{
    return restoreSlotBackup(files, slotPath, backupFolder, backup, saveWithoutBackup);
}
