// The knight and city tables (보기 → 기사 목록, 도시 목록): their cells against the save, sorting and the filter box,
// a cell's edit and the form showing one image, the bulk change with its preview and its refusal, and the record
// pages' numbers, driven through the real widgets.

#include "BulkRuleCases.h"
#include "WindowFixture.h"

#include "editor/BulkChangeDialog.h"
#include "editor/FieldBinding.h"
#include "editor/ProgramStart.h"
#include "editor/RosterTable.h"
#include "platform/toolkit/CompletingComboBox.h"
#include "save/BulkRules.h"
#include "save/SaveRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUndoStack>

// Drives the knight and city tables with simulated keys and clicks and compares what they show
// with the bytes of the save, read by readField apart from the table's own model. A test starts
// from openSample, which writes a slot, starts the window and opens the slot, and then openTable,
// which triggers the menu action; the other helpers look widgets up in what these two created, so
// that order has to hold. The window, its undo history and the message boxes belong to a fixture
// made anew around a test, while the settings folder is shared by the whole run. Records count
// from 0 in the code and from 1 in the texts the window shows, so many expected texts hold a
// record's index plus one.
Q_DECLARE_METATYPE(RecordKind)
Q_DECLARE_METATYPE(SampleSaveOptions)

namespace {

// The file name openSample writes the sample under. Tests also read it back from disk through
// fixture->path(Slot), which tells what Save has written apart from what is only in the window's
// image.
const char* const Slot = "Olvek01.qvd";

// What a cell of the field shows for a value, worked out from the save format and the sample's own city names
// rather than from the table.
QString expectedText(const RecordField& field, int value)
{
    // A field that holds no list position shows its plain number, so health 1000 is expected as
    // "1000" and needs no list, whose pointer is read further down.
    if (field.kind != ValueKind::ListPosition)
        return QString::number(value);
    // These are the city names of seed 1 whatever save is open. A test that opens a sample of
    // another seed has to look a city's name up itself, as cellsShowEveryFieldOfTheSave does for a
    // knight's location.
    const std::vector<std::string> cities = sampleCityNames(1);
    const int count = field.list->count;
    // Positions run from 0 to count - 1, so a value equal to count is already outside. The nation
    // list ends at 8: 8 gives its last entry, 9 gives "(9)". The test comes before the lookup
    // below, which would otherwise read past the end of the entries or of the city names.
    if (value >= count)
        return QStringLiteral("(%1)").arg(value);
    // A list with no entries of its own stands for the cities, whose names come from the save.
    // fromUtf8 copies the characters, so the result stays good after the local vector of names is
    // gone.
    return QString::fromUtf8(field.list->entries ? field.list->entries[value] : cities[std::size_t(value)].c_str());
}

// The fields of the kind whose values differ between two images, record by record, as the bulk rules' cases write
// them.
std::vector<FieldEdit> differences(SaveBytes before, SaveBytes after, RecordKind kind)
{
    // The edits come out in order of record and, within a record, in the order of fieldsOf.
    // bulkRulesThroughTheTable compares them as text with the edits written in its cases, so
    // another order of these loops would fail it even with the same changes.
    std::vector<FieldEdit> edits;
    for (int index = 0; index < recordCount(kind); ++index) {
        for (const RecordField& field : fieldsOf(kind)) {
            const int oldValue = readField(before, field, index);
            const int newValue = readField(after, field, index);
            // An edit keeps the address of the field rather than a copy, so the fields handed out
            // by fieldsOf have to outlive the vector returned here.
            if (oldValue != newValue)
                edits.push_back({ kind, index, &field, oldValue, newValue });
        }
    }
    return edits;
}

// qvd's message with its records numbered from 1, as the window numbers them ("기사 0 빈린현아, 1 …" becomes "기사 1
// 빈린현아, 2 …").
QString countedFromOne(const QString& message)
{
    // A number counts as a record's only after "기사 ", "도시 " or a comma and a space. The limits in
    // "(0-255)" and the count in "(4명)" follow a bracket or a hyphen, so they stay as they are.
    // The prefix is group 1 and the digits group 2, which lets the loop replace the digits alone.
    static const QRegularExpression number(QStringLiteral("(기사 |도시 |, )(\\d+)"));
    QString counted;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& found : number.globalMatch(message)) {
        // Copies what lies between the previous number and this one, the prefix included, then
        // writes the number raised by one and moves on past the old digits. "기사 59 벨스로르, 86 엘혁
        // (2명)" becomes "기사 60 벨스로르, 87 엘혁 (2명)".
        counted += message.mid(last, found.capturedStart(2) - last);
        counted += QString::number(found.captured(2).toInt() + 1);
        last = found.capturedEnd(2);
    }
    // What follows the last number is added here. With no number found, last is still 0 and the
    // message comes back unchanged.
    return counted + message.mid(last);
}

// A copy of a save's bytes, only read.
SaveBytes bytesOf(const QByteArray& bytes)
{
    // The result points into the array and owns nothing. With a temporary, as in
    // bytesOf(readBytes(...)), it is good only until the end of that full expression. The cast is
    // there because SaveBytes takes a pointer to writable bytes; writing through it would go round
    // Qt's copy-on-write and change other copies of the array.
    return SaveBytes { reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData())),
                       std::int32_t(bytes.size()) };
}

} // namespace

// Qt Test calls the private slots as tests, in the order declared here. A slot ending in _data
// fills the table of rows for the slot of the same name without that ending, which then runs once
// for a row. The helpers stand in the plain private part below, since as slots they would be taken
// for tests.
class TestRosterTables : public QObject
{
    Q_OBJECT

private slots:
    // The framework calls these three by name: initTestCase once before the first test, init and
    // cleanup around each test function and, where there is a data table, around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    void viewMenuIsThereWhileASlotIsOpen();
    void cellsShowEveryFieldOfTheSave_data();
    void cellsShowEveryFieldOfTheSave();
    void headerClickSortsNumbersAsNumbers_data();
    void headerClickSortsNumbersAsNumbers();
    void filterBoxLetsThroughWhatTheRulesSelect_data();
    void filterBoxLetsThroughWhatTheRulesSelect();
    void refusedCellSaysWhyAndStoresNothing_data();
    void refusedCellSaysWhyAndStoresNothing();
    void cellEditIsOneStepShownInTheForm_data();
    void cellEditIsOneStepShownInTheForm();
    void formCommitShowsInTheTable();
    void cellEditStandsBesideTheFormsRefusedEntry_data();
    void cellEditStandsBesideTheFormsRefusedEntry();
    void tableEditIsNotOverwrittenByTheFormsEntry();
    void doubleClickShowsTheRecordInTheForm_data();
    void doubleClickShowsTheRecordInTheForm();
    void recordPagesShowTheRecordsNumber();
    void tableKeepsItsGeometry();
    void bulkChangeOnFilteredRows_data();
    void bulkChangeOnFilteredRows();
    void bulkChangeLeavingARangeIsRefusedWhole();
    void bulkRulesThroughTheTable_data();
    void bulkRulesThroughTheTable();

    void refusedCellReopensItsEditor();
    void windowsKeysWorkInTheTable();
    void recordsAreCountedFromOne();
    void listCellEditsWithTheFormsDropDown();
    void typedStartOfAnEntryCompletesToIt();
    void outOfListByteStaysInItsDropDown();
    void changedCellsAreMarkedAndTheCurrentCellFramed();
    void gridLinesEvenAtAnyScale_data();
    void gridLinesEvenAtAnyScale();
    void bulkChangeTakesTheRowsOfSelectedCells();
    void copyGivesTabSeparatedCells();
    void pasteIsOneStepReadByTheFormsRules();
    void pasteOfAnUnstorableValueChangesNothing_data();
    void pasteOfAnUnstorableValueChangesNothing();
    void changedOnlyShowsTheRecordsThatDiffer();
    void columnsHiddenFromTheHeaderMenuStayHidden();
    void numberAndNameStayInViewSideways();
    void placeIsKeptAndFittedToTheScreen();

private:
    // Without options the sample is the one the shared filter and bulk rule cases are written for.
    // Their record numbers and counts, and those written out in the tests below, hold for that
    // sample alone.
    void openSample(const SampleSaveOptions& options = bulkRuleSampleOptions());
    RosterWindow* openTable(RecordKind kind);
    // The object name is needed, not the type alone: the window has a second QTableView,
    // RosterFrozenColumns, for the number and the name.
    QTableView* view(RosterWindow* table) const { return table->findChild<QTableView*>(QStringLiteral("RosterTable")); }
    // Gives the cell's index in the filtered and sorted model, the one the view works with. The
    // index is invalid while the filter hides the record.
    QModelIndex cellOf(RosterWindow* table, int record, const RecordField& field) const;
    QString cellText(RosterWindow* table, int record, const RecordField& field) const
    {
        return cellOf(table, record, field).data().toString();
    }
    // Types over a cell and presses Enter, as a player would.
    void editCell(RosterWindow* table, int record, const RecordField& field, const QString& text);
    void setFilter(RosterWindow* table, const QString& text);
    // Opens the bulk change by its button, with the field and the value filled in, and previews it.
    BulkChangeDialog* previewBulkChange(RosterWindow* table, const RecordField& field, const QString& value);
    QAction* action(const char* name) const { return fixture->window->findChild<QAction*>(QLatin1String(name)); }
    const QUndoStack& history() const { return fixture->window->editSteps(); }
    // A view of the window's own buffer, not a copy: a later edit shows through it, and it must
    // not be used after the slot is closed or the window reset. For a state to compare with later,
    // take imageBytes instead.
    SaveBytes image() const { return SaveBytes { fixture->window->SaveData.get(), fixture->window->SaveSize }; }
    QByteArray imageBytes() const
    {
        // Copies the bytes, so the result keeps the image as it was at this moment, whatever is
        // edited afterwards.
        return QByteArray(reinterpret_cast<const char*>(fixture->window->SaveData.get()), fixture->window->SaveSize);
    }

    // The table's window active, as when the player clicks it.
    void activate(RosterWindow* table)
    {
        table->activateWindow();
        // Activation is granted by the window system and may come some event rounds later, so the
        // check is repeated until it holds. Key presses sent sooner could miss the shortcuts that
        // work only in an active window.
        QTRY_COMPARE(QApplication::activeWindow(), table);
        view(table)->setFocus();
    }
    // Makes the cell current and selected alone, as a click on it does.
    void selectCell(RosterWindow* table, int record, const RecordField& field)
    {
        const QModelIndex cell = cellOf(table, record, field);
        view(table)->scrollTo(cell);
        view(table)->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    }
    // The folder is deleted along with this object. Members are destroyed in reverse order, so
    // standing before the fixture it outlasts a window that might still save its settings there.
    QTemporaryDir settingsFolder;
    // Made anew by init. Some tests reset only its window and call start again, which stands for
    // the next run of the program with the same slot files and the same settings.
    std::unique_ptr<WindowFixture> fixture;
};

void TestRosterTables::initTestCase()
{
    // The tables keep their geometry in the program's settings: here in a folder of the test's own.
    QVERIFY(settingsFolder.isValid());
    // Qt looks this variable up on Unix when it works out where settings go, so it has to be set
    // before a window first asks for them. The folder is not emptied between tests: a test that
    // depends on there being no saved geometry or hidden column removes the "tables" group itself.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
}

void TestRosterTables::init()
{
    // A fresh fixture also for each data row, so the list of boxes seen and the undo history start
    // empty. Checks such as one box seen or one step in the history count on that.
    fixture = std::make_unique<WindowFixture>();
}

