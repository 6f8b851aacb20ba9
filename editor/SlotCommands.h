#pragma once

#include "platform/system/SaveFolderLocation.h"
#include "save/FileServices.h"
#include "save/SlotBackups.h"

#include <QString>

#include <string>
#include <vector>

class BackupsDialog;
class QLabel;
class QStatusBar;
class QTimer;
class TForm1;

// What a Save refused in a folder the system protects adds: that it is protected, and where the game's slots are.
QString protectedFolderNote(const QString& folder, const QString& virtualStore);

// The form's file commands over the slot list's slots, with their questions (SlotCommands.cpp): the listed slots,
// where each is and where its backups are kept, reading a slot, saving to it with its questions and failure reports,
// the question about unsaved edits and the sign of a command done; reload, restore and the backups dialog
// (ReloadAndRestore.cpp); another folder (RecentFolders.cpp); a slot chosen in the slots table
// (SlotsTableWindow.cpp).
class SlotCommands
{
public:
    SlotCommands(TForm1& form, FileServices& files)
        : form(form)
        , files(files)
    {
    }

    // The sign of a command done, on the right of the status bar.
    void setUpSign(QStatusBar* statusBar);
    // Fills the slot list with the working directory's slots, as the game reads them.
    void listSlots();

    // Reads the slot of this name into the open save; a slot that cannot be loaded is reported as Open reports it, and
    // gives false (the open save as it was).
    bool readSlot(const QString& name, bool again);
    // Commits every page and writes the image back; false when the write did not happen (reported to the player).
    bool saveToSlot();

    // Whether the image, with the pages' entries committed to it, differs from the slot's bytes as last read or
    // written; an entry that cannot be committed is an edit too.
    bool hasUnsavedEdits();
    // Asks `question` when there are unsaved edits: Yes saves them first, No drops them. False for Cancel, or for a
    // save that did not happen.
    bool settleUnsavedEdits(const QString& question);
    // Asks `question`: 저장 (Yes) saves, 저장 안 함 (No) goes on without saving. False for Cancel, or for a save that
    // did not happen. Exit asks in the box it had from the start, Yes/No/Cancel; the questions the window added in
    // Korean.
    enum class SaveQuestion { SaveDontSaveCancel, YesNoCancel };
    bool askToSave(const QString& question, SaveQuestion buttons = SaveQuestion::SaveDontSaveCancel);

    // The backups of the slot the slot list shows (the open one, or the one Open would open) in a dialog of their
    // own, window-modal; restoring one there loads it. Nullptr when the list is empty.
    BackupsDialog* showBackups();
    // 다시 불러오기: reads the open slot from disk again (the game's newer bytes), keeping the page and the records
    // shown; asks first when there are unsaved edits: Yes saves them, No drops them, Cancel keeps them and reads
    // nothing.
    void reloadSlot();
    // 파일 → 최근 폴더: works on another save folder (RecentFolders.h), asking first about unsaved edits; false when it
    // did not.
    bool switchToFolder(const QString& folder);
    // Opens a slot chosen in the slots table as Open does, asking first about unsaved edits of the open one.
    void openFromSlotsTable(const QString& name);

    // The folders the system protects, whose slots the game may keep in the VirtualStore, and where a refused Save is
    // explained as the system's protection (the system's own unless set).
    void setProtectedFolders(const ProtectedFolders& folders) { protectedFolders = folders; }

    // The listed slot of this name, as the game reads it (the VirtualStore's copy where there is one).
    GameFile listedSlot(const QString& name) const;

private:
    void reportWriteFailure(const QString& name, const WriteError& error);
    // Asked when the slot's backup is not certain: whether to write the slot all the same.
    static bool askSaveWithoutBackup(const QString& name, const BackupError& problem);
    std::string slotPath(const QString& name) const;
    // Once written at `place`, a new copy is the listed slot of this name: the one the game reads.
    void listedSlotWritten(const QString& name, const SlotWritePlace& place);
    // Where the backups of the listed slot of this name are kept: those of the folder it is in.
    std::string backupFolderOf(const QString& name) const;
    // Reads the open slot into the image again, keeping the page and the records shown; false when it cannot be
    // loaded (reported, and the image stays as it was).
    bool loadAgain();
    // Puts the backup back in the slot, the slot's bytes kept as a backup first, and loads it; false when that did
    // not happen.
    bool restoreBackup(const SlotBackup& backup, const QString& question);
    // A short sign beside the status panel, for a few seconds; the panel keeps its text.
    void showSign(const QString& text);
    // The sign of a command that replaced the slot: what was done, and what became of the bytes it replaced.
    static QString backupSign(const QString& done, BackupOutcome backup);
    // The sign of a restore: the backup that now holds the bytes it replaced, which the backups dialog then offers
    // first.
    QString restoreSign(const QString& done, const SlotReplacement& restored, const std::string& slotName);

    TForm1& form;
    FileServices& files;
    ProtectedFolders protectedFolders = ProtectedFolders::ofSystem();
    // The slots the list shows, each where the game reads it.
    std::vector<GameFile> listedSlots;
    QLabel* signLabel = nullptr;
    QTimer* signTimer = nullptr;
    // The name of the backup that holds what the last restore replaced.
    std::string restoreTakenBackFrom;
};
