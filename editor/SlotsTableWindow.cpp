/*
 * Shows the slots of the current folder as a table and leads from a chosen row to opening it, or
 * from two rows to a list of their differences. Each refresh reads the folder and its files afresh
 * into plain table cells, and nothing but the slot name in the first column is read back when a
 * row is acted on. The selection decides what can be done: it enables the buttons and names the
 * slots for opening and comparing. Opening goes through the callback given at construction, which
 * the form runs as one of its own commands, so unsaved edits are settled and the old slot closed
 * before the new one is read. Comparing stays here: it loads both files into memory and hands text
 * rows to a dialog.
 */
#include "editor/SlotsTableWindow.h"

#include "editor/ChangesDialog.h"
#include "editor/Unit1.h"
#include "editor/WindowFont.h"
#include "platform/system/BackupFolder.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveFormat.h"
#include "save/SaveRecords.h"
#include "save/SlotBackups.h"
#include "save/SlotNames.h"
#include "save/SlotSummary.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The order is that of the header captions. Label, lord and date stay adjacent, since an
// unreadable slot's reason is spanned over these three cells.
enum Column { SlotColumn, LabelColumn, LordColumn, DateColumn, TimeColumn, SizeColumn, BackupsColumn, ColumnCount };

QString dateText(const SlotSummary& summary)
{
    return QStringLiteral("%1년 %2월").arg(summary.year).arg(QString::fromStdString(summary.month));
}

// The stamp counts nanoseconds and Qt takes milliseconds: 1,500,000,000 becomes 1500, shown as one
// second past the epoch, in local time.
QString fileTimeText(const FileStamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.modifiedNanoseconds / 1000000)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString sizeText(std::int64_t bytes)
{
    // Whole kilobytes, the rest dropped: 2047 bytes show as 1 KB and 1023 as 0 KB.
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

// The slot names in the folder now, in slot order: regular files only, as the slot list takes them.
QStringList slotsIn(FileServices& files, const QDir& folder)
{
    QStringList names;
    // Counting slot numbers, rather than listing the folder, gives the order and leaves out files
    // with other names.
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot) {
        const QString name = QString::fromStdString(slotName(slot));
        if (files.isRegularFile(folder.filePath(name).toStdString()))
            names << name;
    }
    return names;
}

} // namespace

QString slotSummaryText(const SlotSummary& summary)
{
    if (!summary.readable)
        return QStringLiteral("읽을 수 없는 슬롯입니다: %1").arg(QString::fromStdString(summary.problem));
    // All three texts go into one arg call, so a percent sign and digit within a label or lord's
    // name is not taken for a place to fill.
    return QStringLiteral("%1 · 군주 %2 · %3")
        .arg(QString::fromStdString(summary.label), QString::fromStdString(summary.lord), dateText(summary));
}

void setSlotToolTips(QComboBox* slotList, FileServices& files, const std::function<QString(const QString&)>& pathOf)
{
    // Every entry costs a read of its file, so the caller chooses when to do this; an entry that
    // cannot be read gets the reason as its tooltip.
    for (int entry = 0; entry < slotList->count(); ++entry) {
        const QString path = pathOf(slotList->itemText(entry));
        slotList->setItemData(entry, slotSummaryText(readSlotSummary(files, path.toStdString())), Qt::ToolTipRole);
    }
}

std::vector<ChangeRow> changeRowsOf(const SaveDifferences& differences, SaveBytes first, SaveBytes second)
{
    std::vector<ChangeRow> rows;
    for (const FieldDifference& difference : differences.fields) {
        ChangeRow row;
        row.record = recordNumberTitle(difference.kind, difference.index);
        // The general block is a single record, so its name cell stays empty.
        if (difference.kind != RecordKind::General)
            row.name = QString::fromStdString(difference.recordName);
        row.field = QString::fromStdString(difference.label);
        // The flag and the bytes go together: true with the first save, false with the second.
        // Changing one without the other would show a value from the wrong side.
        row.oldValue = differenceValueText(difference, true, first);
        row.newValue = differenceValueText(difference, false, second);
        rows.push_back(row);
    }
    return rows;
}