void TestRosterTables::cleanup()
{
    // Takes the old window down before init builds the next one. The assignment in init alone
    // would create the new fixture first and only then delete the old, with two of them alive at
    // once.
    fixture.reset();
}

void TestRosterTables::openSample(const SampleSaveOptions& options)
{
    // The slot has to be on disk before it can be opened, and start creates the window that open
    // then works on.
    fixture->writeSlot(Slot, options);
    fixture->start();
    fixture->open();
}

RosterWindow* TestRosterTables::openTable(RecordKind kind)
{
    // Goes through the menu action, as the player does, and so needs an open slot: the two actions
    // are disabled without one.
    action(kind == RecordKind::Knight ? "ViewKnightsAction" : "ViewCitiesAction")->trigger();
    auto* table = fixture->window->findChild<RosterWindow*>(kind == RecordKind::Knight ? "KnightTableWindow"
                                                                                       : "CityTableWindow");
    // The bulk change takes the rows that have selected cells, or all rows shown when there is no
    // selection. A cell selected while the table opens would quietly narrow it, so tests start
    // with none.
    if (table)
        table->findChild<QTableView*>(QStringLiteral("RosterTable"))->clearSelection();
    return table;
}

QModelIndex TestRosterTables::cellOf(RosterWindow* table, int record, const RecordField& field) const
{
    // The record number is the row in the unfiltered model, and the mapping turns it into the row
    // shown at present. A test can so name a record by one number however the table is sorted or
    // filtered. Because edits may re-sort or filter rows, take the index again after one rather
    // than keeping it.
    return table->filterModel()->mapFromSource(table->model()->index(record, table->model()->columnOf(field)));
}

void TestRosterTables::editCell(RosterWindow* table, int record, const RecordField& field, const QString& text)
{
    QTableView* cells = view(table);
    const QModelIndex cell = cellOf(table, record, field);
    cells->scrollTo(cell);
    cells->setCurrentIndex(cell);
    cells->edit(cell);
    // The editor is a child of the viewport while it is open. findChild searches deeper levels as
    // well, so for a list field this finds the line edit inside the drop-down, and the same steps
    // serve numbers and lists.
    auto* editor = cells->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The old text is removed first, so the new text replaces it: 77 typed over 12 must not become
    // 1277.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    typeCharacters(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate hands the text in from the event loop, and the editor goes after it.
    QCoreApplication::sendPostedEvents();
    // Objects given to deleteLater wait for an event loop to delete them, and a test function does
    // not return to one. Without this call the old editor would still be a child of the viewport,
    // and the findChild of the next edit could pick it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clears the box and types the text key by key, so the table passes through the unfinished texts
// on the way, readable or not, before it gets the whole one. An empty text just clears the box and
// lifts the text filter.
void TestRosterTables::setFilter(RosterWindow* table, const QString& text)
{
    auto* box = table->findChild<QLineEdit*>(QStringLiteral("RosterFilter"));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeCharacters(box, text);
}

BulkChangeDialog* TestRosterTables::previewBulkChange(RosterWindow* table, const RecordField& field,
                                                      const QString& value)
{
    // An earlier dialog that waits for its deferred deletion is still a child of the table and has
    // the same object name. It has to go first, or the findChild below could return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The click returns with the dialog open, so it can be looked up and filled in on the next
    // lines without a timer.
    QTest::mouseClick(table->findChild<QPushButton*>(QStringLiteral("RosterBulkChange")), Qt::LeftButton);
    auto* dialog = table->findChild<BulkChangeDialog*>(QStringLiteral("BulkChangeDialog"));
    // No dialog came up. bulkRulesThroughTheTable relies on this null for a filter that no record
    // passes.
    if (!dialog)
        return nullptr;
    auto* fieldBox = dialog->findChild<QComboBox*>(QStringLiteral("BulkField"));
    // The field is chosen by its key, stored as the item's data, and not by its label or place in
    // the list, so neither a new order nor a new label breaks the tests.
    fieldBox->setCurrentIndex(fieldBox->findData(QString::fromUtf8(field.key)));
    auto* valueBox = dialog->findChild<QLineEdit*>(QStringLiteral("BulkValue"));
    valueBox->setFocus();
    // Typed without clearing first, so this counts on the value box of a new dialog being empty.
    typeCharacters(valueBox, value);
    // Only previews. The image stays as it is until the caller presses BulkApply.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BulkPreview")), Qt::LeftButton);
    return dialog;
}

void TestRosterTables::viewMenuIsThereWhileASlotIsOpen()
{
    fixture->writeSlot(Slot);
    fixture->start();
    QStringList menus;
    for (QAction* menu : fixture->control<QMenuBar>("MenuBar")->actions())
        menus << menu->text();
    QCOMPARE(menus,
             QStringList({ QStringLiteral("파일(&F)"), QStringLiteral("편집(&E)"), QStringLiteral("보기(&V)"),
                           QStringLiteral("도움말(&H)") }));
    QCOMPARE(action("ViewKnightsAction")->text(), QStringLiteral("기사 목록(&K)"));
    QCOMPARE(action("ViewCitiesAction")->text(), QStringLiteral("도시 목록(&C)"));
    // The window has started, but there is no slot and so no records to list: both actions have to
    // be off.
    QVERIFY(!action("ViewKnightsAction")->isEnabled());
    QVERIFY(!action("ViewCitiesAction")->isEnabled());

    fixture->open();
    QVERIFY(action("ViewKnightsAction")->isEnabled());
    RosterWindow* knights = openTable(RecordKind::Knight);
    QVERIFY(knights && knights->isVisible());
    QCOMPARE(knights->windowTitle(), QStringLiteral("기사 목록"));

    // Closing the slot puts the table away; reopening it shows it filled again.
    fixture->click("Button3");
    QVERIFY(!knights->isVisible());
    // The table window itself lives on, so the pointer is still good; it is hidden and has no
    // rows. A model that kept its rows would go on asking for bytes of an image that is closed.
    QCOMPARE(knights->model()->rowCount(), 0);
    QVERIFY(!action("ViewKnightsAction")->isEnabled());
    fixture->open();
    QCOMPARE(openTable(RecordKind::Knight)->model()->rowCount(), 247);
}

void TestRosterTables::cellsShowEveryFieldOfTheSave_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<SampleSaveOptions>("options");
    SampleSaveOptions outOfList;
    // One set of options serves two rows below: the status concerns the knights, the nation and
    // the size concern the cities.
    outOfList.statusOutOfList = true;
    outOfList.nationOutOfList = true;
    outOfList.sizeOutOfList = true;
    SampleSaveOptions otherSeed;
    // Another seed gives other names, and so shows up a table that takes its texts from somewhere
    // other than the open save.
    otherSeed.seed = 7;
    QTest::newRow("knights") << RecordKind::Knight << SampleSaveOptions();
    QTest::newRow("cities") << RecordKind::City << SampleSaveOptions();
    QTest::newRow("knights, a status outside its list") << RecordKind::Knight << outOfList;
    QTest::newRow("cities, a nation and a size outside their lists") << RecordKind::City << outOfList;
    QTest::newRow("knights of another save") << RecordKind::Knight << otherSeed;
}

void TestRosterTables::cellsShowEveryFieldOfTheSave()
{
    QFETCH(RecordKind, kind);
    QFETCH(SampleSaveOptions, options);
    openSample(options);
    RosterWindow* table = openTable(kind);
    QAbstractItemModel* cells = table->filterModel();
    const int fieldCount = int(fieldsOf(kind).end() - fieldsOf(kind).begin());
    QCOMPARE(cells->rowCount(), recordCount(kind));
    // Two columns come before the fields, the number and the name. The field columns follow in the
    // order of fieldsOf, which the loop below counts on as it raises column by one for each field.
    QCOMPARE(cells->columnCount(), 2 + fieldCount);
    QCOMPARE(cells->headerData(0, Qt::Horizontal).toString(), QStringLiteral("번호"));
    QCOMPARE(cells->headerData(1, Qt::Horizontal).toString(), QStringLiteral("이름"));

    const std::vector<std::string> names
        = kind == RecordKind::Knight ? sampleKnightNames(options.seed) : sampleCityNames(options.seed);
    // Read from the file and not from the window's image, so an error made while loading the slot
    // would show here as a difference too.
    const QByteArray bytes = readBytes(fixture->path(Slot));
    const SaveBytes save = bytesOf(bytes);
    for (int row = 0; row < cells->rowCount(); ++row) {
        // Numbered from 1, as the page's counter counts.
        QCOMPARE(cells->index(row, 0).data().toInt(), row + 1);
        QCOMPARE(cells->index(row, 1).data().toString(), QString::fromStdString(names[std::size_t(row)]));
        int column = 2;
        for (const RecordField& field : fieldsOf(kind)) {
            QCOMPARE(cells->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(field.label));
            const int value = readField(save, field, row);
            // A knight's list without entries of its own holds cities, and their names depend on
            // the seed, while expectedText knows those of seed 1 alone. The value indexes the
            // names directly, so the samples used here must hold knight locations that are real
            // city positions.
            const QString expected = field.record == RecordKind::Knight && field.list && !field.list->entries
                ? QString::fromStdString(sampleCityNames(options.seed)[std::size_t(value)])
                : expectedText(field, value);
            // Compared by hand, so that a failure names the record and the field; out of thousands
            // of cells a bare pair of texts would not tell which one is wrong.
            if (cells->index(row, column).data().toString() != expected)
                QFAIL(qPrintable(
                    QStringLiteral("%1 %2: %3, not %4")
                        .arg(row)
                        .arg(QString::fromUtf8(field.key), cells->index(row, column).data().toString(), expected)));
            ++column;
        }
    }
    // The options put their bad bytes into record 0. Such a byte has no entry to show, so the cell
    // gives its number in brackets, and the row must still be there.
    if (options.statusOutOfList && kind == RecordKind::Knight)
        QCOMPARE(cellText(table, 0, knightField("status")), QStringLiteral("(21)"));
    if (options.nationOutOfList && kind == RecordKind::City) {
        QCOMPARE(cellText(table, 0, cityField("nation")), QStringLiteral("(9)"));
        QCOMPARE(cellText(table, 0, cityField("size")), QStringLiteral("(9)"));
    }
}

void TestRosterTables::headerClickSortsNumbersAsNumbers_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QByteArray>("key"); // empty: the name
    QTest::newRow("health") << RecordKind::Knight << QByteArray("health");
    QTest::newRow("level") << RecordKind::Knight << QByteArray("level");
    // Expected in the order of the stored position, as the form's list has it, not in the
    // alphabetical order of the texts shown.
    QTest::newRow("status, by its position") << RecordKind::Knight << QByteArray("status");
    QTest::newRow("money") << RecordKind::City << QByteArray("money");
    QTest::newRow("knight names") << RecordKind::Knight << QByteArray();
}

