/*
 * Drives the editor's window as a player would and checks what reaches the window, the record
 * bytes in memory and the slot on disk. A typical test writes a sample slot, starts the window,
 * opens the slot, types or picks an entry and presses a button, then compares the saved file with
 * the bytes kept from before. Tests that need a special starting state change the sample bytes
 * before the window starts, because the window shows what it reads on opening. The answer to a
 * message box is queued before the command that raises it, and the boxes seen are checked
 * afterwards. Functions ending in _data supply the rows that the test of the same name runs
 * through.
 */
#include "WindowFixture.h"

#include "editor/NameLabel.h"
#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/CompletingComboBox.h"
#include "save/SaveFormat.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// Which page a control lives on, so a test can bring it to the front before typing into it.
int pageOf(const char* control)
{
    // The names are matched in order, so the two explicit lists win over the prefix rule at the
    // end. Page 0 has the general data, page 1 the knights and page 2 the cities.
    const QString name = QLatin1String(control);
    if (name == QLatin1String("YearData") || name == QLatin1String("MonthData") || name == QLatin1String("SaveFileInfo")
        || name == QLatin1String("LordNameData"))
        return 0;
    if (name == QLatin1String("ComboBox2") || name == QLatin1String("Prev") || name == QLatin1String("Next"))
        return 2;
    // CityData sits on the knight page in spite of its prefix, so it is kept out of the prefix
    // rule: CityWite gives 2, CityData gives 1. A name that matches nothing gives 1 as well, which
    // covers the knight fields and also the file buttons, such as Button2. A control added to page
    // 0, or to page 2 without the prefix, has to be listed above, or a test would bring the wrong
    // page to the front.
    return name.startsWith(QLatin1String("City")) && name != QLatin1String("CityData") ? 2 : 1;
}

// The name of the control that has the window's focus; the page control's tab bar counts as the page control.
QString focusedName(const QWidget* window)
{
    // Asks the window and not the application, so the answer is the widget that holds the focus
    // within this window, even if the window is not the active one. A window in which nothing has
    // had the focus gives an empty name.
    const QWidget* focused = window->focusWidget();
    if (!focused)
        return QString();
    // A QTabWidget's tab bar is a child widget of its own and is what Tab lands on. Reporting its
    // parent lets the expected orders name PageControl1.
    if (qobject_cast<const QTabBar*>(focused))
        return focused->parentWidget()->objectName();
    return focused->objectName();
}

} // namespace

// The controls' names say little, so for reading the tests: Button1 opens, Button2 saves, Button3
// closes the file and Button6 exits; Button4 and Button5 go to the next and previous knight, Next
// and Prev do the same for cities. ComboBox3 selects the knight and ComboBox2 the city.
class TestPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for a data-driven one
    // around every row. A row therefore starts with a new fixture and can't lean on what an
    // earlier row typed or saved.
    void init();
    void cleanup();

    void roadOfOneEdit();
    void storesEntries_data();
    void storesEntries();
    void numbersOutsideTheFieldAreRefused_data();
    void numbersOutsideTheFieldAreRefused();
    void valuesRoundTripThroughReopen_data();
    void valuesRoundTripThroughReopen();
    void showsStoredValues();
    void monthShowsItsEntryOrNothing_data();
    void monthShowsItsEntryOrNothing();
    void refusedEntryStopsTheCommand_data();
    void refusedEntryStopsTheCommand();
    void fieldsBeforeARefusedEntryStayStored();
    void refusedPickLeavesTheSelectorOnTheShownRecord_data();
    void refusedPickLeavesTheSelectorOnTheShownRecord();
    void typingANameMovesThere_data();
    void typingANameMovesThere();
    void textThatBeginsNoNameKeepsTheRecord();
    void statusListCompletesTypedText();
    void movesStopAtTheEnds();
    void untouchedOutOfListBytesSaveIdentical();
    void pickingAnEntryReplacesOutOfListByte();
    void citiesOfOneNameStoreThePickedOne();
    void everyFieldIsBoundOnceBesideItsLabel();
    void labelsNameTheirControls_data();
    void labelsNameTheirControls();
    void pagesLookAsLaidOut();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void openFocusesTheShownPage_data();
    void openFocusesTheShownPage();
    void tabFollowsThePageAsItReads_data();
    void tabFollowsThePageAsItReads();
    void wheelTurnsOnlyTheFocusedDropDown_data();
    void wheelTurnsOnlyTheFocusedDropDown();
    void longestNamesAreShownWhole_data();
    void longestNamesAreShownWhole();

private:
    // The usual start of a test: the slot is on disk, the window is open on its first records, and
    // `original` has the bytes to compare with. Tests that need bytes which the options can't
    // express write the slot themselves and don't call this.
    void openSample(const SampleSaveOptions& options = {});
    void showPage(int page) { fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    void type(const char* control, const QString& text)
    {
        // The page comes first because a widget on a hidden page can't take the keyboard focus,
        // and the typing depends on it.
        showPage(pageOf(control));
        fixture->type(control, text);
    }
    // Types into a drop-down through the focus path a real keyboard takes.
    void typeIntoBox(const char* control, const QString& text, bool selectAll = true)
    {
        showPage(pageOf(control));
        auto* box = fixture->control<QComboBox>(control);
        // The characters go to whichever widget the application reports as focused, not straight
        // to `box`, so the way the box handles its focus and its line edit is tested along with
        // the typing.
        box->setFocus();
        QVERIFY(QApplication::focusWidget());
        // With the old text selected the first character replaces it; otherwise the typing would
        // be added to the shown entry and match a different name. A box that isn't editable has no
        // line edit, hence the check.
        if (selectAll && box->lineEdit())
            box->lineEdit()->selectAll();
        typeCharacters(QApplication::focusWidget(), text);
    }
    // Reads the file anew at every call, so a comparison sees what is on disk at that moment and
    // not what the window holds in SaveData. It serves the one slot name that the tests of this
    // class use.
    QByteArray saved() const { return readBytes(fixture->path("Olvek01.qvd")); }

    std::unique_ptr<WindowFixture> fixture;
    // The slot's bytes as they were before the window started. Expected results are built by
    // changing a copy of these, so a test also notices a byte that changed where none should. It
    // is filled by openSample or by a test that writes its own bytes and needs the comparison.
    QByteArray original;
};

void TestPages::init()
{
    fixture = std::make_unique<WindowFixture>();
}

