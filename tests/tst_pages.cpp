/*
 * Drives the editor window through its own controls and checks the result in three places: what
 * the page shows, the window's SaveData in memory and the slot's bytes on disk. A typical test
 * opens a sample slot, types into a page and clicks a command; moving to another record commits
 * the page to memory, and Save also writes it to disk. The expected file is the original with only
 * the edited bytes replaced, so a stray change anywhere else fails as well. Tests that need
 * unusual bytes write their own slot before the window starts, and those about labels and layout
 * open none.
 */
#include "WindowFixture.h"

#include "platform/CodePage949.h"
#include "platform/CompletingComboBox.h"
#include "save/FieldTable.h"

#include <QAccessible>
#include <QTabWidget>

namespace {

// Where a field lies in the file: in the general block, in a knight's record (the first by default), in city 0's.
int generalAt(const char* key)
{
    return fileOffset(generalField(key));
}

int knightAt(const char* key, int knight = 0)
{
    // The record number selects the copy of the field: knightAt("attack", 5) is the attack of
    // knight 5, with knights counted from 0.
    return fileOffset(knightField(key), knight);
}

int cityAt(const char* key)
{
    return fileOffset(cityField(key));
}

// Which page a control lives on, so a test can bring it to the front before typing into it.
int pageOf(const char* control)
{
    const QString name = QLatin1String(control);
    if (name == QLatin1String("YearData") || name == QLatin1String("MonthData"))
        return 0;
    // CityData begins like the city page's controls but holds a knight's location, so it is
    // excepted by name: CityWite gives 2, CityData and AtkData give 1.
    return name.startsWith(QLatin1String("City")) && name != QLatin1String("CityData") ? 2 : 1;
}

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roadOfOneEdit();
    void storesEntries_data();
    void storesEntries();
    void valuesRoundTripThroughReopen_data();
    void valuesRoundTripThroughReopen();
    void showsStoredValues();
    void monthShowsItsEntryOrNothing_data();
    void monthShowsItsEntryOrNothing();
    void refusedEntryStopsTheCommand_data();
    void refusedEntryStopsTheCommand();
    void fieldsBeforeARefusedEntryStayStored();
    void refusedEntryKeepsTheOldRecordAfterAPick();
    void typingANameMovesThere_data();
    void typingANameMovesThere();
    void textThatBeginsNoNameKeepsTheRecord();
    void statusListCompletesTypedText();
    void movesStopAtTheEnds();
    void untouchedOutOfListBytesSaveIdentical();
    void pickingAnEntryReplacesOutOfListByte();
    void everyFieldIsBoundOnceBesideItsLabel();
    void labelsNameTheirControls_data();
    void labelsNameTheirControls();
    void pagesLookAsLaidOut();

private:
    void openSample(const SampleSaveOptions& options = {});
    void showPage(int page) { fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    // The control's page must be in front first; the fixture's own type() is called without that
    // step only where a test sees to it itself.
    void type(const char* control, const QString& text)
    {
        showPage(pageOf(control));
        fixture->type(control, text);
    }
    // Types into a drop-down through the focus path a real keyboard takes.
    void typeIntoBox(const char* control, const QString& text, bool selectAll = true)
    {
        showPage(pageOf(control));
        auto* box = fixture->control<QComboBox>(control);
        box->setFocus();
        // A failed check here leaves only this helper, not the test that called it; it does keep
        // the next lines from using a null widget.
        QVERIFY(QApplication::focusWidget());
        // Selecting the old text makes the typed characters replace it instead of joining it. A
        // drop-down that cannot be edited has no line edit to select in.
        if (selectAll && box->lineEdit())
            box->lineEdit()->selectAll();
        typeCharacters(QApplication::focusWidget(), text);
    }
    // Reads the file anew on every call, so it shows what Save has written, while the window's
    // SaveData already holds commits that have not been saved.
    QByteArray saved() const { return readBytes(fixture->path("Olvek01.qvd")); }

    std::unique_ptr<WindowFixture> fixture;
    // The slot's bytes before any edit. Filled by openSample, or by the test itself where it
    // writes its own slot; empty until then.
    QByteArray original;
};

void TestPages::init()
{
    // Runs before every test function and every data row, so no row sees the records, boxes or
    // files of the one before.
    fixture = std::make_unique<WindowFixture>();
}

void TestPages::cleanup()
{
    fixture.reset();
}

// The slot has to exist before the window opens it. No answer is queued and no box may appear, so
// the boxes a test counts later are its own.
void TestPages::openSample(const SampleSaveOptions& options)
{
    fixture->writeSlot("Olvek01.qvd", options);
    original = saved();
    fixture->start();
    fixture->open();
    QVERIFY(fixture->boxes.seen.isEmpty());
}

// Follows one edit the whole way: Next commits it to memory, Save writes it. By then the window
// shows knight 1, yet the change must land in knight 0, where it was typed.
void TestPages::roadOfOneEdit()
{
    openSample();
    type("AtkData", "200");
    fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 1);
    fixture->click("Button2");
    QByteArray expected = original;
    // 200 is C8 00, low byte first. The length is spelled out because the array would otherwise
    // end at the zero and the file would lose a byte.
    expected.replace(knightAt("attack"), 2, QByteArray("\xC8\x00", 2));
    QCOMPARE(saved(), expected);
}

