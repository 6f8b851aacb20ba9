/*
 * Shows field differences as a read-only table, with two helpers that turn records and values into
 * the texts the player sees. The dialog only displays rows already made into text, so the caller
 * builds the ChangeRow list first. It copies those texts into table items and keeps no link to the
 * rows or to a save.
 */
#include "editor/ChangesDialog.h"

#include "save/SaveFormat.h"
#include "save/SaveRecords.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The index is ignored for the general block, which gets a title without a number. For other
// records, index 2 gives the number 3.
QString recordNumberTitle(RecordKind record, int index)
{
    if (record == RecordKind::General)
        return QStringLiteral("일반 정보");
    // Counted from 1, as the pages count.
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(recordKindTitle(record))).arg(index + 1);
}

// Text differences are returned as they stand and numbers as digits, except list positions, which
// become the entry they point at. The save passed must be the one the chosen side came from,
// because the same position can mean another entry in the other save.
QString differenceValueText(const FieldDifference& difference, bool old, SaveView save)
{
    if (difference.isText)
        return QString::fromStdString(old ? difference.oldText : difference.newText);
    const int value = old ? difference.oldValue : difference.newValue;
    const RecordField* field = findField(difference.kind, difference.key);
    // A key that findField does not know falls back to the plain number.
    if (!field || field->kind != ValueKind::ListPosition)
        return QString::number(value);
    return QString::fromStdString(shownValue(*field, value, listEntries(*field, save)));
}

// An empty title or summary selects the default text. The default summary depends on whether there
// are rows, while a caller's summary is shown even for an empty table.
ChangesDialog::ChangesDialog(const std::vector<ChangeRow>& rows, QWidget* parent, const QString& title,
                             const QString& summaryText)
    : QDialog(parent)
    , table(new QTableWidget(int(rows.size()), 5, this))
{
    setObjectName(QStringLiteral("ChangesDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("바뀐 내용") : title);
    auto* summary = new QLabel(!summaryText.isEmpty() ? summaryText
                                   : rows.empty()     ? QStringLiteral("불러온 뒤 바뀐 내용이 없습니다.")
                                                  : QStringLiteral("불러온 뒤 바뀐 항목: %1개").arg(rows.size()),
                               this);
    summary->setObjectName(QStringLiteral("ChangesSummary"));
    summary->setTextFormat(Qt::PlainText);

    table->setObjectName(QStringLiteral("ChangesTable"));
    table->setHorizontalHeaderLabels({ QStringLiteral("번호"), QStringLiteral("이름"), QStringLiteral("항목"),
                                       QStringLiteral("이전 값"), QStringLiteral("새 값") });
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < int(rows.size()); ++row) {
        const ChangeRow& change = rows[std::size_t(row)];
        // The order here must follow the header labels above. The table was created with its full
        // row count, so each setItem call lands in an existing cell, and the table takes ownership
        // of the item.
        const QString cells[] = { change.record, change.name, change.field, change.oldValue, change.newValue };
        for (int column = 0; column < 5; ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Measured after the cells are filled, since the widths come from the contents present at this
    // moment.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);

    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("ChangesCloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(table);
    layout->addLayout(buttons);
    resize(520, 360);
}
