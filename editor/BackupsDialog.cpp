/*
 * Shows the backups of one save slot, compares each with the slot's present contents and hands a
 * chosen one to a callback for restoring. A refresh loads the slot and its backups through the
 * file services, stores bytes, differences or a load error for each backup, and builds the upper
 * table from that. Selecting a row then fills the lower table from the stored results without
 * reading files again. Row numbers of the upper table index the stored entries directly, so the
 * two must be rebuilt together and in the same order.
 */
#include "editor/BackupsDialog.h"

#include "editor/ChangesDialog.h"

#include "editor/WindowFont.h"
#include "save/SaveRecords.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The view borrows the bytes without copying them, so it must not outlive the LoadedSave or be
// used after that is replaced.
SaveView bytesOf(const LoadedSave& loaded)
{
    return SaveView { loaded.data.get(), loaded.size };
}

QString madeAt(const SlotBackup& backup, const std::string& slotName)
{
    return backupMadeAt(backup.name, slotName);
}

// Builds a flat, read-only table in which one whole row at a time can be selected; chosen()
// depends on that single selection. The parent owns the returned widget.
QTreeWidget* table(const char* name, const QStringList& headers, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(false);
    return list;
}

} // namespace

// Takes the time from the backup's name and shows it in local time, to the second. A name that
// yields no time is returned as it stands, so the row still has a label.
QString backupMadeAt(const std::string& backupName, const std::string& slotName)
{
    const auto time = timeOfBackup(backupName, slotName);
    if (!time)
        return QString::fromStdString(backupName);
    const qint64 milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

BackupsDialog::BackupsDialog(FileServices& files, const std::string& slotPath, const std::string& slotName,
                             const std::string& backupFolder, Restore restore, QWidget* parent)
    : QDialog(parent)
    , files(files)
    , slotPath(slotPath)
    , slotName(slotName)
    , backupFolder(backupFolder)
    , restore(std::move(restore))
{
    setObjectName(QStringLiteral("BackupsDialog"));
    setFont(windowFont(WindowFontSize, false));
    setWindowTitle(QStringLiteral("백업 — %1").arg(QString::fromStdString(slotName)));

    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("BackupsHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    backupList = table(
        "BackupList",
        { QStringLiteral("만든 시각"), QStringLiteral("현재와 다른 항목"), QStringLiteral("기타 바이트 차이") }, this);
    differenceNote = new QLabel(this);
    differenceNote->setObjectName(QStringLiteral("DifferenceNote"));
    differenceNote->setTextFormat(Qt::PlainText);
    differenceNote->setWordWrap(true);
    differenceList = table("DifferenceList",
                           { QStringLiteral("번호"), QStringLiteral("이름"), QStringLiteral("항목"),
                             QStringLiteral("백업 값"), QStringLiteral("현재 값") },
                           this);
    restoreButton = new QPushButton(QStringLiteral("이 백업으로 복원"), this);
    restoreButton->setObjectName(QStringLiteral("RestoreButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, so without this pressing
    // Enter in a list could start a restore.
    restoreButton->setAutoDefault(false);
    auto* closeButton = new QPushButton(QStringLiteral("닫기"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    closeButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(restoreButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(backupList, 2);
    layout->addWidget(differenceNote);
    layout->addWidget(differenceList, 3);
    layout->addLayout(buttons);
    resize(600, 520);

    // The widgets must exist before this point, since refresh() reads the selection and fills both
    // tables.
    connect(backupList, &QTreeWidget::itemSelectionChanged, this, &BackupsDialog::showDifferences);
    connect(restoreButton, &QPushButton::clicked, this, &BackupsDialog::restoreChosen);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

BackupsDialog::~BackupsDialog() = default;

// Rereads everything from disk and keeps the selection by backup name, because row numbers shift
// when a backup is added or removed.
void BackupsDialog::refresh()
{
    const Listed* before = chosen();
    // Copied now because `before` points into `listed`, which is cleared further down.
    const std::string chosenName = before ? before->backup.name : std::string();
    const QString slot = QString::fromStdString(slotName);

    QString headingText = QStringLiteral("%1 파일의 백업입니다. 최근 것이 맨 위에 있습니다. 저장할 때마다 저장하기 "
                                         "전의 내용이 백업으로 남습니다.")
                              .arg(slot);
    if (!backupFolder.empty())
        headingText
            += QStringLiteral("\n백업 폴더: %1").arg(QDir::toNativeSeparators(QString::fromStdString(backupFolder)));
    // Reset before loading, so that a failed read leaves no earlier bytes to be compared with the
    // backups.
    currentRead = false;
    current = LoadedSave();
    try {
        current = loadSave(files, slotPath);
        currentRead = true;
    } catch (const LoadError& error) {
        headingText += QStringLiteral("\n지금 %1 파일을 읽을 수 없어 백업과 비교하지 못했습니다. (%2)")
                           .arg(slot, QString::fromStdString(error.what()));
    }
    heading->setText(headingText);

    listed.clear();
    const std::vector<SlotBackup> backups = listSlotBackups(files, backupFolder, slotName);
    // Walked backwards because the heading promises the newest first, which relies on
    // listSlotBackups giving the oldest first. With A, B, C from oldest to newest, C becomes
    // listed[0] and row 0.
    for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
        Listed entry { *backup, LoadedSave(), std::nullopt, QString() };
        // The error is caught for each backup, so one unreadable file keeps its row and its
        // message while the rest are still compared.
        try {
            entry.bytes = loadSave(files, backup->path);
            // The backup goes first and the slot second; showDifferences() asks for values in that
            // same order. Without a readable slot the differences stay unset, which is distinct
            // from an empty result.
            if (currentRead)
                entry.differences = diffSaves(bytesOf(entry.bytes), bytesOf(current));
        } catch (const LoadError& error) {
            entry.problem = QString::fromStdString(error.what());
        }
        listed.push_back(std::move(entry));
    }

    // Clearing and reselecting would otherwise run showDifferences() while the table and `listed`
    // do not yet match. It is called once at the end instead.
    const QSignalBlocker quiet(backupList);
    backupList->clear();
    QTreeWidgetItem* keep = nullptr;
    for (const Listed& entry : listed) {
        auto* item = new QTreeWidgetItem(backupList);
        item->setText(0, madeAt(entry.backup, slotName));
        item->setToolTip(0, QString::fromStdString(entry.backup.name));
        item->setText(1, entry.differences ? QString::number(entry.differences->fields.size()) : QStringLiteral("-"));
        item->setText(
            2, entry.differences ? QString::number(differingByteCount(*entry.differences)) : QStringLiteral("-"));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (entry.backup.name == chosenName)
            keep = item;
    }
    if (keep)
        backupList->setCurrentItem(keep);
    showDifferences();
}

// Selects the row through the list, so the selection signal updates the differences. An unknown
// name leaves the selection unchanged.
void BackupsDialog::choose(const std::string& backupName)
{
    for (std::size_t row = 0; row < listed.size(); ++row) {
        if (listed[row].backup.name == backupName)
            backupList->setCurrentItem(backupList->topLevelItem(int(row)));
    }
}

// Returns null when nothing is selected or the row has no entry. The pointer leads into `listed`
// and is invalid after the next refresh().
const BackupsDialog::Listed* BackupsDialog::chosen() const
{
    const QList<QTreeWidgetItem*> selected = backupList->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = backupList->indexOfTopLevelItem(selected.front());
    return row >= 0 && row < int(listed.size()) ? &listed[std::size_t(row)] : nullptr;
}

void BackupsDialog::showDifferences()
{
    differenceList->clear();
    const Listed* entry = chosen();
    // Restoring needs only a readable backup, so it stays possible when the current slot itself
    // cannot be read.
    restoreButton->setEnabled(entry && entry->problem.isEmpty());
    if (!entry) {
        differenceNote->setText(
            listed.empty() ? QStringLiteral("%1 파일의 백업이 아직 없습니다.").arg(QString::fromStdString(slotName))
                           : QStringLiteral("백업을 고르면 현재 슬롯과 다른 곳이 여기에 나옵니다."));
        return;
    }
    if (!entry->problem.isEmpty()) {
        differenceNote->setText(QStringLiteral("이 백업을 읽을 수 없습니다. (%1)").arg(entry->problem));
        return;
    }
    // The backup was read, as the check above showed, so missing differences mean that the slot
    // was not.
    if (!entry->differences) {
        differenceNote->setText(QStringLiteral("현재 슬롯을 읽을 수 없어 비교하지 못했습니다."));
        return;
    }
    const SaveDifferences& differences = *entry->differences;
    const std::int64_t otherBytes = differingByteCount(differences);
    // Both counts must be zero: equal fields alone do not make the saves equal, as bytes outside
    // the known fields may differ. With 0 fields and 5 such bytes, the note says the fields match
    // and then reports the 5 bytes.
    if (differences.fields.empty() && otherBytes == 0) {
        differenceNote->setText(QStringLiteral("이 백업은 현재 슬롯과 내용이 같습니다."));
        return;
    }
    QString note = differences.fields.empty()
        ? QStringLiteral("이 백업과 현재 슬롯은 항목이 모두 같습니다.")
        : QStringLiteral("이 백업과 현재 슬롯은 항목 %1개가 다릅니다.").arg(differences.fields.size());
    if (otherBytes > 0)
        note += QStringLiteral(" 편집기가 보여 주지 않는 바이트가 %1개 다릅니다.").arg(otherBytes);
    differenceNote->setText(note);
    for (const FieldDifference& difference : differences.fields) {
        auto* item = new QTreeWidgetItem(differenceList);
        item->setText(0, recordNumberTitle(difference.kind, difference.index));
        item->setText(1, QString::fromStdString(difference.recordName));
        item->setText(2, QString::fromUtf8(difference.label.c_str()));
        // The flag picks the side and must agree with the bytes passed: true with the backup,
        // false with the current slot.
        item->setText(3, differenceValueText(difference, true, bytesOf(entry->bytes)));
        item->setText(4, differenceValueText(difference, false, bytesOf(current)));
    }
}

void BackupsDialog::restoreChosen()
{
    const Listed* entry = chosen();
    if (!entry || !restore)
        return;
    // A copy, so that the callback's argument does not depend on `listed` staying unchanged while
    // it runs.
    const SlotBackup backup = entry->backup;
    // The question names what is known here: the backup's time and its differences. The window asks it, once, together
    // with what to do about unsaved edits.
    QString question = QStringLiteral("%1 파일을 %2에 만든 백업으로 복원할까요?")
                           .arg(QString::fromStdString(slotName), madeAt(backup, slotName));
    if (entry->differences)
        question += QStringLiteral("\n현재 슬롯과 항목 %1개가 다릅니다.").arg(entry->differences->fields.size());
    question += QStringLiteral("\n현재 슬롯의 내용은 먼저 백업으로 남기므로, 그 백업으로 다시 복원할 수 있습니다.");
    // True from the callback closes the dialog as accepted. Otherwise the dialog stays open and
    // rereads the files, since they may have changed in the meantime.
    if (restore(backup, question)) {
        accept();
        return;
    }
    refresh();
}
