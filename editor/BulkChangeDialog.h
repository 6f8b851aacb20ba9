#pragma once

#include "editor/RosterTable.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The rows of a bulk change's preview: number, name, field, old and new value.
class PreviewRows : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PreviewRows(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void show(std::vector<QStringList> shown);

private:
    std::vector<QStringList> rows;
};

// One change to one field of many records at once: a value, the field's maximum or minimum, +N or -N, or another
// field of the same record (`최대체력`), read by the bulk rules' own parser. Every change is listed before it is
// made; a change that would take any record outside its field's range is refused whole, with the rows it concerns.
// Applied, it is one step of the edit history.
class BulkChangeDialog : public QDialog
{
    Q_OBJECT

public:
    BulkChangeDialog(RecordKind kind, std::vector<int> records, const RosterHooks& hooks, QWidget* parent);

    // Lists what the change would do, or why it is refused; true when it can be applied.
    bool preview();
    // Makes the previewed change and closes the dialog; nothing when the preview refused it.
    void apply();

private:
    void changeEdited();
    void listEdits();
    void listRefusal(const BulkResult& result);
    QString recordText(int index) const;
    QString refusedRecordsText(const std::vector<int>& refused) const;

    RecordKind kind;
    std::vector<int> records;
    const RosterHooks& hooks;
    RosterModel names; // the cells' texts, as the tables show them
    QComboBox* fieldBox = nullptr;
    QLineEdit* valueBox = nullptr;
    QLabel* problemLabel = nullptr;
    QTableView* previewTable = nullptr;
    PreviewRows* previewRows = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* applyButton = nullptr;
    std::vector<FieldEdit> edits; // the previewed change
};
