#include "platform/toolkit/CompletingComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The order matters, because the first entry that begins with the typed text is the one expected.
// "아르셀" stands before "아르카나", "Alvar" before "alden" and "ALTO", and "Kasel" before "Kas", so that
// typing further has to move the selection. Moving an entry changes the expected rows and change
// counts below.
const QStringList names = {
    "세르빈왕국", "하로산왕국", "무엘왕국", "카로벤왕국", "오스테반", "벨무스왕국", "아르셀", "아르카나",
    "루엔",       "보르케",     "Alvar",    "alden",      "ALTO",     "Kasel",      "Kas",
};
// Positions in the list above, from Serbin = 0 to Kas = 14. Both must be kept in the same order.
// The enum is unscoped so that a value can go straight into an int field.
enum Name { Serbin, Haro, Muel, Karoben, Osteban, Belmus, Arsel, Arkana, Ruen, Borke, Alvar, Alden, Alto, Kasel, Kas };

// Both ends are included: numbers(0, 20) gives 21 entries, each with its row number as its text.
// The list is empty when from is greater than to.
QStringList numbers(int from, int to)
{
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

// The list of a knight's status: entries 2 and 5 are words, not their numbers.
QStringList statuses()
{
    // Starting from 0 makes row and text agree until the two words are put in. After that no entry
    // reads "2" or "5", which shows whether the box matches by text or by row.
    QStringList items = numbers(0, 20);
    items[2] = "현역(IDLE)";
    items[5] = "포로(5)";
    return items;
}

// Types into the focused widget as the keyboard does. Hangul keys carry their text with no key code (QTest::keyClicks
// would drop anything outside Latin-1); '\b' is Backspace, '\x7f' Delete.
void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        // The focus is looked up again for every character, so a key lands where a keyboard would
        // send it even if an earlier one moved the focus.
        QWidget* target = QApplication::focusWidget();
        if (c == u'\b')
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (c == u'\x7f')
            QTest::keyClick(target, Qt::Key_Delete);
        else if (c.unicode() < 0x80)
            QTest::keyClicks(target, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// One event from the input method to the focused widget.
void sendInputMethod(const QString& commit, const QString& preedit)
{
    // The attribute puts a visible caret after the last composed character: start is the length of
    // the preedit and 1 means shown. With no preedit there is nothing to place a caret in.
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.size(), 1);
    // An empty preedit closes an open composition. With an empty commit as well, the event
    // abandons what was being composed and adds no text.
    QInputMethodEvent e(preedit, attributes);
    e.setCommitString(commit);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
}

// The input method committing text one character per event, as Hangul input methods do.
void commitEach(const QString& text)
{
    // "아르카" becomes three events, so the box has to complete after each syllable. A whole word in
    // one event is a different case, with its own rows in composing_data() and
    // listOnlyPrefix_data().
    for (const QChar c : text)
        sendInputMethod(QString(c), QString());
}

} // namespace

class TestCompletingComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this after every data row, including one that failed part way.
    void cleanup();

    void typing_data();
    void typing();
    void typingOverHighlightedStatus_data();
    void typingOverHighlightedStatus();
    void erasing_data();
    void erasing();
    void leavingKeepsTypedText_data();
    void leavingKeepsTypedText();
    void lineEditCompletionStaysOff_data();
    void lineEditCompletionStaysOff();
    void composing_data();
    void composing();
    void commitEndsComposition_data();
    void commitEndsComposition();
    void selectFromCodeIsSilent_data();
    void selectFromCodeIsSilent();
    void userPicks_data();
    void userPicks();
    void listOnlyPrefix_data();
    void listOnlyPrefix();
    void textCentredAtAnyScale_data();
    void textCentredAtAnyScale();

private:
    // False means that keys or input method events would not reach the box, so callers wrap the
    // call in QVERIFY and stop there.
    bool openBox(const QStringList& items, bool editable);

    // Owns everything on screen: the box, the other line edit and the layout are its children and
    // go with it. The two pointers below only refer to them.
    std::unique_ptr<QWidget> m_window;
    CompletingComboBox* m_box = nullptr;
    QLineEdit* m_other = nullptr;
};

