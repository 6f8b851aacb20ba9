#include "editor/RosterTable.h"

#include "editor/BulkChangeDialog.h"
#include "editor/FieldBinding.h"
#include "editor/ProgramStart.h"
#include "platform/toolkit/CompletingComboBox.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/ListValues.h"
#include "save/SaveRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

// --- The table over the image ------------------------------------------------------------------------------------

RosterModel::RosterModel(RecordKind kind, const RosterHooks& hooks, QObject* parent)
    : QAbstractTableModel(parent)
    , recordKind(kind)
    , hooks(hooks)
{
    // Addresses are kept, not copies: columnOf looks a field up by its address, and entriesOf
    // subtracts it from the start of Fields.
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
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : rows;
}

int RosterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstFieldColumn + int(fields.size());
}

const RecordField* RosterModel::fieldAt(int column) const
{
    // Column 2 gives position 0, the first field; columns 0 and 1 give -2 and -1, hence nullptr.
    const int position = column - FirstFieldColumn;
    return position >= 0 && position < int(fields.size()) ? fields[position] : nullptr;
}

int RosterModel::columnOf(const RecordField& field) const
{
    // Compares addresses, so a copy of a field is not found and gives -1.
    const auto found = std::find(fields.begin(), fields.end(), &field);
    return found == fields.end() ? -1 : FirstFieldColumn + int(found - fields.begin());
}

// Picks among three lists: an empty one for a field without a list, the city names for a list
// without entries of its own, and otherwise the fixed entries. The result is a reference; the city
// list behind it is replaced when refresh finds other names.
const std::vector<std::string>& RosterModel::entriesOf(const RecordField& field) const
{
    static const std::vector<std::string> none;
    // Built once, on the first call, with one slot per position in Fields; slots of fields without
    // fixed entries stay empty.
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
    // The field must be an element of Fields itself, because its distance from the beginning is
    // the slot number.
    return fixed[std::size_t(&field - std::begin(Fields))];
}

QString RosterModel::valueText(const RecordField& field, int value) const
{
    if (field.kind != ValueKind::ListPosition)
        return QString::number(value);
    const std::vector<std::string>& entries = entriesOf(field);
    if (value < int(entries.size()))
        return QString::fromStdString(entries[std::size_t(value)]);
    // With a list of 10 entries, value 9 shows the last entry's text and value 37 shows "(37)".
    return QStringLiteral("(%1)").arg(value);
}

QVariant RosterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows
        || (role != Qt::DisplayRole && role != Qt::EditRole && role != SortRole && role != Qt::TextAlignmentRole
            && role != Qt::BackgroundRole))
        return QVariant();
    const int record = index.row();
    const RecordField* field = fieldAt(index.column());
    if (role == Qt::BackgroundRole)
        return field && changedFromSlot(record, *field) ? QVariant(changedFieldColor()) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == NumberColumn || (field && field->kind != ValueKind::ListPosition);
        return QVariant::fromValue(
            Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    // Counted from 1, as the page's counter counts; sorted by the record's place.
    if (index.column() == NumberColumn)
        return role == SortRole ? record : record + 1;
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
    // The rows' header is only there to select whole rows: the 번호 column numbers them.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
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
        emit cellRefused(index, value.toString());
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

bool RosterModel::changedFromSlot(int record, const RecordField& field) const
{
    return hooks.differsFromOpened && hooks.differsFromOpened(recordKind, record, field);
}

bool RosterModel::recordChanged(int record) const
{
    return std::any_of(fields.begin(), fields.end(),
                       [&](const RecordField* field) { return changedFromSlot(record, *field); });
}

QString RosterModel::recordTitle(int record) const
{
    if (hooks.recordTitle)
        return hooks.recordTitle(recordKind, record);
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(recordKindTitle(recordKind))).arg(record + 1);
}

// --- The filter box ----------------------------------------------------------------------------------------------

RosterFilterModel::RosterFilterModel(RosterModel* source, const RosterHooks& hooks, QObject* parent)
    : QSortFilterProxyModel(parent)
    , roster(source)
    , hooks(hooks)
{
    setSourceModel(source);
    // Without this the proxy would sort by display text, putting 10 before 2 wherever a cell gives
    // text.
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
    // The new filters stay in a local until they have been both parsed and applied, so a refused
    // text leaves `filters` intact for later refilter calls.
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
    if (filters.empty() && passing.empty() && !changedOnly)
        return;
    std::string problem;
    if (!findPassing(filters, problem))
        passing.clear();
    if (changedOnly) {
        changed.assign(std::size_t(roster->rowCount()), 0);
        for (int record = 0; record < roster->rowCount(); ++record)
            changed[std::size_t(record)] = roster->recordChanged(record) ? 1 : 0;
    }
    invalidateFilter();
}