// Each row gives an entry and the exact bytes it leaves at its field, low byte first; the number
// of bytes is the width checked.
void TestPages::storesEntries_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("year") << QByteArray("YearData") << "2001" << generalAt("year") << QByteArray("\xD1\x07");
    // A one-byte field keeps the low eight bits: 300 is 0x12C, so 0x2C, or 44, remains. Too large
    // a number is stored cut down, not refused.
    QTest::newRow("level 300 wraps to 44")
        << QByteArray("LevelData") << "300" << knightAt("level") << QByteArray("\x2C");
    // Without the length the array would be empty, and the row would then expect an unchanged file
    // instead of a zero byte.
    QTest::newRow("experience 256 wraps to 0")
        << QByteArray("ExpData") << "256" << knightAt("experience") << QByteArray("\x00", 1);
    QTest::newRow("action points 1000") << QByteArray("SPdata") << "1000" << knightAt("action_points")
                                        << QByteArray("\xE8\x03");
    QTest::newRow("occupation") << QByteArray("occupyData") << "7" << knightAt("occupation") << QByteArray("\x07");
    QTest::newRow("max magic, last statistic")
        << QByteArray("MaxmpData") << "513" << knightAt("max_magic_points") << QByteArray("\x01\x02");
    // The largest value two bytes hold; one more, in the next row, is 0x10000 and leaves 00 00.
    QTest::newRow("money 65535") << QByteArray("CityMoneyData") << "65535" << cityAt("money") << QByteArray("\xFF\xFF");
    QTest::newRow("wights 65536 wraps") << QByteArray("CityWite") << "65536" << cityAt("wights")
                                        << QByteArray("\x00\x00", 2);
    // $C8 is 200. Both this prefix and 0x are accepted, so 0x1F4 in the next row is 500.
    QTest::newRow("hexadecimal with $") << QByteArray("AtkData") << "$C8" << knightAt("attack")
                                        << QByteArray("\xC8\x00", 2);
    QTest::newRow("hexadecimal with 0x") << QByteArray("CityDefData") << "0x1F4" << cityAt("defence")
                                         << QByteArray("\xF4\x01");
    QTest::newRow("negative") << QByteArray("intdata") << "-1" << knightAt("intelligence") << QByteArray("\xFF\x00", 2);
    // The sign may stand before the prefix: -256 in sixteen bits is 0xFF00, stored as 00 FF.
    QTest::newRow("signed hexadecimal") << QByteArray("FastData") << "-0x100" << knightAt("agility")
                                        << QByteArray("\x00\xFF", 2);
    QTest::newRow("leading blanks") << QByteArray("CityFoodData") << "  42" << cityAt("food")
                                    << QByteArray("\x2A\x00", 2);
}