void TestPages::cleanup()
{
    fixture.reset();
}

void TestPages::openSample(const SampleSaveOptions& options)
{
    // The order matters: the slot must exist before the window starts and opens it, and the
    // baseline is read before the program has had a chance to write to the file.
    fixture->writeSlot("Olvek01.qvd", options);
    original = saved();
    fixture->start();
    fixture->open();
    // Opening the sample must raise no box. Later checks that count the boxes seen rely on
    // starting from zero.
    QVERIFY(fixture->boxes.seen.isEmpty());
}

void TestPages::roadOfOneEdit()
{
    openSample();
    // The whole way of one value: typed on knight 0, committed to memory by the move to knight 1,
    // written to disk by Save. 200 is 0xC8, and the field takes two bytes with the low one first,
    // so the file gets C8 00.
    type("AtkData", "200");
    fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 1);
    fixture->click("Button2");
    QByteArray expected = original;
    // The length is given because the second byte is zero; without it QByteArray would stop at
    // that zero and replace two bytes with one, shifting the rest of the file.
    expected.replace(knightAt("attack"), 2, QByteArray("\xC8\x00", 2));
    QCOMPARE(saved(), expected);
}

void TestPages::storesEntries_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // Each row gives the bytes expected at the field's offset on the first record, low byte first:
    // 2001 is 0x07D1, so D1 07. Values whose bytes include a zero pass an explicit length, since
    // the string constructor ends at the first zero.
    QTest::newRow("year") << QByteArray("YearData") << "2001" << generalAt("year") << QByteArray("\xD1\x07");
    QTest::newRow("level 255") << QByteArray("LevelData") << "255" << knightAt("level") << QByteArray("\xFF");
    QTest::newRow("action points 1000") << QByteArray("SPdata") << "1000" << knightAt("action_points")
                                        << QByteArray("\xE8\x03");
    QTest::newRow("occupation") << QByteArray("occupyData") << "7" << knightAt("occupation") << QByteArray("\x07");
    // 513 is 0x0201, stored as 01 02. Its two bytes differ, so a swapped order would show.
    QTest::newRow("max magic, last statistic")
        << QByteArray("MaxmpData") << "513" << knightAt("max_magic_points") << QByteArray("\x01\x02");
    QTest::newRow("money 65535") << QByteArray("CityMoneyData") << "65535" << cityAt("money") << QByteArray("\xFF\xFF");
    // The entry may be hexadecimal, with $ or 0x in front and a sign before the prefix: $C8 is
    // 200, 0x1F4 is 500 and +0x100 is 256.
    QTest::newRow("hexadecimal with $") << QByteArray("AtkData") << "$C8" << knightAt("attack")
                                        << QByteArray("\xC8\x00", 2);
    QTest::newRow("hexadecimal with 0x") << QByteArray("CityDefData") << "0x1F4" << cityAt("defence")
                                         << QByteArray("\xF4\x01");
    QTest::newRow("zero") << QByteArray("intdata") << "0" << knightAt("intelligence") << QByteArray("\x00\x00", 2);
    QTest::newRow("signed hexadecimal") << QByteArray("FastData") << "+0x100" << knightAt("agility")
                                        << QByteArray("\x00\x01", 2);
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
    // No move comes before Save, so Save itself has to commit the records on display. Comparing
    // the full file then shows that this commit changed the one field and left the others as they
    // were.
    fixture->click("Button2");
    QVERIFY(fixture->boxes.seen.isEmpty());
    QByteArray expected = original;
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(saved(), expected);
}

// A number the field cannot hold is refused, never cut to its low bits: the command stops as for a non-number, with
// the field's label and range, and nothing is stored.
void TestPages::numbersOutsideTheFieldAreRefused_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("message");
    // 256 and 65536 are the first numbers beyond one byte and two bytes. Cut to its low byte, 300
    // would be stored as 44, which is the silent change these rows rule out. The message starts
    // with the field's label and gives the range that follows from its width.
    QTest::newRow("level 300") << QByteArray("LevelData") << "300" << knightAt("level")
                               << QString::fromUtf8("레벨: 0부터 255까지의 수를 넣으십시오.");
    QTest::newRow("experience 256") << QByteArray("ExpData") << "256" << knightAt("experience")
                                    << QString::fromUtf8("경험치: 0부터 255까지의 수를 넣으십시오.");
    QTest::newRow("wights 65536") << QByteArray("CityWite") << "65536" << cityAt("wights")
                                  << QString::fromUtf8("와이트: 0부터 65535까지의 수를 넣으십시오.");
    QTest::newRow("negative") << QByteArray("intdata") << "-1" << knightAt("intelligence")
                              << QString::fromUtf8("지력: 0부터 65535까지의 수를 넣으십시오.");
    QTest::newRow("signed hexadecimal") << QByteArray("FastData") << "-0x100" << knightAt("agility")
                                        << QString::fromUtf8("민첩성: 0부터 65535까지의 수를 넣으십시오.");
}

void TestPages::numbersOutsideTheFieldAreRefused()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, entry);
    QFETCH(int, offset);
    QFETCH(QString, message);
    openSample();
    type(control.constData(), entry);
    fixture->boxes.answer("OK");
    fixture->click("Button2");
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QCOMPARE(fixture->boxes.seen[0].text, message);
    QCOMPARE(fixture->boxes.seen[0].icon, QMessageBox::Critical);
    // Both copies are checked: the byte in the window's memory, which a later Save would write,
    // and then the file itself.
    QCOMPARE(fixture->window->SaveData[offset], static_cast<unsigned char>(original[offset]));
    QCOMPARE(saved(), original);
    QCOMPARE(focusedName(fixture->window.get()), QString::fromLatin1(control));
}