// Shows a window holding a fresh box with no entry selected, focused so the keyboard reaches it.
bool TestCompletingComboBox::openBox(const QStringList& items, bool editable)
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    // A window without size limits (the offscreen platform warns about each limit), big enough for three rows.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_window->resize(300, 150);
    m_box = new CompletingComboBox(m_window.get());
    // As in the form, the kind of drop-down is chosen after construction.
    m_box->setEditable(editable);
    m_box->addItems(items);
    // QComboBox makes the first entry current when entries are added to an empty box. This takes
    // that back, so that rows start with no entry and the first match counts as a change.
    m_box->selectFromCode(-1);
    // A second widget that can take the focus, for the test that leaves the box.
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_box);
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    // The focus widget is set only while a window of the application is active, so the focus can
    // be given and checked only after this wait.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    m_box->setFocus();
    // The line edit of an editable box delegates focus to the box, so keys and input method events arrive there.
    if (QApplication::focusWidget() != m_box || QGuiApplication::focusObject() != m_box)
        return false;
    // What a platform input method asks before it sends anything: Hangul is typed into both kinds of box.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    // The event is handled before sendEvent() returns, and the box's answer is then read from the
    // same object.
    QApplication::sendEvent(m_box, &query);
    return query.value(Qt::ImEnabled).toBool();
}

void TestCompletingComboBox::initTestCase()
{
    // A steady caret, so that two line edits showing the same thing render alike.
    QApplication::setCursorFlashTime(0);
}

void TestCompletingComboBox::cleanup()
{
    // Deleting the window deletes the box and the line edit too, so both pointers are cleared at
    // once rather than left dangling.
    m_window.reset();
    m_box = nullptr;
    m_other = nullptr;
}

void TestCompletingComboBox::typing_data()
{
    QTest::addColumn<bool>("viaInputMethod");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    // The number of changed() signals over the whole typing, not per character. For "아르카" it is 2:
    // "아" selects "아르셀", "르" keeps it, and "카" moves on to "아르카나".
    QTest::addColumn<int>("changes");

    struct Row
    {
        const char* name;
        QString typed;
        int index;
        QString text;
        QString highlighted;
        int changes;
    };
    // A match shows the entry in its own spelling, so "ALD" gives "alden" with "en" highlighted.
    // Text that matches nothing counts a change for each character, though the index stays -1:
    // "zq" gives 2. A match counts only from the beginning of the whole text, so "x세" finds
    // nothing.
    const Row rows[] = {
        { "first syllable", "세", Serbin, "세르빈왕국", "르빈왕국", 1 },
        { "next syllable of the selected entry", "세르", Serbin, "세르빈왕국", "빈왕국", 1 },
        { "later entry with the same beginning", "아르카", Arkana, "아르카나", "나", 2 },
        { "whole entry", "루엔", Ruen, "루엔", "", 1 },
        { "first of several entries", "a", Alvar, "Alvar", "lvar", 1 },
        { "lower case, mixed-case entry", "ald", Alden, "alden", "en", 2 },
        { "upper case, lower-case entry", "ALD", Alden, "alden", "en", 2 },
        { "lower case, upper-case entry", "alto", Alto, "ALTO", "", 2 },
        { "no entry begins with it", "zq", -1, "zq", "", 2 },
        { "no entry begins with the Hangul", "가나", -1, "가나", "", 2 },
        { "an entry, then none", "세x", -1, "세x", "", 2 },
        { "unmatched text before an entry's beginning", "x세", -1, "x세", "", 2 },
    };
    // Each of the 12 rows runs twice, as keys and as commits, with the same expected results: 24
    // runs.
    for (const bool viaInputMethod : { false, true }) {
        for (const Row& row : rows) {
            QTest::addRow("%s (%s)", row.name, viaInputMethod ? "input method" : "keys")
                << viaInputMethod << row.typed << row.index << row.text << row.highlighted << row.changes;
        }
    }
}

void TestCompletingComboBox::typing()
{
    QFETCH(bool, viaInputMethod);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, changes);
    QVERIFY(openBox(names, true));
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    if (viaInputMethod)
        commitEach(typed);
    else
        typeKeys(typed);

    QCOMPARE(m_box->currentIndex(), index);
    QCOMPARE(m_box->currentText(), text);
    QCOMPARE(m_box->lineEdit()->selectedText(), highlighted);
    // The caret stands at the end of the whole text, past the highlighted part. After "세" it is at
    // 5, not at 1, and the next character replaces the highlight.
    QCOMPARE(m_box->lineEdit()->cursorPosition(), text.size());
    QCOMPARE(changed.count(), changes);
    QVERIFY(m_box->touchedByUser());
    // Unmatched text must not be added to the list as a new entry.
    QCOMPARE(m_box->count(), names.size());
}

