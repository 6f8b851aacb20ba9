// The open slot read from disk again, and a backup put back in the slot. Neither loses what the player had: unsaved
// edits are asked about first, and a restore keeps the slot's bytes as a backup before it replaces them.

#include "editor/BackupsDialog.h"
#include "editor/SaveFailureMessages.h"
#include "editor/SlotCommands.h"
#include "editor/Unit1.h"
#include "editor/WaitCursor.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveFormat.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int SignMilliseconds = 5000;

} // namespace

QString SlotCommands::backupSign(const QString& done, BackupOutcome backup)
{
    switch (backup) {
    case BackupOutcome::Written:
    case BackupOutcome::AlreadyKept:
        return done + QStringLiteral(" 이전 내용은 백업으로 보관했습니다.");
    case BackupOutcome::Unchanged:
        return done + QStringLiteral(" 바뀐 내용이 없어 새 백업은 만들지 않았습니다.");
    case BackupOutcome::Unflushed:
        return done + QStringLiteral(" 이전 내용의 백업이 디스크에 다 기록되지 않았을 수 있습니다.");
    case BackupOutcome::Skipped:
        return done + QStringLiteral(" 이전 내용의 백업은 만들지 못했습니다.");
    case BackupOutcome::NothingToKeep:
        break;
    }
    return done + QStringLiteral(" 전에 있던 파일이 없어 백업할 내용이 없었습니다.");
}

QString SlotCommands::restoreSign(const QString& done, const SlotReplacement& restored, const std::string& slotName)
{
    // The backup holding the bytes the restore replaced: the one it wrote, or the newest, which held them already.
    restoreTakenBackFrom.clear();
    const bool kept = restored.backup == BackupOutcome::Written || restored.backup == BackupOutcome::Unflushed
        || restored.backup == BackupOutcome::AlreadyKept;
    if (kept && !restored.backupPath.empty()) {
        const std::string& path = restored.backupPath;
        restoreTakenBackFrom = path.substr(path.find_last_of("/\\") + 1);
    }
    if (restoreTakenBackFrom.empty())
        return backupSign(done, restored.backup);
    return done
        + QStringLiteral(" 복원하기 전 내용은 %1 백업에 남겼습니다. 그 백업으로 복원하면 되돌아갑니다.")
              .arg(backupMadeAt(restoreTakenBackFrom, slotName));
}

void SlotCommands::showSign(const QString& text)
{
    signLabel->setText(text);
    signLabel->show();
    signTimer->start(SignMilliseconds);
}

bool SlotCommands::hasUnsavedEdits()
{
    if (form.FileLoaded == 0)
        return false;
    // The edits the pages' entries would make, as Save would commit them.
    std::vector<FieldEdit> pending;
    try {
        gatherFieldEdits(form.generalFields, form.image(), 0, pending);
        form.knightPage.gatherEdits(pending);
        form.cityPage.gatherEdits(pending);
    } catch (const std::exception&) {
        return true;
    }
    return form.openSave.document().wouldBeModifiedBy(pending);
}

bool SlotCommands::settleUnsavedEdits(const QString& question)
{
    return !hasUnsavedEdits() || askToSave(question);
}

