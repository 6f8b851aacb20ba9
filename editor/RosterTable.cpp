#include "editor/RosterTable.h"

#include "editor/BulkChangeDialog.h"
#include "editor/FieldBinding.h"
#include "editor/ProgramStart.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/ListValues.h"
#include "save/SaveRecords.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// --- The table over the image ------------------------------------------------------------------------------------

RosterModel::RosterModel(RecordKind kind, const RosterHooks& hooks, QObject* parent)
    : QAbstractTableModel(parent)
    , recordKind(kind)
    , hooks(hooks)
{
    for (const RecordField& field : fieldsOf(kind))
        fields.push_back(&field);
}

bool RosterModel::holdsImage() const
{
    const SaveView save = hooks.image();
    return save.data && save.size > 0;
}

int RosterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows;
}

int RosterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstFieldColumn + int(fields.size());
}

const RecordField* RosterModel::fieldAt(int column) const
{
    const int position = column - FirstFieldColumn;
    return position >= 0 && position < int(fields.size()) ? fields[position] : nullptr;
}

int RosterModel::columnOf(const RecordField& field) const
{
    const auto found = std::find(fields.begin(), fields.end(), &field);
    return found == fields.end() ? -1 : FirstFieldColumn + int(found - fields.begin());
}

const std::vector<std::string>& RosterModel::entriesOf(const RecordField& field) const
{
    static const std::vector<std::string> none;
    static const std::vector<std::vector<std::string>> fixed = [] {
        std::vector<std::vector<std::string>> lists(std::size(Fields));
        for (std::size_t position = 0; position < std::size(Fields); ++position) {
            const FieldList* list = Fields[position].list;
            if (list && list->entries)
                lists[position].assign(list->entries, list->entries + list->count);
        }
        return lists;
    }();
    if (!field.list)
        return none;
    if (!field.list->entries)
        return cities;
    return fixed[std::size_t(&field - std::begin(Fields))];
}

QString RosterModel::valueText(const RecordField& field, int value) const
{
    if (field.kind != ValueKind::ListPosition)
        return QString::number(value);
    const std::vector<std::string>& entries = entriesOf(field);
    if (value < int(entries.size()))
        return QString::fromStdString(entries[std::size_t(value)]);
    return QStringLiteral("(%1)").arg(value);
}

QVariant RosterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows
        || (role != Qt::DisplayRole && role != Qt::EditRole && role != SortRole && role != Qt::TextAlignmentRole))
        return QVariant();
    const int record = index.row();
    const RecordField* field = fieldAt(index.column());
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == NumberColumn || (field && field->kind != ValueKind::ListPosition);
        return QVariant::fromValue(
            Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (index.column() == NumberColumn)
        return record;
    const SaveView save = hooks.image();
    if (index.column() == NameColumn)
        return QString::fromStdString(readName(save, recordNameField(recordKind), record));
    const int value = readField(save, *field, record);
    if (field->kind == ValueKind::ListPosition && role != SortRole)
        return valueText(*field, value);
    // Typed over as text, as the form's entries are ("$3E8" is a number too).
    return role == Qt::EditRole ? QVariant(QString::number(value)) : QVariant(value);
}

QVariant RosterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == NumberColumn)
        return QStringLiteral("번호");
    if (section == NameColumn)
        return QString::fromUtf8(recordNameField(recordKind).label);
    const RecordField* field = fieldAt(section);
    return field ? QString::fromUtf8(field->label) : QVariant();
}

Qt::ItemFlags RosterModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags shown = QAbstractTableModel::flags(index);
    // The names are only shown, as in the form.
    if (fieldAt(index.column()))
        shown |= Qt::ItemIsEditable;
    return shown;
}

bool RosterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const RecordField* field = fieldAt(index.column());
    // A box said on the way (a refusal here, or of the form's own entry) takes the focus from the cell's editor,
    // which hands its text in once more as it goes: taken once.
    if (role != Qt::EditRole || !field || index.row() >= rows || !holdsImage() || settingData)
        return false;
    const QScopedValueRollback<bool> once(settingData, true);
    const int record = index.row();
    const int current = readField(hooks.image(), *field, record);
    // A list cell shows its entry's text and is read back by the drop-down's rule; a byte outside the list shows as
    // "(37)", which stays as it is when it comes back untouched.
    const QString text = value.toString().trimmed();
    if (field->kind == ValueKind::ListPosition && text == valueText(*field, current))
        return false;
    int newValue = 0;
    QString refusal;
    if (!readEntryText(*field, entriesOf(*field), text.toStdString(), current, newValue, refusal)) {
        showErrorBox(refusal);
        return false;
    }
    if (newValue == current)
        return false;
    return hooks.storeValue(recordKind, record, *field, newValue);
}