void TestCompletingComboBox::typingOverHighlightedStatus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("changes");

    struct Row
    {
        const char* name;
        QString typed;
        int index;
        QString text;
        QString highlighted;
        int changes;
    };
    // "2" begins only "20": the entry at position 2 is a word.
    const Row rows[] = {
        { "2", "2", 20, "20", "0", 1 },
        { "5 begins no entry", "5", -1, "5", "", 1 },
        { "1", "1", 1, "1", "", 1 },
        { "first letter of another word", "포", 5, "포로(5)", "로(5)", 1 },
        { "first letter of the selected entry", "현", 2, "현역(IDLE)", "역(IDLE)", 0 },
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.typed << row.index << row.text << row.highlighted << row.changes;
}

void TestCompletingComboBox::typingOverHighlightedStatus()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, changes);
    QVERIFY(openBox(statuses(), true));
    // The box now shows "현역(IDLE)". Highlighting all of it makes the first key replace the text
    // instead of adding to it.
    m_box->selectFromCode(2);
    // As after tabbing into the box.
    m_box->lineEdit()->selectAll();
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    typeKeys(typed);

    QCOMPARE(m_box->currentIndex(), index);
    QCOMPARE(m_box->currentText(), text);
    QCOMPARE(m_box->lineEdit()->selectedText(), highlighted);
    QCOMPARE(changed.count(), changes);
    // Typing "현" finds the entry that was already selected, so there is no signal and the box does
    // not count as touched, even though keys were pressed.
    QCOMPARE(m_box->touchedByUser(), changes > 0);
}

void TestCompletingComboBox::erasing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("home");
    QTest::addColumn<QString>("erase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("thenTyped");
    QTest::addColumn<int>("thenIndex");
    QTest::addColumn<QString>("thenText");

    struct Row
    {
        const char* name;
        QString typed;
        // Moves the caret to the start with the Home key before erasing.
        bool home;
        QString erase;
        QString text;
        QString thenTyped;
        int thenIndex;
        QString thenText;
    };
    // In the first row "아" shows "아르셀" with "르셀" highlighted. Backspace removes only that part and
    // leaves "아" with no entry, and "르" then completes to "아르셀" again. With two Backspaces, "아르카나"
    // loses "나" and then "카", which leaves "아르".
    const Row rows[] = {
        { "Backspace takes the highlighted part", "아", false, "\b", "아", "르", Arsel, "아르셀" },
        { "Backspace takes the character before the caret", "루엔", false, "\b", "루", "엔", Ruen, "루엔" },
        { "Backspace in unmatched text", "zq", false, "\b", "z", "q", -1, "zq" },
        { "Backspace twice", "아르카", false, "\b\b", "아르", "셀", Arsel, "아르셀" },
        // Nothing before the caret to take, but the entry is let go all the same; what is typed next is still
        // compared as if added to the end of the text, and goes in at the caret.
        { "Backspace at the start of an entry", "루엔", true, "\b", "루엔", "x", -1, "x루엔" },
        { "Delete takes the highlighted part", "세르", false, "\x7f", "세르", "빈", Serbin, "세르빈왕국" },
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.typed << row.home << row.erase << row.text << row.thenTyped << row.thenIndex
                                << row.thenText;
    }
}

void TestCompletingComboBox::erasing()
{
    QFETCH(QString, typed);
    QFETCH(bool, home);
    QFETCH(QString, erase);
    QFETCH(QString, text);
    QFETCH(QString, thenTyped);
    QFETCH(int, thenIndex);
    QFETCH(QString, thenText);
    QVERIFY(openBox(names, true));
    typeKeys(typed);
    if (home)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    typeKeys(erase);

    // Erasing lets go of the entry and does not complete again, or the highlighted part would come
    // straight back and could not be deleted.
    QCOMPARE(m_box->currentIndex(), -1);
    QCOMPARE(m_box->currentText(), text);
    QCOMPARE(m_box->lineEdit()->cursorPosition(), home ? 0 : text.size());
    // One signal for each erasing key. This includes Backspace at the start, where the text stays
    // the same and only the entry is let go.
    QCOMPARE(changed.count(), erase.size());
    QVERIFY(m_box->touchedByUser());

    // Typing on completes again from what is left.
    typeKeys(thenTyped);
    QCOMPARE(m_box->currentIndex(), thenIndex);
    QCOMPARE(m_box->currentText(), thenText);
}

