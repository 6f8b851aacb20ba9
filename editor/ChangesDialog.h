#pragma once

#include "save/SaveDiff.h"
#include "save/SaveImage.h"

#include <QDialog>
#include <QString>

#include <vector>

class QTableWidget;

// One changed field as the changes list shows it.
struct ChangeRow
{
    QString record; // "기사 3", "도시 0", "일반 정보"
    QString name; // the record's name; empty for the general block
    QString field; // the window's label
    QString oldValue;
    QString newValue;
};

// A record as the window names it in the edit history's steps, the changes list and the backups dialog, counted
// from 1 as the pages count: "기사 3", "도시 1", "일반 정보".
QString recordNumberTitle(RecordKind record, int index);

// A difference's value (the first save's when `old`, else the second's) as the pages show it: a list field's as its
// entry, in the entries of the save it is read from.
QString differenceValueText(const FieldDifference& difference, bool old, SaveView save);

// 바뀐 내용: every field of the open slot that differs from the slot as it was opened, one row each; with a title and
// a summary of its own, any two saves' differences (the slots table's 비교).
class ChangesDialog : public QDialog
{
    Q_OBJECT

public:
    ChangesDialog(const std::vector<ChangeRow>& rows, QWidget* parent, const QString& title = QString(),
                  const QString& summaryText = QString());

private:
    QTableWidget* table;
};
