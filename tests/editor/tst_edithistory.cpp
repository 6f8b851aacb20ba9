// The edit history over the open save, and the views that follow the open save's notice: each step makes its edits
// in redo() and takes them back in undo(); a table redraws the cells of what changed and nothing else; a command that
// changes no byte redraws no cell.

#include "WindowFixture.h"

#include "editor/EditHistory.h"
#include "editor/OpenSave.h"
#include "editor/RosterTable.h"

#include <QSignalSpy>
#include <QUndoStack>

// Checks an edit history built over an open save, first against the save alone and then through
// the editor's window. Edits go into the history, which applies them to the save's bytes; the save
// emits fieldsChanged with the edits made, and a table model turns that notice into dataChanged
// for its own cells. Signal spies count these notices, so a spy's place relative to the first fill
// of a table decides what it counts. The history and save tests call openSlot() first, while the
// window tests open the slot through the fixture instead. The metatype lets a spy's QVariant
// arguments be read back as a vector of edits.
Q_DECLARE_METATYPE(std::vector<FieldEdit>)

namespace {

// The cells one dataChanged told of: its column, and its first and last row.
struct Span
{
    int column;
    // Both ends are included: rows 3 to 4 are two cells, 10 to 10 is one.
    int first;
    int last;
    // QCOMPARE needs this to compare whole vectors of spans, order included.
    bool operator==(const Span& other) const
    {
        return column == other.column && first == other.first && last == other.last;
    }
};

// An empty result means either no signal or a signal wider than one column. The callers expect at
// least one span, so a wide signal fails their comparison.
std::vector<Span> spansOf(const QSignalSpy& spy)
{
    std::vector<Span> spans;
    for (const QList<QVariant>& signal : spy) {
        const auto topLeft = signal[0].value<QModelIndex>();
        const auto bottomRight = signal[1].value<QModelIndex>();
        // One column each: a table tells of no cell beside the changed ones.
        if (topLeft.column() != bottomRight.column())
            return {};
        spans.push_back({ topLeft.column(), topLeft.row(), bottomRight.row() });
    }
    return spans;
}

// The old value is read when the edit is built, so build it just before it is recorded. The edit
// keeps a pointer to the field, which must therefore outlive it.
FieldEdit editTo(SaveView save, RecordKind kind, int index, const RecordField& field, int value)
{
    return FieldEdit { kind, index, &field, readField(save, field, index), value };
}

// A value the field does not hold, within its range.
int otherThan(int value)
{
    // 1 gives 2, and any other number gives 1, so an edit to the result is a real change.
    return value == 1 ? 2 : 1;
}

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, and init() and cleanup() around each test. All of them work on the
    // same object, so members carry over unless reset.
    void initTestCase();
    void init();
    void cleanup();

    void stepsMakeTheirEditsInRedoAndTakeThemBackInUndo();
    void oneStepOfManyEdits();
    void editsThatChangeNothingMakeNoStepAndNoNotice();
    void tableRedrawsOnlyTheChangedCells();
    void tableIsResetOnlyWhenTheImageIsReadAnew();
    void windowCommandsThatChangeNoByteRedrawNoCell();

private:
    void openSlot();

    // Lives as long as the test object, so the settings path set in initTestCase() stays valid for
    // every test.
    QTemporaryDir settingsFolder;
    std::unique_ptr<WindowFixture> fixture;
    std::unique_ptr<OpenSave> save;
    std::vector<FieldEdit> shown; // the edits the history showed after undo and redo
    std::unique_ptr<EditHistory> history;
};

void TestEditHistory::initTestCase()
{
    // Done before the first spy is made, since a spy looks up the types of the signal's arguments
    // when it is constructed.
    qRegisterMetaType<std::vector<FieldEdit>>();
    QVERIFY(settingsFolder.isValid());
    // Qt takes the user's configuration folder from this variable on Linux. It is set before any
    // window exists, so settings kept there go to the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
}

void TestEditHistory::init()
{
    fixture = std::make_unique<WindowFixture>();
    fixture->writeSlot("Olvek01.qvd");
    shown.clear();
}

void TestEditHistory::cleanup()
{
    // Reverse of the order of creation: the history was built over the save, and the save from the
    // fixture's files.
    history.reset();
    save.reset();
    fixture.reset();
}

void TestEditHistory::openSlot()
{
    save = std::make_unique<OpenSave>(*fixture->files);
    save->open(fixture->path("Olvek01.qvd").toStdString(), fixture->backupFolder().toStdString());
    // The first function gives a step its name, here the field's label. The second notes in shown
    // which edit the history wants displayed.
    history = std::make_unique<EditHistory>(
        *save, [](const FieldEdit& edit) { return QString::fromUtf8(edit.field->label); },
        [this](const FieldEdit& edit) { shown.push_back(edit); });
}