void TestPages::storesEntries()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, entry);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    openSample();
    type(control.constData(), entry);
    fixture->click("Button2");
    QVERIFY(fixture->boxes.seen.isEmpty());
    QByteArray expected = original;
    // Replaces as many bytes as the row gives, so the file keeps its length and a write that
    // spills into the next field is caught.
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(saved(), expected);
}

void TestPages::valuesRoundTripThroughReopen_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("record");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("stored");
    // The record kind travels through the test table as a plain int and is cast back where the
    // field is looked up.
    const int general = int(RecordKind::General);
    const int knight = int(RecordKind::Knight);
    const int city = int(RecordKind::City);
    // A drop-down stores the position of its entry, counted from 0, and not the number it shows:
    // 03 is the third entry and gives 2.
    QTest::newRow("general: month") << QByteArray("MonthData") << "03" << general << QByteArray("month") << 2;
    QTest::newRow("general: year") << QByteArray("YearData") << "1234" << general << QByteArray("year") << 1234;
    QTest::newRow("knight: status") << QByteArray("KnightStatusData") << QString::fromUtf8("포로(5)") << knight
                                    << QByteArray("status") << 5;
    QTest::newRow("knight: level") << QByteArray("LevelData") << "99" << knight << QByteArray("level") << 99;
    QTest::newRow("knight: action points")
        << QByteArray("SPdata") << "777" << knight << QByteArray("action_points") << 777;
    // City names come from the slot, so the row cannot hold the text; #21 stands for whatever
    // entry lies at position 21 once the slot is open.
    QTest::newRow("knight: location") << QByteArray("CityData") << "#21" << knight << QByteArray("location") << 21;
    QTest::newRow("city: nation") << QByteArray("CityNation") << QString::fromUtf8("보르케") << city
                                  << QByteArray("nation") << 8;
    QTest::newRow("city: size") << QByteArray("CitySizeData") << "3" << city << QByteArray("size") << 3;
    QTest::newRow("city: zombies") << QByteArray("CityZombie") << "4321" << city << QByteArray("zombies") << 4321;
}

void TestPages::valuesRoundTripThroughReopen()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, entry);
    QFETCH(int, record);
    QFETCH(QByteArray, key);
    QFETCH(int, stored);
    openSample();
    QWidget* widget = fixture->control(control.constData());
    auto* box = qobject_cast<QComboBox*>(widget);
    QString shown = entry;
    if (box) {
        // Pick the entry from the open list, as a player would with the mouse.
        if (entry == QLatin1String("#21"))
            shown = box->itemText(21);
        showPage(pageOf(control.constData()));
        const int index = box->findText(shown);
        // An entry missing from the list gives -1, which would otherwise go on as a cleared
        // selection.
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        // Setting the index from code does not send activated, which Qt keeps for a choice by the
        // user, so it is sent by hand.
        emit box->activated(index);
    } else {
        type(control.constData(), entry);
    }
    fixture->click("Button2");
    fixture->click("Button3");
    // Opening again loads the controls from the saved file, so what they show below has been
    // through the disk.
    fixture->open();

    // The field's value as its width gives it, on the first record.
    QByteArray bytes = saved();
    // Only points into bytes, which therefore has to outlive it and stay unchanged while it is
    // read.
    const SaveBytes save { reinterpret_cast<unsigned char*>(bytes.data()), std::int32_t(bytes.size()) };
    QCOMPARE(readField(save, fieldNamed(RecordKind(record), key.toStdString()), 0), stored);
    if (box)
        QCOMPARE(box->currentText(), shown);
    else
        QCOMPARE(qobject_cast<QLineEdit*>(widget)->text(), entry);
}