void TestRosterTables::headerClickSortsNumbersAsNumbers()
{
    QFETCH(RecordKind, kind);
    QFETCH(QByteArray, key);
    openSample();
    RosterWindow* table = openTable(kind);
    const RecordField* field = key.isEmpty() ? nullptr : findField(kind, key.toStdString());
    // A null field stands for the name column, which is no field of the save and so has no key to
    // look up.
    const int column = field ? table->model()->columnOf(*field) : RosterModel::NameColumn;
    QHeaderView* header = view(table)->horizontalHeader();
    const auto clickHeader = [&] {
        // The clicked column may lie out of sight, and a click there would miss. Scrolling comes
        // first because the position worked out next is relative to the visible part of the
        // header.
        view(table)->scrollTo(table->filterModel()->index(0, column));
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    QAbstractItemModel* rows = table->filterModel();
    for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
        clickHeader();
        // Which order one click gives depends on what the table was sorted by before: a click on
        // the column already sorted turns the order round. If the first click ends at the wrong
        // order, a second one turns it to the right one.
        if (header->sortIndicatorSection() != column || header->sortIndicatorOrder() != order)
            clickHeader();
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), order);
        for (int row = 1; row < rows->rowCount(); ++row) {
            // SortRole of the number column gives the record counted from 0, ready for readField;
            // the text shown in the same cell is one higher.
            const int record = rows->index(row, 0).data(RosterModel::SortRole).toInt();
            const int before = rows->index(row - 1, 0).data(RosterModel::SortRole).toInt();
            if (field) {
                // As numbers: 999 before 1000, which as texts would sort the other way.
                const int a = readField(image(), *field, before);
                const int b = readField(image(), *field, record);
                // Equal neighbours are allowed in both directions, since many records share a
                // value and nothing here fixes their order among themselves.
                QVERIFY2(order == Qt::AscendingOrder ? a <= b : a >= b, qPrintable(QStringLiteral("row %1").arg(row)));
            } else {
                // Names are compared by QString's own operators, that is by character code and not
                // by the rules of a locale, so the table has to sort them the same way.
                const QString a = rows->index(row - 1, 1).data().toString();
                const QString b = rows->index(row, 1).data().toString();
                QVERIFY(order == Qt::AscendingOrder ? a <= b : a >= b);
            }
        }
    }
}

void TestRosterTables::filterBoxLetsThroughWhatTheRulesSelect_data()
{
    QTest::addColumn<int>("caseIndex");
    // Only the index of a case passes through the data table, so the struct of the case needs no
    // registration with Qt's type system.
    for (int i = 0; i < int(std::size(FilterTextCases)); ++i)
        QTest::newRow(FilterTextCases[i].tag) << i;
}

void TestRosterTables::filterBoxLetsThroughWhatTheRulesSelect()
{
    QFETCH(int, caseIndex);
    const FilterTextCase& given = FilterTextCases[caseIndex];
    openSample();
    RosterWindow* table = openTable(given.kind);
    // Typed, and then set whole over a filter that could be read.
    setFilter(table, QString::fromUtf8(given.text));
    auto* box = table->findChild<QLineEdit*>(QStringLiteral("RosterFilter"));
    // A filter that can be read but that no name matches brings the table to 0 rows, a known
    // state. If the given text is then refused, the 0 must stay; if it is accepted, the rows have
    // to come back from there.
    box->setText(QStringLiteral("name=없는이름"));
    QCOMPARE(table->filterModel()->rowCount(), 0);
    box->setText(QString::fromUtf8(given.text));
    auto* problem = table->findChild<QLabel*>(QStringLiteral("RosterFilterProblem"));
    QAbstractItemModel* rows = table->filterModel();
    if (given.refusal) {
        QVERIFY(!problem->isHidden());
        // In Korean, as the window speaks.
        QVERIFY2(problem->text().contains(QString::fromUtf8(given.koreanRefusal)), qPrintable(problem->text()));
        // The rows stay as the last filter that could be read left them.
        QCOMPARE(rows->rowCount(), 0);
        return;
    }
    QVERIFY(problem->isHidden());
    QCOMPARE(rows->rowCount(), given.count);
    // The first five records shown, counted from 0 as the cases write them. Together with the
    // count they fix which records pass, not just how many.
    QStringList first;
    for (int row = 0; row < rows->rowCount() && row < 5; ++row)
        first << rows->index(row, 0).data(RosterModel::SortRole).toString();
    QCOMPARE(first.join(QLatin1Char(' ')), QString::fromUtf8(given.firstRecords));
    // The label gives the rows shown and then all records of the kind, so a filter that lets 3
    // knights through reads "3 / 247".
    QCOMPARE(table->findChild<QLabel*>(QStringLiteral("RosterCount"))->text(),
             QStringLiteral("%1 / %2").arg(given.count).arg(recordCount(given.kind)));
}

void TestRosterTables::refusedCellSaysWhyAndStoresNothing_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The limits in the message follow the width of the field: a level is one byte and ends at
    // 255, health takes two bytes and ends at 65535. The values in these two rows, 300 and 65536,
    // are above the limits.
    QTest::newRow("a byte too large") << RecordKind::Knight << QByteArray("level") << "300"
                                      << QStringLiteral("레벨: 0부터 255까지의 수를 넣으십시오.");
    QTest::newRow("a word too large") << RecordKind::Knight << QByteArray("health") << "65536"
                                      << QStringLiteral("체력: 0부터 65535까지의 수를 넣으십시오.");
    QTest::newRow("below zero") << RecordKind::City << QByteArray("money") << "-1"
                                << QStringLiteral("돈: 0부터 65535까지의 수를 넣으십시오.");
    QTest::newRow("no integer") << RecordKind::Knight << QByteArray("attack") << "abc"
                                << QStringLiteral("'abc' is not a valid integer value.");
    QTest::newRow("no city of that name") << RecordKind::Knight << QByteArray("location") << QStringLiteral("없는성")
                                          << QStringLiteral("현 위치: '없는성'은(는) 목록에 없는 값입니다.");
    // Naming the byte by its number does not get round the list: "#9" is refused in the same way
    // as a name the list lacks.
    QTest::newRow("a byte outside the list") << RecordKind::City << QByteArray("nation") << "#9"
                                             << QStringLiteral("소속국가: '#9'은(는) 목록에 없는 값입니다.");
}

void TestRosterTables::refusedCellSaysWhyAndStoresNothing()
{
    QFETCH(RecordKind, kind);
    QFETCH(QByteArray, key);
    QFETCH(QString, text);
    QFETCH(QString, message);
    openSample();
    RosterWindow* table = openTable(kind);
    const RecordField& field = *findField(kind, key.toStdString());
    const QString shown = cellText(table, 3, field);
    const QByteArray before = imageBytes();
    // The answer is prepared before the edit, because the box comes up while editCell is still
    // running and has to be answered there.
    fixture->boxes.answer("OK");
    editCell(table, 3, field, text);
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QCOMPARE(fixture->boxes.seen[0].text, message);
    // The refusal has to leave no trace anywhere: the bytes, the undo history, the modified mark
    // and the text of the cell are each checked, since they are kept in different places.
    QCOMPARE(imageBytes(), before);
    QCOMPARE(history().count(), 0);
    QVERIFY(!fixture->window->isWindowModified());
    QCOMPARE(cellText(table, 3, field), shown);
}

void TestRosterTables::cellEditIsOneStepShownInTheForm_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown"); // in the cell and in the form's control
    QTest::newRow("level") << RecordKind::Knight << QByteArray("level") << QByteArray("LevelData") << "77" << 77
                           << "77";
    // The dollar sign marks a hexadecimal number: 3E8 is 3 * 256 + 14 * 16 + 8 = 1000. The cell
    // and the form then show it in decimal.
    QTest::newRow("attack in hexadecimal")
        << RecordKind::Knight << QByteArray("attack") << QByteArray("AtkData") << "$3E8" << 1000 << "1000";
    // The text typed is the name of city 9, and what gets stored is its position, 9. The name is
    // taken from the sample of seed 1, as in expectedText.
    QTest::newRow("location by a city's name")
        << RecordKind::Knight << QByteArray("location") << QByteArray("CityData")
        << QString::fromStdString(sampleCityNames(1)[9]) << 9 << QString::fromStdString(sampleCityNames(1)[9]);
    QTest::newRow("out-of-list status into the list")
        << RecordKind::Knight << QByteArray("status") << QByteArray("KnightStatusData") << QStringLiteral("포로(5)")
        << 5 << QStringLiteral("포로(5)");
    QTest::newRow("money") << RecordKind::City << QByteArray("money") << QByteArray("CityMoneyData") << "65535" << 65535
                           << "65535";
    QTest::newRow("nation") << RecordKind::City << QByteArray("nation") << QByteArray("CityNation")
                            << QStringLiteral("보르케") << 8 << QStringLiteral("보르케");
}

void TestRosterTables::cellEditIsOneStepShownInTheForm()
{
    QFETCH(RecordKind, kind);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, control);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, shown);
    openSample();
    RosterWindow* table = openTable(kind);
    const RecordField& field = *findField(kind, key.toStdString());
    // Record 0 is the one the form shows.
    const int oldValue = readField(image(), field, 0);
    // Old text and old value are taken before the edit, because the step's name and the undo are
    // checked against them further down.
    const QString oldText = cellText(table, 0, field);
    editCell(table, 0, field, text);
    QVERIFY(fixture->boxes.seen.isEmpty());
    QCOMPARE(readField(image(), field, 0), value);
    QCOMPARE(cellText(table, 0, field), shown);
    QWidget* formControl = fixture->control(control.constData());
    // The form's control is a line edit for a number and a drop-down for a list field; whichever
    // it is, it has to show the same text as the cell.
    const QString formText = qobject_cast<QLineEdit*>(formControl)
        ? qobject_cast<QLineEdit*>(formControl)->text()
        : qobject_cast<QComboBox*>(formControl)->currentText();
    QCOMPARE(formText, shown);
    QCOMPARE(history().count(), 1);
    // (The edit history names a byte outside its list by its number alone.)
    const QString oldStep = oldText.startsWith(QLatin1Char('(')) ? QString::number(oldValue) : oldText;
    // The step reads as kind, number, name, field and the change. The number is 1 for record 0,
    // and a level of 12 overwritten with 77 ends the text with "레벨 12→77".
    QCOMPARE(history().text(0),
             QStringLiteral("%1 1 %2 %3 %4→%5")
                 .arg(QString::fromUtf8(recordKindTitle(kind)), QString::fromStdString(recordName(image(), kind, 0)),
                      QString::fromUtf8(field.label), oldStep, shown));
    QVERIFY(fixture->window->isWindowModified());
    // Nothing is written until Save.
    QCOMPARE(readField(bytesOf(readBytes(fixture->path(Slot))), field, 0), oldValue);

    // Undoing the one step brings the image back to what was opened, so the modified mark has to
    // go as well and not only the value.
    action("EditUndoAction")->trigger();
    QCOMPARE(readField(image(), field, 0), oldValue);
    QCOMPARE(cellText(table, 0, field), oldText);
    QVERIFY(!fixture->window->isWindowModified());
}

void TestRosterTables::formCommitShowsInTheTable()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    fixture->type("LevelData", QStringLiteral("42"));
    fixture->type("HealthData", QStringLiteral("1234"));
    // The form's entries are typed but not committed, so the cell must still agree with the stored
    // level and not with the 42 on the form.
    QCOMPARE(cellText(knights, 0, knightField("level")), QString::number(readField(image(), knightField("level"), 0)));
    // Button4 moves the form to the next knight and commits the entries of the present one first,
    // which is what brings them into the image and so into the table.
    fixture->click("Button4");
    QCOMPARE(cellText(knights, 0, knightField("level")), QStringLiteral("42"));
    QCOMPARE(cellText(knights, 0, knightField("health")), QStringLiteral("1234"));
    // And an undo of the form's step shows in the table too.
    action("EditUndoAction")->trigger();
    QCOMPARE(cellText(knights, 0, knightField("level")), QString::number(readField(image(), knightField("level"), 0)));
}