void RosterModel::refresh()
{
    const int shownRows = holdsImage() ? recordCount(recordKind) : 0;
    std::vector<std::string> names = shownRows > 0 ? cityNames(hooks.image()) : std::vector<std::string>();
    beginResetModel();
    rows = shownRows;
    cities = std::move(names);
    endResetModel();
}

void RosterModel::showChanges(const std::vector<FieldEdit>& changes)
{
    // By column, each run of rows one after the other told at once (a bulk change of a column is one).
    std::vector<std::pair<int, int>> cells;
    for (const FieldEdit& change : changes) {
        if (change.kind == recordKind && change.index < rows)
            cells.emplace_back(columnOf(*change.field), change.index);
    }
    std::sort(cells.begin(), cells.end());
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t last = first;
        while (last + 1 < cells.size() && cells[last + 1].first == cells[first].first
               && cells[last + 1].second <= cells[last].second + 1)
            ++last;
        emit dataChanged(index(cells[first].second, cells[first].first), index(cells[last].second, cells[first].first));
        first = last + 1;
    }
}

// --- The filter box ----------------------------------------------------------------------------------------------

RosterFilterModel::RosterFilterModel(RosterModel* source, const RosterHooks& hooks, QObject* parent)
    : QSortFilterProxyModel(parent)
    , roster(source)
    , hooks(hooks)
{
    setSourceModel(source);
    setSortRole(RosterModel::SortRole);
}

bool RosterFilterModel::findPassing(const std::vector<RecordFilter>& given, std::string& problem)
{
    const SaveView save = hooks.image();
    if (given.empty() || !save.data) {
        passing.clear();
        return true;
    }
    std::vector<int> found;
    if (!selectRecords(save, roster->kind(), given, found, problem))
        return false;
    passing.assign(std::size_t(recordCount(roster->kind())), 0);
    for (const int record : found)
        passing[std::size_t(record)] = 1;
    return true;
}

bool RosterFilterModel::setFilterText(const QString& text, QString& problem)
{
    std::vector<RecordFilter> parsed;
    std::string reason;
    if (!parseFilterText(roster->kind(), text.toStdString(), parsed, reason) || !findPassing(parsed, reason)) {
        problem = QString::fromStdString(reason);
        // What passed the last filter that could be read still passes.
        std::string ignored;
        findPassing(filters, ignored);
        return false;
    }
    filters = std::move(parsed);
    invalidateFilter();
    return true;
}

void RosterFilterModel::refilter()
{
    // With no filter every record passes whatever the image holds; the sort follows the cells by itself.
    if (filters.empty() && passing.empty())
        return;
    std::string problem;
    if (!findPassing(filters, problem))
        passing.clear();
    invalidateFilter();
}

bool RosterFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return passing.empty() || (sourceRow < int(passing.size()) && passing[std::size_t(sourceRow)]);
}

// --- The window --------------------------------------------------------------------------------------------------