void TestCompletingComboBox::leavingKeepsTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leave");
    // Tab only marks the third way: the test moves the focus itself and does not press the key.
    const QList<std::pair<const char*, int>> ways
        = { { "Return", Qt::Key_Return }, { "Enter", Qt::Key_Enter }, { "focus out", Qt::Key_Tab } };
    const QString entryText = "Kas";
    const QString unmatched = "zq";
    for (const auto& [way, key] : ways) {
        // What is left after Backspace spells entry "Kas" exactly, though no entry is selected.
        QTest::addRow("text of an entry, %s", way) << QString("kas\b") << entryText << key;
        QTest::addRow("unmatched text, %s", way) << unmatched << unmatched << key;
    }
}

void TestCompletingComboBox::leavingKeepsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, leave);
    QVERIFY(openBox(names, true));
    typeKeys(typed);
    // Checks the starting point first: "kas" shows "Kasel", and Backspace takes "el", leaving
    // "Kas" in the entry's spelling.
    QCOMPARE(m_box->currentText(), text);
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    if (leave == Qt::Key_Tab)
        m_other->setFocus(Qt::TabFocusReason);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(leave));

    // On Return, a plain editable QComboBox selects an entry with the same text or adds the text
    // to the list. Neither may happen here, so the index stays -1 and the count below stays the
    // same.
    QCOMPARE(m_box->currentIndex(), -1);
    QCOMPARE(m_box->currentText(), text);
    QCOMPARE(m_box->count(), names.size());
    QCOMPARE(changed.count(), 0);
}

void TestCompletingComboBox::lineEditCompletionStaysOff_data()
{
    QTest::addColumn<int>("key");
    // QComboBox hands these to its line edit, whose own completer would cycle through the entries.
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down);
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up);
}

void TestCompletingComboBox::lineEditCompletionStaysOff()
{
    QFETCH(int, key);
    QVERIFY(openBox(names, true));
    // Leaves "아" with no entry selected. Two entries begin with it, so a completer that was still
    // on would have something to put in.
    typeKeys("아\b");
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);

    QCOMPARE(m_box->currentIndex(), -1);
    QCOMPARE(m_box->currentText(), "아");
    QCOMPARE(changed.count(), 0);
}

void TestCompletingComboBox::composing_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("changes");

    struct Row
    {
        const char* name;
        int start; // an entry selected from code and highlighted whole, as after tabbing in
        QString typed;
        QStringList events; // each "commit|preedit"
        int index;
        QString text;
        QString highlighted;
        int changes;
    };
    // A composition laid over a highlight is not reported while it is open. After "아", the events
    // "|ㄹ", "|르", "르|" end on "아르셀" again, so the count stays at 1. If the composition is
    // abandoned, the highlighted part is gone for good, the entry is let go, and that makes 2.
    const Row rows[] = {
        { "composed, committed", -1, "", { "|ㅅ", "|세", "|셀", "세|르", "르|" }, Serbin, "세르빈왕국", "빈왕국", 1 },
        { "only composed", -1, "", { "|ㅅ", "|세" }, -1, "", "", 0 },
        { "composed over the highlighted entry", Ruen, "", { "|ㅎ", "|하", "하|" }, Haro, "하로산왕국", "로산왕국", 1 },
        { "next syllable of the selected entry", -1, "아", { "|ㄹ", "|르", "르|" }, Arsel, "아르셀", "셀", 1 },
        { "composition abandoned over the highlighted part", -1, "아", { "|ㄹ", "|" }, -1, "아", "", 2 },
        { "committed syllable begins no entry", -1, "", { "|ㄱ", "|가", "가|" }, -1, "가", "", 1 },
        { "several characters in one commit", -1, "", { "아르카|" }, Arkana, "아르카나", "나", 2 },
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.start << row.typed << row.events << row.index << row.text << row.highlighted
                                << row.changes;
    }
}

