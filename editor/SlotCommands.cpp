// The form's file commands over the slots of the slot list: where each slot is, reading one, and saving to it with its
// questions and failure reports.

#include "editor/SlotCommands.h"

#include "editor/SaveFailureMessages.h"
#include "editor/SlotWatcher.h"
#include "editor/SlotsTableWindow.h"
#include "editor/Unit1.h"
#include "editor/WaitCursor.h"
#include "platform/system/BackupFolder.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

// Why a slot did not open, in the player's words, below "File Open Error". The system's own reason for a file that
// cannot be opened follows in parentheses.
QString openFailureDetail(const LoadError& error)
{
    switch (error.problem()) {
    case LoadProblem::Unopenable:
        return QStringLiteral("파일을 열 수 없습니다. 파일이 없거나, 다른 프로그램(게임 등)이 쓰고 있거나, 읽을 권한이 "
                              "없습니다.\n(%1)")
            .arg(QString::fromStdString(error.what()));
    case LoadProblem::SizeUnknown:
        return QStringLiteral("파일의 크기를 알 수 없습니다.");
    case LoadProblem::Empty:
        return QStringLiteral("파일이 비어 있습니다.");
    case LoadProblem::TooShort:
        return QStringLiteral("파일이 %1바이트밖에 되지 않습니다. 세이브 파일은 적어도 %2바이트입니다.")
            .arg(error.size())
            .arg(MinimumSaveSize);
    case LoadProblem::TooLarge:
        return QStringLiteral("파일이 %1바이트로, 세이브 파일이라기에는 너무 큽니다.").arg(error.size());
    case LoadProblem::NoMemory:
        return QStringLiteral("파일을 읽어 들일 메모리가 모자랍니다.");
    case LoadProblem::NotReadWhole:
        return QStringLiteral("파일을 끝까지 읽지 못했습니다.");
    }
    return QString();
}

} // namespace

QString protectedFolderNote(const QString& folder, const QString& virtualStore)
{
    return QStringLiteral("%1 폴더는 Windows가 보호하는 폴더입니다. 게임이 저장하는 슬롯은 Windows가 %2 폴더에 "
                          "둡니다. 그 폴더를 이 편집기로 여세요.")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(virtualStore));
}

void SlotCommands::setUpSign(QStatusBar* statusBar)
{
    // The sign of a command done stands on the right for a few seconds; the panel keeps its text meanwhile.
    signLabel = new QLabel(statusBar);
    signLabel->setObjectName(QStringLiteral("StatusSign"));
    signLabel->setTextFormat(Qt::PlainText);
    statusBar->addPermanentWidget(signLabel);
    signLabel->hide();
    signTimer = new QTimer(&form);
    signTimer->setSingleShot(true);
    QObject::connect(signTimer, &QTimer::timeout, signLabel, &QWidget::hide);
}

void SlotCommands::listSlots()
{
    // The slots of the working directory as the game reads them, in slot order: where the folder has a VirtualStore
    // folder, each slot from there where it has a copy there, else the folder's own.
    QStringList names;
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot)
        names << QString::fromStdString(slotName(slot));
    listedSlots.clear();
    for (const GameFile& slot : gameFilesOf(QDir::currentPath(), names, protectedFolders)) {
        if (!files.isRegularFile(slot.path.toStdString()))
            continue;
        listedSlots.push_back(slot);
        form.ComboBox1->addItem(slot.name);
    }
    form.ComboBox1->selectFromCode(form.ComboBox1->count() > 0 ? 0 : -1);
}

bool SlotCommands::readSlot(const QString& name, bool again)
{
    try {
        const WaitCursor waiting;
        if (again)
            form.openSave.reload();
        else
            form.openSave.open(slotPath(name), backupFolderOf(name));
    } catch (const LoadError& error) {
        showMessage(QStringLiteral("File Open Error"), openFailureDetail(error));
        return false;
    }
    form.FileLoaded = 1;
    form.slotWatcher->watch(QString::fromStdString(form.openSave.document().slotPath()));
    return true;
}

bool SlotCommands::askSaveWithoutBackup(const QString& name, const BackupError& problem)
{
    const QString reason = QString::fromStdString(problem.what());
    const QString text = !problem.writtenPath.empty()
        ? QStringLiteral("%1 파일의 백업은 만들었지만, 백업 폴더를 디스크에 기록하지 못해 곧 전원이 끊기면 백업이 "
                         "사라질 수 있습니다.\n%2\n\n그래도 저장할까요?")
              .arg(name, reason)
        : QStringLiteral("%1 파일의 백업을 만들지 못했습니다.\n%2\n\n백업 없이 저장할까요?").arg(name, reason);
    return WaitCursor::whileAsking(
        [&text] { return askDoOrCancel(QStringLiteral("Confirm"), text, QStringLiteral("저장(&S)")); });
}

GameFile SlotCommands::listedSlot(const QString& name) const
{
    for (const GameFile& slot : listedSlots) {
        if (slot.name == name)
            return slot;
    }
    return { name, QDir::current().filePath(name), false };
}