void TestRosterTables::cellEditStandsBesideTheFormsRefusedEntry_data()
{
    QTest::addColumn<QByteArray>("formEntry");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a number too large") << QByteArray("LevelData") << QStringLiteral("300");
    QTest::newRow("no number") << QByteArray("AtkData") << QStringLiteral("abc");
}

void TestRosterTables::cellEditStandsBesideTheFormsRefusedEntry()
{
    QFETCH(QByteArray, formEntry);
    QFETCH(QString, typed);
    openSample();
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Typed on the form for knight 0 and not committed, with no value its field can hold.
    fixture->type(formEntry.constData(), typed);
    RosterWindow* knights = openTable(RecordKind::Knight);
    // A level that knight 5 does not have yet, so that the edit is a real change and makes a step:
    // 10, or 11 if the knight is at 10.
    const int wanted = readField(image(), knightField("level"), 5) == 10 ? 11 : 10;
    editCell(knights, 5, knightField("level"), QString::number(wanted));
    // Another knight's cell is stored, without a word about the form's entry, which stays as typed.
    QVERIFY(fixture->boxes.seen.isEmpty());
    QCOMPARE(readField(image(), knightField("level"), 5), wanted);
    QCOMPARE(history().count(), 1);
    QCOMPARE(fixture->control<QLineEdit>(formEntry.constData())->text(), typed);

    // The same knight's same field: the table's value wins and the form shows it.
    if (formEntry == "LevelData") {
        // Knight 0 is the one on the form, where 300 is still typed in this very field. The cell's
        // edit has to replace that entry, so it can no longer be refused later.
        editCell(knights, 0, knightField("level"), QString::number(wanted));
        QVERIFY(fixture->boxes.seen.isEmpty());
        QCOMPARE(readField(image(), knightField("level"), 0), wanted);
        QCOMPARE(fixture->control<QLineEdit>("LevelData")->text(), QString::number(wanted));
        return;
    }
    // What must be refused (an undo commits the form first) brings the form forward, the entry selected.
    activate(knights);
    fixture->boxes.answer("OK");
    // The undo first commits the form, and "abc" cannot be stored, so the one box appears before
    // anything is undone.
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture->boxes.seen.size(), 1);
    // The message names the entry at fault.
    QCOMPARE(fixture->boxes.seen[0].text,
             QStringLiteral("폼의 기사 정보 수정 탭, 공격력 칸에 저장할 수 없는 값이 있습니다.\n"
                            "'abc' is not a valid integer value."));
    // The refused commit stops the undo too: knight 5 keeps the level set in the table.
    QCOMPARE(readField(image(), knightField("level"), 5), wanted);
    auto* entry = fixture->control<QLineEdit>(formEntry.constData());
    QTRY_VERIFY(entry->hasFocus());
    QCOMPARE(entry->selectedText(), typed);
}

void TestRosterTables::tableEditIsNotOverwrittenByTheFormsEntry()
{
    openSample();
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Typed on the form and not yet committed; then the same field of the same knight changed in the table.
    fixture->type("LevelData", QStringLiteral("42"));
    // A second entry in a field the table does not touch. The edit in the table must replace the
    // level alone, not reload the whole page and drop this one.
    fixture->type("ExpData", QStringLiteral("9"));
    RosterWindow* knights = openTable(RecordKind::Knight);
    editCell(knights, 0, knightField("level"), QStringLiteral("77"));
    QCOMPARE(fixture->control<QLineEdit>("LevelData")->text(), QStringLiteral("77"));
    // The form's other entry stays as typed, and is committed by the form's own move, not lost.
    QCOMPARE(fixture->control<QLineEdit>("ExpData")->text(), QStringLiteral("9"));
    // Moving on commits what the form shows. Had it kept the typed 42 in the level, this commit
    // would write it over the 77 from the table.
    fixture->click("Button4");
    QCOMPARE(readField(image(), knightField("experience"), 0), 9);
    QCOMPARE(readField(image(), knightField("level"), 0), 77);
    QCOMPARE(cellText(knights, 0, knightField("level")), QStringLiteral("77"));
}

void TestRosterTables::doubleClickShowsTheRecordInTheForm_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("record");
    QTest::newRow("a knight") << RecordKind::Knight << QString() << 100;
    // With a filter on, the row clicked is not the record's number, so this row fails if the row
    // shown is taken for the record.
    QTest::newRow("a knight after filtering") << RecordKind::Knight << QStringLiteral("location=혁르") << 103;
    QTest::newRow("the last city") << RecordKind::City << QString() << 21;
}

void TestRosterTables::doubleClickShowsTheRecordInTheForm()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, filter);
    QFETCH(int, record);
    openSample();
    const bool knight = kind == RecordKind::Knight;
    // An entry typed on the form is committed before the move, as Next commits it.
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(knight ? 1 : 2);
    fixture->type(knight ? "LevelData" : "CityMoneyData", QStringLiteral("5"));
    RosterWindow* table = openTable(kind);
    if (!filter.isEmpty())
        setFilter(table, filter);
    QTableView* cells = view(table);
    const QModelIndex row = cellOf(table, record, knight ? knightField("level") : cityField("money"));
    cells->scrollTo(row);
    // A double click: the first click presses the row, the second is the double click.
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(row).center());
    QTest::mouseDClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(row).center());
    // The 5 typed on the form belongs to record 0, the one shown before the double click. Were the
    // form moved first, it would be stored in the record just opened, or lost.
    QCOMPARE(readField(image(), knight ? knightField("level") : cityField("money"), 0), 5);
    // The page for knights is tab 1 and the one for cities tab 2.
    QCOMPARE(fixture->control<QTabWidget>("PageControl1")->currentIndex(), knight ? 2 - 1 : 2);
    QCOMPARE(fixture->control<QComboBox>(knight ? "ComboBox3" : "ComboBox2")->currentIndex(), record);
    QCOMPARE(fixture->control<QLabel>(knight ? "KnightName_Txt" : "CityName")->text(),
             QString::fromStdString(recordName(image(), kind, record)));
    QCOMPARE(fixture->control<QLabel>(knight ? "KnightNumber" : "CityNumber")->text(),
             QStringLiteral("%1 / %2").arg(record + 1).arg(recordCount(kind)));
    // Opening a city must leave the form's knight alone: its index is still 0.
    QCOMPARE(fixture->window->KnightIndex, knight ? record : 0);
}

void TestRosterTables::recordPagesShowTheRecordsNumber()
{
    openSample();
    auto* knightNumber = fixture->control<QLabel>("KnightNumber");
    auto* cityNumber = fixture->control<QLabel>("CityNumber");
    QCOMPARE(knightNumber->text(), QStringLiteral("1 / 247"));
    QCOMPARE(cityNumber->text(), QStringLiteral("1 / 22"));
    // In free space left of Prev, on its row, clear of every other control of its page.
    for (QLabel* number : { knightNumber, cityNumber }) {
        // The two pages name their Prev button differently: Button5 for the knights, Prev for the
        // cities.
        QWidget* prev = fixture->control(number == knightNumber ? "Button5" : "Prev");
        QVERIFY(number->geometry().right() < prev->geometry().left());
        QVERIFY(number->geometry().intersects(QRect(0, prev->y(), 603, prev->height())));
        // Siblings on one page share its coordinates, so their rectangles can be compared
        // directly. Deeper children are left out, because their positions are relative to another
        // parent.
        for (QWidget* other : number->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != number)
                QVERIFY2(!other->geometry().intersects(number->geometry()), qPrintable(other->objectName()));
        }
    }
    fixture->click("Button4");
    QCOMPARE(knightNumber->text(), QStringLiteral("2 / 247"));
    // Prev on the first city has nowhere to go, and the number stays at 1.
    fixture->click("Prev");
    QCOMPARE(cityNumber->text(), QStringLiteral("1 / 22"));
    // Position 21 is the last of the 22 cities, so the three presses of Next go beyond the end.
    // The test does not fix which city they lead to; it asks that the label agree with CityIndex
    // wherever that ends up.
    fixture->control<QComboBox>("ComboBox2")->setCurrentIndex(21);
    for (int press = 0; press < 3; ++press)
        fixture->click("Next");
    QCOMPARE(cityNumber->text(), QStringLiteral("%1 / 22").arg(fixture->window->CityIndex + 1));
}

void TestRosterTables::tableKeepsItsGeometry()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    knights->resize(710, 430);
    // The size is read back and not taken as 710 by 430, since the layout's minimum or the window
    // system may have changed it.
    const QSize size = knights->size();
    knights->close();
    // A new window, as in the next run of the program.
    fixture->window.reset();
    fixture->start();
    fixture->open();
    QCOMPARE(openTable(RecordKind::Knight)->size(), size);
}

void TestRosterTables::bulkChangeOnFilteredRows_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("selected"); // the first rows shown that are selected; 0: none, all shown are changed
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("other"); // the field whose value each record takes; empty for `value`
    QTest::newRow("set, all shown") << RecordKind::Knight << QStringLiteral("location=혁르") << 0
                                    << QByteArray("health") << "1000" << QByteArray();
    QTest::newRow("max, selected rows") << RecordKind::Knight << QStringLiteral("level<10") << 3 << QByteArray("health")
                                        << "max" << QByteArray();
    QTest::newRow("relative, two filters") << RecordKind::Knight << QStringLiteral("status=현역(IDLE), level<50") << 0
                                           << QByteArray("level") << "+5" << QByteArray();
    QTest::newRow("minus on cities") << RecordKind::City << QStringLiteral("nation=보르케") << 0 << QByteArray("money")
                                     << "-100" << QByteArray();
    QTest::newRow("another field by its label")
        << RecordKind::Knight << QStringLiteral("현 위치=혁르") << 2 << QByteArray("health")
        << QStringLiteral("최대체력") << QByteArray("max_health");
    // The least value of a list field is position 0, its first entry, which the preview shows by
    // its text.
    QTest::newRow("min of a list") << RecordKind::City << QStringLiteral("규모>=7") << 0 << QByteArray("size") << "min"
                                   << QByteArray();
}