void TestEditHistory::stepsMakeTheirEditsInRedoAndTakeThemBackInUndo()
{
    openSlot();
    QSignalSpy notices(save.get(), &OpenSave::fieldsChanged);
    const RecordField& level = knightField("level");
    const RecordField& money = cityField("money");
    const int level3 = readField(save->bytes(), level, 3);
    const int money2 = readField(save->bytes(), money, 2);
    history->record({ editTo(save->bytes(), RecordKind::Knight, 3, level, otherThan(level3)),
                      editTo(save->bytes(), RecordKind::City, 2, money, money2 + 1) });
    // Each edit a step of its own, made as it is pushed.
    QCOMPARE(history->steps().count(), 2);
    QCOMPARE(history->steps().text(0), QString::fromUtf8(level.label));
    QCOMPARE(readField(save->bytes(), level, 3), otherThan(level3));
    QCOMPARE(readField(save->bytes(), money, 2), money2 + 1);
    QCOMPARE(notices.count(), 2);
    QVERIFY(save->document().isModified());
    // Pushing a step already runs its redo(), but that first run must not ask for a record to be
    // shown. Only a later undo or redo does.
    QVERIFY(shown.empty());

    history->undo();
    QCOMPARE(readField(save->bytes(), money, 2), money2);
    QCOMPARE(readField(save->bytes(), level, 3), otherThan(level3));
    // Two notices from the pushes and one from the undo.
    QCOMPARE(notices.count(), 3);
    // The notice of an undo carries the edit reversed: its old value is the one just taken back,
    // money2 + 1, and its new value is money2.
    const auto undone = notices.last()[0].value<std::vector<FieldEdit>>();
    QCOMPARE(undone.size(), std::size_t(1));
    QCOMPARE(undone[0].oldValue, money2 + 1);
    QCOMPARE(undone[0].newValue, money2);
    // The record of the step is shown.
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].kind, RecordKind::City);
    QCOMPARE(shown[0].index, 2);

    history->undo();
    QCOMPARE(readField(save->bytes(), level, 3), level3);
    // With both steps taken back the save counts as unmodified again, not merely equal in its
    // bytes.
    QVERIFY(!save->document().isModified());
    QVERIFY(!history->canUndo());
    history->redo();
    QCOMPARE(readField(save->bytes(), level, 3), otherThan(level3));
    QCOMPARE(shown.back().field, &level);
    // One of two steps is now made: level is next to undo, money next to redo.
    QCOMPARE(history->undoName(), QString::fromUtf8(level.label));
    QCOMPARE(history->redoName(), QString::fromUtf8(money.label));
}

void TestEditHistory::oneStepOfManyEdits()
{
    openSlot();
    QSignalSpy notices(save.get(), &OpenSave::fieldsChanged);
    const RecordField& health = knightField("health");
    std::vector<FieldEdit> edits;
    for (int knight = 0; knight < recordCount(RecordKind::Knight); ++knight)
        edits.push_back(editTo(save->bytes(), RecordKind::Knight, knight, health,
                               otherThan(readField(save->bytes(), health, knight))));
    history->recordAsOne(edits, QStringLiteral("bulk"));
    QCOMPARE(history->steps().count(), 1);
    QCOMPARE(history->steps().text(0), QStringLiteral("bulk"));
    // One notice for the whole step, made and taken back alike.
    QCOMPARE(notices.count(), 1);
    // Every edit is a real change because of otherThan(), so none is dropped from the notice.
    QCOMPARE(notices.last()[0].value<std::vector<FieldEdit>>().size(), edits.size());
    history->undo();
    QCOMPARE(notices.count(), 2);
    for (const FieldEdit& edit : edits)
        QCOMPARE(readField(save->bytes(), health, edit.index), edit.oldValue);
    // Undo ends by showing the first edit of the step, and redo by showing the last, so the order
    // of the edits in a step matters.
    QCOMPARE(shown.back().index, 0);
    history->redo();
    QCOMPARE(shown.back().index, recordCount(RecordKind::Knight) - 1);
    for (const FieldEdit& edit : edits)
        QCOMPARE(readField(save->bytes(), health, edit.index), edit.newValue);
}

void TestEditHistory::editsThatChangeNothingMakeNoStepAndNoNotice()
{
    openSlot();
    QSignalSpy notices(save.get(), &OpenSave::fieldsChanged);
    const RecordField& level = knightField("level");
    const RecordField& status = knightField("status");
    // Old and new value are the same number, so both ways of recording must drop the edit before a
    // step is made.
    const FieldEdit same = editTo(save->bytes(), RecordKind::Knight, 5, level, readField(save->bytes(), level, 5));
    history->record({ same });
    history->recordAsOne({ same }, QStringLiteral("bulk"));
    QCOMPARE(history->steps().count(), 0);
    QCOMPARE(notices.count(), 0);
    // The save filters such edits itself too, returning an empty list and sending no notice.
    QVERIFY(save->apply({ same }).empty());
    QCOMPARE(notices.count(), 0);
    // A list with no selection holds 255: an edit to -1 of a field that holds 255 changes nothing either.
    history->record({ editTo(save->bytes(), RecordKind::Knight, 6, status, -1) });
    // Knight 6 must start with a status other than 255 for this first edit to count. The repeat
    // below reads its old value afresh and must add neither step nor notice.
    QCOMPARE(history->steps().count(), 1);
    history->record({ editTo(save->bytes(), RecordKind::Knight, 6, status, -1) });
    QCOMPARE(history->steps().count(), 1);
    QCOMPARE(notices.count(), 1);
}