void TestCompletingComboBox::composing()
{
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QStringList, events);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, changes);
    QVERIFY(openBox(names, true));
    // With -1 the box stays as openBox() left it, empty and with no entry.
    if (start >= 0) {
        m_box->selectFromCode(start);
        m_box->lineEdit()->selectAll();
    }
    // Made before the typing, so the changes column includes what the typed text causes as well as
    // the events.
    QSignalSpy changed(m_box, &CompletingComboBox::changed);
    typeKeys(typed);

    // The part before the first '|' is committed and the rest is the preedit: "세|르" commits "세"
    // and goes on composing "르", while "르|" commits and leaves nothing open.
    for (const QString& event : events)
        sendInputMethod(event.section('|', 0, 0), event.section('|', 1));

    QCOMPARE(m_box->currentIndex(), index);
    QCOMPARE(m_box->currentText(), text);
    QCOMPARE(m_box->lineEdit()->selectedText(), highlighted);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(m_box->touchedByUser(), changes > 0);
}

void TestCompletingComboBox::commitEndsComposition_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("sameAs");
    // Each event is "commit|preedit". The box must look like one given just the commits, then the composition still
    // open: no earlier composition may linger on screen.
    QTest::newRow("committed syllable begins no entry") << QStringList { "|ㄱ", "|가", "가|" } << QStringList { "가|" };
    QTest::newRow("committed syllables complete an entry")
        << QStringList { "|ㅅ", "|세", "세|르", "르|" } << QStringList { "세|", "르|" };
    QTest::newRow("commit with the next composition")
        << QStringList { "|ㄱ", "|가", "가|ㄴ" } << QStringList { "가|", "|ㄴ" };
}

void TestCompletingComboBox::commitEndsComposition()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, sameAs);
    QVERIFY(openBox(names, true));
    // A second box in the same window, with the same entries, serves as the model for how the
    // first should look.
    auto* reference = new CompletingComboBox(m_window.get());
    reference->setEditable(true);
    reference->addItems(names);
    reference->selectFromCode(-1);
    m_window->layout()->addWidget(reference);
    reference->show();
    // Lays the window out now instead of when events are next handled. The images can only be
    // equal if both line edits already have the same size.
    m_window->layout()->activate();
    QCOMPARE(reference->lineEdit()->size(), m_box->lineEdit()->size());

    for (const QString& event : events)
        sendInputMethod(event.section('|', 0, 0), event.section('|', 1));
    // Taken while the first box still has the focus. The reference is grabbed with the focus too,
    // so caret and highlight are drawn the same way in both.
    const QImage shown = m_box->lineEdit()->grab().toImage();
    reference->setFocus();
    for (const QString& event : sameAs)
        sendInputMethod(event.section('|', 0, 0), event.section('|', 1));
    const QImage expected = reference->lineEdit()->grab().toImage();

    QCOMPARE(m_box->currentText(), reference->currentText());
    // currentText() leaves out text still being composed, so only the picture can show a leftover
    // composition.
    QCOMPARE(shown, expected);
}

void TestCompletingComboBox::selectFromCodeIsSilent_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("editable") << true;
    QTest::newRow("list-only") << false;
}

void TestCompletingComboBox::selectFromCodeIsSilent()
{
    QFETCH(bool, editable);
    QVERIFY(openBox(names, editable));
    QVERIFY(!m_box->touchedByUser());
    // Makes the box touched, so that the call below has something to reset.
    typeKeys("보");
    QCOMPARE(m_box->currentIndex(), int(Borke));
    QVERIFY(m_box->touchedByUser());
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    m_box->selectFromCode(Karoben);
    QCOMPARE(m_box->currentIndex(), int(Karoben));
    QCOMPARE(m_box->currentText(), "카로벤왕국");
    QVERIFY(!m_box->touchedByUser());

    // Setting the index directly is also a change from code, so the count of 0 below covers this
    // call as well as both selectFromCode() calls.
    m_box->setCurrentIndex(Osteban);
    m_box->selectFromCode(-1);
    QCOMPARE(m_box->currentIndex(), -1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_box->touchedByUser());
}

void TestCompletingComboBox::userPicks_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("how");
    for (const bool editable : { true, false }) {
        for (const char* how : { "popup keys", "popup click", "arrow key", "wheel" })
            QTest::addRow("%s, %s", how, editable ? "editable" : "list-only") << editable << QString(how);
    }
}