void TestPages::showsStoredValues()
{
    QByteArray bytes = sampleSaveBytes();
    bytes.replace(generalAt("year"), 2, QByteArray("\xD0\x07"));
    // Two Korean syllables take two bytes each in code page 949; with the terminator that makes
    // the five bytes replaced, so nothing after them moves.
    bytes.replace(0, 5, QByteArray::fromStdString(encodeCp949("가나")).append('\0'));
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    fixture->start();
    fixture->open();
    QCOMPARE(fixture->control<QLineEdit>("YearData")->text(), QStringLiteral("2000"));
    QCOMPARE(fixture->control<QLabel>("SaveFileInfo")->text(), QString::fromUtf8("가나"));
    QVERIFY(fixture->control<QLabel>("LordNameData")->text().startsWith(QString::fromUtf8("군주 ")));

    // Knight 3 has a name that fills all 18 bytes, with no terminator.
    const QString fullName = QString::fromStdString(sampleKnightNames(1)[3]);
    // Nine syllables of two bytes fill the 18 bytes exactly. A reader that waited for a terminator
    // would run on into the next field.
    QCOMPARE(fullName.size(), 9);
    auto* knights = fixture->control<QComboBox>("ComboBox3");
    QCOMPARE(knights->itemText(3), fullName);
    // Three moves from knight 0 end on knight 3, the one with the full-length name.
    for (int i = 0; i < 3; ++i)
        fixture->click("Button4");
    QCOMPARE(fixture->control<QLabel>("KnightName_Txt")->text(), fullName);
    QCOMPARE(fixture->control<QLabel>("CityName")->text(), QString::fromStdString(sampleCityNames(1)[0]));
    QCOMPARE(fixture->control<QComboBox>("CityData")->itemText(5), QString::fromStdString(sampleCityNames(1)[5]));
}

// The stored month counts from 0, so 0 shows 01 and 11 shows 12. From 12 on there is no entry, and
// the box must be blank rather than show a neighbouring month.
void TestPages::monthShowsItsEntryOrNothing_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first month") << 0 << 0 << "01";
    QTest::newRow("twelfth month") << 11 << 11 << "12";
    QTest::newRow("outside the list") << 12 << -1 << "";
    QTest::newRow("255") << 255 << -1 << "";
}

void TestPages::monthShowsItsEntryOrNothing()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    QFETCH(QString, shown);
    QByteArray bytes = sampleSaveBytes();
    bytes[generalAt("month")] = char(stored);
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    fixture->start();
    fixture->open();
    auto* month = fixture->control<QComboBox>("MonthData");
    QCOMPARE(month->currentIndex(), index);
    QCOMPARE(month->currentText(), shown);
}

// Pairs a numeric field with a command that commits it, so that moves in both directions, Save on
// each page and Exit are all tried with a bad entry.
void TestPages::refusedEntryStopsTheCommand_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("knight Next") << QByteArray("AtkData") << QByteArray("Button4");
    QTest::newRow("knight Prev") << QByteArray("occupyData") << QByteArray("Button5");
    QTest::newRow("city Next") << QByteArray("CityMoneyData") << QByteArray("Next");
    QTest::newRow("city Prev") << QByteArray("CityWite") << QByteArray("Prev");
    QTest::newRow("Save, general page") << QByteArray("YearData") << QByteArray("Button2");
    QTest::newRow("Save, knight page") << QByteArray("SPdata") << QByteArray("Button2");
    QTest::newRow("Save, city page") << QByteArray("CityDefData") << QByteArray("Button2");
    QTest::newRow("Exit with Yes") << QByteArray("LevelData") << QByteArray("Button6");
}