void TestEditHistory::tableRedrawsOnlyTheChangedCells()
{
    openSlot();
    RosterHooks hooks;
    // Reads the bytes anew at each call, so the model sees the image as it is after an edit.
    hooks.image = [this] {
        return save->bytes();
    };
    RosterModel knights(RecordKind::Knight, hooks);
    knights.refresh();
    connect(save.get(), &OpenSave::fieldsChanged, &knights, &RosterModel::showChanges);
    // The spies come after refresh(), so the first fill of the model is not counted.
    QSignalSpy drawn(&knights, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&knights, &QAbstractItemModel::modelReset);
    const RecordField& level = knightField("level");
    const RecordField& health = knightField("health");
    const int levelColumn = knights.columnOf(level);
    const int healthColumn = knights.columnOf(health);
    // Takes both the old value and the target from the current bytes, so it can be used again
    // after an undo.
    const auto edit = [&](RecordKind kind, int index, const RecordField& field) {
        return editTo(save->bytes(), kind, index, field, otherThan(readField(save->bytes(), field, index)));
    };
    // Knights 3 and 4 one after the other in a column, knight 10 in another, a city: two spans of knights' cells.
    history->recordAsOne({ edit(RecordKind::Knight, 10, health), edit(RecordKind::Knight, 4, level),
                           edit(RecordKind::Knight, 3, level), edit(RecordKind::City, 3, cityField("money")) },
                         QStringLiteral("bulk"));
    // The edits were given as health 10, level 4, level 3. The spans must come out by column and
    // then by row, with rows 3 and 4 joined into one.
    QCOMPARE(spansOf(drawn), (std::vector<Span> { { levelColumn, 3, 4 }, { healthColumn, 10, 10 } }));
    QCOMPARE(knights.index(3, levelColumn).data(Qt::EditRole).toString(),
             QString::number(readField(save->bytes(), level, 3)));
    // Cleared so that the next comparison sees the undo's signals alone.
    drawn.clear();
    history->undo();
    QCOMPARE(spansOf(drawn), (std::vector<Span> { { levelColumn, 3, 4 }, { healthColumn, 10, 10 } }));
    drawn.clear();
    // A change of a city only, and one of nothing: no knight's cell.
    history->record({ edit(RecordKind::City, 5, cityField("food")) });
    history->record({ editTo(save->bytes(), RecordKind::Knight, 0, level, readField(save->bytes(), level, 0)) });
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void TestEditHistory::tableIsResetOnlyWhenTheImageIsReadAnew()
{
    TForm1* window = fixture->start();
    fixture->open();
    RosterWindow* table = window->showTable(RecordKind::Knight);
    QVERIFY(table);
    // Made after the table is shown, so the counts below are of later resets only: 1 for the
    // reload, 2 for Button3, 3 for the second opening.
    QSignalSpy reset(table->model(), &QAbstractItemModel::modelReset);
    QCOMPARE(table->model()->rowCount(), recordCount(RecordKind::Knight));
    window->reloadSlot();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(table->model()->rowCount(), recordCount(RecordKind::Knight));
    fixture->click("Button3");
    QCOMPARE(reset.count(), 2);
    // Button3 empties the model and hides the table, but the table must live on: its pointer and
    // the spy are used again below.
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(!table->isVisible());
    fixture->open();
    QCOMPARE(reset.count(), 3);
    QCOMPARE(table->model()->rowCount(), recordCount(RecordKind::Knight));
}

void TestEditHistory::windowCommandsThatChangeNoByteRedrawNoCell()
{
    TForm1* window = fixture->start();
    fixture->open();
    RosterWindow* table = window->showTable(RecordKind::Knight);
    QVERIFY(table);
    QSignalSpy drawn(table->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(table->model(), &QAbstractItemModel::modelReset);
    // Brings the knights' page to the front. The spies are already listening, so the page change
    // must redraw nothing either.
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Moves that commit an unchanged record, and a Save of nothing changed.
    fixture->click("Button4");
    fixture->click("Button4");
    fixture->click("Button5");
    fixture->click("Button2");
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(reset.count(), 0);
    // A commit of one changed field redraws that one cell.
    const RecordField& level = knightField("level");
    // Kept before the click on Button4, which commits this knight and moves to another.
    const int knight = window->KnightIndex;
    fixture->type(
        "LevelData",
        QString::number(otherThan(readField(SaveView { window->SaveData.get(), window->SaveSize }, level, knight))));
    fixture->click("Button4");
    QCOMPARE(spansOf(drawn), (std::vector<Span> { { table->model()->columnOf(level), knight, knight } }));
    QCOMPARE(reset.count(), 0);
    // None of these commands may have raised a message box.
    QVERIFY(fixture->boxes.seen.isEmpty());
}

// The class is declared in this source file, so its moc output has to be included here for the
// test slots to be found.
QTEST_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