void TestCompletingComboBox::userPicks()
{
    QFETCH(bool, editable);
    QFETCH(QString, how);
    QVERIFY(openBox(names, editable));
    // Every way of picking moves one entry down, from row 2 to row 3, so all eight rows share the
    // same expected result.
    m_box->selectFromCode(Muel);
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    if (how == "popup keys") {
        m_box->showPopup();
        QTRY_VERIFY(m_box->view()->isVisible());
        // No widget given: QTest sends the keys to the open popup, as the keyboard would.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
        // Down only moves the highlight in the open list, and Return takes it. Together they must
        // give a single changed().
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    } else if (how == "popup click") {
        m_box->showPopup();
        QAbstractItemView* view = m_box->view();
        QTRY_VERIFY(view->isVisible());
        // visualRect() is in the coordinates of the viewport, so the click goes to the viewport
        // and not to the view.
        const QRect item = view->visualRect(view->model()->index(Karoben, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    } else if (how == "arrow key") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else {
        const QPointF centre = QRectF(m_box->rect()).center();
        // An angle of -120 is one notch of a usual wheel turned towards the user, which moves to
        // the next entry.
        QWheelEvent wheel(centre, m_box->mapToGlobal(centre), {}, { 0, -120 }, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_box, &wheel);
    }

    QTRY_VERIFY(!m_box->view()->isVisible());
    QCOMPARE(m_box->currentIndex(), int(Karoben));
    QCOMPARE(m_box->currentText(), "카로벤왕국");
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_box->touchedByUser());
}

void TestCompletingComboBox::listOnlyPrefix_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("viaInputMethod");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("changes");
    // '|' is a pause long enough to start a new prefix.
    const QStringList months = { "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12" };
    // Row 10 is "11", which also begins with "1", yet "10" at row 9 is expected because the search
    // starts at the top.
    QTest::newRow("searched from the first entry, not the current") << months << 10 << false << "1" << 9 << 1;
    QTest::newRow("searched from the first entry, not the next") << months << 11 << false << "1" << 9 << 1;
    // "1" goes from "12" to "10", and "12" comes back, so the row ends where it began after 2
    // changes.
    QTest::newRow("characters without a pause extend the prefix") << months << 11 << false << "12" << 11 << 2;
    QTest::newRow("the same characters without a pause") << months << 11 << false << "10" << 9 << 1;
    QTest::newRow("a pause starts a new prefix") << months << 11 << false << "1|0" << 0 << 2;
    QTest::newRow("a new prefix beginning no entry") << months << 11 << false << "1|2" << 9 << 1;
    QTest::newRow("begins no entry: the selection stays") << months << 11 << false << "x" << 11 << 0;
    // "1" selects "10". No entry begins with "13", so the selection stays at row 9 and the second
    // key adds no change.
    QTest::newRow("prefix grown past every entry") << months << 0 << false << "13" << 9 << 1;
    QTest::newRow("the selected entry again") << months << 9 << false << "1" << 9 << 0;
    QTest::newRow("case blind") << names << -1 << false << "k" << int(Kasel) << 1;
    QTest::newRow("case blind prefix") << names << -1 << false << "ALD" << int(Alden) << 2;
    // "é" finds "élan" and "éC" finds "ÉCLAIR", 2 changes. "éCω" begins no entry and leaves row 1
    // selected.
    QTest::newRow("case blind beyond ASCII")
        << QStringList { "élan", "ÉCLAIR", "Ωmega" } << -1 << false << "éCω" << 1 << 2;
    QTest::newRow("Hangul key") << names << -1 << false << "보" << int(Borke) << 1;
    QTest::newRow("Hangul committed") << names << -1 << true << "하" << int(Haro) << 1;
    // The three characters of one commit count as if typed one by one: "아르셀" first, then "아르카나",
    // hence 2 changes.
    QTest::newRow("Hangul committed at once") << names << -1 << true << "아르카" << int(Arkana) << 2;
    QTest::newRow("Hangul committed after a pause") << names << -1 << true << "아|무" << int(Muel) << 2;
}