void TestPages::refusedEntryStopsTheCommand()
{
    QFETCH(QByteArray, control);
    QFETCH(QByteArray, command);
    openSample();
    // Start from the second record so that Prev has somewhere to go.
    fixture->click("Button4");
    fixture->click("Next");
    type(control.constData(), "abc");
    // The spy must be listening before the click, or an end of the program during it would go
    // unseen.
    QSignalSpy ended(fixture->window.get(), &TForm1::programEnded);
    // Exit asks before it commits, so its answer is queued ahead of the OK for the error; the
    // answers are used up in order.
    if (command == "Button6")
        fixture->boxes.answer("&Yes");
    fixture->boxes.answer("OK");
    fixture->click(command.constData());

    // The last box, not the first, because the Exit row has the question before it.
    const SeenBox& box = fixture->boxes.seen.last();
    QCOMPARE(box.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList({ "OK" }));
    // Still the second record: a Next that went ahead would give 2, a Prev 0.
    QCOMPARE(fixture->window->KnightIndex, 1);
    QCOMPARE(fixture->window->CityIndex, 1);
    QCOMPARE(fixture->control<QLineEdit>(control.constData())->text(), QStringLiteral("abc"));
    QCOMPARE(ended.count(), 0);
    QCOMPARE(fixture->window->FileLoaded, std::uint8_t(1));
    // Save stops before it writes, so even a refusal on one page leaves the whole file as it was.
    QCOMPARE(saved(), original);
}

void TestPages::fieldsBeforeARefusedEntryStayStored()
{
    openSample();
    // Level comes before magic defence in the commit, occupation after it.
    type("LevelData", "50");
    // The commit goes field by field in the table's order and stops at the first entry it refuses.
    // Level is already stored by then and is not taken back; occupation is never reached.
    type("MagicDefData", "x");
    type("occupyData", "9");
    fixture->boxes.answer("OK");
    fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 0);
    QCOMPARE(int(fixture->window->SaveData[knightAt("level")]), 50);
    // The cast matters where char is signed: a stored byte of 128 or more would compare as a
    // negative number.
    QCOMPARE(int(fixture->window->SaveData[knightAt("occupation")]),
             static_cast<unsigned char>(original[knightAt("occupation")]));
    QCOMPARE(saved(), original);
}

void TestPages::refusedEntryKeepsTheOldRecordAfterAPick()
{
    openSample();
    type("AtkData", "abc");
    auto* selector = fixture->control<QComboBox>("ComboBox3");
    fixture->boxes.answer("OK");
    selector->setCurrentIndex(5);
    // The move starts from activated, which setCurrentIndex alone does not send.
    emit selector->activated(5);
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QCOMPARE(fixture->boxes.seen[0].text, QStringLiteral("'abc' is not a valid integer value."));
    // The selector shows the pick, the page still the old record, and the next commit goes to the old record.
    QCOMPARE(selector->currentIndex(), 5);
    QCOMPARE(fixture->window->KnightIndex, 0);
    type("AtkData", "201");
    fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 1);
    // 201 fits in one byte, so comparing the low byte is enough.
    QCOMPARE(int(fixture->window->SaveData[knightAt("attack")]), 201);
    const int attack5 = knightAt("attack", 5);
    // Knight 5 was picked but never shown, so a commit that followed the selector instead of
    // KnightIndex would have changed this byte.
    QCOMPARE(fixture->window->SaveData[attack5], static_cast<unsigned char>(original[attack5]));
}

void TestPages::typingANameMovesThere_data()
{
    QTest::addColumn<bool>("knights");
    QTest::addColumn<int>("target");
    QTest::newRow("knight") << true << 100;
    QTest::newRow("city") << false << 13;
}

