// Entries that are not integers, in every edit of every page: each command that commits them stops with the error
// box, stays where it was, leaves the slot on disk as it was, and puts the focus on the entry.

#include "WindowFixture.h"
#include "save/SaveFormat.h"

#include <QTabWidget>

#include <algorithm>
#include <iterator>

namespace {

struct Edit
{
    QByteArray name;
    int page; // tab index
};

// Every numeric edit of the window, page by page in commit order: the edit of each number field.
QList<Edit> numericEdits(const TForm1& window)
{
    QList<Edit> edits;
    const std::pair<RecordKind, int> pages[]
        = { { RecordKind::General, 0 }, { RecordKind::Knight, 1 }, { RecordKind::City, 2 } };
    for (const auto& [record, page] : pages) {
        for (const FieldBinding& binding : window.fieldBindings(record)) {
            if (binding.field->kind != ValueKind::ListPosition)
                edits.push_back({ binding.control->objectName().toLatin1(), page });
        }
    }
    return edits;
}

// What commits a page besides Save: Exit with Yes for the general page, the moves for the record pages.
enum class Command { Save, ExitWithYes, Next, Prev, Pick };

QList<Command> commandsFor(int page, int turn)
{
    if (page == 0)
        return { Command::Save, Command::ExitWithYes };
    // The moves take turns, so that each page meets each of them with every text.
    const Command moves[] = { Command::Next, Command::Prev, Command::Pick };
    return { Command::Save, moves[turn % 3] };
}

const char* commandName(Command command)
{
    switch (command) {
    case Command::Save:
        return "Save";
    case Command::ExitWithYes:
        return "Exit, Yes";
    case Command::Next:
        return "Next";
    case Command::Prev:
        return "Prev";
    case Command::Pick:
        return "pick in the selector";
    }
    return "";
}

} // namespace

class TestBadEntries : public QObject
{
    Q_OBJECT

private slots:
    void everyEditRefusesBadText_data();
    void everyEditRefusesBadText();
    void cleanupTestCase();

private:
    int refusals = 0;
};

void TestBadEntries::everyEditRefusesBadText_data()
{
    QTest::addColumn<QString>("text");
    // "$000000001" has nine hexadecimal digits, one more than a 32-bit pattern holds; "<b>7</b>" and "1&lt;2" would
    // show as a bold 7 and "1<2" if the box took them for markup.
    for (const char* text : { "", " ", "12 ", "1.5", "abc", "2147483648", "$", "0x", "$100000000", "$000000001", "--1",
                              "<b>7</b>", "1&lt;2" })
        QTest::addRow("'%s'", text) << QString::fromLatin1(text);
}

void TestBadEntries::everyEditRefusesBadText()
{
    QFETCH(QString, text);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    TForm1* window = fixture.start();
    fixture.open();
    auto* pages = fixture.control<QTabWidget>("PageControl1");
    // From the second record on, so that Prev has somewhere to go.
    fixture.click("Button4");
    fixture.click("Next");
    QSignalSpy ended(window, &TForm1::programEnded);
    const QString expected = QStringLiteral("'%1' is not a valid integer value.").arg(text);

    const QList<Edit> edits = numericEdits(*window);
    // Every field of the format table that is typed as a number, rather than chosen from a list.
    const auto typed = std::count_if(std::begin(Fields), std::end(Fields),
                                     [](const RecordField& field) { return field.kind != ValueKind::ListPosition; });
    QCOMPARE(edits.size(), qsizetype(typed));
    int turn = 0;
    for (const Edit& edit : edits) {
        pages->setCurrentIndex(edit.page);
        auto* line = fixture.control<QLineEdit>(edit.name.constData());
        const QString shown = line->text();
        for (const Command command : commandsFor(edit.page, turn++)) {
            const QByteArray where = edit.name + ", " + commandName(command);
            fixture.type(edit.name.constData(), text);
            const qsizetype boxesBefore = fixture.boxes.seen.size();
            switch (command) {
            case Command::Save:
                fixture.boxes.answer("OK");
                fixture.click("Button2");
                break;
            case Command::ExitWithYes:
                fixture.boxes.answer("&Yes");
                fixture.boxes.answer("OK");
                fixture.click("Button6");
                break;
            case Command::Next:
                fixture.boxes.answer("OK");
                fixture.click(edit.page == 1 ? "Button4" : "Next");
                break;
            case Command::Prev:
                fixture.boxes.answer("OK");
                fixture.click(edit.page == 1 ? "Button5" : "Prev");
                break;
            case Command::Pick: {
                auto* selector = fixture.control<QComboBox>(edit.page == 1 ? "ComboBox3" : "ComboBox2");
                fixture.boxes.answer("OK");
                selector->setCurrentIndex(5);
                emit selector->activated(5);
                break;
            }
            }
            const qsizetype boxesShown = command == Command::ExitWithYes ? 2 : 1;
            QVERIFY2(fixture.boxes.seen.size() == boxesBefore + boxesShown, where.constData());
            const SeenBox& box = fixture.boxes.seen.last();
            QVERIFY2(box.text == expected, qPrintable(where + ": " + box.text.toUtf8()));
            QVERIFY2(box.plainText, where.constData());
            QVERIFY2(box.icon == QMessageBox::Critical, where.constData());
            QVERIFY2(box.title == QLatin1String("Quorvald Editor"), where.constData());
            QVERIFY2(box.buttons == QStringList({ "OK" }), where.constData());
            // The command stopped where it was: same records, the entry still there, nothing on disk.
            QVERIFY2(window->KnightIndex == 1 && window->CityIndex == 1, where.constData());
            QVERIFY2(line->text() == text, where.constData());
            QVERIFY2(window->FileLoaded == 1 && ended.isEmpty(), where.constData());
            QVERIFY2(readBytes(fixture.path("Olvek01.qvd")) == original, where.constData());
            // The player is taken to the entry, selected whole, to retype it.
            QVERIFY2(pages->currentIndex() == edit.page, where.constData());
            QVERIFY2(window->focusWidget() == line && line->selectedText() == text, where.constData());
            ++refusals;
        }
        fixture.type(edit.name.constData(), shown);
    }

    // Only shown values were stored along the way: a save now writes the file as it was, with nothing to say.
    const qsizetype boxesBefore = fixture.boxes.seen.size();
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), boxesBefore);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), original);
}

void TestBadEntries::cleanupTestCase()
{
    qInfo("bad entries: %d commands refused", refusals);
}

QTEST_MAIN(TestBadEntries)
#include "tst_badentries.moc"