void TestCompletingComboBox::listOnlyPrefix()
{
    QFETCH(QStringList, items);
    QFETCH(int, start);
    QFETCH(bool, viaInputMethod);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(int, changes);
    QVERIFY(openBox(items, false));
    m_box->selectFromCode(start);
    QSignalSpy changed(m_box, &CompletingComboBox::changed);

    const QStringList bursts = typed.split('|');
    for (qsizetype i = 0; i < bursts.size(); ++i) {
        // The wait comes only between bursts. It has to be longer than the time for which the box
        // keeps a prefix, or "1|0" would be read as "10" and stay at row 9.
        if (i > 0)
            QTest::qWait(600);
        // A burst goes out as one commit here, not one event per character.
        if (viaInputMethod)
            sendInputMethod(bursts.at(i), QString());
        else
            typeKeys(bursts.at(i));
    }

    QCOMPARE(m_box->currentIndex(), index);
    QCOMPARE(changed.count(), changes);
    // A key that finds nothing, or finds the selected entry again, leaves the box untouched.
    QCOMPARE(m_box->touchedByUser(), changes > 0);
}

void TestCompletingComboBox::textCentredAtAnyScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("text");
    for (const qreal scale : { 1.0, 1.25, 1.5 }) {
        const int percent = qRound(scale * 100);
        QTest::addRow("a status in Hangul at %d%%", percent) << scale << statuses()[2];
        QTest::addRow("a city at %d%%", percent) << scale << names[Serbin];
        QTest::addRow("a number at %d%%", percent) << scale << QStringLiteral("20");
    }
}

// An editable drop-down of the window's height, in the Windows window's fonts (Tahoma, with Hangul from a Korean font
// whose ascent is taller), drawn at a display's scale: its text's ink lands in the middle of the box (Hangul, which
// reaches from the top of the line to below its baseline), or where a line edit's lands in its own (digits, which
// stand on the baseline, above the font's descent).
void TestCompletingComboBox::textCentredAtAnyScale()
{
    QFETCH(qreal, scale);
    QFETCH(QString, text);
    // Wine's own Tahoma, where Wine is installed; the one the Windows tests' prefix holds.
    static const bool tahoma = [] {
        for (const char* path : { "/usr/share/wine/fonts/tahoma.ttf", "C:/windows/Fonts/tahoma.ttf" }) {
            if (QFile::exists(QLatin1String(path)) && QFontDatabase::addApplicationFont(QLatin1String(path)) >= 0)
                return true;
        }
        return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    }();
    if (!tahoma || !QFontDatabase::families().contains(QStringLiteral("NanumGothic")))
        QSKIP("Tahoma or NanumGothic is not installed");
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("NanumGothic") });
    font.setPixelSize(11);

    QWidget window;
    auto* box = new CompletingComboBox(&window);
    box->setEditable(true);
    box->setFont(font);
    box->setGeometry(0, 0, 105, 21);
    box->setEditText(text);
    auto* edit = new QLineEdit(&window);
    edit->setFont(font);
    edit->setGeometry(0, 30, 105, 21);
    edit->setText(text);
    window.resize(120, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The middle of the rows of dark ink, in device pixels from the middle of the widget; the text's own columns only.
    const auto inkOffset = [scale](QWidget* widget) {
        const int width = int(std::floor(widget->width() * scale));
        const int height = int(std::floor(widget->height() * scale));
        QImage drawn(width, height, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(scale);
        drawn.fill(Qt::white);
        widget->render(&drawn);
        int top = -1;
        int bottom = -1;
        for (int y = 2; y < height - 2; ++y) {
            for (int x = 4; x < width * 2 / 3; ++x) {
                if (qGray(drawn.pixel(x, y)) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return top < 0 ? qreal(height) : (top + bottom + 1) / 2.0 - height / 2.0;
    };
    const qreal inBox = inkOffset(box);
    const qreal inEdit = inkOffset(edit);
    const bool digits = text.front().isDigit();
    QVERIFY2(std::abs(inBox) <= (digits ? 2.5 * scale : 0.5),
             qPrintable(QStringLiteral("%1 device pixels from the middle").arg(inBox)));
    if (digits)
        QVERIFY2(std::abs(inBox - inEdit) <= 1.0,
                 qPrintable(QStringLiteral("%1 against %2 in a line edit").arg(inBox).arg(inEdit)));
}

QTEST_MAIN(TestCompletingComboBox)
#include "tst_completingcombobox.moc"