void SlotCommands::listedSlotWritten(const QString& name, const SlotWritePlace& place)
{
    if (!place.newCopy)
        return;
    for (GameFile& listed : listedSlots) {
        if (listed.name == name)
            listed = { name, QDir::fromNativeSeparators(QString::fromStdString(place.path)), true };
    }
}

std::string SlotCommands::slotPath(const QString& name) const
{
    return QDir::toNativeSeparators(listedSlot(name).path).toStdString();
}

std::string SlotCommands::backupFolderOf(const QString& name) const
{
    const GameFile slot = listedSlot(name);
    // The current folder by its own bytes, which a text of its name need not keep; the VirtualStore's copy by the
    // folder it is in.
    if (!slot.inVirtualStore)
        return backupFolderFor(".");
    return backupFolderFor(QFileInfo(slot.path).absolutePath().toStdString());
}

bool SlotCommands::saveToSlot()
{
    // The commit, its step and the write change the open save one after the other: the window follows them once, and
    // shows where it stands before any question or message.
    const TForm1::FollowingHeld following(form);
    form.commitAllPages();
    const QString name = form.ComboBox1->currentText();
    // Written where the game will read it: a slot only the protected game folder holds, which refuses us, gets its
    // copy in the VirtualStore folder, as Windows makes it for the game. Nothing is there yet, as the stamp expects.
    // Any other save writes the open slot, with the backup folder it was opened with.
    const GameFile slot = listedSlot(name);
    const bool newCopy = gameWritePathOf(slot, protectedFolders) != slot.path;
    const SlotWritePlace place = newCopy ? slotWritePlaceOf(slot, protectedFolders) : SlotWritePlace();
    const auto nowTheCopy = [&] {
        listedSlotWritten(name, place);
    };
    // Asked when the game, or another program of ours, wrote the slot after it was opened; the question comes while
    // the slot waits, so the wait cursor gives way to the arrow.
    const auto overwriteChanged = [this, &name] {
        form.followPendingNow();
        const QString text
            = QStringLiteral("%1 파일이 불러온 뒤에 바뀌었습니다. 게임이 새로 저장했을 수 있습니다.\n"
                             "저장하면 그 내용을 덮어씁니다. 덮어쓴 내용은 백업으로 남습니다. 덮어쓸까요?\n\n"
                             "게임이 새로 저장한 내용을 편집기로 가져오려면 취소를 누른 뒤 파일 메뉴의 "
                             "'다시 불러오기'를 고르세요.")
                  .arg(name);
        return WaitCursor::whileAsking(
            [&text] { return askDoOrCancel(QStringLiteral("Confirm"), text, QStringLiteral("저장(&S)")); });
    };
    // The slot's bytes as they are on disk now (the game's, when the player chose to overwrite them) are kept first.
    const auto saveWithoutBackup = [this, &name](const BackupError& problem) {
        form.followPendingNow();
        return askSaveWithoutBackup(name, problem);
    };
    try {
        const WaitCursor waiting;
        const SlotReplacement replaced = place.newCopy
            ? form.openSave.saveAsNewCopy(place.path, place.backupFolder, overwriteChanged, saveWithoutBackup)
            : form.openSave.save(overwriteChanged, saveWithoutBackup);
        if (!replaced.replaced)
            return false;
        nowTheCopy();
        form.followPendingNow();
        showSign(backupSign(QStringLiteral("저장했습니다."), replaced.backup));
        if (!replaced.keptWrittenMeanwhile.empty())
            showMessage(QStringLiteral("저장하는 동안 다른 프로그램(게임 등)이 %1 파일에 썼습니다. 편집한 내용으로 "
                                       "저장했고, 그 프로그램이 쓴 내용은 백업으로 남겨 두었습니다.")
                            .arg(name),
                        QDir::toNativeSeparators(QString::fromStdString(replaced.keptWrittenMeanwhile)));
        if (replaced.cutWrittenMeanwhile >= 0)
            showMessage(QStringLiteral("저장하는 동안 다른 프로그램(게임 등)이 %1 파일에 쓰고 있었지만, 기다리는 동안 "
                                       "%2바이트만 썼습니다. 온전한 세이브가 아니어서 백업으로 남기지 않았습니다.")
                            .arg(name)
                            .arg(replaced.cutWrittenMeanwhile),
                        QString());
    } catch (const WriteError& error) {
        form.followPendingNow();
        reportWriteFailure(name, error);
        return false;
    } catch (const FolderFlushError& error) {
        // The slot holds the new bytes: the save happened, only its place on the disk is not yet certain.
        nowTheCopy();
        form.followPendingNow();
        showFolderFlushWarning(name, QString::fromStdString(error.what()));
    }
    return true;
}

void SlotCommands::reportWriteFailure(const QString& name, const WriteError& error)
{
    QString reason = QString::fromStdString(error.what());
    const QString virtualStore = virtualStoreFolderOf(QDir::currentPath(), protectedFolders);
    if (!virtualStore.isEmpty())
        reason += QStringLiteral("\n\n") + protectedFolderNote(QDir::currentPath(), virtualStore);
    showWriteFailure(name, reason, error.failure);
}