void TestPages::typingANameMovesThere()
{
    QFETCH(bool, knights);
    QFETCH(int, target);
    openSample();
    const std::vector<std::string> names = knights ? sampleKnightNames(1) : sampleCityNames(1);
    // Two characters may begin several names. The first match from the top is the one expected, so
    // the loop below may stop before the target but never runs past it.
    const QString prefix = QString::fromStdString(names[target]).left(2);
    int expected = 0;
    while (!QString::fromStdString(names[expected]).startsWith(prefix))
        ++expected;

    // Typed before the move, so it belongs to the first record and has to be committed there, not
    // to the record moved to.
    type(knights ? "AtkData" : "CityMoneyData", "321");
    typeIntoBox(knights ? "ComboBox3" : "ComboBox2", prefix);

    TForm1* window = fixture->window.get();
    QCOMPARE(knights ? window->KnightIndex : window->CityIndex, expected);
    const int offset = knights ? knightAt("attack") : cityAt("money");
    // Puts the two bytes together, low one first: 321 is 65 + 256 * 1. The offset is the first
    // record's, although the page now shows another.
    QCOMPARE(int(window->SaveData[offset]) + 256 * int(window->SaveData[offset + 1]), 321);
    const QString shown = fixture->control<QLabel>(knights ? "KnightName_Txt" : "CityName")->text();
    QCOMPARE(shown, QString::fromStdString(names[expected]));
}

void TestPages::textThatBeginsNoNameKeepsTheRecord()
{
    openSample();
    // Starts from knight 1, so that a wrong fall back to the first record would be noticed.
    fixture->click("Button4");
    type("AtkData", "555");
    typeIntoBox("ComboBox3", "zq");
    TForm1* window = fixture->window.get();
    QCOMPARE(window->KnightIndex, 1);
    // The typed text stays in the selector with nothing selected; only the selector loses its
    // place, while KnightIndex keeps the record.
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentIndex(), -1);
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentText(), QStringLiteral("zq"));
    // The shown record was committed and shown again.
    const int attack = knightAt("attack", 1);
    // 555 is 43 + 256 * 2, read from knight 1, the record on the page.
    QCOMPARE(int(window->SaveData[attack]) + 256 * int(window->SaveData[attack + 1]), 555);
    QCOMPARE(fixture->control<QLineEdit>("AtkData")->text(), QStringLiteral("555"));
}

void TestPages::statusListCompletesTypedText()
{
    openSample();
    auto* status = fixture->control<QComboBox>("KnightStatusData");
    // Completion goes by the text of the entries, not by their position: entry 2 reads 현역(IDLE),
    // so a typed 2 finds 20.
    typeIntoBox("KnightStatusData", "2");
    QCOMPARE(status->currentText(), QStringLiteral("20"));
    QCOMPARE(status->currentIndex(), 20);

    // Entry 5 reads 포로(5) and so does not begin with 5; no entry does, and the selection is lost.
    typeIntoBox("KnightStatusData", "5");
    QCOMPARE(status->currentIndex(), -1);
    fixture->click("Button2");
    // No selection is position -1, which a single byte holds as 255.
    QCOMPARE(int(static_cast<unsigned char>(saved()[knightAt("status")])), 255);

    // The same completion on a city's list, checked in memory this time, since Next commits
    // without saving.
    typeIntoBox("CitySizeData", "3");
    fixture->click("Next");
    QCOMPARE(int(fixture->window->SaveData[cityAt("size")]), 3);
}

void TestPages::movesStopAtTheEnds()
{
    openSample();
    // More clicks than there are knights: the last one is 246, and the rest must neither go past
    // it nor wrap round to 0.
    for (int i = 0; i < 300; ++i)
        fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 246);
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentIndex(), 246);
    for (int i = 0; i < 25; ++i)
        fixture->click("Next");
    QCOMPARE(fixture->window->CityIndex, 21);
    // One step back from 21 gives 20 at once, so the clicks beyond the end were not counted up
    // somewhere.
    fixture->click("Prev");
    QCOMPARE(fixture->window->CityIndex, 20);
    for (int i = 0; i < 3; ++i)
        fixture->click("Button5");
    QCOMPARE(fixture->window->KnightIndex, 243);
    fixture->click("Button2");
    // Every record passed was committed on the way, so this also shows that a commit without edits
    // gives back the same bytes.
    QCOMPARE(saved(), original);
}

