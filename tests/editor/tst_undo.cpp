// The window's menu bar, its edit history across records and pages, the marks of what changed, the changes list and
// FileClose's question, driven through the real widgets.

#include "WindowFixture.h"

#include <QAction>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>

namespace {

// Reads the image the window holds in memory, which can differ from the slot on disk until Save;
// saved() gives the disk's side.
int byteAt(const TForm1& window, int offset)
{
    return window.SaveData[offset];
}

// Two bytes, the low one first: 0xCF followed by 0x07 gives 207 + 256 * 7 = 1999.
int wordAt(const TForm1& window, int offset)
{
    return window.SaveData[offset] + 256 * window.SaveData[offset + 1];
}

// A value that the sample does not hold at the field, so that an edit to it shows.
int otherValue(int stored, int largest)
{
    // One more, or one less at the top of the range, so the result always fits the field: with a
    // largest of 255, 254 gives 255 and 255 gives 254.
    return stored == largest ? stored - 1 : stored + 1;
}

} // namespace

// The tests type into the real entries and then look at three things that can differ: the image in
// memory, the slot on disk and the steps in the history. An edit reaches the image, and with it
// the history, when something commits the entry, such as moving to another record, Save, FileClose
// or the changes list.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, and around each row of one with
    // data, so no edit or queued answer carries over from one case to the next.
    void init();
    void cleanup();

    void menuItemsFollowTheirButtons_data();
    void menuItemsFollowTheirButtons();
    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
    void aboutNamesTheProgram();
    void undoAndRedoAcrossRecordsAndPages();
    void undoTakesBackTheDate();
    void historyStartsAfreshOnOpen();
    void modifiedMarkFollowsTheSlot();
    void changedFieldsAreMarked();
    void anEntrysOwnUndoComesFirst();
    void refusedEntryStopsTheUndo();
    void fileCloseAsksOnlyWhenSomethingChanged_data();
    void fileCloseAsksOnlyWhenSomethingChanged();
    void fileCloseStaysOpenWhenTheSaveDoesNotHappen();
    void saveAsksWithTheWindowShowingTheEdit();
    void changesListShowsEveryChangeSinceOpen();
    void itemBoxesTakeNoEntry();

private:
    // The usual start of a test: one slot on disk, its bytes kept in original, and the slot open
    // in the window.
    TForm1* openSample();
    // Gives null when the window has no action of that name.
    QAction* action(const char* name) const { return fixture->window->findChild<QAction*>(QLatin1String(name)); }
    const QUndoStack& history() const { return fixture->window->editSteps(); }
    int page() const { return fixture->control<QTabWidget>("PageControl1")->currentIndex(); }
    void showPage(int index) { fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(index); }
    // Presses a key combination in the window, where the focus is, as a keyboard would.
    void press(const QKeySequence& keys)
    {
        // Without a focused widget the window itself gets the keys. Sending them to the focus
        // matters, since an entry may take Ctrl+Z for its own typing before the window sees it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fixture->window.get();
        QTest::keySequence(target, keys);
    }
    // Reads the file anew on each call, so it shows what is on disk at that moment.
    QByteArray saved() const { return readBytes(fixture->path("Olvek01.qvd")); }

    std::unique_ptr<WindowFixture> fixture;
    // The slot's bytes before the window opened it, for checking that nothing, or only the
    // expected field, was written.
    QByteArray original;
};

void TestUndo::init()
{
    fixture = std::make_unique<WindowFixture>();
}

void TestUndo::cleanup()
{
    // Ends the window and its folders here, before the next init builds new ones.
    fixture.reset();
}

TForm1* TestUndo::openSample()
{
    // The slot is written before the window starts, and its bytes are taken before it is opened,
    // so nothing the window does can be in them.
    fixture->writeSlot("Olvek01.qvd");
    original = saved();
    TForm1* window = fixture->start();
    fixture->open();
    return window;
}

