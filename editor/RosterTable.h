#pragma once

#include "save/BulkRules.h"
#include "save/FieldEdits.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class BulkChangeDialog;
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
    // Stores one value the table checked already; false when the window could not take it (an entry of its form
    // refused on the way).
    std::function<bool(RecordKind kind, int index, const RecordField& field, int value)> storeValue;
    // Shows the record on its page of the form.
    std::function<void(RecordKind kind, int index)> showRecord;
    // Makes the edits as one step of the edit history, named `stepName`.
    std::function<void(const std::vector<FieldEdit>& edits, const QString& stepName)> applyEdits;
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

    RecordKind kind() const { return recordKind; }
    // The field of a column; nullptr for the number and the name.
    const RecordField* fieldAt(int column) const;
    int columnOf(const RecordField& field) const;
    // The text a cell shows for the field's value.
    QString valueText(const RecordField& field, int value) const;
    const std::vector<std::string>& entriesOf(const RecordField& field) const;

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

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool findPassing(const std::vector<RecordFilter>& filters, std::string& problem);

    RosterModel* roster;
    const RosterHooks& hooks;
    std::vector<RecordFilter> filters;
    std::vector<char> passing; // by record index; empty: every record passes
};

// A window of its own over one kind's table: the filter box above the table, the bulk change below it. Its size
// and place are remembered between runs.
class RosterWindow : public QWidget
{
    Q_OBJECT

public:
    RosterWindow(RecordKind kind, RosterHooks hooks, QWidget* parent);

    // Reads the image again into every shown cell.
    void refresh();
    // Draws the cells of the fields that changed again (the filter, when one is set, is worked out again).
    void showChanges(const std::vector<FieldEdit>& changes);
    // The records a bulk change concerns: the selected rows, or every shown row when none is selected, in record
    // order.
    std::vector<int> chosenRecords() const;
    // Opens the bulk change on the chosen records (window-modal); nullptr when no row is shown.
    BulkChangeDialog* openBulkChange();

    RosterModel* model() const { return roster; }
    RosterFilterModel* filterModel() const { return filtered; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void filterChanged();
    void showCount();
    QString settingsKey() const;

    RecordKind recordKind;
    RosterHooks hooks;
    RosterModel* roster = nullptr;
    RosterFilterModel* filtered = nullptr;
    QLineEdit* filterBox = nullptr;
    QLabel* filterProblem = nullptr;
    QLabel* countLabel = nullptr;
    QTableView* table = nullptr;
    QPushButton* bulkButton = nullptr;
    bool geometryRestored = false;
};