void TestPages::valuesRoundTripThroughReopen_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("record");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("stored");
    // The record kind travels through the data table as a plain int and is cast back to RecordKind
    // where the field is looked up.
    const int general = int(RecordKind::General);
    const int knight = int(RecordKind::Knight);
    const int city = int(RecordKind::City);
    // A drop-down stores the position of its entry, counted from 0, not the number it displays:
    // "03" is the third entry and is stored as 2. A line edit's number is stored as typed, so 1234
    // stays 1234.
    QTest::newRow("general: month") << QByteArray("MonthData") << "03" << general << QByteArray("month") << 2;
    QTest::newRow("general: year") << QByteArray("YearData") << "1234" << general << QByteArray("year") << 1234;
    QTest::newRow("knight: status") << QByteArray("KnightStatusData") << QString::fromUtf8("포로(5)") << knight
                                    << QByteArray("status") << 5;
    QTest::newRow("knight: level") << QByteArray("LevelData") << "99" << knight << QByteArray("level") << 99;
    QTest::newRow("knight: action points")
        << QByteArray("SPdata") << "777" << knight << QByteArray("action_points") << 777;
    // "#21" is no text of the list, whose entries are the names of the cities in the save. It
    // stands for position 21, and the test replaces it with the text found there.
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
        QVERIFY(index >= 0);
        // setCurrentIndex changes the selection but doesn't emit activated, which Qt sends for a
        // choice made by the user. The test emits it by hand so that the window reacts as it would
        // to a pick.
        box->setCurrentIndex(index);
        emit box->activated(index);
    } else {
        type(control.constData(), entry);
    }
    // Save, close, open: the value shown afterwards has to come from the file and can't be left
    // over from the typing. The controls are those of the same window, so `widget` and `box` stay
    // usable after the reopen.
    fixture->click("Button2");
    fixture->click("Button3");
    fixture->open();

    // The field's value as its width gives it, on the first record.
    QByteArray bytes = saved();
    // This holds a pointer into `bytes`, so `bytes` must stay alive and keep its size while `save`
    // is in use. The value is read back with the field's own width, which lets one test serve
    // fields of one byte and of two.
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
    // 2000 is 0x07D0, stored low byte first as D0 07.
    bytes.replace(generalAt("year"), 2, QByteArray("\xD0\x07"));
    // The save's label begins at offset 0. Each of the two syllables takes two bytes in code page
    // 949, and with the terminator that makes the five bytes replaced here, so the file keeps its
    // length.
    bytes.replace(0, 5, QByteArray::fromStdString(encodeCp949("가나")).append('\0'));
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    fixture->start();
    fixture->open();
    QCOMPARE(fixture->control<QLineEdit>("YearData")->text(), QStringLiteral("2000"));
    QCOMPARE(fixture->control<QLabel>("SaveFileInfo")->text(), QString::fromUtf8("가나"));
    QVERIFY(fixture->control<QLabel>("LordNameData")->text().startsWith(QString::fromUtf8("군주 ")));

    // Knight 3 has a name that fills all 18 bytes, with no terminator.
    const QString fullName = QString::fromStdString(sampleKnightNames(1)[3]);
    // Nine syllables of two bytes each are the full 18, so the reader has to stop at the field's
    // length and can't count on finding a zero.
    QCOMPARE(fullName.size(), 9);
    auto* knights = fixture->control<QComboBox>("ComboBox3");
    QCOMPARE(knights->itemText(3), fullName);
    // Three moves from knight 0 reach knight 3. The city page isn't touched by them and still
    // shows city 0 below.
    for (int i = 0; i < 3; ++i)
        fixture->click("Button4");
    QCOMPARE(fixture->control<QLabel>("KnightName_Txt")->text(), fullName);
    QCOMPARE(fixture->control<QLabel>("CityName")->text(), QString::fromStdString(sampleCityNames(1)[0]));
    // The knight's location list is filled with the city names of the save, in record order, so
    // position 5 carries the name of city 5.
    QCOMPARE(fixture->control<QComboBox>("CityData")->itemText(5), QString::fromStdString(sampleCityNames(1)[5]));
}

void TestPages::monthShowsItsEntryOrNothing_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    // The stored byte is a position counted from 0, so 11 is the entry "12", and 12 is the first
    // value with no entry. Such a byte leaves the box without a selection, which Qt reports as
    // index -1, and with empty text.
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

void TestPages::refusedEntryStopsTheCommand_data()
{
    // Each row leaves a bad entry in one control and then gives a command that has to commit the
    // records first. Where `from` is a different page from the control's, the refusal also has to
    // bring the entry's page back to the front.
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QByteArray>("command"); // a button, a selector picked from, or "close" for the close box
    QTest::addColumn<int>("from"); // the page in front when the command is given
    QTest::newRow("knight Next") << QByteArray("AtkData") << QByteArray("Button4") << 1;
    QTest::newRow("knight Prev") << QByteArray("occupyData") << QByteArray("Button5") << 1;
    QTest::newRow("knight pick") << QByteArray("SPdata") << QByteArray("ComboBox3") << 1;
    QTest::newRow("city Next") << QByteArray("CityMoneyData") << QByteArray("Next") << 2;
    QTest::newRow("city Prev") << QByteArray("CityWite") << QByteArray("Prev") << 2;
    QTest::newRow("city pick") << QByteArray("CityMPData") << QByteArray("ComboBox2") << 2;
    QTest::newRow("Save, general page") << QByteArray("YearData") << QByteArray("Button2") << 0;
    QTest::newRow("Save, knight page") << QByteArray("SPdata") << QByteArray("Button2") << 1;
    QTest::newRow("Save, city page") << QByteArray("CityDefData") << QByteArray("Button2") << 2;
    QTest::newRow("Save from the general page, knight entry") << QByteArray("SPdata") << QByteArray("Button2") << 0;
    QTest::newRow("Save from the knight page, city entry") << QByteArray("CityDefData") << QByteArray("Button2") << 1;
    QTest::newRow("Save from the city page, general entry") << QByteArray("YearData") << QByteArray("Button2") << 2;
    QTest::newRow("Exit with Yes") << QByteArray("LevelData") << QByteArray("Button6") << 1;
    QTest::newRow("Exit with Yes from the city page, knight entry")
        << QByteArray("LevelData") << QByteArray("Button6") << 2;
    QTest::newRow("close box with Yes from the general page, city entry")
        << QByteArray("CityZombie") << QByteArray("close") << 0;
}

