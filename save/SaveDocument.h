#pragma once

#include "save/FieldEdits.h"
#include "save/FileServices.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"
#include "save/SlotBackups.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The open save: the one owner of a slot's bytes while a program works on them. It holds the slot's name and its
// backup folder, the stamp the load took, and the bytes; it knows the slot's bytes as opened and as last saved by the
// fields that differ from them, which it notes as it makes each change (nothing else writes the bytes, so no image is
// ever compared whole). The window and qvd's commands that change a slot both work through it.
class SaveDocument
{
public:
    explicit SaveDocument(FileServices& files);

    // Reads the slot at `slotPath` whole and makes it the open save, its bytes the baseline of what changed; the
    // backups of the slot are kept in `backupFolder`. Throws LoadError, and the document stays as it was.
    void open(const std::string& slotPath, const std::string& backupFolder);
    // Reads the open slot again (the game's newer bytes, or a backup put back); throws LoadError as open does.
    void reload();
    // No slot open any more.
    void close();
    // The bytes go (the program ends), the slot still named.
    void releaseBytes();

    // Whether a slot is open: its bytes held (isOpen), or released as the program ends (hasSlot only).
    bool isOpen() const { return loadedSave.data && loadedSave.size > 0; }
    bool hasSlot() const { return !slot.empty(); }
    const std::string& slotPath() const { return slot; }
    const std::string& backupFolder() const { return backups; }
    SaveView bytes() const { return SaveView { loadedSave.data.get(), loadedSave.size }; }
    std::int32_t size() const { return loadedSave.size; }
    // The bytes as loaded, with the stamp of the file read (or of the file our last save put in its place).
    const LoadedSave& loaded() const { return loadedSave; }

    // Whether the bytes differ from the slot's as last read or written.
    bool isModified() const { return saved.differing != 0; }
    // Whether they would, with these edits made too (a page's entries not yet committed).
    bool wouldBeModifiedBy(const std::vector<FieldEdit>& pending) const;
    // Whether the field of record `index` differs from the slot as opened (or last reloaded).
    bool differsFromOpened(const RecordField& field, int index) const;
    // Every field that differs from the slot as opened, in file order, its value then and now.
    std::vector<FieldEdit> changesSinceOpened() const;

    // The change the edit would make: the field's value now (oldValue), and the value the field would hold after it
    // (newValue: a list left with no selection, -1, holds 255). A change of nothing has both the same.
    FieldEdit changeOf(const FieldEdit& edit) const;
    // Makes the edits in order; returns those that changed a byte, each with the value it replaced and the value the
    // field holds now. An edit of a value the field holds already is left out. Each value lies in its field's range.
    std::vector<FieldEdit> apply(const std::vector<FieldEdit>& edits);

    // Writes the bytes to the slot through replaceLoadedSlot (a backup of the slot's bytes first, the stamp checked);
    // once written they are what the slot holds. Throws WriteError (nothing written) or FolderFlushError (written).
    SlotReplacement save(const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup);
    // Writes the bytes as a new file at `path`, where no file is yet (the VirtualStore's copy of a slot that only a
    // folder the system protects holds), its folder made first, its backups in `backupFolder`; once written, that file
    // is the open slot. Throws as save does.
    SlotReplacement saveAsNewCopy(const std::string& path, const std::string& backupFolder,
                                  const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup);
    // Puts one of the slot's backups back in the slot at `slotPath` (restoreSlotBackup), the slot's bytes kept as a
    // backup first; the bytes held here are not read again (see reload). Throws BackupError, WriteError,
    // FolderFlushError as restoreSlotBackup does.
    SlotReplacement restore(const std::string& slotPath, const std::string& backupFolder, const SlotBackup& backup,
                            const SaveWithoutBackup& saveWithoutBackup);
    // The same into a new copy of the slot at `path` (as saveAsNewCopy makes one), its folder made first; once
    // written, that file is the open slot, if one is open. Throws as restore does.
    SlotReplacement restoreAsNewCopy(const std::string& path, const std::string& backupFolder, const SlotBackup& backup,
                                     const SaveWithoutBackup& saveWithoutBackup);

private:
    // The values of the fields that differ from the slot's bytes at one moment (as opened, as saved), each field of
    // each record by its place: what the slot held there, or NoDifference.
    struct Baseline
    {
        static constexpr std::int32_t NoDifference = -1;
        std::vector<std::int32_t> values;
        std::size_t differing = 0;

        // Notes the field's change; the first one since the moment keeps the value it replaced.
        void note(const FieldEdit& change);
        std::int32_t valueAt(const RecordField& field, int index) const;
        void clear();
    };
    static std::size_t placeOf(const RecordField& field, int index);
    SlotReplacement replaceSlot(const std::string& path, const std::string& backupFolder,
                                const std::optional<FileStamp>* expected, const OverwriteChanged& overwriteChanged,
                                const SaveWithoutBackup& saveWithoutBackup);

    void take(LoadedSave&& loaded);
    // Makes the folder that the new file at `path` goes into.
    void makeFolderOf(const std::string& path);

    FileServices& files;
    std::string slot;
    std::string backups;
    LoadedSave loadedSave;
    Baseline opened;
    Baseline saved;
};