// An empty text marks an action that is in no menu, and an empty button one whose state is checked
// by a rule of its own.
void TestUndo::menuItemsFollowTheirButtons_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("button"); // the button it stands for; empty when it stands for none
    QTest::newRow("open") << QByteArray("FileOpenAction") << QString::fromUtf8("열기(&O)") << "Ctrl+O"
                          << QByteArray("Button1");
    QTest::newRow("save") << QByteArray("FileSaveAction") << QString::fromUtf8("저장(&S)") << "Ctrl+S"
                          << QByteArray("Button2");
    QTest::newRow("close") << QByteArray("FileCloseAction") << QString::fromUtf8("닫기(&C)") << "Ctrl+W"
                           << QByteArray("Button3");
    // Reloading goes with the close button: both need an open slot.
    QTest::newRow("reload") << QByteArray("FileReloadAction") << QString::fromUtf8("다시 불러오기(&R)") << ""
                            << QByteArray("Button3");
    QTest::newRow("backups") << QByteArray("FileBackupsAction") << QString::fromUtf8("백업(&B)…") << "" << QByteArray();
    QTest::newRow("exit") << QByteArray("FileExitAction") << QString::fromUtf8("끝내기(&X)") << "Ctrl+Q"
                          << QByteArray("Button6");
    QTest::newRow("changes") << QByteArray("EditChangesAction") << QString::fromUtf8("바뀐 내용(&L)…") << ""
                             << QByteArray("Button2");
    // The record keys are measured against the page control, being usable when the pages are.
    QTest::newRow("previous record") << QByteArray("PreviousRecordAction") << QString() << "PgUp"
                                     << QByteArray("PageControl1");
    QTest::newRow("next record") << QByteArray("NextRecordAction") << QString() << "PgDown"
                                 << QByteArray("PageControl1");
    QTest::newRow("undo") << QByteArray("EditUndoAction") << QString::fromUtf8("되돌리기(&U)") << "Ctrl+Z"
                          << QByteArray();
    // Two shortcuts joined by a comma and a space; the test compares them as one string, so their
    // order counts.
    QTest::newRow("redo") << QByteArray("EditRedoAction") << QString::fromUtf8("다시 실행(&R)")
                          << "Ctrl+Y, Ctrl+Shift+Z" << QByteArray();
    QTest::newRow("about") << QByteArray("HelpAboutAction") << QString::fromUtf8("프로그램 정보(&A)") << ""
                           << QByteArray();
}

void TestUndo::menuItemsFollowTheirButtons()
{
    QFETCH(QByteArray, action);
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(QByteArray, button);
    fixture->writeSlot("Olvek01.qvd");
    fixture->start();
    // QFETCH has made a local variable named action, which hides the member function; this->
    // reaches the function.
    QAction* item = this->action(action.constData());
    QVERIFY(item);
    QCOMPARE(item->text(), text);
    // The portable form spells the keys the same on each platform and in each language, so it can
    // be compared with the table.
    QStringList shortcuts;
    for (const QKeySequence& shortcut : item->shortcuts())
        shortcuts << shortcut.toString(QKeySequence::PortableText);
    QCOMPARE(shortcuts.join(QLatin1String(", ")), keys);
    // The menu items are in the menu bar's menus; the record keys are the window's own.
    const QList<QMenu*> menus = fixture->control("MenuBar")->findChildren<QMenu*>();
    const bool inAMenu
        = std::any_of(menus.begin(), menus.end(), [item](QMenu* menu) { return menu->actions().contains(item); });
    // An action is in a menu exactly when the table gives it a text.
    QCOMPARE(inAMenu, !text.isEmpty());

    // With no slot open, once open, and again after FileClose.
    const auto followsItsButton = [&](bool expectedForHistory) {
        // About and backups are expected to be enabled throughout. Undo and redo are compared with
        // the state passed in, since no button stands for them. The others must match their button
        // as it is at the moment of the call, so the same check serves before, during and after a
        // slot is open.
        if (button.isEmpty())
            return action == "HelpAboutAction" || action == "FileBackupsAction"
                ? item->isEnabled()
                : item->isEnabled() == expectedForHistory;
        return item->isEnabled() == fixture->control(button.constData())->isEnabled();
    };
    QVERIFY(followsItsButton(false));
    fixture->open();
    // Opening a slot is not an edit: there is nothing to take back yet.
    QVERIFY(followsItsButton(false));
    fixture->type("YearData", "1999");
    fixture->click("Button2");
    // Save committed the year: one step to take back, none to do again.
    QVERIFY(followsItsButton(action == "EditUndoAction"));
    fixture->click("Button3");
    // Closing empties the history, so undo is off again although a step was there before.
    QVERIFY(followsItsButton(false));
}

// The command column picks the branch in the test; the tags are only for reading, unlike the
// command names, which are also taken apart there.
void TestUndo::keysRunTheirCommands_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("Ctrl+O opens") << "Ctrl+O" << QByteArray("open");
    QTest::newRow("Ctrl+S saves") << "Ctrl+S" << QByteArray("save");
    QTest::newRow("Ctrl+W closes") << "Ctrl+W" << QByteArray("close");
    QTest::newRow("Ctrl+Q asks before ending") << "Ctrl+Q" << QByteArray("exit");
    QTest::newRow("Ctrl+Z takes back") << "Ctrl+Z" << QByteArray("undo");
    QTest::newRow("Ctrl+Y does again") << "Ctrl+Y" << QByteArray("redo");
    QTest::newRow("Ctrl+Shift+Z does again") << "Ctrl+Shift+Z" << QByteArray("redo");
    QTest::newRow("PgDown on the knight page") << "PgDown" << QByteArray("next knight");
    QTest::newRow("PgUp on the knight page") << "PgUp" << QByteArray("previous knight");
    QTest::newRow("PgDown on the city page") << "PgDown" << QByteArray("next city");
    QTest::newRow("PgUp on the city page") << "PgUp" << QByteArray("previous city");
    QTest::newRow("PgDown on the general page") << "PgDown" << QByteArray("general");
}