SlotsTableWindow::SlotsTableWindow(FileServices& files, OpenSlot openSlot, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , files(files)
    , openSlot(std::move(openSlot))
    , heading(new QLabel(this))
    , table(new QTableWidget(0, ColumnCount, this))
    , openButton(new QPushButton(QStringLiteral("열기(&O)"), this))
    , compareButton(new QPushButton(QStringLiteral("비교(&C)"), this))
{
    setObjectName(QStringLiteral("SlotsTableWindow"));
    setWindowTitle(QStringLiteral("슬롯 목록"));
    setFont(windowFont(WindowFontSize, false));
    heading->setObjectName(QStringLiteral("SlotsHeading"));
    // The heading quotes a folder path, which must not be read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    table->setObjectName(QStringLiteral("SlotsTable"));
    table->setHorizontalHeaderLabels({ QStringLiteral("슬롯"), QStringLiteral("세이브 이름"), QStringLiteral("군주"),
                                       QStringLiteral("날짜"), QStringLiteral("파일 시각"), QStringLiteral("크기"),
                                       QStringLiteral("백업") });
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(false);
    // The table has the keyboard focus and would take Return itself, so its key presses pass
    // through eventFilter first.
    table->installEventFilter(this);
    openButton->setObjectName(QStringLiteral("SlotsOpenButton"));
    compareButton->setObjectName(QStringLiteral("SlotsCompareButton"));
    auto* closeButton = new QPushButton(QStringLiteral("닫기"), this);
    closeButton->setObjectName(QStringLiteral("SlotsCloseButton"));
    for (QPushButton* button : { openButton, compareButton, closeButton })
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openButton);
    buttons->addWidget(compareButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(table, &QTableWidget::cellDoubleClicked, this, [this] { openChosen(); });
    connect(table, &QTableWidget::itemSelectionChanged, this, &SlotsTableWindow::chosenChanged);
    connect(openButton, &QPushButton::clicked, this, &SlotsTableWindow::openChosen);
    connect(compareButton, &QPushButton::clicked, this, &SlotsTableWindow::compareChosen);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window wherever its focus is, as a tool window of the form.
    auto* closing = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    closing->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closing, &QShortcut::activated, this, &QWidget::close);
    // Comes last: filling the table selects a row and sets the buttons, which needs the widgets
    // and connections above.
    refresh();
}

void SlotsTableWindow::refresh()
{
    const QDir folder = QDir::current();
    const QStringList names = slotsIn(files, folder);
    const std::string backupFolder = backupFolderFor(folder.path().toStdString());
    heading->setText(
        names.isEmpty()
            ? QStringLiteral("%1 폴더에는 세이브 슬롯이 없습니다.").arg(QDir::toNativeSeparators(folder.path()))
            : QStringLiteral("%1 폴더의 슬롯입니다. 두 번 누르거나 Enter를 누르면 엽니다. 두 슬롯을 "
                             "고르고 비교를 누르면 다른 항목을 보여 줍니다.")
                  .arg(QDir::toNativeSeparators(folder.path())));
    table->clearContents();
    table->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        const QString& name = names[row];
        const SlotSummary summary = readSlotSummary(files, folder.filePath(name).toStdString());
        QString cells[ColumnCount];
        cells[SlotColumn] = name;
        if (summary.readable) {
            cells[LabelColumn] = QString::fromStdString(summary.label);
            cells[LordColumn] = QString::fromStdString(summary.lord);
            cells[DateColumn] = dateText(summary);
        } else {
            cells[LabelColumn] = slotSummaryText(summary);
        }
        // Time and size depend on the stamp alone, so an unreadable slot still shows them when it
        // has one.
        if (summary.stamp) {
            cells[TimeColumn] = fileTimeText(*summary.stamp);
            cells[SizeColumn] = sizeText(summary.stamp->size);
        }
        cells[BackupsColumn] = QString::number(listSlotBackups(files, backupFolder, name.toStdString()).size());
        // Empty cells get an item too. The tooltip below and slotInRow rely on the slot column's
        // item being there; the table owns the items.
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == SizeColumn || column == BackupsColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        table->item(row, SlotColumn)->setToolTip(slotSummaryText(summary));
        // The reason reaches across the row's empty cells.
        if (!summary.readable)
            table->setSpan(row, LabelColumn, 1, DateColumn - LabelColumn + 1);
    }
    table->resizeColumnsToContents();
    if (!names.isEmpty())
        table->selectRow(0);
    // Called directly because an empty table sends no selection signal, and both buttons would
    // then stay enabled.
    chosenChanged();
}

QString SlotsTableWindow::slotInRow(int row) const
{
    // A row outside the table, such as the -1 of no current row, has no item and gives an empty
    // name, which openChosen ignores.
    const QTableWidgetItem* item = table->item(row, SlotColumn);
    return item ? item->text() : QString();
}

bool SlotsTableWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and the keypad's Enter are separate keys. Returning true keeps the press from the
        // table's own handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openChosen();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SlotsTableWindow::chosenChanged()
{
    const int chosen = int(table->selectionModel()->selectedRows().size());
    openButton->setEnabled(chosen == 1);
    compareButton->setEnabled(chosen == 2);
}