void TestRosterTables::bulkChangeOnFilteredRows()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, filter);
    QFETCH(int, selected);
    QFETCH(QByteArray, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, other);
    openSample();
    RosterWindow* table = openTable(kind);
    setFilter(table, filter);
    QAbstractItemModel* rows = table->filterModel();
    QTableView* cells = view(table);
    // The records the change should reach, gathered from the rows shown from the top. With
    // selected at 0 no row is clicked, and all the rows shown go in.
    std::vector<int> chosen;
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (selected > 0 && row >= selected)
            break;
        chosen.push_back(rows->index(row, 0).data(RosterModel::SortRole).toInt());
        if (selected > 0) {
            const QRect at = cells->visualRect(rows->index(row, 0));
            // Ctrl adds the row to those already selected; a plain click would drop the earlier
            // ones and leave one row.
            QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::ControlModifier, at.center());
        }
    }
    QVERIFY(!chosen.empty());
    const RecordField& field = *findField(kind, key.toStdString());
    const QByteArray before = imageBytes();
    // Works out a record's new value from the text typed. For level 12, "+5" gives 17, since toInt
    // reads the sign; "max" gives the top of the field's width; another field gives the value
    // stored there. It reads the live image, so it has to be asked before the change is applied,
    // as the list of changes below does.
    const auto expected = [&](int record) -> int {
        const int now = readField(image(), field, record);
        if (!other.isEmpty())
            return readField(image(), *findField(kind, other.toStdString()), record);
        if (value == QLatin1String("max"))
            return field.kind == ValueKind::Byte ? 255 : 65535;
        if (value == QLatin1String("min"))
            return 0;
        if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-')))
            return now + value.toInt();
        return value.toInt();
    };
    std::vector<std::pair<int, int>> changes; // record, new value
    for (const int record : chosen) {
        // A record that already holds the new value is no change: health 1000 set to 1000 must not
        // be in the preview, in the step's count or among the differences.
        if (expected(record) != readField(image(), field, record))
            changes.push_back({ record, expected(record) });
    }

    BulkChangeDialog* dialog = previewBulkChange(table, field, value);
    QVERIFY(dialog);
    QAbstractItemModel* preview = dialog->findChild<QTableView*>(QStringLiteral("BulkPreviewTable"))->model();
    QCOMPARE(preview->rowCount(), int(changes.size()));
    for (int row = 0; row < preview->rowCount(); ++row) {
        // One row for one change: the number from 1, the name, the field, the old and the new
        // value. The old value can still be read from the image here, because nothing has been
        // applied.
        const auto [record, newValue] = changes[std::size_t(row)];
        QStringList cellsShown;
        for (int column = 0; column < preview->columnCount(); ++column)
            cellsShown << preview->index(row, column).data().toString();
        QCOMPARE(cellsShown,
                 QStringList({ QString::number(record + 1), QString::fromStdString(recordName(image(), kind, record)),
                               QString::fromUtf8(field.label), expectedText(field, readField(image(), field, record)),
                               expectedText(field, newValue) }));
    }
    // The preview changes nothing.
    QCOMPARE(imageBytes(), before);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BulkApply")), Qt::LeftButton);

    // Goes through all records of the kind, not just the chosen ones, so that a change that spills
    // over to a record filtered out or not selected is found.
    for (int record = 0; record < recordCount(kind); ++record) {
        const auto change = std::find_if(changes.begin(), changes.end(), [&](auto c) { return c.first == record; });
        const int want = change == changes.end() ? readField(bytesOf(before), field, record) : change->second;
        QCOMPARE(readField(image(), field, record), want);
        QCOMPARE(table->model()->index(record, table->model()->columnOf(field)).data().toString(),
                 expectedText(field, want));
    }
    // Counts differing values over every field of the kind, so writing into a neighbouring field
    // would raise the count above the number of changes.
    QCOMPARE(differences(bytesOf(before), image(), kind).size(), changes.size());
    // One step, named after what it did.
    QCOMPARE(history().count(), 1);
    // Knights are counted with 명 and cities with 곳, so three knights read "일괄 변경: 기사 3명 체력". The
    // number is that of the records changed, not of those chosen.
    QCOMPARE(history().text(0),
             QStringLiteral("일괄 변경: %1 %2%3 %4")
                 .arg(QString::fromUtf8(recordKindTitle(kind)))
                 .arg(changes.size())
                 .arg(kind == RecordKind::Knight ? QStringLiteral("명") : QStringLiteral("곳"))
                 .arg(QString::fromUtf8(field.label)));
    QVERIFY(fixture->window->isWindowModified());
    // One undo has to take back all the records together, and one redo has to bring them all back.
    action("EditUndoAction")->trigger();
    QCOMPARE(imageBytes(), before);
    action("EditRedoAction")->trigger();
    QCOMPARE(differences(bytesOf(before), image(), kind).size(), changes.size());
}

void TestRosterTables::bulkChangeLeavingARangeIsRefusedWhole()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    setFilter(knights, QStringLiteral("experience>250"));
    const QByteArray before = imageBytes();
    // Experience is one byte. With +3 a knight at 251 or 252 still fits, at 254 and 255, while 253
    // and above would pass 255. One such knight is enough to refuse the change for all, with no
    // wrapping and no cutting down to 255.
    BulkChangeDialog* dialog = previewBulkChange(knights, knightField("experience"), QStringLiteral("+3"));
    QVERIFY(dialog);
    auto* problem = dialog->findChild<QLabel*>(QStringLiteral("BulkProblem"));
    QVERIFY(!problem->isHidden());
    QVERIFY2(problem->text().contains(
                 QStringLiteral("기사 60 벨스로르, 87 엘혁, 192 자현로타, 193 벨카차 (4명): 범위(0-255)를 벗어납니다")),
             qPrintable(problem->text()));
    // The rows it concerns, and nothing to apply.
    QAbstractItemModel* preview = dialog->findChild<QTableView*>(QStringLiteral("BulkPreviewTable"))->model();
    QStringList refused;
    for (int row = 0; row < preview->rowCount(); ++row)
        refused << preview->index(row, 0).data().toString();
    // Numbered from 1 in the window, as the table numbers them.
    QCOMPARE(refused, QStringList({ "60", "87", "192", "193" }));
    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("BulkApply"));
    QVERIFY(!apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(imageBytes(), before);
    QCOMPARE(history().count(), 0);

    // Edited into a change that fits, it can be applied once previewed again.
    auto* valueBox = dialog->findChild<QLineEdit*>(QStringLiteral("BulkValue"));
    valueBox->selectAll();
    // "max" sets the field to the top of its range, so no record can leave it, and the same rows
    // are accepted this time.
    typeCharacters(valueBox, QStringLiteral("max"));
    QVERIFY(!apply->isEnabled());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BulkPreview")), Qt::LeftButton);
    QVERIFY(apply->isEnabled());
}

void TestRosterTables::bulkRulesThroughTheTable_data()
{
    QTest::addColumn<int>("caseIndex");
    for (int i = 0; i < int(std::size(BulkRuleCases)); ++i) {
        // The rules the table can take: of knights or cities, with a field its bulk change offers.
        BulkRuleParts parts;
        // Starts as General so that a kind that was not recognised is not taken for one with a
        // table. The conditions run from left to right, and each fills in what the next reads: the
        // split gives the kind's name, the name gives the kind, and the kind is needed to find the
        // field. A rule that fails one of them gets no row.
        RecordKind kind = RecordKind::General;
        if (bulkRuleParts(BulkRuleCases[i].rule, parts) && recordKindNamed(parts.kind, kind)
            && kind != RecordKind::General && fieldByName(kind, parts.field))
            QTest::newRow(BulkRuleCases[i].tag) << i;
    }
}

void TestRosterTables::bulkRulesThroughTheTable()
{
    QFETCH(int, caseIndex);
    const BulkRuleCase& given = BulkRuleCases[caseIndex];
    // The rule's filters in the filter box, its field and value in the bulk change.
    BulkRuleParts parts;
    QVERIFY(bulkRuleParts(given.rule, parts));
    BulkRule rule;
    QVERIFY(recordKindNamed(parts.kind, rule.kind));
    rule.change.field = fieldByName(rule.kind, parts.field);
    const QString filter = QString::fromStdString(parts.filters);
    const QString value = QString::fromStdString(parts.value);

    openSample();
    RosterWindow* table = openTable(rule.kind);
    setFilter(table, filter);
    auto* filterProblem = table->findChild<QLabel*>(QStringLiteral("RosterFilterProblem"));
    // A rule can be refused at two places in the window: here, when its filter cannot be read, or
    // later in the dialog. A refusal of the filter counts as a pass only in a case that expects
    // one, with its message.
    if (!filterProblem->isHidden()) {
        QVERIFY2(given.refusal, qPrintable(filterProblem->text()));
        QVERIFY2(filterProblem->text().contains(QString::fromUtf8(given.koreanRefusal)),
                 qPrintable(filterProblem->text()));
        return;
    }
    const QByteArray before = imageBytes();
    BulkChangeDialog* dialog = previewBulkChange(table, *rule.change.field, value);
    // No dialog is right in one situation only, when the filter lets no record through, and the
    // case must then expect no edits and no refusal.
    if (!dialog) {
        // No record passes: nothing to change.
        QCOMPARE(table->filterModel()->rowCount(), 0);
        QCOMPARE(given.editCount, 0);
        QVERIFY(!given.refusal);
        return;
    }
    auto* bulkProblem = dialog->findChild<QLabel*>(QStringLiteral("BulkProblem"));
    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("BulkApply"));
    if (given.refusal) {
        // The cases hold the rules' own messages, with records from 0, while the window counts
        // from 1. countedFromOne bridges the two before the texts are compared.
        QVERIFY2(bulkProblem->text().contains(countedFromOne(QString::fromUtf8(given.koreanRefusal))),
                 qPrintable(bulkProblem->text()));
        QVERIFY(!apply->isEnabled());
        return;
    }
    QCOMPARE(dialog->findChild<QTableView*>(QStringLiteral("BulkPreviewTable"))->model()->rowCount(), given.editCount);
    // Records may pass the filter and still need no change. The preview is then empty and Apply is
    // off, the click below does nothing, and the comparison finds no differences, as the case
    // expects.
    QCOMPARE(apply->isEnabled(), given.editCount > 0);
    QTest::mouseClick(apply, Qt::LeftButton);
    // The edits are found by comparing the bytes before and after, not by asking the dialog, so
    // they show what really reached the image.
    const std::vector<FieldEdit> made = differences(bytesOf(before), image(), rule.kind);
    QCOMPARE(int(made.size()), given.editCount);
    QCOMPARE(QString::fromStdString(bulkEditsText(made, 6)), QString::fromUtf8(given.firstEdits));
}

// The tests defined below this line run as well: the list of slots comes from the class
// declaration above, and it makes no difference where in the file their bodies stand.
QTEST_MAIN(TestRosterTables)
#include "tst_rostertables.moc"