void TestPages::refusedEntryStopsTheCommand()
{
    QFETCH(QByteArray, control);
    QFETCH(QByteArray, command);
    QFETCH(int, from);
    openSample();
    // Start from the second record so that Prev has somewhere to go.
    fixture->click("Button4");
    fixture->click("Next");
    type(control.constData(), "abc");
    showPage(from);
    QSignalSpy ended(fixture->window.get(), &TForm1::programEnded);
    // Exit and the close box ask their own question before the commit, so their rows queue two
    // answers in the order in which the boxes appear: Yes, then OK for the refusal.
    if (command == "Button6" || command == "close")
        fixture->boxes.answer("&Yes");
    fixture->boxes.answer("OK");
    if (command == "close") {
        // QWidget::close returns false when the window declines to close, which is what the
        // refused entry must cause even though the player answered Yes.
        QVERIFY(!fixture->window->close());
    } else if (command.startsWith("ComboBox")) {
        auto* selector = fixture->control<QComboBox>(command.constData());
        selector->setCurrentIndex(5);
        emit selector->activated(5);
    } else {
        fixture->click(command.constData());
    }

    // The last box is the refusal in every row. In the Exit and close rows it comes second, after
    // the question that was answered with Yes.
    const SeenBox& box = fixture->boxes.seen.last();
    QCOMPARE(box.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList({ "OK" }));
    // Both indexes are still 1, so no command moved away from the record with the bad entry. Had
    // the move gone through, the page would show another record and the typed text would be lost.
    QCOMPARE(fixture->window->KnightIndex, 1);
    QCOMPARE(fixture->window->CityIndex, 1);
    auto* entry = fixture->control<QLineEdit>(control.constData());
    QCOMPARE(entry->text(), QStringLiteral("abc"));
    QCOMPARE(ended.count(), 0);
    QCOMPARE(fixture->window->FileLoaded, std::uint8_t(1));
    QCOMPARE(saved(), original);
    // The player is taken to the entry, selected whole, to retype it at once.
    QCOMPARE(fixture->control<QTabWidget>("PageControl1")->currentIndex(), pageOf(control.constData()));
    QCOMPARE(focusedName(fixture->window.get()), QString::fromLatin1(control));
    QCOMPARE(entry->selectedText(), QStringLiteral("abc"));
}

void TestPages::fieldsBeforeARefusedEntryStayStored()
{
    openSample();
    // Level comes before magic defence in the commit, occupation after it.
    type("LevelData", "50");
    // The commit stores field by field and stops at the first refusal. With 50 in level, x in
    // magic defence and 9 in occupation, level is already in memory, magic defence raises the box,
    // and occupation is not reached and keeps its old byte.
    type("MagicDefData", "x");
    type("occupyData", "9");
    fixture->boxes.answer("OK");
    fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 0);
    // Only the memory has the 50. The file changes with a Save, so it must still equal the
    // original at the end.
    QCOMPARE(int(fixture->window->SaveData[knightAt("level")]), 50);
    QCOMPARE(int(fixture->window->SaveData[knightAt("occupation")]),
             static_cast<unsigned char>(original[knightAt("occupation")]));
    QCOMPARE(saved(), original);
}

void TestPages::refusedPickLeavesTheSelectorOnTheShownRecord_data()
{
    QTest::addColumn<bool>("knights");
    QTest::addColumn<bool>("typed"); // typed into the selector rather than picked from its list
    QTest::newRow("knight, picked") << true << false;
    QTest::newRow("knight, typed") << true << true;
    QTest::newRow("city, picked") << false << false;
    QTest::newRow("city, typed") << false << true;
}

void TestPages::refusedPickLeavesTheSelectorOnTheShownRecord()
{
    QFETCH(bool, knights);
    QFETCH(bool, typed);
    openSample();
    const char* const entry = knights ? "AtkData" : "CityMoneyData";
    const char* const selectorName = knights ? "ComboBox3" : "ComboBox2";
    // The selector and the page's heading must both go back to this name, that of record 0,
    // whichever way the other record was asked for.
    const QString shownName = QString::fromStdString((knights ? sampleKnightNames(1) : sampleCityNames(1))[0]);
    TForm1* window = fixture->window.get();
    type(entry, "abc");
    auto* selector = fixture->control<QComboBox>(selectorName);
    fixture->boxes.answer("OK");
    if (typed) {
        // A letter that begins no name: the keystroke commits the shown record.
        typeIntoBox(selectorName, "z");
    } else {
        // By the time the window hears of the pick the box already shows entry 5. A refused commit
        // therefore has to turn the selector back, or it would name a record other than the one on
        // the page.
        selector->setCurrentIndex(5);
        emit selector->activated(5);
    }
    QCOMPARE(fixture->boxes.seen.size(), 1);
    QCOMPARE(fixture->boxes.seen[0].text, QStringLiteral("'abc' is not a valid integer value."));
    // The page still shows record 0, and the selector names it again.
    QCOMPARE(knights ? window->KnightIndex : window->CityIndex, 0);
    // Text and index are compared separately, because typing into an editable box can leave the
    // text changed while the index stays, or the other way round.
    QCOMPARE(selector->currentIndex(), 0);
    QCOMPARE(selector->currentText(), shownName);
    QCOMPARE(fixture->control<QLabel>(knights ? "KnightName_Txt" : "CityName")->text(), shownName);

    // The next move starts from the shown record and commits it.
    type(entry, "201");
    fixture->click(knights ? "Button4" : "Next");
    QCOMPARE(knights ? window->KnightIndex : window->CityIndex, 1);
    QCOMPARE(selector->currentIndex(), 1);
    const int field = knights ? knightAt("attack") : cityAt("money");
    QCOMPARE(int(window->SaveData[field]), 201);
    // Record 5, the one picked in vain, must keep its value: the 201 belongs to record 0, the
    // record that was on the page. 201 fits in the low byte, so comparing the first byte is
    // enough.
    const int picked = knights ? knightAt("attack", 5) : cityAt("money", 5);
    QCOMPARE(window->SaveData[picked], static_cast<unsigned char>(original[picked]));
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
    // Two characters may begin more than one name, and the selector goes to the first that
    // matches, which can lie before `target`. The loop below finds that one; it ends at `target`
    // at the latest, since that name begins with its own prefix.
    const QString prefix = QString::fromStdString(names[target]).left(2);
    int expected = 0;
    while (!QString::fromStdString(names[expected]).startsWith(prefix))
        ++expected;

    // An edit is left uncommitted on record 0, so the move caused by the typing also has to store
    // it there first.
    type(knights ? "AtkData" : "CityMoneyData", "321");
    typeIntoBox(knights ? "ComboBox3" : "ComboBox2", prefix);

    TForm1* window = fixture->window.get();
    QCOMPARE(knights ? window->KnightIndex : window->CityIndex, expected);
    const int offset = knights ? knightAt("attack") : cityAt("money");
    // 321 needs both bytes: 65 in the low one and 1 in the high one, 65 + 256 = 321.
    QCOMPARE(int(window->SaveData[offset]) + 256 * int(window->SaveData[offset + 1]), 321);
    const QString shown = fixture->control<QLabel>(knights ? "KnightName_Txt" : "CityName")->text();
    QCOMPARE(shown, QString::fromStdString(names[expected]));
}