bool SlotCommands::askToSave(const QString& question, SaveQuestion buttons)
{
    SaveAnswer answer = SaveAnswer::Cancel;
    if (buttons == SaveQuestion::YesNoCancel) {
        // Exit's question, in the box it had from the start.
        const ConfirmAnswer confirmed = askYesNoCancel(QStringLiteral("Confirm"), question);
        answer = confirmed == ConfirmAnswer::Yes ? SaveAnswer::Save
            : confirmed == ConfirmAnswer::No     ? SaveAnswer::DontSave
                                                 : SaveAnswer::Cancel;
    } else {
        answer = askSaveDontSaveCancel(QStringLiteral("Confirm"), question);
    }
    switch (answer) {
    case SaveAnswer::Save:
        return saveToSlot();
    case SaveAnswer::DontSave:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool SlotCommands::loadAgain()
{
    const QString name = form.ComboBox1->currentText();
    const int knight = form.KnightIndex;
    const int city = form.CityIndex;
    if (!readSlot(name, true))
        return false;
    form.showSlotStatus(name);
    form.parsePages();
    // The records shown before: every save has the same tables. The page in front stays as it is.
    form.knightPage.showRecord(knight);
    form.cityPage.showRecord(city);
    return true;
}

void SlotCommands::reloadSlot()
{
    if (form.FileLoaded == 0)
        return;
    const QString name = form.ComboBox1->currentText();
    if (!settleUnsavedEdits(QStringLiteral("%1 파일에 저장하지 않은 편집 내용이 있습니다. 저장한 뒤 다시 "
                                           "불러올까요?\n저장 안 함을 누르면 편집한 내용을 버리고 디스크에 있는 내용을 "
                                           "불러옵니다.")
                                .arg(name)))
        return;
    if (loadAgain())
        showSign(QStringLiteral("%1 파일을 다시 불러왔습니다.").arg(name));
}

bool SlotCommands::restoreBackup(const SlotBackup& backup, const QString& question)
{
    const QString name = form.ComboBox1->currentText();
    // One question: with unsaved edits it also asks what becomes of them.
    if (hasUnsavedEdits()) {
        if (!settleUnsavedEdits(question
                                + QStringLiteral("\n\n%1 파일에 저장하지 않은 편집 내용이 있습니다. 저장을 누르면 "
                                                 "저장한 뒤 복원하고(저장한 내용도 백업으로 남습니다), 저장 안 함을 "
                                                 "누르면 편집한 내용을 버리고 복원합니다.")
                                      .arg(name)))
            return false;
    } else if (!WaitCursor::whileAsking([&question] {
                   return askDoOrCancel(QStringLiteral("Confirm"), question, QStringLiteral("복원(&R)"));
               })) {
        return false;
    }
    // Written where the game will read it, as a Save writes: a new copy in the VirtualStore folder where need be.
    const SlotWritePlace place = slotWritePlaceOf(listedSlot(name), protectedFolders);
    const std::string& path = place.path;
    const QString done = QStringLiteral("백업으로 복원했습니다.");
    QString sign;
    try {
        const WaitCursor waiting;
        // A slot that holds the backup's bytes already is left as it is.
        const std::optional<FileContent> bytes = files.readWhole(backup.path);
        if (bytes && files.holdsExactly(path, bytes->data(), bytes->size())) {
            sign = QStringLiteral("%1 파일은 이미 이 백업과 같은 내용입니다.").arg(name);
        } else {
            const auto ask = [&name](const BackupError& problem) {
                return askSaveWithoutBackup(name, problem);
            };
            const SlotReplacement restored = place.newCopy
                ? form.openSave.restoreAsNewCopy(path, place.backupFolder, backup, ask)
                : form.openSave.restore(path, place.backupFolder, backup, ask);
            if (!restored.replaced)
                return false;
            listedSlotWritten(name, place);
            sign = restoreSign(done, restored, slotHistoryName(path));
        }
    } catch (const BackupError& error) {
        showMessage(QStringLiteral("백업을 읽을 수 없어 복원하지 못했습니다. %1 파일은 그대로입니다.").arg(name),
                    QString::fromStdString(error.what()));
        return false;
    } catch (const WriteError& error) {
        reportWriteFailure(name, error);
        return false;
    } catch (const FolderFlushError& error) {
        listedSlotWritten(name, place);
        showFolderFlushWarning(name, QString::fromStdString(error.what()));
        sign = done;
    }
    // Loaded as Open loads it; a slot open already keeps its page and records.
    if (form.FileLoaded != 0)
        loadAgain();
    else
        form.Button1Click();
    showSign(sign);
    return true;
}

BackupsDialog* SlotCommands::showBackups()
{
    const QString name = form.ComboBox1->currentText();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("이 폴더에는 세이브 슬롯이 없어 보여 줄 백업이 없습니다."));
        return nullptr;
    }
    // A restore runs as one of the window's commands: a refused entry in the save it asks for ends it.
    const auto restore = [this](const SlotBackup& backup, const QString& question) {
        bool restored = false;
        form.runWindowCommand([&] { restored = restoreBackup(backup, question); });
        return restored;
    };
    // The backups go by the name the save keeps them under (on Windows the slot's own spelling, whatever the file's).
    const std::string path = slotPath(name);
    auto* dialog = new BackupsDialog(files, path, slotHistoryName(path), backupFolderOf(name), restore, &form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // After a restore, the backup that holds what it replaced comes first: restoring it takes the restore back.
    if (!restoreTakenBackFrom.empty())
        dialog->choose(restoreTakenBackFrom);
    dialog->open();
    return dialog;
}