// A drop-down also shows no selection when the stored byte has no entry. As long as nobody touches
// it, the commit must leave that byte alone; storing the position would turn it into 255.
void TestPages::untouchedOutOfListBytesSaveIdentical()
{
    SampleSaveOptions options;
    options.statusOutOfList = options.nationOutOfList = options.sizeOutOfList = options.monthOutOfList = true;
    QByteArray bytes = sampleSaveBytes(options);
    // The cities are numbered 0 to 21, so 22 is the first location without an entry.
    bytes[knightAt("location")] = char(22); // a location past the last city
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    original = bytes;
    fixture->start();
    fixture->open();
    // Makes sure that the case is really there: all five boxes have to be without a selection
    // before the commits are tried.
    for (const char* box : { "MonthData", "KnightStatusData", "CityData", "CityNation", "CitySizeData" })
        QCOMPARE(fixture->control<QComboBox>(box)->currentIndex(), -1);
    // Moving away and back commits the records twice over.
    fixture->click("Button4");
    fixture->click("Button5");
    fixture->click("Next");
    fixture->click("Prev");
    fixture->click("Button2");
    QCOMPARE(saved(), original);
}

void TestPages::pickingAnEntryReplacesOutOfListByte()
{
    SampleSaveOptions options;
    options.nationOutOfList = true;
    openSample(options);
    // One syllable is enough to complete to entry 7, and the choice then replaces the byte that
    // had no entry.
    typeIntoBox("CityNation", QString::fromUtf8("루"));
    QCOMPARE(fixture->control<QComboBox>("CityNation")->currentIndex(), 7);
    fixture->click("Button2");
    QCOMPARE(int(static_cast<unsigned char>(saved()[cityAt("nation")])), 7);

    // Text that leaves no entry selected stores "no selection".
    typeIntoBox("CityNation", "Q");
    fixture->click("Button2");
    QCOMPARE(int(static_cast<unsigned char>(saved()[cityAt("nation")])), 255);
}

// Checks the window's bindings against the field table, so a field added to one and not to the
// other fails here by name.
void TestPages::everyFieldIsBoundOnceBesideItsLabel()
{
    fixture->start();
    // Shared by all three kinds of record, so a control bound to two fields is found even when
    // they belong to different records.
    QSet<const QWidget*> controls;
    for (const RecordKind record : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        QStringList bound;
        for (const FieldBinding& binding : fixture->window->fieldBindings(record)) {
            const RecordField& field = *binding.field;
            // The record and key, such as a knight's attack, put into the failure messages, since
            // one loop covers all the fields.
            const QByteArray where = QByteArray(recordKindName(record)) + "." + field.key;
            bound << QLatin1String(field.key);
            QVERIFY2(!controls.contains(binding.control), where.constData());
            controls << binding.control;
            // A list position needs the drop-down that completes typed text; every other kind of
            // value is typed into a line edit.
            QVERIFY2(field.kind == ValueKind::ListPosition
                         ? qobject_cast<CompletingComboBox*>(binding.control) != nullptr
                         : qobject_cast<QLineEdit*>(binding.control) != nullptr,
                     where.constData());

            // The field's label is the window's: the control's buddy, or in the date row, whose buddy heads the row,
            // the label right after the control.
            QStringList labels;
            const QRect control = binding.control->geometry();
            // Positions are relative to the parent widget, so labels are looked for only under the
            // control's own parent.
            for (const QLabel* label : binding.control->parentWidget()->findChildren<QLabel*>()) {
                const QRect place = label->geometry();
                // The second way asks for the same top edge and a gap under 10 pixels. YearData
                // spans x 101 to 151, so its label may start at 152 to 160.
                if (label->buddy() == binding.control
                    || (place.top() == control.top() && place.left() > control.right()
                        && place.left() - control.right() < 10))
                    labels << label->text();
            }
            QVERIFY2(labels.contains(QString::fromUtf8(field.label)),
                     qPrintable(QString::fromUtf8(where + ": ") + labels.join(QLatin1String(", "))));

            // A fixed list's entries are the drop-down's.
            if (field.list && field.list->entries) {
                auto* box = static_cast<QComboBox*>(binding.control);
                QCOMPARE(box->count(), field.list->count);
                for (int position = 0; position < field.list->count; ++position)
                    QCOMPARE(box->itemText(position), QString::fromUtf8(field.list->entries[position]));
            }
        }
        // Each field once, in the table's order, which is the commit order.
        QStringList table;
        for (const RecordField& field : fieldsOf(record))
            table << QLatin1String(field.key);
        // Comparing whole lists finds a missing, doubled or misplaced field alike. The order
        // counts because a refused entry leaves the fields after it unstored.
        QCOMPARE(bound, table);
    }
}