void RosterFilterModel::setChangedOnly(bool only)
{
    changedOnly = only;
    changed.clear();
    if (only) {
        refilter();
    } else {
        invalidateFilter();
    }
}

bool RosterFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (changedOnly && !(sourceRow < int(changed.size()) && changed[std::size_t(sourceRow)]))
        return false;
    return passing.empty() || (sourceRow < int(passing.size()) && passing[std::size_t(sourceRow)]);
}

// --- The cells' editors ------------------------------------------------------------------------------------------

RosterCellDelegate::RosterCellDelegate(RosterModel* roster, QTableView* view)
    : QStyledItemDelegate(view)
    , roster(roster)
    , view(view)
{
}

QWidget* RosterCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const RecordField* field = roster->fieldAt(index.column());
    if (!field || field->kind != ValueKind::ListPosition) {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("RosterCellEntry"));
        return editor;
    }
    // The form's own drop-down, with the entries its box on the page has.
    auto* box = new CompletingComboBox(parent);
    box->setObjectName(QStringLiteral("RosterCellList"));
    box->setEditable(true);
    box->setFrame(false);
    for (const std::string& entry : roster->entriesOf(*field))
        box->addItem(QString::fromStdString(entry));
    return box;
}

void RosterCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<CompletingComboBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const int value = index.data(RosterModel::SortRole).toInt();
    if (value < box->count()) {
        box->selectFromCode(value);
    } else {
        // A byte outside the list shows as the cell shows it, and stays unless the player changes it.
        box->selectFromCode(-1);
        box->setEditText(index.data(Qt::EditRole).toString());
    }
    box->lineEdit()->selectAll();
}

void RosterCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<CompletingComboBox*>(editor)) {
        // An entry chosen in the list goes by its place ("#N", which the rule reads too), as the form's selection
        // tells two cities of one name apart; typed text by the rule itself.
        const int chosen = box->currentIndex();
        const bool listed = chosen >= 0 && box->itemText(chosen) == box->currentText();
        model->setData(index, listed ? QStringLiteral("#%1").arg(chosen) : box->currentText(), Qt::EditRole);
    } else
        QStyledItemDelegate::setModelData(editor, model, index);
}

namespace {

// The centre of the device pixel, along one axis, that begins a cell edge at `from` (device coordinates), and of the
// one that ends it at `to`: the first and the last whose centres lie inside.
qreal firstPixelCentre(qreal from)
{
    return std::ceil(from - 0.5) + 0.5;
}

qreal lastPixelCentre(qreal to)
{
    return std::ceil(to - 0.5) - 0.5;
}

} // namespace

void RosterCellDelegate::paintGrid(QPainter* painter, const QStyleOptionViewItem& option) const
{
    // On the cell's own last device pixels, one wide: the view's own lines are a logical pixel wide, which at 150%
    // covers one device pixel or two by where each falls, so that the rows' lines alternate 1 and 2 pixels.
    const QTransform toDevice = painter->deviceTransform();
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    const QRectF cell = toDevice.mapRect(QRectF(option.rect));
    const qreal left = firstPixelCentre(cell.left());
    const qreal top = firstPixelCentre(cell.top());
    const qreal right = lastPixelCentre(cell.right());
    const qreal bottom = lastPixelCentre(cell.bottom());
    const int gridHint = view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QColor::fromRgba(static_cast<QRgb>(gridHint)), 0));
    painter->drawLine(toLogical.map(QPointF(left, bottom)), toLogical.map(QPointF(right, bottom)));
    painter->drawLine(toLogical.map(QPointF(right, top)), toLogical.map(QPointF(right, bottom)));
    painter->restore();
}

void RosterCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    paintGrid(painter, option);
    // The current cell is framed whether or not it is selected, and whether or not the table has the focus.
    if (index != view->currentIndex())
        return;
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::WindowText), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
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
    changedOnlyBox = new QCheckBox(QStringLiteral("바뀐 것만(&G)"), this);
    changedOnlyBox->setObjectName(QStringLiteral("RosterChangedOnly"));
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
    table->setItemDelegate(new RosterCellDelegate(roster, table));
    // The cells draw the grid themselves, evenly at any display scale (RosterCellDelegate::paintGrid).
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->sortByColumn(RosterModel::NumberColumn, Qt::AscendingOrder);
    // As in a spreadsheet: a cell, a range by drag or Shift, whole rows by their header, Ctrl+A every cell.
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                           | QAbstractItemView::SelectedClicked);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->verticalHeader()->setFixedWidth(table->fontMetrics().height());
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Wide enough for the longest label, and the name for a long one; the player may widen any column.
    table->horizontalHeader()->setDefaultSectionSize(
        table->fontMetrics().horizontalAdvance(QStringLiteral("마법방어력"))
        + 3 * table->fontMetrics().averageCharWidth() + 12);
    table->setColumnWidth(RosterModel::NameColumn,
                          table->fontMetrics().horizontalAdvance(QStringLiteral("마차마로아다준타현")) + 16);
    table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table->horizontalHeader(), &QWidget::customContextMenuRequested, this, &RosterWindow::showColumnMenu);
    setUpFrozenColumns();
    // Double-clicking a row shows its record in the form.
    for (QTableView* cells : { table, frozen }) {
        connect(cells, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            const QModelIndex source = filtered->mapToSource(index);
            if (source.isValid())
                hooks.showRecord(recordKind, source.row());
        });
    }
    connect(roster, &RosterModel::cellRefused, this, &RosterWindow::reopenCell);

    bulkButton = new QPushButton(QStringLiteral("일괄 변경(&B)…"), this);
    bulkButton->setObjectName(QStringLiteral("RosterBulkChange"));
    connect(bulkButton, &QPushButton::clicked, this, [this] { openBulkChange(); });

    // The window's undo, redo and Save, named as in the form's menu; Ctrl+W closes this window, as a document's.
    addActions(hooks.windowCommands);
    auto* closeAction = new QAction(QStringLiteral("닫기"), this);
    closeAction->setObjectName(QStringLiteral("TableCloseAction"));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
    // Copy and paste are the table's own while it has the focus; an open cell's editor keeps its own.
    table->installEventFilter(this);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterBox, 1);
    filterRow->addWidget(changedOnlyBox);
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
    connect(changedOnlyBox, &QCheckBox::toggled, this, [this](bool only) {
        filtered->setChangedOnly(only);
        showCount();
    });
    resize(knights ? 1000 : 900, 600);
    // Opened, the keys go to the cells.
    table->setFocus(Qt::OtherFocusReason);
    refresh();
}

void RosterWindow::setUpFrozenColumns()
{
    // A second view of the same rows and selection over the table's first two columns, as spreadsheets freeze them;
    // the table scrolls by pixels sideways so that no cell stays half under it.
    frozen = new QTableView(table);
    frozen->setObjectName(QStringLiteral("RosterFrozenColumns"));
    frozen->setModel(filtered);
    frozen->setSelectionModel(table->selectionModel());
    frozen->setItemDelegate(table->itemDelegate());
    frozen->setShowGrid(false);
    // A click on it gives the keyboard to the table, whose keys copy and paste.
    frozen->setFocusPolicy(Qt::ClickFocus);
    frozen->setFocusProxy(table);
    frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen->setSelectionBehavior(table->selectionBehavior());
    frozen->setSelectionMode(table->selectionMode());
    frozen->verticalHeader()->hide();
    frozen->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    frozen->horizontalHeader()->setSortIndicatorShown(true);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollMode(table->verticalScrollMode());
    frozen->setFrameShape(QFrame::NoFrame);
    for (int column = RosterModel::FirstFieldColumn; column < roster->columnCount(); ++column)
        frozen->setColumnHidden(column, true);
    for (const int column : { RosterModel::NumberColumn, RosterModel::NameColumn })
        frozen->setColumnWidth(column, table->columnWidth(column));
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->viewport()->stackUnder(frozen);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(), &QScrollBar::setValue);
    // Either heading widens the number or the name in both.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == RosterModel::NumberColumn || column == RosterModel::NameColumn) {
            frozen->setColumnWidth(column, width);
            placeFrozenColumns();
        }
    });
    connect(frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == RosterModel::NumberColumn || column == RosterModel::NameColumn)
            table->setColumnWidth(column, width);
    });
    frozen->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frozen->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& place) {
        showColumnMenu(table->horizontalHeader()->mapFromGlobal(frozen->horizontalHeader()->mapToGlobal(place)));
    });
    // Its headings sort as the table's do, and show the same order.
    frozen->horizontalHeader()->setSectionsClickable(true);
    connect(frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QHeaderView* header = table->horizontalHeader();
        const bool ascending
            = header->sortIndicatorSection() != column || header->sortIndicatorOrder() == Qt::DescendingOrder;
        table->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, frozen->horizontalHeader(),
            &QHeaderView::setSortIndicator);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RosterWindow::keepCurrentBesideFrozen);
    placeFrozenColumns();
}