void TestPages::textThatBeginsNoNameKeepsTheRecord()
{
    openSample();
    fixture->click("Button4");
    type("AtkData", "555");
    // No name begins with this text, so the selector ends with no selection but keeps what was
    // typed, while the page stays on knight 1. The index of the box and KnightIndex may thus
    // differ, and the box's index can't be taken for the record on display.
    typeIntoBox("ComboBox3", "zq");
    TForm1* window = fixture->window.get();
    QCOMPARE(window->KnightIndex, 1);
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentIndex(), -1);
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentText(), QStringLiteral("zq"));
    // The shown record was committed and shown again.
    const int attack = knightAt("attack", 1);
    // 555 is stored as 43 and 2, since 43 + 2 * 256 = 555. The field is read on record 1, the one
    // that was shown while typing.
    QCOMPARE(int(window->SaveData[attack]) + 256 * int(window->SaveData[attack + 1]), 555);
    QCOMPARE(fixture->control<QLineEdit>("AtkData")->text(), QStringLiteral("555"));
}

void TestPages::statusListCompletesTypedText()
{
    openSample();
    auto* status = fixture->control<QComboBox>("KnightStatusData");
    // Typed text is matched against the entries' texts, not their positions. Entry 2 reads
    // 현역(IDLE), so "2" doesn't select it but is completed to "20", the entry at position 20.
    typeIntoBox("KnightStatusData", "2");
    QCOMPARE(status->currentText(), QStringLiteral("20"));
    QCOMPARE(status->currentIndex(), 20);

    typeIntoBox("KnightStatusData", "5");
    // Entry 5 reads 포로(5), which doesn't begin with 5, so nothing is selected. The index -1 then
    // goes into the one-byte field as 255.
    QCOMPARE(status->currentIndex(), -1);
    fixture->click("Button2");
    QCOMPARE(int(static_cast<unsigned char>(saved()[knightAt("status")])), 255);

    typeIntoBox("CitySizeData", "3");
    fixture->click("Next");
    QCOMPARE(int(fixture->window->SaveData[cityAt("size")]), 3);
}

void TestPages::movesStopAtTheEnds()
{
    openSample();
    // More presses than there are records: the knights end at index 246 and the cities at 21, and
    // further presses stay there without wrapping round to the first.
    for (int i = 0; i < 300; ++i)
        fixture->click("Button4");
    QCOMPARE(fixture->window->KnightIndex, 246);
    QCOMPARE(fixture->control<QComboBox>("ComboBox3")->currentIndex(), 246);
    for (int i = 0; i < 25; ++i)
        fixture->click("Next");
    QCOMPARE(fixture->window->CityIndex, 21);
    fixture->click("Prev");
    QCOMPARE(fixture->window->CityIndex, 20);
    for (int i = 0; i < 3; ++i)
        fixture->click("Button5");
    QCOMPARE(fixture->window->KnightIndex, 243);
    // Each move has committed the record it left, hundreds of times in all. An identical file
    // shows that committing an unedited record writes back the bytes that were read.
    fixture->click("Button2");
    QCOMPARE(saved(), original);
}

void TestPages::untouchedOutOfListBytesSaveIdentical()
{
    SampleSaveOptions options;
    options.statusOutOfList = options.nationOutOfList = options.sizeOutOfList = options.monthOutOfList = true;
    QByteArray bytes = sampleSaveBytes(options);
    // Cities have the positions 0 to 21, so 22 is the first location without an entry.
    bytes[knightAt("location")] = char(22); // a location past the last city
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    original = bytes;
    fixture->start();
    fixture->open();
    // None of these bytes has an entry to show, so each box has no selection. The commit must tell
    // this state from one the player caused: here the odd byte has to stay, and 255 must not be
    // written over it.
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
    // The syllable is completed to the nation at position 7, and that replaces the byte that had
    // no entry. Once the player has typed in the box its selection counts, even if it is none, as
    // the second half checks with 255.
    typeIntoBox("CityNation", QString::fromUtf8("루"));
    QCOMPARE(fixture->control<QComboBox>("CityNation")->currentIndex(), 7);
    fixture->click("Button2");
    QCOMPARE(int(static_cast<unsigned char>(saved()[cityAt("nation")])), 7);

    // Text that leaves no entry selected stores "no selection".
    typeIntoBox("CityNation", "Q");
    fixture->click("Button2");
    QCOMPARE(int(static_cast<unsigned char>(saved()[cityAt("nation")])), 255);
}

void TestPages::citiesOfOneNameStoreThePickedOne()
{
    // Cities 2 and 3 have one name: the text cannot tell them apart, the selection does.
    QByteArray bytes = sampleSaveBytes();
    const int name = fileOffset(recordNameField(RecordKind::City), 2);
    // City 3 gets the full name field of city 2. Both pieces have the field's length, so nothing
    // after them in the file moves.
    bytes.replace(fileOffset(recordNameField(RecordKind::City), 3), recordNameField(RecordKind::City).length,
                  bytes.mid(name, recordNameField(RecordKind::City).length));
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    fixture->start();
    fixture->open();
    showPage(1);
    auto* city = fixture->control<QComboBox>("CityData");
    QCOMPARE(city->itemText(3), city->itemText(2));
    // 3 comes first because a search by text would find position 2 and store that. Going from 3 to
    // 2 then changes the selection while the text stays the same, and this has to be stored too.
    for (const int picked : { 3, 2 }) {
        city->setCurrentIndex(picked);
        emit city->activated(picked);
        fixture->click("Button2");
        QCOMPARE(int(static_cast<unsigned char>(saved()[knightAt("location")])), picked);
    }
}

