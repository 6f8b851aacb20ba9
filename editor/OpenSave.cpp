/*
 * Forwards each operation to the held document and emits the matching signal only after the call
 * returns, so a directly connected view reads the new state. An exception from the document skips
 * the signal, except for the one case that written() handles.
 */
#include "editor/OpenSave.h"

OpenSave::OpenSave(FileServices& files, QObject* parent)
    : QObject(parent)
    , held(files)
{
}

std::vector<FieldEdit> OpenSave::apply(const std::vector<FieldEdit>& edits)
{
    // The views get the document's returned list, not the edits asked for.
    std::vector<FieldEdit> changes = held.apply(edits);
    if (!changes.empty())
        emit fieldsChanged(changes);
    return changes;
}

void OpenSave::open(const std::string& slotPath, const std::string& backupFolder)
{
    held.open(slotPath, backupFolder);
    emit reset();
}

void OpenSave::reload()
{
    held.reload();
    emit reset();
}

void OpenSave::close()
{
    held.close();
    emit reset();
}

void OpenSave::releaseBytes()
{
    held.releaseBytes();
    emit reset();
}

SlotReplacement OpenSave::save(const OverwriteChanged& overwriteChanged, const SaveWithoutBackup& saveWithoutBackup)
{
    // Capturing by reference is sound because written() runs the lambda before it returns.
    return written([&] { return held.save(overwriteChanged, saveWithoutBackup); });
}

SlotReplacement OpenSave::saveAsNewCopy(const std::string& path, const std::string& backupFolder,
                                        const OverwriteChanged& overwriteChanged,
                                        const SaveWithoutBackup& saveWithoutBackup)
{
    return written([&] { return held.saveAsNewCopy(path, backupFolder, overwriteChanged, saveWithoutBackup); });
}

SlotReplacement OpenSave::written(const std::function<SlotReplacement()>& write)
{
    try {
        const SlotReplacement replaced = write();
        if (replaced.replaced)
            emit saved();
        return replaced;
    } catch (const FolderFlushError&) {
        // This error still counts as a finished write: the views hear of it first, then the caller
        // gets the error. Other exceptions pass through unannounced.
        emit saved();
        throw;
    }
}

SlotReplacement OpenSave::restore(const std::string& slotPath, const std::string& backupFolder,
                                  const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup)
{
    // Emits no signal, so the caller must reload() or open() for views to reread the bytes.
    return held.restore(slotPath, backupFolder, backup, saveWithoutBackup);
}

SlotReplacement OpenSave::restoreAsNewCopy(const std::string& path, const std::string& backupFolder,
                                           const SlotBackup& backup, const SaveWithoutBackup& saveWithoutBackup)
{
    return held.restoreAsNewCopy(path, backupFolder, backup, saveWithoutBackup);
}