void RosterWindow::placeFrozenColumns()
{
    const int width = table->columnWidth(RosterModel::NumberColumn) + table->columnWidth(RosterModel::NameColumn);
    frozen->setGeometry(table->verticalHeader()->width() + table->frameWidth(), table->frameWidth(), width,
                        table->viewport()->height() + table->horizontalHeader()->height());
}

void RosterWindow::keepCurrentBesideFrozen(const QModelIndex& current)
{
    // A cell reached by the keys that lies under the frozen columns scrolls out from under them.
    if (!current.isValid() || current.column() < RosterModel::FirstFieldColumn)
        return;
    const int hidden = frozen->width() - table->visualRect(current).left();
    if (hidden > 0)
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->value() - hidden);
}

bool RosterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table && event->type() == QEvent::Resize)
        placeFrozenColumns();
    if (watched != table || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool copy = key->matches(QKeySequence::Copy);
    const bool paste = key->matches(QKeySequence::Paste);
    if (!copy && !paste)
        return QWidget::eventFilter(watched, event);
    // Taken from the window's shortcuts first, then done on the key press itself.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        if (copy)
            copyCells();
        else
            pasteCells();
    }
    return true;
}

void RosterWindow::refresh()
{
    // The model goes first, so that the filter works on the new rows; the count reads both and
    // comes last.
    roster->refresh();
    filtered->refilter();
    showCount();
}

void RosterWindow::showChanges(const std::vector<FieldEdit>& changes)
{
    // A change of the other records' or of the general block's fields is none of this table's.
    if (std::none_of(changes.begin(), changes.end(),
                     [this](const FieldEdit& change) { return change.kind == recordKind; }))
        return;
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
    // Runs after a refused text too, when the rows still follow the earlier filter.
    showCount();
}

void RosterWindow::showCount()
{
    countLabel->setText(QStringLiteral("%1 / %2").arg(filtered->rowCount()).arg(roster->rowCount()));
}

void RosterWindow::reopenCell(const QModelIndex& source, const QString& text)
{
    // After the box has gone and the refused editor with it: the same cell, the typed text selected to be retyped,
    // as the form selects a refused entry. The keys never land in the filter box meanwhile.
    table->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this, cell = QPersistentModelIndex(source), text] {
        const QModelIndex shown = filtered->mapFromSource(cell);
        table->setFocus(Qt::OtherFocusReason);
        if (!shown.isValid())
            return;
        table->setCurrentIndex(shown);
        table->scrollTo(shown);
        table->edit(shown);
        QWidget* editor = table->indexWidget(shown);
        auto* entry = qobject_cast<QLineEdit*>(editor);
        if (auto* box = qobject_cast<QComboBox*>(editor))
            entry = box->lineEdit();
        if (entry) {
            entry->setText(text);
            entry->selectAll();
        }
    });
}

std::vector<int> RosterWindow::chosenRecords() const
{
    std::set<int> chosen;
    for (const QModelIndex& cell : table->selectionModel()->selectedIndexes())
        chosen.insert(filtered->mapToSource(cell).row());
    if (chosen.empty()) {
        for (int row = 0; row < filtered->rowCount(); ++row)
            chosen.insert(filtered->mapToSource(filtered->index(row, 0)).row());
    }
    return std::vector<int>(chosen.begin(), chosen.end());
}