RosterWindow::RosterWindow(RecordKind kind, RosterHooks givenHooks, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , recordKind(kind)
    , hooks(std::move(givenHooks))
{
    const bool knights = kind == RecordKind::Knight;
    setObjectName(knights ? QStringLiteral("KnightTableWindow") : QStringLiteral("CityTableWindow"));
    setWindowTitle(knights ? QStringLiteral("기사 목록") : QStringLiteral("도시 목록"));

    roster = new RosterModel(kind, hooks, this);
    roster->setObjectName(QStringLiteral("RosterModel"));
    filtered = new RosterFilterModel(roster, hooks, this);
    filtered->setObjectName(QStringLiteral("RosterFilterModel"));

    auto* filterLabel = new QLabel(QStringLiteral("필터:"), this);
    filterBox = new QLineEdit(this);
    filterBox->setObjectName(QStringLiteral("RosterFilter"));
    filterBox->setClearButtonEnabled(true);
    filterBox->setPlaceholderText(knights ? QStringLiteral("이름, 또는 필드 비교 (예: 레벨<50, 현 상태=현역(IDLE))")
                                          : QStringLiteral("이름, 또는 필드 비교 (예: 소속국가=보르케, 돈<1000)"));
    filterLabel->setBuddy(filterBox);
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("RosterCount"));
    filterProblem = new QLabel(this);
    filterProblem->setObjectName(QStringLiteral("RosterFilterProblem"));
    filterProblem->setTextFormat(Qt::PlainText);
    filterProblem->setWordWrap(true);
    filterProblem->hide();

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("RosterTable"));
    table->setModel(filtered);
    table->setSortingEnabled(true);
    table->sortByColumn(RosterModel::NumberColumn, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                           | QAbstractItemView::SelectedClicked);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Wide enough for the longest label, and the name for a long one; the player may widen any column.
    table->horizontalHeader()->setDefaultSectionSize(
        table->fontMetrics().horizontalAdvance(QStringLiteral("마법방어력"))
        + 3 * table->fontMetrics().averageCharWidth() + 12);
    table->setColumnWidth(RosterModel::NameColumn,
                          table->fontMetrics().horizontalAdvance(QStringLiteral("마차마로아다준타현")) + 16);
    // Double-clicking a row shows its record in the form.
    connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const QModelIndex source = filtered->mapToSource(index);
        if (source.isValid())
            hooks.showRecord(recordKind, source.row());
    });

    bulkButton = new QPushButton(QStringLiteral("일괄 변경(&B)…"), this);
    bulkButton->setObjectName(QStringLiteral("RosterBulkChange"));
    connect(bulkButton, &QPushButton::clicked, this, [this] { openBulkChange(); });

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterBox, 1);
    filterRow->addWidget(countLabel);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(bulkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(filterProblem);
    layout->addWidget(table, 1);
    layout->addLayout(buttonRow);

    connect(filterBox, &QLineEdit::textChanged, this, &RosterWindow::filterChanged);
    resize(knights ? 1000 : 900, 600);
    refresh();
}

void RosterWindow::refresh()
{
    roster->refresh();
    filtered->refilter();
    showCount();
}

void RosterWindow::showChanges(const std::vector<FieldEdit>& changes)
{
    roster->showChanges(changes);
    filtered->refilter();
    showCount();
}

void RosterWindow::filterChanged()
{
    QString problem;
    if (filtered->setFilterText(filterBox->text(), problem)) {
        filterProblem->hide();
    } else {
        filterProblem->setText(QStringLiteral("이 필터는 읽을 수 없습니다: %1").arg(problem));
        filterProblem->show();
    }
    showCount();
}

void RosterWindow::showCount()
{
    countLabel->setText(QStringLiteral("%1 / %2").arg(filtered->rowCount()).arg(roster->rowCount()));
}

std::vector<int> RosterWindow::chosenRecords() const
{
    std::vector<int> records;
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        for (const QModelIndex& row : selected)
            records.push_back(filtered->mapToSource(row).row());
    } else {
        for (int row = 0; row < filtered->rowCount(); ++row)
            records.push_back(filtered->mapToSource(filtered->index(row, 0)).row());
    }
    std::sort(records.begin(), records.end());
    return records;
}

BulkChangeDialog* RosterWindow::openBulkChange()
{
    const std::vector<int> records = chosenRecords();
    if (records.empty())
        return nullptr;
    auto* dialog = new BulkChangeDialog(recordKind, records, hooks, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QString RosterWindow::settingsKey() const
{
    return QStringLiteral("tables/%1/geometry").arg(QLatin1String(recordKindName(recordKind)));
}

void RosterWindow::showEvent(QShowEvent* event)
{
    if (!geometryRestored) {
        geometryRestored = true;
        const QByteArray geometry = programSettings()->value(settingsKey()).toByteArray();
        if (!geometry.isEmpty())
            restoreGeometry(geometry);
    }
    QWidget::showEvent(event);
}

void RosterWindow::hideEvent(QHideEvent* event)
{
    programSettings()->setValue(settingsKey(), saveGeometry());
    QWidget::hideEvent(event);
}