void TestUndo::keysRunTheirCommands()
{
    QFETCH(QString, keys);
    QFETCH(QByteArray, command);
    const QKeySequence sequence(keys);
    fixture->writeSlot("Olvek01.qvd");
    original = saved();
    TForm1* window = fixture->start();
    // Handled before the slot is opened, as this key is pressed with none open; the branches below
    // start with one open.
    if (command == "open") {
        press(sequence);
        QCOMPARE(window->FileLoaded, std::uint8_t(1));
        return;
    }
    fixture->open();
    const int year = wordAt(*window, generalAt("year"));
    // The year takes two bytes, hence the largest value of 65535.
    const int newYear = otherValue(year, 65535);
    if (command == "save") {
        fixture->type("YearData", QString::number(newYear));
        press(sequence);
        // The year's two bytes as they must lie in the file, low byte first.
        QCOMPARE(saved().mid(generalAt("year"), 2), QByteArray(1, char(newYear & 0xFF)) + char(newYear >> 8));
    } else if (command == "close") {
        press(sequence);
        QCOMPARE(window->FileLoaded, std::uint8_t(0));
        // Nothing was edited, so closing asks no question.
        QVERIFY(fixture->boxes.seen.isEmpty());
    } else if (command == "exit") {
        // The spy counts the signal that ends the program; after Cancel it must not have been
        // sent.
        QSignalSpy ended(window, &TForm1::programEnded);
        fixture->boxes.answer("Cancel");
        press(sequence);
        QCOMPARE(fixture->boxes.seen.size(), 1);
        QCOMPARE(fixture->boxes.seen[0].text, QString::fromUtf8("저장하고 끝내시겠습니까?"));
        QCOMPARE(ended.count(), 0);
    } else if (command == "undo" || command == "redo") {
        fixture->type("YearData", QString::number(newYear));
        fixture->click("Button2");
        // Takes the focus out of the year's entry, which would otherwise be free to use the keys
        // for its own typing.
        fixture->control("Button2")->setFocus();
        if (command == "redo")
            action("EditUndoAction")->trigger();
        // Checks the starting point before the key: for undo the new year is in the image, for
        // redo the step has already been taken back and the old one is.
        QCOMPARE(wordAt(*window, generalAt("year")), command == "undo" ? newYear : year);
        press(sequence);
        QCOMPARE(wordAt(*window, generalAt("year")), command == "undo" ? year : newYear);
    } else if (command == "general") {
        // The general page has no records to step through, so the key must leave both indexes at
        // 0.
        showPage(0);
        press(sequence);
        QCOMPARE(window->KnightIndex, 0);
        QCOMPARE(window->CityIndex, 0);
    } else {
        // The command is read as two parts: "previous city" ends without "knight" and starts
        // without "next", so it means the city page, one back.
        const bool knights = command.endsWith("knight");
        const bool next = command.startsWith("next");
        showPage(knights ? 1 : 2);
        // From the second record, and with the focus in an entry, as when the player is at work on the page.
        fixture->click(knights ? "Button4" : "Next");
        fixture->control(knights ? "AtkData" : "CityMoneyData")->setFocus();
        press(sequence);
        // The click above moved from record 0 to 1, so the key leads to 2 forwards and to 0
        // backwards. Starting from 0 would not show a step back.
        QCOMPARE(knights ? window->KnightIndex : window->CityIndex, next ? 2 : 0);
        // The keys belong to the shown page: the other page's record stays where it was.
        QCOMPARE(knights ? window->CityIndex : window->KnightIndex, 0);
    }
}

void TestUndo::aboutNamesTheProgram()
{
    fixture->start();
    // Answers are queued before the action that brings up the box, because the box is dealt with
    // while that action runs.
    fixture->boxes.answer("OK");
    action("HelpAboutAction")->trigger();
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QVERIFY2(fixture->boxes.seen[0].text.startsWith(QStringLiteral("Quorvald Editor ")),
             qPrintable(fixture->boxes.seen[0].text));
    // The box shows its text as plain text, so nothing in it is read as markup.
    QVERIFY(fixture->boxes.seen[0].plainText);
}