BulkChangeDialog* RosterWindow::openBulkChange()
{
    const std::vector<int> records = chosenRecords();
    if (records.empty())
        return nullptr;
    auto* dialog = new BulkChangeDialog(recordKind, records, hooks, this);
    // The dialog deletes itself when closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

std::vector<int> RosterWindow::shownColumns() const
{
    std::vector<int> columns;
    const QHeaderView* header = table->horizontalHeader();
    for (int place = 0; place < header->count(); ++place) {
        const int column = header->logicalIndex(place);
        if (!header->isSectionHidden(column))
            columns.push_back(column);
    }
    return columns;
}

QString RosterWindow::selectedText() const
{
    QModelIndexList cells = table->selectionModel()->selectedIndexes();
    if (cells.isEmpty() && table->currentIndex().isValid())
        cells << table->currentIndex();
    if (cells.isEmpty())
        return QString();
    std::set<int> rows;
    std::set<int> used;
    std::set<std::pair<int, int>> selected;
    for (const QModelIndex& cell : cells) {
        rows.insert(cell.row());
        used.insert(cell.column());
        selected.insert({ cell.row(), cell.column() });
    }
    const bool wholeRows = std::all_of(rows.begin(), rows.end(), [this](int row) {
        return table->selectionModel()->isRowSelected(row, QModelIndex());
    });
    std::vector<int> columns;
    for (const int column : shownColumns()) {
        if (used.count(column))
            columns.push_back(column);
    }
    QStringList lines;
    if (wholeRows) {
        QStringList titles;
        for (const int column : columns)
            titles << filtered->headerData(column, Qt::Horizontal).toString();
        lines << titles.join(QLatin1Char('\t'));
    }
    for (const int row : rows) {
        QStringList values;
        for (const int column : columns)
            values << (selected.count({ row, column }) ? filtered->index(row, column).data().toString() : QString());
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void RosterWindow::copyCells()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

bool RosterWindow::pasteEdits(const QString& text, std::vector<FieldEdit>& edits, QString& refusal) const
{
    edits.clear();
    const QModelIndex start = table->currentIndex();
    if (!start.isValid())
        return true;
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    const std::vector<int> columns = shownColumns();
    const auto first = std::find(columns.begin(), columns.end(), start.column());
    if (first == columns.end())
        return true;
    const std::size_t firstColumn = std::size_t(first - columns.begin());
    // A block copied with its titles comes back without them.
    if (!lines.isEmpty()) {
        const QStringList titles = lines.front().split(QLatin1Char('\t'));
        bool allTitles = firstColumn + std::size_t(titles.size()) <= columns.size();
        for (int place = 0; allTitles && place < titles.size(); ++place)
            allTitles = titles[place]
                == filtered->headerData(columns[firstColumn + std::size_t(place)], Qt::Horizontal).toString();
        if (allTitles)
            lines.removeFirst();
    }
    const SaveView save = hooks.image();
    for (int line = 0; line < lines.size(); ++line) {
        const QStringList values = lines[line].split(QLatin1Char('\t'));
        const int row = start.row() + line;
        if (row >= filtered->rowCount() || firstColumn + std::size_t(values.size()) > columns.size()) {
            refusal = QStringLiteral("붙여 넣을 값이 표의 끝을 넘습니다 (%1줄, %2칸).")
                          .arg(lines.size())
                          .arg(values.size());
            edits.clear();
            return false;
        }
        const int record = filtered->mapToSource(filtered->index(row, 0)).row();
        for (int place = 0; place < values.size(); ++place) {
            const int column = columns[firstColumn + std::size_t(place)];
            const QString value = values[place].trimmed();
            const RecordField* field = roster->fieldAt(column);
            if (!field) {
                // The number and the name come back as they are, or not at all.
                if (value == filtered->index(row, column).data().toString())
                    continue;
                refusal
                    = QStringLiteral("%1의 %2 칸: 번호와 이름은 바꿀 수 없습니다.")
                          .arg(roster->recordTitle(record), filtered->headerData(column, Qt::Horizontal).toString());
                edits.clear();
                return false;
            }
            const int current = readField(save, *field, record);
            // A byte outside its list, copied as "(37)", comes back unchanged.
            if (field->kind == ValueKind::ListPosition && value == roster->valueText(*field, current))
                continue;
            int newValue = 0;
            QString reason;
            if (!readEntryText(*field, roster->entriesOf(*field), value.toStdString(), current, newValue, reason)) {
                refusal = QStringLiteral("%1의 %2 칸: %3")
                              .arg(roster->recordTitle(record), QString::fromUtf8(field->label), reason);
                edits.clear();
                return false;
            }
            if (newValue != current)
                edits.push_back({ recordKind, record, field, current, newValue });
        }
    }
    return true;
}

bool RosterWindow::pasteCells()
{
    std::vector<FieldEdit> edits;
    QString refusal;
    if (!pasteEdits(QGuiApplication::clipboard()->text(), edits, refusal)) {
        showErrorBox(QStringLiteral("붙여 넣지 않았습니다. %1").arg(refusal));
        return false;
    }
    if (edits.empty())
        return true;
    // Named for what it changed: how many records, which fields.
    std::set<int> records;
    QStringList labels;
    for (const FieldEdit& edit : edits) {
        records.insert(edit.index);
        const QString label = QString::fromUtf8(edit.field->label);
        if (!labels.contains(label))
            labels << label;
    }
    const QString stepName = QStringLiteral("붙여 넣기: %1 %2%3 %4")
                                 .arg(QString::fromUtf8(recordKindTitle(recordKind)))
                                 .arg(records.size())
                                 .arg(recordKind == RecordKind::Knight ? QStringLiteral("명") : QStringLiteral("곳"))
                                 .arg(labels.join(QStringLiteral(", ")));
    hooks.applyEdits(edits, stepName);
    return true;
}

void RosterWindow::showColumnMenu(const QPoint& place)
{
    QHeaderView* header = table->horizontalHeader();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RosterColumnMenu"));
    for (int column = 0; column < roster->columnCount(); ++column) {
        QAction* shown = menu.addAction(roster->headerData(column, Qt::Horizontal).toString());
        shown->setCheckable(true);
        shown->setChecked(!header->isSectionHidden(column));
        // The number and the name always stay, so that every row says which record it is.
        shown->setEnabled(column != RosterModel::NumberColumn && column != RosterModel::NameColumn);
        connect(shown, &QAction::toggled, header, [header, column](bool on) { header->setSectionHidden(column, !on); });
    }
    menu.addSeparator();
    QAction* all = menu.addAction(QStringLiteral("모든 열 보이기"));
    connect(all, &QAction::triggered, header, [header] {
        for (int column = 0; column < header->count(); ++column)
            header->showSection(column);
    });
    menu.exec(header->mapToGlobal(place));
}

QString RosterWindow::settingsKey(const char* what) const
{
    return QStringLiteral("tables/%1/%2").arg(QLatin1String(recordKindName(recordKind)), QLatin1String(what));
}

void RosterWindow::placeWindow()
{
    const auto settings = programSettings();
    const QRect frame = settings->value(settingsKey("frame")).toRect();
    const QSize inside = settings->value(settingsKey("size")).toSize();
    const QByteArray columns = settings->value(settingsKey("columns")).toByteArray();
    if (!columns.isEmpty()) {
        // The columns shown and their widths; the rows come in record order, as at every opening.
        table->horizontalHeader()->restoreState(columns);
        table->sortByColumn(RosterModel::NumberColumn, Qt::AscendingOrder);
        for (const int column : { RosterModel::NumberColumn, RosterModel::NameColumn }) {
            table->setColumnHidden(column, false);
            frozen->setColumnWidth(column, table->columnWidth(column));
        }
        placeFrozenColumns();
    }
    QWidget* form = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = nullptr;
    const bool remembered = frame.isValid() && inside.isValid();
    if (remembered)
        screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = form ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The screen as it is now: a place saved at another scale or on a screen since gone is moved in and shrunk.
    const QRect area = screen->availableGeometry();
    // The window's frame as saved, or as the form's is on this screen.
    const QSize formMargins = form ? form->frameGeometry().size() - form->size() : QSize(0, 0);
    const QSize margins = (remembered ? frame.size() - inside : QSize(0, 0)).expandedTo(formMargins);
    const QSize wanted = (remembered ? inside : size()).boundedTo(area.size() - margins).expandedTo(minimumSize());
    const QSize outer = wanted + margins;
    QPoint topLeft;
    if (remembered) {
        topLeft = frame.topLeft();
    } else if (form) {
        // Beside the form, on its right if there is room there, else on its left.
        const QRect beside = form->frameGeometry();
        topLeft = QPoint(beside.right() + 1, beside.top());
        if (topLeft.x() + outer.width() > area.right() + 1)
            topLeft.setX(beside.left() - outer.width());
    } else {
        topLeft = area.topLeft();
    }
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    resize(wanted);
    move(topLeft);
}

void RosterWindow::rememberPlace()
{
    const auto settings = programSettings();
    settings->setValue(settingsKey("frame"), frameGeometry());
    settings->setValue(settingsKey("size"), size());
    settings->setValue(settingsKey("columns"), table->horizontalHeader()->saveState());
}

void RosterWindow::showEvent(QShowEvent* event)
{
    if (!placed) {
        placed = true;
        placeWindow();
    }
    QWidget::showEvent(event);
}

void RosterWindow::hideEvent(QHideEvent* event)
{
    if (placed)
        rememberPlace();
    QWidget::hideEvent(event);
}