void TestRosterTables::refusedCellReopensItsEditor()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    setFilter(knights, QStringLiteral("레벨<50"));
    auto* filterBox = knights->findChild<QLineEdit*>(QStringLiteral("RosterFilter"));
    QVERIFY(knights->filterModel()->rowCount() > 0);
    // Turns the first row shown into its record, since the filter may have hidden the records
    // before it.
    const int record = knights->filterModel()->mapToSource(knights->filterModel()->index(0, 0)).row();
    const QByteArray before = imageBytes();
    fixture->boxes.answer("OK");
    editCell(knights, record, knightField("level"), QStringLiteral("300"));
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QCOMPARE(fixture->boxes.seen[0].text, QStringLiteral("레벨: 0부터 255까지의 수를 넣으십시오."));
    // The same cell's editor again, the typed text selected, and the keyboard in it rather than in the filter box.
    // (The window's own focus, which it has again as the box goes.)
    QTRY_VERIFY(qobject_cast<QLineEdit*>(knights->focusWidget())
                && knights->focusWidget()->objectName() == QLatin1String("RosterCellEntry"));
    auto* editor = qobject_cast<QLineEdit*>(knights->focusWidget());
    QCOMPARE(view(knights)->currentIndex(), cellOf(knights, record, knightField("level")));
    // The refused text comes back selected, so what is typed next replaces it. Were it not
    // selected, the 40 typed below would be joined to the 300.
    QCOMPARE(editor->selectedText(), QStringLiteral("300"));
    QCOMPARE(imageBytes(), before);
    // A level that fits, other than the knight's, and still below 50.
    const int retyped = readField(image(), knightField("level"), record) == 40 ? 41 : 40;
    typeCharacters(editor, QString::number(retyped));
    // The filter box had the keyboard before the edit. Its text is unchanged, so the digits went
    // into the cell and not there.
    QCOMPARE(filterBox->text(), QStringLiteral("레벨<50"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(readField(image(), knightField("level"), record), retyped);
    // One step, from the second entry: the refused one left none behind.
    QCOMPARE(history().count(), 1);
}

void TestRosterTables::windowsKeysWorkInTheTable()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    const RecordField& level = knightField("level");
    // Ctrl+Z in the table after a bulk change takes the whole change back.
    const QByteArray opened = imageBytes();
    BulkChangeDialog* bulk = previewBulkChange(knights, knightField("health"), QStringLiteral("max"));
    QVERIFY(bulk);
    QTest::mouseClick(bulk->findChild<QPushButton*>(QStringLiteral("BulkApply")), Qt::LeftButton);
    QVERIFY(imageBytes() != opened);
    // The dialog had taken the activation, so the table is made active again before the keys are
    // sent.
    activate(knights);
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(imageBytes(), opened);
    QTest::keyClick(view(knights), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(imageBytes() != opened);
    // Leaves the image as it was opened, so the single edit that follows is the step the next undo
    // takes back.
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);

    const int oldLevel = readField(image(), level, 4);
    // Either 9 or 8, whichever the knight does not have, so that the edit changes something and
    // makes a step.
    const int newLevel = oldLevel == 9 ? 8 : 9;
    editCell(knights, 4, level, QString::number(newLevel));
    QCOMPARE(readField(image(), level, 4), newLevel);
    // Undo and redo under each of their keys, named as in the form's 편집 menu.
    QCOMPARE(action("EditUndoAction")->text(),
             QStringLiteral("되돌리기(&U): %1 5 %2 레벨 %3→%4")
                 .arg(QString::fromUtf8(recordKindTitle(RecordKind::Knight)),
                      QString::fromStdString(recordName(image(), RecordKind::Knight, 4)))
                 .arg(oldLevel)
                 .arg(newLevel));
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(readField(image(), level, 4), oldLevel);
    QCOMPARE(cellText(knights, 4, level), QString::number(oldLevel));
    QTest::keyClick(view(knights), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(readField(image(), level, 4), newLevel);
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);
    // The undo just before went back to the old level, so that this second key for redo has
    // something to bring back.
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(readField(image(), level, 4), newLevel);
    // The table stays in front with the keyboard in it.
    QVERIFY(knights->isActiveWindow());
    // Save writes the slot.
    QTest::keyClick(view(knights), Qt::Key_S, Qt::ControlModifier);
    // Read from the file on disk: Save has to have written it there, not just cleared the modified
    // mark.
    QCOMPARE(readField(bytesOf(readBytes(fixture->path(Slot))), level, 4), newLevel);
    QVERIFY(!fixture->window->isWindowModified());
    // Ctrl+W closes the table, not the slot.
    QTest::keyClick(view(knights), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!knights->isVisible());
    QCOMPARE(fixture->window->FileLoaded, std::uint8_t(1));
}

void TestRosterTables::recordsAreCountedFromOne()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    // Double-clicking 번호 110 shows "110 / 247" on the page.
    const QModelIndex number = knights->filterModel()->mapFromSource(knights->model()->index(109, 0));
    // Row 109 of the model is the record with 109 others before it, so its number reads 110.
    QCOMPARE(number.data().toString(), QStringLiteral("110"));
    view(knights)->scrollTo(number);
    QTest::mouseClick(view(knights)->viewport(), Qt::LeftButton, {}, view(knights)->visualRect(number).center());
    QTest::mouseDClick(view(knights)->viewport(), Qt::LeftButton, {}, view(knights)->visualRect(number).center());
    QCOMPARE(fixture->control<QLabel>("KnightNumber")->text(), QStringLiteral("110 / 247"));
    // The edit history and 바뀐 내용… count alike.
    editCell(knights, 109, knightField("level"), QString::number(readField(image(), knightField("level"), 109) ^ 1));
    QVERIFY(history().text(0).startsWith(QStringLiteral("기사 110 ")));
    fixture->boxes.whileShown([] {});
    // Queued before the dialog opens, since the trigger may not return while it is open. It runs
    // when events are next handled, in the dialog's own loop or in the processEvents below, and
    // closes the dialog after the check.
    QTimer::singleShot(0, [this] {
        auto* changes = fixture->window->findChild<QDialog*>(QStringLiteral("ChangesDialog"));
        QVERIFY(changes);
        auto* rows = changes->findChild<QTableWidget*>(QStringLiteral("ChangesTable"));
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("기사 110"));
        changes->close();
    });
    action("EditChangesAction")->trigger();
    QCoreApplication::processEvents();
}

void TestRosterTables::listCellEditsWithTheFormsDropDown()
{
    openSample();
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    // One field with fixed entries and one whose entries are the save's city names, so both
    // sources of a list are compared with the form.
    for (const char* key : { "status", "location" }) {
        const RecordField& field = knightField(key);
        auto* formBox
            = fixture->control<QComboBox>(field.key == std::string("status") ? "KnightStatusData" : "CityData");
        selectCell(knights, 1, field);
        QTest::keyClick(view(knights), Qt::Key_F2);
        auto* box = view(knights)->viewport()->findChild<CompletingComboBox*>(QStringLiteral("RosterCellList"));
        QVERIFY(box);
        // The form's entries, in its order.
        QStringList cellEntries;
        QStringList formEntries;
        for (int entry = 0; entry < box->count(); ++entry)
            cellEntries << box->itemText(entry);
        for (int entry = 0; entry < formBox->count(); ++entry)
            formEntries << formBox->itemText(entry);
        // The order matters as well as the texts, since an entry's place is what gets stored.
        QCOMPARE(cellEntries, formEntries);
        // The form's completion: the first letters of an entry complete to it, in the cell as in the form.
        const QString wanted = formEntries.value(readField(image(), field, 1) == 5 ? 2 : 5);
        const QString typed = wanted.left(1);
        box->lineEdit()->selectAll();
        // A single letter may fit several entries and need not complete to the wanted one. What
        // counts is that cell and form, given the same letter, complete to the same entry.
        typeCharacters(box, typed);
        formBox->setFocus();
        formBox->lineEdit()->selectAll();
        typeCharacters(formBox, typed);
        QCOMPARE(box->currentText(), formBox->currentText());
        // Puts the form's box back to knight 0's stored value, so that no entry typed for the
        // comparison is left on the form when the cell is committed.
        fixture->window->findChild<CompletingComboBox*>(formBox->objectName())
            ->selectFromCode(readField(image(), field, 0));
        box->setFocus();
        box->lineEdit()->selectAll();
        // Now the whole text of the wanted entry, typed over what the completion left, so the
        // committed entry does not depend on how the completion chose.
        typeCharacters(box, wanted);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        // The second round looks the drop-down up under the same name, so the one from this round
        // has to be deleted before that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fixture->boxes.seen.isEmpty());
        QCOMPARE(cellText(knights, 1, field), wanted);
        // A model made apart from the window, with default hooks and so nothing supplied by the
        // form, still has to give some text for the value.
        QCOMPARE(
            RosterModel(RecordKind::Knight, RosterHooks()).valueText(field, readField(image(), field, 1)).isEmpty(),
            false);
    }
}

void TestRosterTables::typedStartOfAnEntryCompletesToIt()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    const RecordField& status = knightField("status");
    // "포로", typed as a player types it over the cell, is the list's "포로(5)", as in the form's box.
    const int record = readField(image(), status, 6) == 5 ? 7 : 6;
    selectCell(knights, record, status);
    // The first key opens the cell's drop-down; the next goes where the keyboard then is, in the drop-down.
    typeCharacters(view(knights), QStringLiteral("포"));
    auto* box = view(knights)->viewport()->findChild<CompletingComboBox*>(QStringLiteral("RosterCellList"));
    QVERIFY(box);
    // The focus may be in the drop-down itself or in its line edit. Were it still in the table,
    // the second character would not join the first.
    QVERIFY(box->isAncestorOf(knights->focusWidget()) || box == knights->focusWidget());
    typeCharacters(knights->focusWidget(), QStringLiteral("로"));
    QCOMPARE(box->currentText(), QStringLiteral("포로(5)"));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QVERIFY(fixture->boxes.seen.isEmpty());
    QCOMPARE(readField(image(), status, record), 5);
}

void TestRosterTables::outOfListByteStaysInItsDropDown()
{
    SampleSaveOptions options = bulkRuleSampleOptions();
    // Adds the bad byte to the usual sample; it goes into record 0, which is the one edited below.
    options.statusOutOfList = true;
    openSample(options);
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    const RecordField& status = knightField("status");
    const int byte = readField(image(), status, 0);
    const QString shown = cellText(knights, 0, status);
    QCOMPARE(shown, QStringLiteral("(%1)").arg(byte));
    selectCell(knights, 0, status);
    QTest::keyClick(view(knights), Qt::Key_F2);
    auto* box = view(knights)->viewport()->findChild<CompletingComboBox*>(QStringLiteral("RosterCellList"));
    QVERIFY(box);
    QCOMPARE(box->currentText(), shown);
    // Enter without a change. The text in brackets is no entry of the list, yet committing it must
    // neither bring up a refusal nor make a step, so that looking into the cell leaves the byte as
    // it is.
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QVERIFY(fixture->boxes.seen.isEmpty());
    QCOMPARE(readField(image(), status, 0), byte);
    QCOMPARE(history().count(), 0);
}

void TestRosterTables::changedCellsAreMarkedAndTheCurrentCellFramed()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    const RecordField& level = knightField("level");
    const RecordField& health = knightField("health");
    // Flipping the lowest bit always gives another value, and one that still fits the byte: 12
    // becomes 13, and 13 becomes 12.
    editCell(knights, 2, level, QString::number(readField(image(), level, 2) ^ 1));
    // The form's pale yellow on the changed cell alone.
    QCOMPARE(cellOf(knights, 2, level).data(Qt::BackgroundRole).value<QColor>(), changedFieldColor());
    // Checked beside the changed cell, with the same record and another field, and below it, with
    // the same field and another record, so a mark on the whole row or column would fail.
    QVERIFY(!cellOf(knights, 2, health).data(Qt::BackgroundRole).isValid());
    QVERIFY(!cellOf(knights, 3, level).data(Qt::BackgroundRole).isValid());
    // Back to the slot's value: no mark.
    action("EditUndoAction")->trigger();
    QVERIFY(!cellOf(knights, 2, level).data(Qt::BackgroundRole).isValid());

    // The current cell has a frame of the text's colour, inside a row selected whole as well.
    selectCell(knights, 3, health);
    view(knights)->selectRow(cellOf(knights, 3, health).row());
    view(knights)->setCurrentIndex(cellOf(knights, 3, health));
    const QRect current = view(knights)->visualRect(cellOf(knights, 3, health));
    const QImage drawn = view(knights)->viewport()->grab().toImage();
    // The grabbed image is measured in device pixels and the cells' rectangles in logical ones, so
    // positions are multiplied by this ratio: at a ratio of 2, the pixel at x 101 is found at 202.
    const qreal ratio = drawn.devicePixelRatio();
    const QColor frame = view(knights)->palette().color(QPalette::WindowText);
    QCOMPARE(drawn.pixelColor(QPoint(current.left() + 1, current.center().y()) * ratio), frame);
    const QRect other = view(knights)->visualRect(cellOf(knights, 3, level));
    // The same spot in a neighbouring cell of the same row is not in the frame's colour, so the
    // frame belongs to the current cell and not to the whole selection.
    QVERIFY(drawn.pixelColor(QPoint(other.left() + 1, other.center().y()) * ratio) != frame);
}