// An edit is made on knight 3, then the window moves to another knight and another page, so undo
// and redo each have to find their way back to the edited field.
void TestUndo::undoAndRedoAcrossRecordsAndPages()
{
    TForm1* window = openSample();
    const int level = byteAt(*window, knightAt("level", 3));
    const int newLevel = otherValue(level, 255);
    // The name is taken before any edit, for the step's text; index 3 is the fourth knight, shown
    // as number 4.
    const QString name = fixture->control<QComboBox>("ComboBox3")->itemText(3);
    showPage(1);
    fixture->control<QComboBox>("ComboBox3")->setCurrentIndex(3);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the test sends it itself.
    emit fixture->control<QComboBox>("ComboBox3")->activated(3);
    QCOMPARE(window->KnightIndex, 3);
    fixture->type("LevelData", QString::number(newLevel));
    // Moving on to the next knight commits the level of knight 3 and leaves the window at knight
    // 4.
    fixture->click("Button4");
    // On another page and record now: the city page, its second city.
    showPage(2);
    fixture->click("Next");
    QCOMPARE(window->KnightIndex, 4);
    QVERIFY(window->isWindowModified());
    // One step, although the window changed record twice: moving without an edit adds none.
    QCOMPARE(history().count(), 1);
    // The step's text names the record counted from 1, its name, the field and both values; the
    // menu item puts it after its own text.
    const QString step = QString::fromUtf8("기사 4 %1 레벨 %2→%3").arg(name).arg(level).arg(newLevel);
    QCOMPARE(action("EditUndoAction")->text(), QString::fromUtf8("되돌리기(&U): ") + step);
    QVERIFY(action("EditUndoAction")->isEnabled());
    QVERIFY(!action("EditRedoAction")->isEnabled());

    // Undo shows the record it changes, on its page, with the field in focus.
    action("EditUndoAction")->trigger();
    QCOMPARE(byteAt(*window, knightAt("level", 3)), level);
    QCOMPARE(page(), 1);
    QCOMPARE(window->KnightIndex, 3);
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentIndex(), 3);
    QCOMPARE(fixture->control<QLineEdit>("LevelData")->text(), QString::number(level));
    QCOMPARE(window->focusWidget(), fixture->control("LevelData"));
    // With the only edit taken back the image equals the slot again, so the title's mark goes.
    QVERIFY(!window->isWindowModified());
    QCOMPARE(action("EditRedoAction")->text(), QString::fromUtf8("다시 실행(&R): ") + step);
    // The history has no earlier step, so the item is off and its text is the bare command again.
    QVERIFY(!action("EditUndoAction")->isEnabled());
    QCOMPARE(action("EditUndoAction")->text(), QString::fromUtf8("되돌리기(&U)"));

    // Redo from another record and page brings it back again.
    showPage(2);
    fixture->click("Next");
    action("EditRedoAction")->trigger();
    QCOMPARE(byteAt(*window, knightAt("level", 3)), newLevel);
    QCOMPARE(page(), 1);
    QCOMPARE(window->KnightIndex, 3);
    QCOMPARE(fixture->control<QLineEdit>("LevelData")->text(), QString::number(newLevel));
    QVERIFY(window->isWindowModified());
    // Redo moves through the history without adding to it.
    QCOMPARE(history().count(), 1);

    // Nothing of this reached the slot.
    QCOMPARE(saved(), original);
    QVERIFY(fixture->boxes.seen.isEmpty());
}