void TestPages::everyFieldIsBoundOnceBesideItsLabel()
{
    fixture->start();
    // Kept across all three kinds of record, unlike `bound`, so a control that serves two fields
    // is found even when they belong to different records.
    QSet<const QWidget*> controls;
    for (const RecordKind record : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        QStringList bound;
        for (const FieldBinding& binding : fixture->window->fieldBindings(record)) {
            const RecordField& field = *binding.field;
            // Kind and key of the field, as in "kind.key", so that a failure inside these nested
            // loops says which binding it was.
            const QByteArray where = QByteArray(recordKindName(record)) + "." + field.key;
            bound << QLatin1String(field.key);
            QVERIFY2(!controls.contains(binding.control), where.constData());
            controls << binding.control;
            // The kind of value decides the control: a position in a list needs the completing
            // drop-down, and the other kinds need a line edit.
            QVERIFY2(field.kind == ValueKind::ListPosition
                         ? qobject_cast<CompletingComboBox*>(binding.control) != nullptr
                         : qobject_cast<QLineEdit*>(binding.control) != nullptr,
                     where.constData());

            // The field's label is the window's: the control's buddy, or in the date row, whose buddy heads the row,
            // the label right after the control.
            QStringList labels;
            const QRect control = binding.control->geometry();
            // The label and the control are compared by their geometry, which Qt gives relative to
            // the parent. The second test takes a label on the same top line that starts less than
            // 10 pixels to the right of the control's edge.
            for (const QLabel* label : binding.control->parentWidget()->findChildren<QLabel*>()) {
                const QRect place = label->geometry();
                if (label->buddy() == binding.control
                    || (place.top() == control.top() && place.left() > control.right()
                        && place.left() - control.right() < 10))
                    labels << label->text();
            }
            QVERIFY2(labels.contains(QString::fromUtf8(field.label)),
                     qPrintable(QString::fromUtf8(where + ": ") + labels.join(QLatin1String(", "))));

            // A fixed list's entries are the drop-down's.
            if (field.list && field.list->entries) {
                // The stored number is a position, so the drop-down must have the table's entries
                // in the same number and order. One entry moved would change the meaning of every
                // position after it. A list without fixed entries is passed over.
                auto* box = static_cast<QComboBox*>(binding.control);
                QCOMPARE(box->count(), field.list->count);
                for (int position = 0; position < field.list->count; ++position)
                    QCOMPARE(box->itemText(position), QString::fromUtf8(field.list->entries[position]));
            }
        }
        // Each field once (in the window's commit order, which need not be the file's).
        QStringList table;
        for (const RecordField& field : fieldsOf(record))
            table << QLatin1String(field.key);
        // Sorting removes the order from the comparison but keeps repeats, so a field that is
        // missing or bound twice still fails.
        bound.sort();
        table.sort();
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

void TestPages::labelsNameTheirControls()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, name);
    fixture->start();
    // This is the name a screen reader would speak. Qt takes it from the label whose buddy the
    // control is, so the year gives the text that heads the date row. Qt keeps and frees the
    // interface; the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(fixture->control(control.constData()));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TestPages::pagesLookAsLaidOut()
{
    fixture->writeSlot("Olvek01.qvd");
    fixture->start();
    // One control as it should look: its place relative to its parent, and the pixel size and
    // weight of its font. The table samples each page and several kinds of control.
    struct Expected
    {
        const char* name;
        QRect geometry;
        int pixelSize;
        bool bold;
    };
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
        QVERIFY2(widget, control.name);
        QCOMPARE(widget->geometry(), control.geometry);
        QCOMPARE(widget->font().pixelSize(), control.pixelSize);
        QCOMPARE(widget->font().bold(), control.bold);
    }
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->count(), 21);
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->itemText(2), QString::fromUtf8("현역(IDLE)"));
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->itemText(5), QString::fromUtf8("포로(5)"));
    QCOMPARE(fixture->control<QComboBox>("CityNation")->itemText(0), QString::fromUtf8("세르빈왕국"));
    QCOMPARE(fixture->control<QComboBox>("CitySizeData")->count(), 9);
    // The item boxes are laid out on the knight page but have no entries.
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(fixture->window->findChild<QComboBox*>(QStringLiteral("itemhave%1").arg(i))->count(), 0);

    // The month list's entries are 19 pixels high in the open list, though its font is 16 pixels.
    fixture->open();
    auto* month = fixture->control<QComboBox>("MonthData");
    month->showPopup();
    QAbstractItemView* view = month->view();
    // The rows of the open list are measured, so the list has to be on screen first; QTRY_VERIFY
    // runs the event loop until it is.
    QTRY_VERIFY(view->isVisible());
    for (int entry = 0; entry < month->count(); ++entry)
        QCOMPARE(view->visualRect(view->model()->index(entry, 0)).height(), 19);
    month->hidePopup();
}

void TestPages::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("key");
    // Qt has separate codes for the main Return key and the Enter key of the number pad, and the
    // rows are spread over both.
    QTest::newRow("Open, Return") << QByteArray("Button1") << int(Qt::Key_Return);
    QTest::newRow("knight Next, Return") << QByteArray("Button4") << int(Qt::Key_Return);
    QTest::newRow("knight Prev, Enter") << QByteArray("Button5") << int(Qt::Key_Enter);
    QTest::newRow("city Next, Enter") << QByteArray("Next") << int(Qt::Key_Enter);
    QTest::newRow("city Prev, Return") << QByteArray("Prev") << int(Qt::Key_Return);
    QTest::newRow("Save, Return") << QByteArray("Button2") << int(Qt::Key_Return);
    QTest::newRow("FileClose, Enter") << QByteArray("Button3") << int(Qt::Key_Enter);
    QTest::newRow("Exit, Return") << QByteArray("Button6") << int(Qt::Key_Return);
}

