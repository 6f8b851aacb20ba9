#pragma once

#include "save/SaveDocument.h"

#include <QObject>

#include <functional>
#include <vector>

// The window's side of the open save: the document, and the notice of each change to it that every view follows (the
// form's marks and title, the tables' cells, the menus). Only this object and the edit history over it change the
// document.
class OpenSave : public QObject
{
    Q_OBJECT

public:
    explicit OpenSave(FileServices& files, QObject* parent = nullptr);

    const SaveDocument& document() const { return held; }
    SaveView bytes() const { return held.bytes(); }
    bool holdsImage() const { return held.isOpen(); }

    // Makes the edits; the notice names those that changed a byte, and is not given when none did.
    std::vector<FieldEdit> apply(const std::vector<FieldEdit>& edits);

    // The document's operations that replace its bytes whole; each gives the reset notice when it changed them. Throw
    // as the document's do.
    void open(const std::string& slotPath, const std::string& backupFolder);
    void reload();
    void close();
    void releaseBytes();
    SlotReplacement save(const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup);
    SlotReplacement saveAsNewCopy(const std::string& path, const std::string& backupFolder,
                                  const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup);
    SlotReplacement restore(const std::string& slotPath, const std::string& backupFolder, const SlotBackup& backup,
                            const SaveWithoutBackup& saveWithoutBackup);
    SlotReplacement restoreAsNewCopy(const std::string& path, const std::string& backupFolder, const SlotBackup& backup,
                                     const SaveWithoutBackup& saveWithoutBackup);

signals:
    // These fields changed, each from its old value to its new one.
    void fieldsChanged(const std::vector<FieldEdit>& changes);
    // The bytes were replaced whole, or there are none any more: every view reads them again.
    void reset();
    // The bytes were written to the slot: what counts as unsaved changed, no byte did.
    void saved();

private:
    // Runs a write of the bytes to the slot, and tells that they were written.
    SlotReplacement written(const std::function<SlotReplacement()>& write);

    SaveDocument held;
};