void TestPages::labelsNameTheirControls_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("attack") << QByteArray("AtkData") << QString::fromUtf8("공격력");
    QTest::newRow("action points") << QByteArray("SPdata") << QString::fromUtf8("행동력");
    QTest::newRow("max magic") << QByteArray("MaxmpData") << QString::fromUtf8("최대마법력");
    QTest::newRow("wights") << QByteArray("CityWite") << QString::fromUtf8("와이트");
    QTest::newRow("year") << QByteArray("YearData") << QString::fromUtf8("현재날짜:");
}

// The name a screen reader would speak is taken from the label tied to the control, so a lost tie
// shows here even when the page looks right.
void TestPages::labelsNameTheirControls()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, name);
    fixture->start();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(fixture->control(control.constData()));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

// Compares a choice of controls from all three pages with fixed positions and fonts; no slot is
// needed, as the layout is there once the window starts.
void TestPages::pagesLookAsLaidOut()
{
    fixture->start();
    struct Expected
    {
        const char* name;
        QRect geometry;
        int pixelSize;
        bool bold;
    };
    // Each rectangle is left, top, width and height within the control's parent.
    const Expected expected[] = {
        { "StaticText16", { 8, 7, 100, 25 }, 19, true },         { "YearData", { 101, 70, 51, 27 }, 16, true },
        { "MonthData", { 187, 70, 50, 27 }, 16, false },         { "ComboBox3", { 7, 8, 145, 21 }, 11, false },
        { "KnightName_Txt", { 434, 3, 154, 33 }, 21, true },     { "StaticText1", { 400, 3, 33, 18 }, 11, false },
        { "StaticText7", { 207, 81, 100, 25 }, 19, true },       { "HealthData", { 520, 165, 67, 27 }, 16, true },
        { "KnightStatusData", { 77, 337, 105, 21 }, 11, false }, { "itemhave7", { 347, 375, 123, 21 }, 11, false },
        { "CityNation", { 313, 79, 196, 21 }, 11, false },       { "CityWite", { 114, 379, 67, 27 }, 16, true },
        { "StaticText38", { 8, 379, 88, 25 }, 19, true },        { "Next", { 515, 436, 75, 25 }, 11, false },
    };
    for (const Expected& control : expected) {
        QWidget* widget = fixture->control(control.name);
        // Names the missing control in the failure, and keeps the comparisons below from using a
        // null widget.
        QVERIFY2(widget, control.name);
        QCOMPARE(widget->geometry(), control.geometry);
        // Qt gives -1 here for a font sized in points, so this also demands that sizes are set in
        // pixels and do not vary with the screen's resolution.
        QCOMPARE(widget->font().pixelSize(), control.pixelSize);
        QCOMPARE(widget->font().bold(), control.bold);
    }
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->count(), 21);
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->itemText(2), QString::fromUtf8("현역(IDLE)"));
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->itemText(5), QString::fromUtf8("포로(5)"));
    QCOMPARE(fixture->control<QComboBox>("CityNation")->itemText(0), QString::fromUtf8("세르빈왕국"));
    QCOMPARE(fixture->control<QComboBox>("CitySizeData")->count(), 9);
    // The seven item lists have no entries in a window that has opened no slot.
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(fixture->window->findChild<QComboBox*>(QStringLiteral("itemhave%1").arg(i))->count(), 0);
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