void TestPages::returnPressesTheFocusedButton()
{
    QFETCH(QByteArray, button);
    QFETCH(int, key);
    TForm1* window = nullptr;
    // Open is tried with no file loaded; the other buttons need one, so their rows open the sample
    // first.
    if (button == "Button1") {
        fixture->writeSlot("Olvek01.qvd");
        window = fixture->start();
    } else {
        openSample();
        window = fixture->window.get();
        // From the second records, so that Prev has somewhere to go; a new year, so that Save shows.
        fixture->click("Button4");
        fixture->click("Next");
        type("YearData", "2001");
        showPage(pageOf(button.constData()));
    }
    auto* pressed = fixture->control<QPushButton>(button.constData());
    // Counts the presses. It is set up after the preparing clicks, so those on Button4 and Next
    // aren't included.
    QSignalSpy clicked(pressed, &QPushButton::clicked);
    // Return in an entry presses nothing.
    if (window->FileLoaded) {
        fixture->control("AtkData")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(clicked.count(), 0);
    }

    pressed->setFocus();
    QCOMPARE(QApplication::focusWidget(), pressed);
    // Cancel keeps the window open after the Exit button, and the single box seen at the end
    // proves that the key pressed it.
    if (button == "Button6")
        fixture->boxes.answer("Cancel");
    // FileClose asks, as the year changed; 저장 안 함 drops the change.
    if (button == "Button3")
        fixture->boxes.answer("저장 안 함(&N)");
    QTest::keyClick(pressed, Qt::Key(key));
    QCOMPARE(clicked.count(), 1);
    if (button == "Button1")
        QCOMPARE(window->FileLoaded, std::uint8_t(1));
    else if (button == "Button4" || button == "Button5")
        QCOMPARE(window->KnightIndex, button == "Button4" ? 2 : 0);
    else if (button == "Next" || button == "Prev")
        QCOMPARE(window->CityIndex, button == "Next" ? 2 : 0);
    else if (button == "Button2")
        QCOMPARE(saved().mid(generalAt("year"), 2), QByteArray("\xD1\x07"));
    else if (button == "Button3") {
        QCOMPARE(window->FileLoaded, std::uint8_t(0));
        // Not on Exit, which with no file loaded would end the program at the next Space.
        QCOMPARE(focusedName(window), QStringLiteral("ComboBox1"));
    } else if (button == "Button6")
        QCOMPARE(fixture->boxes.seen.size(), 1);
}

void TestPages::openFocusesTheShownPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("first");
    QTest::newRow("general") << 0 << "YearData";
    QTest::newRow("knights") << 1 << "ComboBox3";
    QTest::newRow("cities") << 2 << "ComboBox2";
}

void TestPages::openFocusesTheShownPage()
{
    QFETCH(int, page);
    QFETCH(QString, first);
    fixture->writeSlot("Olvek01.qvd");
    fixture->start();
    // The page is chosen before the file is opened, because opening must leave it in front and put
    // the focus on its first field, not on the first field of the general page.
    showPage(page);
    auto* open = fixture->control<QPushButton>("Button1");
    open->setFocus();
    // Space on the focused button opens the file through the keyboard, so the focus really starts
    // on Button1 and has to be moved away by the opening.
    QTest::keyClick(open, Qt::Key_Space);
    QCOMPARE(fixture->window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture->control<QTabWidget>("PageControl1")->currentIndex(), page);
    QCOMPARE(focusedName(fixture->window.get()), first);
    // Its text comes selected, as after tabbing in, so that typing replaces it.
    auto* focused = fixture->window->focusWidget();
    // The year is a line edit itself, while the two selectors are drop-downs whose text and
    // selection belong to the line edit inside them.
    auto* edit = qobject_cast<QLineEdit*>(focused);
    if (auto* box = qobject_cast<QComboBox*>(focused))
        edit = box->lineEdit();
    QVERIFY(edit);
    QVERIFY(!edit->text().isEmpty());
    QCOMPARE(edit->selectedText(), edit->text());
}

void TestPages::tabFollowsThePageAsItReads_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    // Row by row, left to right, then the page's own buttons, then the file buttons that are enabled while a file
    // is loaded, and the tab bar.
    const QStringList fileButtons = { "Button2", "Button3", "Button6", "PageControl1" };
    // The order is a ring: after PageControl1 the next Tab is back at the first name. Button1
    // isn't in it, as it is not enabled while a file is loaded.
    QTest::newRow("general") << 0 << QStringList { "YearData", "MonthData" } + fileButtons;
    // clang-format off
    QTest::newRow("knights") << 1 << QStringList {
        "ComboBox3",
        "intdata", "DefData", "LevelData",
        "AtkData", "MagicDefData", "ExpData",
        "MagicPowerData", "FastData", "HealthData",
        "MaxmpData", "SPdata", "MaxHealthData",
        "occupyData", "MPData",
        "CityData",                   // y 294
        // The item boxes, which take no entry, are passed over.
        "KnightStatusData",           // y 337
        "Button5", "Button4",
    } + fileButtons;
    QTest::newRow("cities") << 2 << QStringList {
        "ComboBox2",
        "CitySizeData", "CityNation",
        "CityDefData", "CityWarrior", "CitySlime",
        "CityMoneyData", "CityMagician", "CityGoblin",
        "CityFoodData", "CityCleric", "CityHarpy",
        "CityMPData", "CityThief", "CityLizard",
        "CitySkeleton",
        "CityZombie",
        "CityWite",
        "Prev", "Next",
    } + fileButtons;
    // clang-format on
}

void TestPages::tabFollowsThePageAsItReads()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    fixture->writeSlot("Olvek01.qvd");
    fixture->start();
    showPage(page);
    fixture->open();
    TForm1* window = fixture->window.get();
    // Once round from the first field, and back again with Shift+Tab.
    QStringList forward { focusedName(window) };
    // As many presses as there are stops go once round, so the list of names has one more than
    // `order`: it starts and ends with the first field. This relies on the opening having put the
    // focus there.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusedName(window);
    }
    QCOMPARE(forward, order + QStringList { order.first() });
    QStringList backward { focusedName(window) };
    for (int i = 0; i < order.size(); ++i) {
        // Qt turns Shift+Tab into its own key, Key_Backtab, so the test sends that. Each name is
        // put in front, which makes the backward walk read in the forward order and lets both be
        // compared with the same list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focusedName(window));
    }
    QCOMPARE(backward, order + QStringList { order.first() });
}

void TestPages::wheelTurnsOnlyTheFocusedDropDown_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("offset");
    // Each box is tried with and without the focus. The offset is that of the box's field on the
    // first record, so the file can show at the end whether the wheel changed the value.
    for (const bool focused : { false, true }) {
        const char* how = focused ? "focused" : "not focused";
        QTest::addRow("status, %s", how) << QByteArray("KnightStatusData") << focused << knightAt("status");
        QTest::addRow("location, %s", how) << QByteArray("CityData") << focused << knightAt("location");
        QTest::addRow("nation, %s", how) << QByteArray("CityNation") << focused << cityAt("nation");
        QTest::addRow("month, %s", how) << QByteArray("MonthData") << focused << generalAt("month");
    }
}