void SlotsTableWindow::openChosen()
{
    const QModelIndexList chosen = table->selectionModel()->selectedRows();
    // Enter and double-click get here even when the Open button is disabled. With three rows
    // chosen, for instance, the current row is the one opened.
    const int row = chosen.size() == 1 ? chosen.front().row() : table->currentRow();
    const QString name = slotInRow(row);
    if (!name.isEmpty() && openSlot)
        openSlot(name);
}

void SlotsTableWindow::compareChosen()
{
    QModelIndexList chosen = table->selectionModel()->selectedRows();
    if (chosen.size() != 2)
        return;
    // The selection may come in the order of clicking. Sorted, the upper row is always the old
    // side: choosing row 4 and then row 1 compares row 1 with row 4.
    std::sort(chosen.begin(), chosen.end());
    const QString first = slotInRow(chosen[0].row());
    const QString second = slotInRow(chosen[1].row());
    // Read as the table reads them, sharing the files with the game; compared in memory, never written.
    std::optional<FileContent> saves[2];
    for (int i = 0; i < 2; ++i) {
        const QString name = i == 0 ? first : second;
        const std::string path = QDir::current().filePath(name).toStdString();
        const SlotSummary summary = readSlotSummary(files, path);
        if (summary.readable)
            saves[i] = files.readWhole(path);
        // The summary and the whole file are separate reads, and the game may write between them,
        // so the loaded bytes are measured again before the comparison reads fields from them.
        if (!saves[i] || saves[i]->size() < MinimumSaveSize) {
            showMessage(QStringLiteral("%1 파일을 읽을 수 없어 비교하지 못했습니다.").arg(name),
                        QString::fromStdString(summary.problem));
            return;
        }
    }
    // SaveBytes takes a non-const pointer into the loaded content and copies nothing here, so
    // `saves` must live until changeRowsOf has made its texts.
    const SaveBytes a { const_cast<unsigned char*>(saves[0]->data()), std::int32_t(saves[0]->size()) };
    const SaveBytes b { const_cast<unsigned char*>(saves[1]->data()), std::int32_t(saves[1]->size()) };
    const std::vector<ChangeRow> rows = changeRowsOf(diffSaves(a, b), a, b);
    auto* dialog
        = new ChangesDialog(rows, this, QStringLiteral("슬롯 비교: %1 ↔ %2").arg(first, second),
                            rows.empty() ? QStringLiteral("%1과(와) %2의 항목이 모두 같습니다.").arg(first, second)
                                         : QStringLiteral("%1과(와) %2에서 다른 항목: %3개 (이전 값은 %1, 새 "
                                                          "값은 %2의 값입니다)")
                                               .arg(first, second)
                                               .arg(rows.size()));
    // open() returns at once while the dialog stays up, so the dialog frees itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The window's side: the table is one of its windows, and opens a slot as Open does.

SlotsTableWindow* TForm1::showSlotsTable()
{
    // The window is made once and then reused. Its constructor fills the table, so only a later
    // showing needs the refresh.
    if (!slotsTable)
        slotsTable = new SlotsTableWindow(
            files,
            [this](const QString& name) { runWindowCommand([this, name] { slotCommands.openFromSlotsTable(name); }); },
            this);
    else
        slotsTable->refresh();
    slotsTable->show();
    slotsTable->raise();
    slotsTable->activateWindow();
    // Found by the object name the constructor gives the table; the two must stay the same, as the
    // result is used without a check.
    slotsTable->findChild<QWidget*>(QStringLiteral("SlotsTable"))->setFocus();
    return slotsTable;
}

void SlotCommands::openFromSlotsTable(const QString& name)
{
    if (form.FileLoaded != 0) {
        // The slot already open is not read again, so its unsaved edits stay as they are.
        if (name == form.ComboBox1->currentText()) {
            form.activateWindow();
            return;
        }
        if (!settleUnsavedEdits(QStringLiteral("%1 파일을 열기 전에 %2 파일의 바뀐 내용을 저장할까요?")
                                    .arg(name, form.ComboBox1->currentText())))
            return;
        // Must come before openSlot, which returns at once while a slot is loaded.
        form.closeSlot();
    }
    // A slot the game made after the list was built is put in its place in the list, as the player chose it.
    if (form.ComboBox1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        // Goes before the first entry that is not less than the name, so a sorted list stays
        // sorted: "b" between "a" and "c" lands at 1. Without an entry openSlot would refuse the
        // name.
        int at = 0;
        while (at < form.ComboBox1->count() && form.ComboBox1->itemText(at) < name)
            ++at;
        form.ComboBox1->insertItem(at, name);
    }
    form.openSlot(name);
    // openSlot returns no result, so FileLoaded tells whether it worked; after a failure the form
    // is not brought forward.
    if (form.FileLoaded != 0)
        form.activateWindow();
}