void TestRosterTables::gridLinesEvenAtAnyScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("125%") << 1.25;
    QTest::newRow("150%") << 1.5;
    QTest::newRow("175%") << 1.75;
}

// The table's grid drawn as a display at that scale draws it (the window grabbed at that device pixel ratio): every
// row's and every column's line one device pixel wide, none lost. The view's own lines alternate 1 and 2 pixels at
// 150%.
void TestRosterTables::gridLinesEvenAtAnyScale()
{
    QFETCH(qreal, scale);
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    QTableView* cells = view(knights);
    QWidget* viewport = cells->viewport();
    // The image has one pixel for each device pixel, so a viewport 600 wide needs 900 at 150%. The
    // ratio set next makes the painting scale up to fill it.
    QImage drawn(QSize(int(viewport->width() * scale), int(viewport->height() * scale)), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::white);
    viewport->render(&drawn);
    QStyleOptionViewItem option;
    option.initFrom(cells);
    // Pixels of an RGB32 image read back with full alpha, while the style's colour may come
    // without it. Setting the top byte makes the two comparable with ==.
    const QRgb grid = QRgb(cells->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, cells)) | 0xFF000000u;
    // The runs of grid pixels along a line of device pixels, and how long each is.
    const auto runs = [&](bool down, int at) {
        // Walks down a column of pixels or along a row and notes the length of each unbroken
        // stretch in the grid's colour. Grid, blank, blank, grid, grid gives 1 and 2: two lines,
        // the second one too thick. A line that is not drawn simply has no entry, so the number of
        // entries has to be checked too.
        QList<int> lengths;
        int length = 0;
        const int end = down ? drawn.height() : drawn.width();
        for (int i = 0; i < end; ++i) {
            if (drawn.pixel(down ? at : i, down ? i : at) == grid) {
                ++length;
            } else if (length > 0) {
                lengths << length;
                length = 0;
            }
        }
        // A stretch that reaches the edge of the image has no blank pixel after it to end it, so
        // it is added here.
        if (length > 0)
            lengths << length;
        return lengths;
    };
    // Down a number column, in the blank before its right-aligned number; across the middle of the third row.
    const QRect levelCell = cells->visualRect(cellOf(knights, 2, knightField("level")));
    QVERIFY(levelCell.isValid());
    // Three logical pixels into the cell lie past the column's own line and before the number. At
    // 150% a cell starting at 200 is sampled at 203 * 1.5, cut to device pixel 304.
    const QList<int> rowLines = runs(true, int((levelCell.left() + 3) * scale));
    const QList<int> columnLines = runs(false, int(levelCell.center().y() * scale));
    // The rows that fit whole, each of which has to show its line: 400 pixels of height with rows
    // of 24 make at least 16 lines. Fewer means that some were lost in the scaling.
    const int rowsShown = viewport->height() / cells->rowHeight(0);
    QVERIFY2(rowLines.size() >= rowsShown, qPrintable(QStringLiteral("%1 of %2").arg(rowLines.size()).arg(rowsShown)));
    QVERIFY(columnLines.size() >= 3);
    for (const QList<int>& lines : { rowLines, columnLines }) {
        for (const int width : lines)
            QVERIFY2(width == 1, qPrintable(QStringLiteral("line widths %1").arg([&] {
                         QStringList widths;
                         for (const int each : lines)
                             widths << QString::number(each);
                         return widths.join(QLatin1Char(' '));
                     }())));
    }
}

void TestRosterTables::bulkChangeTakesTheRowsOfSelectedCells()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    QTableView* cells = view(knights);
    // A range by a click and a Shift+click: cells of three rows and two columns.
    const QModelIndex from = cells->model()->index(2, knights->model()->columnOf(knightField("level")));
    const QModelIndex to = cells->model()->index(4, knights->model()->columnOf(knightField("experience")));
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(from).center());
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::ShiftModifier, cells->visualRect(to).center());
    // Three rows by two columns, which also shows that the two fields are neighbours.
    // chosenRecords then names each record once, though two of its cells are selected. The rows
    // equal the records here because the table is neither sorted nor filtered.
    QCOMPARE(cells->selectionModel()->selectedIndexes().size(), 6);
    QCOMPARE(knights->chosenRecords(), std::vector<int>({ 2, 3, 4 }));
    // Ctrl+A: every cell, every record.
    QTest::keyClick(cells, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(int(knights->chosenRecords().size()), recordCount(RecordKind::Knight));
    // A row's header selects the row.
    cells->clearSelection();
    QHeaderView* rows = cells->verticalHeader();
    // The middle of row 7's header, worked out in the coordinates of the header's viewport, which
    // the click is sent to.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(7) + rows->sectionSize(7) / 2));
    QVERIFY(cells->selectionModel()->isRowSelected(7, QModelIndex()));
    QCOMPARE(knights->chosenRecords(), std::vector<int>({ 7 }));
}

void TestRosterTables::copyGivesTabSeparatedCells()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    QTableView* cells = view(knights);
    const RecordField& level = knightField("level");
    const RecordField& experience = knightField("experience");
    const int levelColumn = knights->model()->columnOf(level);
    cells->selectionModel()->select(
        QItemSelection(cells->model()->index(1, levelColumn), cells->model()->index(2, levelColumn + 1)),
        QItemSelectionModel::ClearAndSelect);
    cells->setCurrentIndex(cells->model()->index(1, levelColumn));
    // Setting the current cell makes a selection of its own under the view's rules, so the block
    // is selected once more afterwards.
    cells->selectionModel()->select(
        QItemSelection(cells->model()->index(1, levelColumn), cells->model()->index(2, levelColumn + 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(cells, Qt::Key_C, Qt::ControlModifier);
    // Tabs stand between the cells and a line feed after each row, the last one included.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("%1\t%2\n%3\t%4\n")
                 .arg(readField(image(), level, 1))
                 .arg(readField(image(), experience, 1))
                 .arg(readField(image(), level, 2))
                 .arg(readField(image(), experience, 2)));

    // Whole rows come with the column titles, a list field by its entry's text.
    cells->clearSelection();
    cells->selectRow(5);
    QTest::keyClick(cells, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Two lines, the titles and the row, both ended by a line feed; the third part is the empty
    // rest after the last one.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QString());
    QStringList titles = { QStringLiteral("번호"), QStringLiteral("이름") };
    // The copied number is the one shown, 6 for record 5.
    QStringList values = { QStringLiteral("6"), QString::fromStdString(recordName(image(), RecordKind::Knight, 5)) };
    for (const RecordField& field : fieldsOf(RecordKind::Knight)) {
        titles << QString::fromUtf8(field.label);
        values << expectedText(field, readField(image(), field, 5));
    }
    QCOMPARE(lines[0], titles.join(QLatin1Char('\t')));
    QCOMPARE(lines[1], values.join(QLatin1Char('\t')));

    // Pasted back where it came from, the titles and the number and name as they are: nothing changes.
    cells->setCurrentIndex(cells->model()->index(5, 0));
    QTest::keyClick(cells, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(fixture->boxes.seen.isEmpty());
    // Writing the values that are already there is no change and must not leave an empty step in
    // the history.
    QCOMPARE(history().count(), 0);
}

void TestRosterTables::pasteIsOneStepReadByTheFormsRules()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    const RecordField& level = knightField("level");
    const RecordField& experience = knightField("experience");
    const RecordField& location = knightField("location");
    const QByteArray before = imageBytes();
    // Two rows of two numbers, one of them in hexadecimal, each other than the cell holds; then a city by its name.
    const auto other = [&](const RecordField& field, int record) {
        // Flips the lowest bit, so that each of the four values differs from what its cell holds
        // and a cell left out by the paste would be noticed.
        return readField(image(), field, record) ^ 1;
    };
    const int values[] = { other(level, 10), other(experience, 10), other(level, 11), other(experience, 11) };
    selectCell(knights, 10, level);
    // The second value is written in base 16 behind a dollar sign, so 30 goes in as "$1e". The
    // lines end in carriage return and line feed, as Windows programs put them on the clipboard,
    // and the carriage return must not be read as part of the last value.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("%1\t$%2\r\n%3\t%4\r\n").arg(values[0]).arg(values[1], 0, 16).arg(values[2]).arg(values[3]));
    QTest::keyClick(view(knights), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(fixture->boxes.seen.isEmpty());
    QCOMPARE(readField(image(), level, 10), values[0]);
    QCOMPARE(readField(image(), experience, 10), values[1]);
    QCOMPARE(readField(image(), level, 11), values[2]);
    QCOMPARE(readField(image(), experience, 11), values[3]);
    QCOMPARE(history().count(), 1);
    // The step counts records and not cells: four values in two knights make "2명", followed by the
    // fields concerned.
    QCOMPARE(history().text(0), QStringLiteral("붙여 넣기: 기사 2명 레벨, 경험치"));
    // A city whose name no other city has, and where knight 20 is not.
    const std::vector<std::string> cities = cityNames(image());
    int city = 0;
    // Takes the first city that is not the knight's present one and whose name occurs once. A name
    // two cities share could be read back as the other one's position. The sample has to contain
    // such a city, since nothing else ends the loop.
    while (city == readField(image(), location, 20)
           || std::count(cities.begin(), cities.end(), cities[std::size_t(city)]) > 1)
        ++city;
    selectCell(knights, 20, location);
    QGuiApplication::clipboard()->setText(QString::fromStdString(cities[std::size_t(city)]));
    QTest::keyClick(view(knights), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(readField(image(), location, 20), city);
    QCOMPARE(history().count(), 2);
    // One undo each.
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view(knights), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(imageBytes(), before);
}

void TestRosterTables::pasteOfAnUnstorableValueChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badLine"); // the record, after the first, whose cell is refused; -1: beyond the table
    QTest::addColumn<QByteArray>("badField");
    QTest::addColumn<QString>("reason");
    // The level 7 fits, and so does the whole first line; the single 300 still has to keep all
    // four values out.
    QTest::newRow("a byte too large") << QStringLiteral("5\t6\n7\t300\n") << 1 << QByteArray("experience")
                                      << QStringLiteral("경험치: 0부터 255까지의 수를 넣으십시오.");
    QTest::newRow("no number") << QStringLiteral("5\tabc\n") << 0 << QByteArray("experience")
                               << QStringLiteral("'abc' is not a valid integer value.");
    QTest::newRow("past the last row") << QStringLiteral("1\n2\n3\n") << -1 << QByteArray()
                                       << QStringLiteral("붙여 넣을 값이 표의 끝을 넘습니다 (3줄, 1칸).");
}

void TestRosterTables::pasteOfAnUnstorableValueChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(int, badLine);
    QFETCH(QByteArray, badField);
    QFETCH(QString, reason);
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    // For the paste that runs over the end the current cell is on the last row but one, 245 of 0
    // to 246. The three lines would need a row 247, which does not exist. The other rows start in
    // the middle of the table, at 30.
    const int first = badLine < 0 ? recordCount(RecordKind::Knight) - 2 : 30;
    selectCell(knights, first, knightField("level"));
    const QByteArray before = imageBytes();
    QGuiApplication::clipboard()->setText(text);
    fixture->boxes.answer("OK");
    QTest::keyClick(view(knights), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture->boxes.seen.size(), 1);
    // A refused value is located by knight, name and field, with the number from 1: the second
    // line of a paste at record 30 is record 31, shown as 32. A paste too large for the table has
    // no single cell at fault, so nothing stands before its reason.
    const QString where = badLine < 0
        ? QString()
        : QStringLiteral("기사 %1 %2의 %3 칸: ")
              .arg(first + badLine + 1)
              .arg(QString::fromStdString(recordName(image(), RecordKind::Knight, first + badLine)),
                   QString::fromUtf8(knightField(badField.constData()).label));
    QCOMPARE(fixture->boxes.seen[0].text, QStringLiteral("붙여 넣지 않았습니다. %1%2").arg(where, reason));
    QCOMPARE(imageBytes(), before);
    QCOMPARE(history().count(), 0);
}

void TestRosterTables::changedOnlyShowsTheRecordsThatDiffer()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    activate(knights);
    auto* changedOnly = knights->findChild<QCheckBox*>(QStringLiteral("RosterChangedOnly"));
    QVERIFY(changedOnly);
    const RecordField& level = knightField("level");
    // Three edits in this order, each a step of its own; the undo further down takes back the
    // last, that of record 40.
    for (const int record : { 3, 7, 40 })
        editCell(knights, record, level, QString::number(readField(image(), level, record) ^ 1));
    QTest::mouseClick(changedOnly, Qt::LeftButton);
    QVERIFY(changedOnly->isChecked());
    QStringList shown;
    for (int row = 0; row < knights->filterModel()->rowCount(); ++row)
        shown << knights->filterModel()->index(row, 0).data().toString();
    QCOMPARE(shown, QStringList({ "4", "8", "41" }));
    QCOMPARE(knights->findChild<QLabel*>(QStringLiteral("RosterCount"))->text(),
             QStringLiteral("3 / %1").arg(recordCount(RecordKind::Knight)));
    // With the filter text too: the name of one of them.
    setFilter(knights, QString::fromStdString(recordName(image(), RecordKind::Knight, 7)));
    // Other knights may have the same name, so the count is not fixed. What must hold is that the
    // rows left are among the three changed ones: both conditions apply together.
    QVERIFY(knights->filterModel()->rowCount() >= 1);
    for (int row = 0; row < knights->filterModel()->rowCount(); ++row)
        QVERIFY(QList<int>({ 3, 7, 40 })
                    .contains(knights->filterModel()->index(row, 0).data(RosterModel::SortRole).toInt()));
    // An undo takes a record out of the changed ones.
    setFilter(knights, QString());
    action("EditUndoAction")->trigger();
    // Record 40 is back at the slot's value and drops out of the list without the box being
    // clicked again.
    QCOMPARE(knights->filterModel()->rowCount(), 2);
    QTest::mouseClick(changedOnly, Qt::LeftButton);
    QCOMPARE(knights->filterModel()->rowCount(), recordCount(RecordKind::Knight));
}

void TestRosterTables::columnsHiddenFromTheHeaderMenuStayHidden()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    QHeaderView* header = view(knights)->horizontalHeader();
    const int health = knights->model()->columnOf(knightField("health"));
    // The header's menu: every column by its title, the number and the name always shown.
    bool answered = false;
    // The menu keeps control until it is closed, so the code that uses it has to be queued
    // beforehand. It refers to local variables, which is sound because it runs before the emit
    // below returns; answered proves that it did.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> columns = menu->actions();
        QCOMPARE(columns[0]->text(), QStringLiteral("번호"));
        QVERIFY(!columns[0]->isEnabled());
        QVERIFY(!columns[1]->isEnabled());
        // The menu lists the columns in the model's order, so a column's number also finds its
        // entry.
        QVERIFY(columns[health]->isChecked());
        columns[health]->trigger();
        menu->close();
        answered = true;
    });
    emit header->customContextMenuRequested(QPoint(10, 5));
    QVERIFY(answered);
    QVERIFY(header->isSectionHidden(health));
    // Copied cells leave the hidden column out.
    view(knights)->selectRow(0);
    knights->copyCells();
    // A copy of a whole row starts with the line of titles, so it is enough to look for the
    // field's label in that first line.
    QVERIFY(!QGuiApplication::clipboard()
                 ->text()
                 .section(QLatin1Char('\n'), 0, 0)
                 .split(QLatin1Char('\t'))
                 .contains(QString::fromUtf8(knightField("health").label)));
    // Kept while the slot is closed and opened again.
    fixture->click("Button3");
    fixture->open();
    QVERIFY(view(openTable(RecordKind::Knight))->horizontalHeader()->isSectionHidden(health));
    auto* frozen = knights->findChild<QTableView*>(QStringLiteral("RosterFrozenColumns"));
    // The second view shows the number and the name alone. Applying the kept set of hidden columns
    // to it must not bring the fields out there.
    QVERIFY(frozen->isColumnHidden(RosterModel::FirstFieldColumn));
    knights->close();
    // Kept for the next run.
    fixture->window.reset();
    fixture->start();
    fixture->open();
    QVERIFY(view(openTable(RecordKind::Knight))->horizontalHeader()->isSectionHidden(health));
    // The settings folder is shared by the run, so a later test would find the health column
    // hidden.
    programSettings()->remove(QStringLiteral("tables"));
}

