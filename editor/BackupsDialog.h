#pragma once

#include "save/FileServices.h"
#include "save/SaveDiff.h"
#include "save/SaveImage.h"
#include "save/SlotBackups.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// When the backup of this name was made, in the player's own time zone ("2024-05-01 21:30:45"); the name itself when
// it is no backup name of the slot.
QString backupMadeAt(const std::string& backupName, const std::string& slotName);

// The backups of one slot, newest first, each with when it was made and how much of it differs from the slot's bytes
// on disk now. Choosing one lists its differences, field by field as `qvd diff` does; 이 백업으로 복원 asks once,
// naming the backup's time and how many fields differ, and hands it to the window, which puts it back in the slot
// (keeping the slot's bytes as a backup first) and loads it.
class BackupsDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks `question` (the backup's time, how many fields differ) and puts the backup back in the slot and loads it;
    // false when that did not happen (the player declined, or it failed and was reported), and the dialog stays.
    using Restore = std::function<bool(const SlotBackup& backup, const QString& question)>;

    // `slotPath` names the slot as the window opens it; `slotName` is its file name ("Olvek03.qvd").
    BackupsDialog(FileServices& files, const std::string& slotPath, const std::string& slotName,
                  const std::string& backupFolder, Restore restore, QWidget* parent = nullptr);
    ~BackupsDialog() override;

    // Reads the backups and the slot again; the chosen backup stays chosen while it is there.
    void refresh();
    // Chooses the backup of this name, when it is listed.
    void choose(const std::string& backupName);

private:
    struct Listed
    {
        SlotBackup backup;
        LoadedSave bytes;
        std::optional<SaveDifferences> differences; // against the slot now; none when either cannot be read
        QString problem; // why the backup cannot be read
    };

    void showDifferences();
    void restoreChosen();
    const Listed* chosen() const;

    FileServices& files;
    std::string slotPath;
    std::string slotName;
    std::string backupFolder;
    Restore restore;

    std::vector<Listed> listed; // newest first, as shown
    LoadedSave current;
    bool currentRead = false;

    QLabel* heading = nullptr;
    QTreeWidget* backupList = nullptr;
    QLabel* differenceNote = nullptr;
    QTreeWidget* differenceList = nullptr;
    QPushButton* restoreButton = nullptr;
};
