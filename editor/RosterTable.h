#pragma once

#include "save/BulkRules.h"
#include "save/FieldEdits.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class BulkChangeDialog;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// What a roster table asks of the window it belongs to: the open save image, and the window's own ways of changing
// it, so that a change made in a table is made, shown and remembered as the form's are.
struct RosterHooks
{
    // The open image, read only; an empty one (no data) while no slot is open.
    std::function<SaveView()> image;
    // Stores one value the table checked already, as one step of the edit history, whatever the form's entries hold;
    // false when the window could not take it.
    std::function<bool(RecordKind kind, int index, const RecordField& field, int value)> storeValue;
    // Shows the record on its page of the form.
    std::function<void(RecordKind kind, int index)> showRecord;
    // Makes the edits as one step of the edit history, named `stepName`.
    std::function<void(const std::vector<FieldEdit>& edits, const QString& stepName)> applyEdits;
    // Whether the field of that record differs from the slot as opened, for the marks of what changed; unset: nothing
    // is marked.
    std::function<bool(RecordKind kind, int index, const RecordField& field)> differsFromOpened;
    // A record as the window names it in its edit history ("기사 3 빈린현아"); unset: by kind and number.
    std::function<QString(RecordKind kind, int index)> recordTitle;
    // The window's commands that work in a table window as in the form (undo, redo, Save), under their own keys.
    QList<QAction*> windowCommands;
};

// Every record of one kind as a table over the save image: the record's number, its name, and one column per field
// under its Korean label; a list field by its entry's text, a byte outside its list as its number in parentheses.
// The cells are read from the image whenever they are drawn; only the city names, which the location column shows
// and which the window never writes, are kept, and read again when the table is refreshed.
class RosterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role that sorts a column: numbers as numbers, a list field by its byte, a name as text.
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int NumberColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int FirstFieldColumn = 2;

    RosterModel(RecordKind kind, const RosterHooks& hooks, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A cell's new text, read as the form reads its entry; a refused text is said in a message box and stores
    // nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The image was read anew (a slot opened, read again or closed): every cell is read again.
    void refresh();
    // These fields changed: their cells, and only theirs, are drawn again.
    void showChanges(const std::vector<FieldEdit>& changes);
    // Whether the field of that record differs from the slot as opened; whether any field of the record does.
    bool changedFromSlot(int record, const RecordField& field) const;
    bool recordChanged(int record) const;

    RecordKind kind() const { return recordKind; }
    // The field of a column; nullptr for the number and the name.
    const RecordField* fieldAt(int column) const;
    int columnOf(const RecordField& field) const;
    // The text a cell shows for the field's value.
    QString valueText(const RecordField& field, int value) const;
    const std::vector<std::string>& entriesOf(const RecordField& field) const;
    // The record as the window's edit history names it.
    QString recordTitle(int record) const;

signals:
    // A cell's text was refused (and said): the table opens the cell again with that text, to be retyped.
    void cellRefused(const QModelIndex& index, const QString& text);

private:
    bool holdsImage() const;

    RecordKind recordKind;
    const RosterHooks& hooks;
    std::vector<const RecordField*> fields;
    std::vector<std::string> cities; // the location list's entries
    int rows = 0;
    bool settingData = false;
};

// The rows the filter box lets through, sorted by any column through the model's sort role. Which records pass is
// worked out once for all of them whenever the filter or the image changes.
class RosterFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    RosterFilterModel(RosterModel* source, const RosterHooks& hooks, QObject* parent = nullptr);

    // Reads the filter box's text; false with the reason (in English, as the rules give it) when it is refused, and
    // the rows stay filtered as they were.
    bool setFilterText(const QString& text, QString& problem);
    // Works out again which records pass (after the image changed).
    void refilter();
    // Only the records that differ from the slot as opened pass (바뀐 것만), besides the filter text's rules.
    void setChangedOnly(bool only);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool findPassing(const std::vector<RecordFilter>& filters, std::string& problem);

    RosterModel* roster;
    const RosterHooks& hooks;
    std::vector<RecordFilter> filters;
    std::vector<char> passing; // by record index; empty: every record passes
    bool changedOnly = false;
    std::vector<char> changed; // by record index, while changedOnly
};

// A cell's editor and its look: a list field edits with the form's drop-down (its entries, its completion), a number
// with a line entry; the current cell has a frame, so that the player sees which cell F2 or typing edits.
class RosterCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RosterCellDelegate(RosterModel* roster, QTableView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The cell's right and bottom grid lines.
    void paintGrid(QPainter* painter, const QStyleOptionViewItem& option) const;

    RosterModel* roster;
    QTableView* view;
};

// A window of its own over one kind's table: the filter box and 바뀐 것만 above the table, the bulk change below it.
// The cells select, copy and paste as a spreadsheet's; the window's undo, redo and Save work here under their keys,
// and Ctrl+W closes the table. Its place, size and columns are remembered between runs.
class RosterWindow : public QWidget
{
    Q_OBJECT

public:
    RosterWindow(RecordKind kind, RosterHooks hooks, QWidget* parent);

    // Reads the image again into every shown cell.
    void refresh();
    // Draws the cells of the fields that changed again (the filter, when one is set, is worked out again).
    void showChanges(const std::vector<FieldEdit>& changes);
    // The records a bulk change concerns: those of the rows that hold a selected cell, or every shown row when no
    // cell is selected, in record order.
    std::vector<int> chosenRecords() const;
    // Opens the bulk change on the chosen records (window-modal); nullptr when no row is shown.
    BulkChangeDialog* openBulkChange();
    // The selected cells as tab-separated lines, in the order shown; the column titles first when whole rows are
    // selected.
    QString selectedText() const;
    // Ctrl+C: the selected cells to the clipboard.
    void copyCells();
    // Ctrl+V: the clipboard's tab-separated block into the cells from the current one, as one step; false (said in a
    // box) when a value cannot be stored, and then nothing is changed.
    bool pasteCells();
    // The edits a paste of `text` from the current cell makes; false with the reason when it is refused whole.
    bool pasteEdits(const QString& text, std::vector<FieldEdit>& edits, QString& refusal) const;

    RosterModel* model() const { return roster; }
    RosterFilterModel* filterModel() const { return filtered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void filterChanged();
    void showCount();
    void reopenCell(const QModelIndex& source, const QString& text);
    void showColumnMenu(const QPoint& place);
    // The number and the name over the table's left edge, which stay while the other columns scroll sideways.
    void setUpFrozenColumns();
    void placeFrozenColumns();
    void keepCurrentBesideFrozen(const QModelIndex& current);
    // The columns in the order shown, hidden ones left out.
    std::vector<int> shownColumns() const;
    void placeWindow();
    void rememberPlace();
    QString settingsKey(const char* what) const;

    RecordKind recordKind;
    RosterHooks hooks;
    RosterModel* roster = nullptr;
    RosterFilterModel* filtered = nullptr;
    QLineEdit* filterBox = nullptr;
    QCheckBox* changedOnlyBox = nullptr;
    QLabel* filterProblem = nullptr;
    QLabel* countLabel = nullptr;
    QTableView* table = nullptr;
    QTableView* frozen = nullptr;
    QPushButton* bulkButton = nullptr;
    bool placed = false;
};