void TestRosterTables::placeIsKeptAndFittedToTheScreen()
{
    // Earlier tests leave a saved geometry behind, and the first part of this one needs a table
    // that has none.
    programSettings()->remove(QStringLiteral("tables"));
    openSample();
    // The first opening lies on the form's screen, beside it as far as the screen lets it.
    RosterWindow* knights = openTable(RecordKind::Knight);
    const QRect area = knights->screen()->availableGeometry();
    QCOMPARE(knights->screen(), fixture->window->screen());
    QVERIFY(area.contains(knights->frameGeometry()));
    // The table has to reach at least as far right as the form. On a narrow screen that may be
    // impossible, and then a table too wide to fit beside the form passes as well.
    QVERIFY(knights->frameGeometry().right() >= fixture->window->frameGeometry().right()
            || knights->frameGeometry().width() >= area.width() - fixture->window->frameGeometry().width());
    // Moved and sized by the player: so again in the next run.
    knights->move(area.topLeft() + QPoint(200, 150));
    knights->resize(300, 200);
    // A window manager may carry out the move later, so the position is waited for before the
    // geometry is taken as the one to be kept.
    QTRY_COMPARE(knights->pos(), area.topLeft() + QPoint(200, 150));
    const QRect kept = knights->geometry();
    knights->close();
    fixture->window.reset();
    fixture->start();
    fixture->open();
    knights = openTable(RecordKind::Knight);
    QCOMPARE(knights->geometry(), kept);
    knights->close();

    // A place saved at another scale, larger than the screen and partly off it: moved in and shrunk to fit.
    programSettings()->setValue(QStringLiteral("tables/knight/frame"),
                                QRect(area.right() - 100, area.bottom() - 50, area.width() * 3 / 2, area.height() * 2));
    // On a screen area of 1000 by 800 starting at 0,0 the frame stored above begins at 899,749 and
    // measures 1500 by 1600. Moving it alone cannot make it fit and neither can shrinking it
    // alone, so both have to happen.
    programSettings()->setValue(QStringLiteral("tables/knight/size"), QSize(area.width() * 3 / 2, area.height() * 2));
    fixture->window.reset();
    fixture->start();
    fixture->open();
    knights = openTable(RecordKind::Knight);
    QVERIFY2(area.contains(knights->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(knights->frameGeometry().x())
                            .arg(knights->frameGeometry().y())
                            .arg(knights->frameGeometry().width())
                            .arg(knights->frameGeometry().height())));
    QVERIFY(knights->findChild<QPushButton*>(QStringLiteral("RosterBulkChange"))->isVisible());
    // Removes the geometry written by hand, so that it does not reach a later test through the
    // shared folder.
    programSettings()->remove(QStringLiteral("tables"));
}

void TestRosterTables::numberAndNameStayInViewSideways()
{
    openSample();
    RosterWindow* knights = openTable(RecordKind::Knight);
    // Small enough that both scroll bars have somewhere to go.
    knights->resize(500, 300);
    // Lets the layout follow the new size first; the range of the scroll bars set below depends on
    // it.
    QCoreApplication::processEvents();
    QTableView* cells = view(knights);
    auto* frozen = knights->findChild<QTableView*>(QStringLiteral("RosterFrozenColumns"));
    QVERIFY(frozen);
    // Scrolled down as well, so that the fixed columns have to follow the rows and not just stay
    // at the left edge.
    cells->verticalScrollBar()->setValue(40);
    cells->horizontalScrollBar()->setValue(cells->horizontalScrollBar()->maximum());
    QVERIFY(cells->horizontalScrollBar()->value() > 0);
    // Over the table's left edge, as wide as the two columns, on the same rows.
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->x(), cells->verticalHeader()->width() + cells->frameWidth());
    QCOMPARE(frozen->width(), cells->columnWidth(0) + cells->columnWidth(1));
    // A point in the name column, 4 pixels past the number, and at one and a half row heights, the
    // middle of the second row in view: 36 with rows of 24. The same height must give the same row
    // in both views.
    const QPoint inRow(cells->columnWidth(0) + 4, cells->verticalHeader()->sectionSize(0) * 3 / 2);
    const QModelIndex name = frozen->indexAt(inRow);
    QCOMPARE(name.column(), int(RosterModel::NameColumn));
    QCOMPARE(name.row(), cells->rowAt(inRow.y()));
    const int record = cells->model()->index(name.row(), 0).data(RosterModel::SortRole).toInt();
    QCOMPARE(name.data().toString(), QString::fromStdString(recordName(image(), RecordKind::Knight, record)));
    // A cell of another column reached by the keys comes out from under them.
    cells->setCurrentIndex(cells->model()->index(name.row(), RosterModel::FirstFieldColumn));
    // A plain table view would be content with the cell at its left edge, which here lies under
    // the fixed columns. The view has to scroll further, until the cell begins where they end.
    QVERIFY(cells->visualRect(cells->currentIndex()).left() >= frozen->width());
    // Widening the name in either heading widens it in both.
    cells->setColumnWidth(RosterModel::NameColumn, cells->columnWidth(RosterModel::NameColumn) + 30);
    QCOMPARE(frozen->width(), cells->columnWidth(0) + cells->columnWidth(1));
    // The other direction, from the fixed heading to the table's own. If one side did not pass its
    // width on, the names would be cut off differently and the fixed part would no longer cover
    // the two columns exactly.
    frozen->setColumnWidth(RosterModel::NameColumn, frozen->columnWidth(RosterModel::NameColumn) + 20);
    QCOMPARE(cells->columnWidth(RosterModel::NameColumn), frozen->columnWidth(RosterModel::NameColumn));
    QCOMPARE(frozen->width(), cells->columnWidth(0) + cells->columnWidth(1));
    // Its headings sort the table, as the table's own do.
    QHeaderView* heading = frozen->horizontalHeader();
    const QPoint onName(heading->sectionViewportPosition(RosterModel::NameColumn) + 5, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, onName);
    // Both headings have to show the sort mark on the same column, whichever of them was clicked.
    QCOMPARE(cells->horizontalHeader()->sortIndicatorSection(), int(RosterModel::NameColumn));
    QCOMPARE(heading->sortIndicatorSection(), int(RosterModel::NameColumn));
    // The table was not sorted by name before, so the first click gives the ascending order
    // checked here; equal names may stand next to each other.
    for (int row = 1; row < cells->model()->rowCount(); ++row)
        QVERIFY(cells->model()->index(row - 1, 1).data().toString() <= cells->model()->index(row, 1).data().toString());
}