void TestPages::wheelTurnsOnlyTheFocusedDropDown()
{
    QFETCH(QByteArray, control);
    QFETCH(bool, focused);
    QFETCH(int, offset);
    openSample();
    showPage(pageOf(control.constData()));
    auto* box = fixture->control<CompletingComboBox>(control.constData());
    // Tab and a click give a box the focus; a wheel passing over must not.
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
    if (focused)
        box->setFocus();
    else
        fixture->control(pageOf(control.constData()) == 0 ? "YearData" : "SPdata")->setFocus();
    // One notch down needs an entry below the one shown (the sample may hold the list's last).
    if (box->currentIndex() + 1 >= box->count())
        box->setCurrentIndex(0);
    // The position before the turn, from which both outcomes are derived: one higher with the
    // focus, the same without it. The check below makes sure there is an entry to go down to.
    const int before = box->currentIndex();
    QVERIFY(before >= 0 && before + 1 < box->count());
    QSignalSpy changed(box, &CompletingComboBox::changed);

    // One notch down, with the pointer over the middle of the box.
    const QPointF middle = QRectF(box->rect()).center();
    // One notch of a wheel is 120 in Qt's units, and the negative sign turns it towards the user,
    // which goes down the list. The event is sent directly to the box, as if the pointer were over
    // it.
    QWheelEvent wheel(middle, box->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);

    // Left unaccepted, the wheel goes on to the box's parent.
    QCOMPARE(wheel.isAccepted(), focused);
    QCOMPARE(box->currentIndex(), focused ? before + 1 : before);
    // One notch must report one change, and a wheel that merely passes over must report none,
    // since a report would count as an edit by the player.
    QCOMPARE(changed.count(), focused ? 1 : 0);
    QCOMPARE(box->hasFocus(), focused);
    fixture->click("Button2");
    QCOMPARE(int(static_cast<unsigned char>(saved()[offset])), focused ? before + 1 : before);
}

void TestPages::longestNamesAreShownWhole_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length"); // of the field
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("smaller"); // must be drawn smaller than the label's font
    // Eighteen syllables, two bytes each in code page 949. The first nine fill a knight's 18
    // bytes; the lord's row adds two more to reach 20 syllables, or 40 bytes.
    const QString hangul = QString::fromUtf8("윤혁빈칸린벨엘온진서준현우드스르로민");
    const int knight = fileOffset(recordNameField(RecordKind::Knight), 0);
    const int lord = fileOffset(recordNameField(RecordKind::General));
    const int city = fileOffset(recordNameField(RecordKind::City), 0);
    QTest::newRow("knight, 9 syllables") << QByteArray("KnightName_Txt") << knight
                                         << recordNameField(RecordKind::Knight).length << hangul.left(9) << true;
    // W is among the widest letters, so a field full of them is a hard case for the width,
    // although it has the same number of bytes as nine syllables.
    QTest::newRow("knight, 18 letters") << QByteArray("KnightName_Txt") << knight
                                        << recordNameField(RecordKind::Knight).length << QString(18, 'W') << true;
    QTest::newRow("knight, short") << QByteArray("KnightName_Txt") << knight
                                   << recordNameField(RecordKind::Knight).length << hangul.left(3) << false;
    QTest::newRow("lord, 20 syllables") << QByteArray("LordNameData") << lord
                                        << recordNameField(RecordKind::General).length << hangul + hangul.left(2)
                                        << true;
    QTest::newRow("lord, 40 letters") << QByteArray("LordNameData") << lord
                                      << recordNameField(RecordKind::General).length << QString(40, 'W') << true;
    QTest::newRow("lord, short") << QByteArray("LordNameData") << lord << recordNameField(RecordKind::General).length
                                 << QString::fromUtf8("군주 윤혁") << false;
    QTest::newRow("city, 15 letters") << QByteArray("CityName") << city << recordNameField(RecordKind::City).length
                                      << QString(15, 'W') << true;
    QTest::newRow("save label, 11 letters") << QByteArray("SaveFileInfo") << fileOffset(saveLabelField())
                                            << saveLabelField().length << QString(11, 'W') << true;
}

void TestPages::longestNamesAreShownWhole()
{
    QFETCH(QByteArray, label);
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(QString, name);
    QFETCH(bool, smaller);
    QByteArray bytes = sampleSaveBytes();
    QByteArray encoded = QByteArray::fromStdString(encodeCp949(name.toStdString()));
    QVERIFY(encoded.size() <= length);
    // A name shorter than its field gets a terminator, or the rest of the sample's old name would
    // be read as part of it. A name that fills the field has no room for one, and the zero would
    // spill into the next field.
    if (encoded.size() < length)
        encoded.append('\0');
    bytes.replace(offset, encoded.size(), encoded);
    QVERIFY(writeBytes(fixture->path("Olvek01.qvd"), bytes));
    fixture->start();
    fixture->open();
    // The label's page is brought to the front before the label is measured and drawn below.
    showPage(pageOf(label.constData()));

    auto* shown = fixture->control<NameLabel>(label.constData());
    QCOMPARE(shown->text(), name);
    // The font the label really draws with, which may be smaller than its own font(). The name is
    // measured with it against the width inside the frame.
    const QFont font = shown->shownFont();
    const int room = shown->contentsRect().width();
    QVERIFY2(QFontMetricsF(font).horizontalAdvance(name) <= room,
             qPrintable(QStringLiteral("%1 px at %2 px in %3")
                            .arg(QFontMetricsF(font).horizontalAdvance(name))
                            .arg(font.pixelSize())
                            .arg(room)));
    // Smaller only as far as it must: one pixel larger would not fit.
    QCOMPARE(font.pixelSize() < shown->font().pixelSize(), smaller);
    QCOMPARE(font.family(), shown->font().family());
    QCOMPARE(font.bold(), shown->font().bold());
    if (smaller) {
        QFont larger = font;
        // The name must be too wide at one pixel more, which proves that the label shrank no
        // further than it had to.
        larger.setPixelSize(font.pixelSize() + 1);
        QVERIFY(QFontMetricsF(larger).horizontalAdvance(name) > room);
    }
    // And it is drawn: the label shows ink inside its frame.
    const QImage image = shown->grab().toImage();
    const QRect inside = shown->contentsRect();
    // The corner just inside the frame is taken as the background, and any pixel of another colour
    // counts as ink. The search ends at the first one, since it is enough to know that something
    // was drawn.
    const QRgb background = image.pixel(inside.topLeft());
    bool ink = false;
    for (int y = inside.top(); y <= inside.bottom() && !ink; ++y) {
        for (int x = inside.left(); x <= inside.right() && !ink; ++x)
            ink = image.pixel(x, y) != background;
    }
    QVERIFY(ink);
}

// Supplies main with a QApplication and runs the private slots as tests. The generated moc file is
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