void TestUndo::undoTakesBackTheDate()
{
    TForm1* window = openSample();
    const int year = wordAt(*window, generalAt("year"));
    const int newYear = otherValue(year, 65535);
    const int month = byteAt(*window, generalAt("month"));
    // Any month other than the stored one will do: 1 if January's position 0 is stored, else 0.
    const int newMonth = month == 0 ? 1 : 0;
    fixture->type("YearData", QString::number(newYear));
    fixture->control<QComboBox>("MonthData")->setCurrentIndex(newMonth);
    fixture->click("Button2");
    // Two steps, in commit order: the month, then the year; the month named by its entry.
    QCOMPARE(history().count(), 2);
    // The list positions start at 0 and the entries at 01, so a change from position 0 to 1 reads
    // 01→02.
    QCOMPARE(history().text(0),
             QString::fromUtf8("일반 정보 월 %1→%2")
                 .arg(QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0')))
                 .arg(QStringLiteral("%1").arg(newMonth + 1, 2, 10, QLatin1Char('0'))));
    QCOMPARE(history().text(1), QString::fromUtf8("일반 정보 년 %1→%2").arg(year).arg(newYear));
    // Leaves the general page, so that undo has to bring it back.
    showPage(1);
    // The last step goes first, so the year is taken back here while the month keeps its new value
    // until the second undo.
    action("EditUndoAction")->trigger();
    QCOMPARE(page(), 0);
    QCOMPARE(wordAt(*window, generalAt("year")), year);
    QCOMPARE(fixture->control<QLineEdit>("YearData")->text(), QString::number(year));
    QCOMPARE(byteAt(*window, generalAt("month")), newMonth);
    action("EditUndoAction")->trigger();
    QCOMPARE(byteAt(*window, generalAt("month")), month);
    QCOMPARE(fixture->control<QComboBox>("MonthData")->currentIndex(), month);
    // The slot holds the saved date: the image differs from it now.
    QVERIFY(window->isWindowModified());
}

void TestUndo::historyStartsAfreshOnOpen()
{
    TForm1* window = openSample();
    // Only typed, not yet committed; closing must still notice it and ask, and the answer drops
    // it.
    fixture->type("YearData", QStringLiteral("1"));
    fixture->boxes.answer("저장 안 함(&N)");
    fixture->click("Button3");
    QCOMPARE(window->FileLoaded, std::uint8_t(0));
    QCOMPARE(history().count(), 0);
    QVERIFY(!action("EditUndoAction")->isEnabled());
    QVERIFY(!window->isWindowModified());
    fixture->open();
    // Filling the pages from the newly opened slot must not count as edits.
    QCOMPARE(history().count(), 0);
    QVERIFY(!action("EditUndoAction")->isEnabled());
    QVERIFY(!window->isWindowModified());
}

// The mark compares the image with the slot on disk, so Save moves the point of comparison and
// undo after Save brings the mark back.
void TestUndo::modifiedMarkFollowsTheSlot()
{
    TForm1* window = openSample();
    QVERIFY(!window->isWindowModified());
    const int attack = wordAt(*window, knightAt("attack"));
    showPage(1);
    // Typing alone changes nothing in the image; the commit does.
    fixture->type("AtkData", QString::number(otherValue(attack, 65535)));
    QVERIFY(!window->isWindowModified());
    // Leaving the knight commits the attack value.
    fixture->click("Button4");
    QVERIFY(window->isWindowModified());
    fixture->click("Button2");
    QVERIFY(!window->isWindowModified());
    // Undo after Save: the image differs from the slot again, and Save once more makes them one.
    action("EditUndoAction")->trigger();
    QVERIFY(window->isWindowModified());
    QCOMPARE(wordAt(*window, knightAt("attack")), attack);
    fixture->click("Button2");
    QVERIFY(!window->isWindowModified());
    // The old value has been saved over the new one, and the whole file is back to its first
    // bytes.
    QCOMPARE(saved(), original);
    // Back to the saved value: the mark goes with the difference, not with the steps.
    action("EditRedoAction")->trigger();
    // Redo moves away from what was last saved, so the mark comes on, and the undo after it
    // returns to the saved bytes.
    QVERIFY(window->isWindowModified());
    action("EditUndoAction")->trigger();
    QVERIFY(!window->isWindowModified());
    QVERIFY(fixture->boxes.seen.isEmpty());
}

void TestUndo::changedFieldsAreMarked()
{
    TForm1* window = openSample();
    const int money = wordAt(*window, cityAt("money"));
    showPage(2);
    fixture->type("CityMoneyData", QString::number(otherValue(money, 65535)));
    // Typing alone does not mark the field; the comparison is with the image, which the commit
    // changes.
    QVERIFY(!fixture->control("CityMoneyData")->property("changed").toBool());
    fixture->click("Next");
    // City 1 is unchanged; city 0 shows its changed field.
    QVERIFY(!fixture->control("CityMoneyData")->property("changed").toBool());
    // The entries are shared by all cities, so the mark has to be worked out again for each record
    // shown: off at city 1, on again at city 0.
    fixture->click("Prev");
    QVERIFY(fixture->control("CityMoneyData")->property("changed").toBool());
    // The property alone would not be visible to the player, so the background is compared with
    // that of an unchanged neighbour.
    QVERIFY(fixture->control("CityMoneyData")->palette().color(QPalette::Base)
            != fixture->control("CityFoodData")->palette().color(QPalette::Base));
    // Goes through the page's bound fields, to catch a mark that was put on more than the edited
    // one.
    for (const FieldBinding& binding : window->fieldBindings(RecordKind::City)) {
        if (binding.control->objectName() != QLatin1String("CityMoneyData"))
            QVERIFY2(!binding.control->property("changed").toBool(), qPrintable(binding.control->objectName()));
    }
    // The mark is against the slot as opened: Save keeps it, taking the change back clears it.
    fixture->click("Button2");
    // This differs from the title's mark, which Save clears: that one is measured against the
    // disk, this one against the slot as it was opened.
    QVERIFY(fixture->control("CityMoneyData")->property("changed").toBool());
    action("EditUndoAction")->trigger();
    QVERIFY(!fixture->control("CityMoneyData")->property("changed").toBool());
    QCOMPARE(fixture->control("CityMoneyData")->palette().color(QPalette::Base),
             fixture->control("CityFoodData")->palette().color(QPalette::Base));
}

void TestUndo::anEntrysOwnUndoComesFirst()
{
    TForm1* window = openSample();
    const int attack = wordAt(*window, knightAt("attack"));
    const int newAttack = otherValue(attack, 65535);
    showPage(1);
    fixture->type("AtkData", QString::number(newAttack));
    fixture->click("Button4");
    // Back at the first knight, with one step in the history; these moves must not have added
    // others.
    fixture->click("Button5");
    QCOMPARE(history().count(), 1);
    // Typed and not committed: Ctrl+Z in the entry takes back the typing, the history stays.
    fixture->type("SPdata", QStringLiteral("12"));
    press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Only checks that the typed text is gone, since one press may take back a part of what the
    // entry did.
    QVERIFY(fixture->control<QLineEdit>("SPdata")->text() != QStringLiteral("12"));
    QCOMPARE(wordAt(*window, knightAt("attack")), newAttack);
    // With nothing of its own left, the entry passes the keys to the window's history.
    while (fixture->control<QLineEdit>("SPdata")->isUndoAvailable())
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The loop has used up the entry's own undo, so this press reaches the history and takes back
    // the attack value.
    press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(wordAt(*window, knightAt("attack")), attack);
    // Undo has moved the focus to the field it changed, so the next key goes there and not to the
    // entry typed in before.
    QCOMPARE(window->focusWidget(), fixture->control("AtkData"));
    press(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(wordAt(*window, knightAt("attack")), newAttack);
    QVERIFY(fixture->boxes.seen.isEmpty());
}

// Undo commits what is typed before it takes a step back. If an entry cannot be committed, the
// step must not be taken, or the player would lose sight of the bad entry while the image changes
// elsewhere.
void TestUndo::refusedEntryStopsTheUndo()
{
    TForm1* window = openSample();
    const int attack = wordAt(*window, knightAt("attack"));
    showPage(1);
    fixture->type("AtkData", QString::number(otherValue(attack, 65535)));
    fixture->click("Button4");
    showPage(2);
    fixture->type("CityFoodData", QStringLiteral("abc"));
    // The refused text is left on a page that is not shown, so undo has to find it there.
    showPage(1);
    fixture->boxes.answer("OK");
    // The undo would have changed the attack value; instead the box about the city's entry comes
    // up.
    action("EditUndoAction")->trigger();
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QCOMPARE(fixture->boxes.seen[0].text, QStringLiteral("'abc' is not a valid integer value."));
    // Nothing taken back; the player is at the refused entry.
    QCOMPARE(wordAt(*window, knightAt("attack")), otherValue(attack, 65535));
    QCOMPARE(page(), 2);
    QCOMPARE(window->focusWidget(), fixture->control("CityFoodData"));
    // The step is still in the history and can be taken back once the entry is put right.
    QCOMPARE(history().count(), 1);
}

void TestUndo::fileCloseAsksOnlyWhenSomethingChanged_data()
{
    QTest::addColumn<QByteArray>("edit"); // "none", "committed", "typed", "changed back"
    QTest::addColumn<QString>("answer"); // empty when no question comes
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("savedTheChange");
    // The last two columns are separate because closing and saving do not go together: 저장 안 함
    // closes without writing, and 취소 does neither.
    QTest::newRow("nothing changed") << QByteArray("none") << QString() << true << false;
    QTest::newRow("changed back") << QByteArray("changed back") << QString() << true << false;
    QTest::newRow("committed, 저장") << QByteArray("committed") << "저장(&S)" << true << true;
    QTest::newRow("committed, 저장 안 함") << QByteArray("committed") << "저장 안 함(&N)" << true << false;
    QTest::newRow("committed, 취소") << QByteArray("committed") << "취소" << false << false;
    // Escape counts as 취소: the slot stays open and unsaved.
    QTest::newRow("committed, Escape") << QByteArray("committed") << BoxAnswerer::Escape << false << false;
    QTest::newRow("typed only, 저장") << QByteArray("typed") << "저장(&S)" << true << true;
    QTest::newRow("typed only, 저장 안 함") << QByteArray("typed") << "저장 안 함(&N)" << true << false;
    // Nothing is asked, as the disk already has the change; the file still differs from its first
    // bytes, hence the last true.
    QTest::newRow("saved, then nothing") << QByteArray("saved") << QString() << true << true;
}

void TestUndo::fileCloseAsksOnlyWhenSomethingChanged()
{
    QFETCH(QByteArray, edit);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, savedTheChange);
    TForm1* window = openSample();
    const int money = wordAt(*window, cityAt("money"));
    const int newMoney = otherValue(money, 65535);
    showPage(2);
    if (edit != "none")
        fixture->type("CityMoneyData", QString::number(newMoney));
    // Moving to the next city commits the money, while "typed" skips this and leaves it to
    // FileClose.
    if (edit == "committed" || edit == "changed back" || edit == "saved")
        fixture->click("Next");
    if (edit == "saved")
        fixture->click("Button2");
    // The old value is typed back but not committed. FileClose has to commit it before it
    // compares, or it would ask about a change that is gone.
    if (edit == "changed back") {
        fixture->click("Prev");
        fixture->type("CityMoneyData", QString::number(money));
    }
    if (!answer.isEmpty())
        fixture->boxes.answer(answer);
    fixture->click("Button3");

    if (answer.isEmpty()) {
        QVERIFY(fixture->boxes.seen.isEmpty());
    } else {
        QCOMPARE(fixture->boxes.seen.size(), 1);
        const SeenBox& box = fixture->boxes.seen[0];
        // A question box like Exit's, asking about closing, its buttons in Korean.
        QCOMPARE(box.title, QStringLiteral("Confirm"));
        QCOMPARE(box.text, QString::fromUtf8("닫기 전에 바뀐 내용을 저장할까요?"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QStringList buttons = box.buttons;
        // Message boxes order their buttons by the platform's custom, so the list is sorted before
        // comparing; the space in "저장 안 함" sorts before the bracket in "저장(&S)".
        buttons.sort();
        QCOMPARE(buttons, QStringList({ "저장 안 함(&N)", "저장(&S)", "취소" }));
        QCOMPARE(box.defaultButton, QStringLiteral("저장(&S)"));
    }
    QCOMPARE(window->FileLoaded, std::uint8_t(closed ? 0 : 1));
    // The open button is usable exactly when no slot is open.
    QCOMPARE(fixture->control("Button1")->isEnabled(), closed);
    QByteArray expected = original;
    // Only the two bytes of the money may differ from the first contents, low byte first; the rest
    // of the file has to be as it was.
    if (savedTheChange)
        expected.replace(cityAt("money"), 2, QByteArray(1, char(newMoney & 0xFF)) + char(newMoney >> 8));
    QCOMPARE(saved(), expected);
    if (!closed) {
        // Kept open with the edits, still marked.
        QVERIFY(window->isWindowModified());
        QCOMPARE(wordAt(*window, cityAt("money")), newMoney);
    } else {
        QVERIFY(!window->isWindowModified());
    }
}

// Two questions follow each other here, and the second is refused. FileClose must then not go on
// to close, since the edits would be lost without having been saved.
void TestUndo::fileCloseStaysOpenWhenTheSaveDoesNotHappen()
{
    TForm1* window = openSample();
    const int money = wordAt(*window, cityAt("money"));
    showPage(2);
    fixture->type("CityMoneyData", QString::number(otherValue(money, 65535)));
    fixture->click("Next");
    // The game saved the slot meanwhile; 저장 to FileClose's question, then 취소 to overwriting the game's save.
    SampleSaveOptions game;
    game.seed = 7;
    const QByteArray gameBytes = sampleSaveBytes(game);
    // The file gets other bytes and another time, by which the window can tell that it is no
    // longer the file it opened.
    QVERIFY(writeAsAnotherProgram(fixture->path("Olvek01.qvd"), gameBytes, OtherWrite::MovesItsTime));
    fixture->boxes.answer("저장(&S)");
    // The answers are used in the order they were queued: the first for closing, the second for
    // overwriting.
    fixture->boxes.answer("취소");
    fixture->click("Button3");
    QCOMPARE(fixture->boxes.seen.size(), 2);
    QCOMPARE(fixture->boxes.seen[0].text, QString::fromUtf8("닫기 전에 바뀐 내용을 저장할까요?"));
    QVERIFY(fixture->boxes.seen[1].text.contains(QString::fromUtf8("덮어쓸까요?")));
    // Nothing written, nothing closed: the edits are still there to save or drop.
    QCOMPARE(saved(), gameBytes);
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QVERIFY(window->isWindowModified());
    QCOMPARE(wordAt(*window, cityAt("money")), otherValue(money, 65535));
}

void TestUndo::saveAsksWithTheWindowShowingTheEdit()
{
    // Save commits the shown entry, then asks about the game's newer save: while it asks, the window already shows the
    // edit it committed (the title's mark, 되돌리기 for it), and after the answer it still does.
    TForm1* window = openSample();
    const int money = wordAt(*window, cityAt("money"));
    showPage(2);
    fixture->type("CityMoneyData", QString::number(otherValue(money, 65535)));
    QVERIFY(!window->isWindowModified());
    SampleSaveOptions game;
    game.seed = 7;
    QVERIFY(writeAsAnotherProgram(fixture->path("Olvek01.qvd"), sampleSaveBytes(game), OtherWrite::MovesItsTime));
    // Both start as false, so the test also fails if the box never comes up and the callback never
    // runs.
    bool modifiedWhileAsked = false;
    bool undoWhileAsked = false;
    // Set before the click, because the click does not return until the box has been answered; the
    // state in between can only be looked at from inside it.
    fixture->boxes.whileShown([&] {
        modifiedWhileAsked = window->isWindowModified();
        undoWhileAsked = action("EditUndoAction")->isEnabled();
    });
    fixture->boxes.answer("취소");
    fixture->click("Button2");
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QVERIFY(fixture->boxes.seen[0].text.contains(QString::fromUtf8("덮어쓸까요?")));
    QVERIFY(modifiedWhileAsked);
    QVERIFY(undoWhileAsked);
    QVERIFY(window->isWindowModified());
}

// Edits one knight on two fields and one city on one, with a Save between them, and expects three
// rows against the values first opened.
void TestUndo::changesListShowsEveryChangeSinceOpen()
{
    TForm1* window = openSample();
    const QString knight = fixture->control<QComboBox>("ComboBox3")->itemText(1);
    const QString city = fixture->control<QComboBox>("ComboBox2")->itemText(0);
    const int level = byteAt(*window, knightAt("level", 1));
    const int status = byteAt(*window, knightAt("status", 1));
    const int money = wordAt(*window, cityAt("money"));
    showPage(1);
    // Goes to the knight at index 1, which the list shows as number 2.
    fixture->click("Button4");
    fixture->type("LevelData", QString::number(otherValue(level, 255)));
    // Picks position 5, or 2 if 5 is already stored, so that the status is certain to change.
    fixture->control<QComboBox>("KnightStatusData")->setCurrentIndex(status == 5 ? 2 : 5);
    // Going back to the first knight commits both fields.
    fixture->click("Button5");
    // A save in between: the list is of everything since the slot was opened.
    fixture->click("Button2");
    showPage(2);
    // Not yet committed: the list commits the shown page first.
    fixture->type("CityMoneyData", QString::number(otherValue(money, 65535)));
    action("EditChangesAction")->trigger();

    // The dialog is found after trigger has returned, so it is shown without holding up the
    // window.
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("ChangesDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("ChangesTable"));
    QVERIFY(table);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, QString::fromUtf8("번호,이름,항목,이전 값,새 값").split(QLatin1Char(',')));
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    // There are 21 entries, at positions 0 to 20; a stored number beyond them is shown as the
    // number itself, and must not be used as an index.
    const auto statusText = [](int position) {
        return position < 21 ? QString::fromUtf8(FieldLists::StatusEntries[position]) : QString::number(position);
    };
    // The status comes before the level although the level was typed first: the rows do not follow
    // the order of typing.
    QCOMPARE(rows,
             QStringList({
                 QString::fromUtf8("기사 2|%1|현 상태|%2|%3")
                     .arg(knight, statusText(status), statusText(status == 5 ? 2 : 5)),
                 QString::fromUtf8("기사 2|%1|레벨|%2|%3").arg(knight).arg(level).arg(otherValue(level, 255)),
                 QString::fromUtf8("도시 1|%1|돈|%2|%3").arg(city).arg(money).arg(otherValue(money, 65535)),
             }));
    dialog->findChild<QPushButton*>(QStringLiteral("ChangesCloseButton"))->click();
    // Closing hides the dialog; it need not be gone from the window's children.
    QVERIFY(!dialog->isVisible());
    QVERIFY(fixture->boxes.seen.isEmpty());
}

void TestUndo::itemBoxesTakeNoEntry()
{
    TForm1* window = openSample();
    // A widget on a page that is not shown counts as not visible, so the knight page has to be in
    // front before isVisible is checked.
    showPage(1);
    // The boxes are named itemhave1 to itemhave7; each must be there and shown, yet disabled, not
    // editable and empty even with a slot open.
    for (int i = 1; i <= 7; ++i) {
        auto* box = window->findChild<QComboBox*>(QStringLiteral("itemhave%1").arg(i));
        QVERIFY(box);
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isEditable());
        QVERIFY(box->isVisible());
        QCOMPARE(box->currentText(), QString());
    }
}

// Provides main with an application object for the widgets; the moc include after it is needed
// because the test class is declared in this source file.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
