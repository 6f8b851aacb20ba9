/*
 * Drives the editor's main window through opening, saving, closing and leaving a slot, and checks
 * the boxes it shows, the state of its controls and the bytes left on disk. The window tests build
 * their own WindowFixture, put slots in its folder before start() because the slot list is built
 * then, and register the answers to message boxes before the click that brings them up. Two file
 * services stand between window and disk: one refuses the slot's write, the other runs a callback
 * just after a read, so that a full disk or a competing writer can be staged at an exact moment.
 * Edits are recognised on disk mostly by the two bytes of the year.
 */
#include "OtherPrograms.h"
#include "WindowFixture.h"

#include "platform/system/SystemFiles.h"

#include "save/SaveFormat.h"

#include <QDateTime>
#include <QStatusBar>
#include <QTabWidget>

#include <functional>
#include <utility>

namespace {

// Place of the year in the save file, worked out from the format's field table at compile time.
// The year is stored low byte first, so 2001 (0x07D1) appears here as D1 07 and 2002 as D2 07; the
// tests compare these two bytes.
constexpr int Year = fileOffset(generalField("year"));

// Real reads, and a write of the slot that fails the way a full disk does (its backup, elsewhere, is written).
class FailingWrites : public SystemFileServices
{
public:
    // The test clears this halfway through, so that the same window with the same edits can save
    // after its earlier failure.
    bool failing = true;
    int attempts = 0;
    FileStamp writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                         const BeforeReplace& beforeReplace = BeforeReplace(),
                         const KeepReplaced& keepReplaced = KeepReplaced()) override
    {
        // The ending is looked at before `failing`, so a backup goes through to the real disk even
        // while the slot's own write is refused.
        if (QString::fromStdString(path).endsWith(QStringLiteral(".bak")))
            return SystemFileServices::writeWhole(path, data, count, beforeReplace, keepReplaced);
        ++attempts;
        // Thrown before the real write is called, so the slot on disk keeps its bytes. The text
        // turns up again in the informative text of the window's warning.
        if (failing)
            throw WriteError("No space left on device");
        return SystemFileServices::writeWhole(path, data, count, beforeReplace, keepReplaced);
    }
};

// Real files, and something that happens on disk right after the next Open has read the slot: the game writing it,
// or another window saving it. On Windows the slot is held with no sharing for as long as it is open, so that nothing
// else can write it before the read lets go of it: there it happens as soon as the read has closed the slot.
class ReadsThenSomethingHappens : public SystemFileServices
{
public:
    // Armed by a test and used up by one read. It has to be set before the click on Open, since
    // the read happens inside that click.
    std::function<void()> afterNextRead;

    std::unique_ptr<InputFile> openForReading(const std::string& path) override
    {
        // Wraps the real file and forwards each call to it. It keeps a plain pointer to the
        // service that made it, so that service must outlive it; the tests declare the service
        // before the fixture, which is therefore destroyed first.
        struct Input : InputFile
        {
            std::unique_ptr<InputFile> real;
            ReadsThenSomethingHappens* owner = nullptr;
            std::function<void()> afterClose;
            ~Input() override
            {
                // The real file is closed by hand here. Left to the member's own destruction it
                // would still be open while afterClose runs, and a write from the callback would
                // meet the slot still held.
                real.reset();
                if (afterClose)
                    afterClose();
            }
            std::int64_t size() override { return real->size(); }
            std::optional<FileStamp> stamp() override { return real->stamp(); }
            std::int64_t readAll(unsigned char* into, std::int64_t count) override
            {
                // The bytes are already in the caller's buffer before anything else happens, so
                // the window ends up with the old content while the disk has the new.
                const std::int64_t read = real->readAll(into, count);
                // The callback is taken out of the owner before it runs. A callback that makes
                // another window save through this same service may cause further reads, and those
                // then find nothing to run; otherwise it could start itself again.
                if (std::function<void()> happen = std::exchange(owner->afterNextRead, nullptr)) {
#ifdef Q_OS_WIN
                    afterClose = std::move(happen);
#else
                    happen();
#endif
                }
                return read;
            }
        };
        std::unique_ptr<InputFile> real = SystemFileServices::openForReading(path);
        // A slot that can't be opened is passed on as null, just as the real service reports it.
        // The callback stays armed, since only a read uses it up.
        if (!real)
            return nullptr;
        auto input = std::make_unique<Input>();
        input->real = std::move(real);
        input->owner = this;
        return input;
    }
};

QStringList entries(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Moves the file's modification time, as another program's write would.
void touchLater(const QString& path)
{
    // QVERIFY returns from the function it stands in, so a failure here leaves this helper and
    // marks the test failed, but the caller carries on. ReadWrite matters as well: setFileTime
    // needs an open file, and WriteOnly alone would empty it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A minute ahead of the clock, so the new time differs from the one just written even where
    // the file system keeps coarse times.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

} // namespace

// Qt Test runs the private slots one by one, and a slot whose name has a partner ending in _data
// runs once for each row the partner adds. No state is kept in the class, so a test can be run
// alone or moved without affecting the others.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowAsCreated();
    void controlsKeepTheirPlaceOnResize();
    void listsOnlyTheTwentySlotsInOrder();
    void emptyFolderListsNothing();
    void opensSlot();
    void refusesEmptyOrVanishedSlot_data();
    void refusesEmptyOrVanishedSlot();
    void saveRewritesIdenticalBytes();
    void fileCloseThenOpenAgain();
    void exitWithoutFileAsksNothing_data();
    void exitWithoutFileAsksNothing();
    void exitWithFile_data();
    void exitWithFile();
    void failedWriteIsReportedAndKeepsEdits();
    void refusedSaveSaysWhyInThePlayersWords_data();
    void refusedSaveSaysWhyInThePlayersWords();
    void refusedSaveInAProtectedFolder();
    void saveAsksBeforeOverwritingNewerSlot_data();
    void saveAsksBeforeOverwritingNewerSlot();
    void gameWriteJustAfterTheReadIsNoticed();
    void twoWindowsOnOneSlot();
    void errorBoxEndsWithFullStop_data();
    void errorBoxEndsWithFullStop();
};

// Pins the window before any file is opened: title, sizes, tabs, and which buttons can be used.
// Only Open, Exit and the slot list are available among the controls checked here; Save, FileClose
// and the pages wait for a file.
void TestMainWindow::windowAsCreated()
{
    WindowFixture fixture;
    TForm1* window = fixture.start();
    // The caption, then the folder the window works on, then the place of the modified mark, which shows nothing
    // while nothing changed.
    QCOMPARE(window->windowTitle(),
             QString::fromUtf8("Quorvald (쿼르발드) Editor Ver 0.2 Beta — ")
                 + QDir::toNativeSeparators(QDir::currentPath()) + QStringLiteral("[*]"));
    QVERIFY(!window->isWindowModified());
    // The form beneath the menu bar.
    QCOMPARE(fixture.control("FormArea")->size(), QSize(603, 574));
    QCOMPARE(fixture.control("FormArea")->pos(), QPoint(0, fixture.control("MenuBar")->height()));
    // The menu bar's height depends on the style and font, so it is measured and added to the
    // form's fixed 574 instead of being written as a number.
    QCOMPARE(window->size(), QSize(603, 574 + fixture.control("MenuBar")->height()));
    QCOMPARE(window->FileLoaded, std::uint8_t(0));

    auto* pages = fixture.control<QTabWidget>("PageControl1");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QString::fromUtf8("일반 정보 수정"));
    QCOMPARE(pages->tabText(1), QString::fromUtf8("기사 정보 수정"));
    QCOMPARE(pages->tabText(2), QString::fromUtf8("도시 정보 수정"));
    QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("TabSheet1"));
    QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("TabSheet2"));
    QCOMPARE(pages->widget(2)->objectName(), QStringLiteral("TabSheet3"));
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!pages->isEnabled());

    QVERIFY(fixture.control("Button1")->isEnabled());
    QVERIFY(!fixture.control("Button2")->isEnabled());
    QVERIFY(!fixture.control("Button3")->isEnabled());
    QVERIFY(fixture.control("Button6")->isEnabled());
    QVERIFY(fixture.control("ComboBox1")->isEnabled());
    QVERIFY(!fixture.control<QComboBox>("ComboBox1")->isEditable());
    QCOMPARE(fixture.control<QAbstractButton>("Button3")->text(), QStringLiteral("FileClose"));
    QCOMPARE(window->font().pixelSize(), 11);
}

// Controls keep their place within the form when the window grows; only the status bar follows the
// bottom edge and takes the full width. The menu bar's height is added to the sizes asked for, so
// that the form itself gets round numbers.
void TestMainWindow::controlsKeepTheirPlaceOnResize()
{
    WindowFixture fixture;
    TForm1* window = fixture.start();
    const QRect open = fixture.control("Button1")->geometry();
    QCOMPARE(open, QRect(287, 35, 75, 21));
    // The status bar fills the last 19 pixels of the form: 555 + 19 = 574.
    QCOMPARE(fixture.control("StatusBar1")->geometry(), QRect(0, 555, 603, 19));
    // The menu bar above the form takes its own height; the form's controls are placed within the form.
    const int menu = fixture.control("MenuBar")->height();
    QVERIFY(menu > 0);
    window->resize(800, 700 + menu);
    QCOMPARE(fixture.control("MenuBar")->geometry(), QRect(0, 0, 800, menu));
    QCOMPARE(fixture.control("FormArea")->geometry(), QRect(0, menu, 800, 700));
    QCOMPARE(fixture.control("Button1")->geometry(), open);
    QCOMPARE(fixture.control("PageControl1")->geometry(), QRect(0, 62, 601, 492));
    // The form is now 700 high, so the bar moves to 700 - 19 = 681 and widens to 800.
    QCOMPARE(fixture.control("StatusBar1")->geometry(), QRect(0, 681, 800, 19));

    // Smaller than the form it does not go, so that no control is ever hidden, FileClose and Exit among them.
    QCOMPARE(window->minimumSize(), QSize(603, 574 + menu));
    // Both numbers lie below the minimum size, so Qt holds the window at the minimum and the
    // layout returns to the one it started with.
    window->resize(300, 200);
    QCOMPARE(window->size(), QSize(603, 574 + menu));
    QCOMPARE(fixture.control("StatusBar1")->geometry(), QRect(0, 555, 603, 19));
    QWidget* form = fixture.control("FormArea");
    for (const char* name : { "Button1", "Button2", "Button3", "Button6", "ComboBox1", "PageControl1" })
        QVERIFY2(form->rect().contains(fixture.control(name)->geometry()), name);
}

// Offers near misses next to real slots: numbers just outside 1 to 20, a number without its
// leading zero, a backup, and names in another case. They are created out of order, so the sorted
// result can't come from the order of creation.
void TestMainWindow::listsOnlyTheTwentySlotsInOrder()
{
    WindowFixture fixture;
    for (const char* name : { "Olvek20.qvd", "Olvek03.qvd", "Olvek01.qvd", "Olvek00.qvd", "Olvek21.qvd", "olvek02.qvd",
                              "Olvek4.qvd", "Olvek06.qvd.bak", "Olvek07.QVD" }) {
        // One byte is enough content, because the list goes by name alone; whether a file is a
        // usable save is decided when it is opened.
        QVERIFY(writeBytes(fixture.path(QLatin1String(name)), "x"));
    }
    // A folder may carry a slot's name too, and must not be offered as a file.
    QVERIFY(QDir(fixture.folder.path()).mkdir("Olvek05.qvd"));
    fixture.start();
    auto* slotList = fixture.control<QComboBox>("ComboBox1");
#ifdef Q_OS_WIN
    // Windows compares names without regard to case: olvek02.qvd and Olvek07.QVD are slots 2 and 7.
    const QStringList listed { "Olvek01.qvd", "Olvek02.qvd", "Olvek03.qvd", "Olvek07.qvd", "Olvek20.qvd" };
#else
    const QStringList listed { "Olvek01.qvd", "Olvek03.qvd", "Olvek20.qvd" };
#endif
    QCOMPARE(entries(slotList), listed);
    QCOMPARE(slotList->currentIndex(), 0);

    // The list is built once: a slot that appears later is not offered.
    QVERIFY(writeBytes(fixture.path("Olvek08.qvd"), "x"));
    // Hiding and showing sends the window a second show event. A list filled on each showing would
    // pick up Olvek08.qvd, or hold its entries twice, and the count would differ.
    fixture.window->hide();
    fixture.window->show();
    QCOMPARE(slotList->count(), listed.size());
}

// With no slot there is no selection (index -1), yet Open can still be pressed. It must end in the
// error box and leave the window without a file.
void TestMainWindow::emptyFolderListsNothing()
{
    WindowFixture fixture;
    fixture.start();
    auto* slotList = fixture.control<QComboBox>("ComboBox1");
    QCOMPARE(slotList->count(), 0);
    QCOMPARE(slotList->currentIndex(), -1);
    fixture.boxes.answer("OK");
    fixture.open();
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].text, QStringLiteral("File Open Error"));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(0));
}

void TestMainWindow::opensSlot()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    fixture.writeSlot("Olvek03.qvd");
    TForm1* window = fixture.start();
    auto* slotList = fixture.control<QComboBox>("ComboBox1");
    // The list holds Olvek02 and Olvek03, so index 1 is Olvek03. Picking the second entry shows
    // that Open uses the selection and not simply the first slot.
    slotList->setCurrentIndex(1);
    // The pages are still disabled at this point; that stops the player's clicks but not a change
    // made from code.
    fixture.control<QTabWidget>("PageControl1")->setCurrentIndex(2);
    fixture.open();

    QVERIFY(fixture.boxes.seen.isEmpty());
    // The size is in whole units of 1024 bytes, rounded down: 300000 / 1024 = 292.97, shown as
    // 292.
    QCOMPARE(fixture.statusText(), QStringLiteral("Filename: Olvek03.qvd, Size: 292 KBytes"));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(window->SaveSize, 300000);
    QVERIFY(!fixture.control("Button1")->isEnabled());
    QVERIFY(!slotList->isEnabled());
    QVERIFY(fixture.control("Button2")->isEnabled());
    QVERIFY(fixture.control("Button3")->isEnabled());
    QVERIFY(fixture.control("Button6")->isEnabled());
    QVERIFY(fixture.control("PageControl1")->isEnabled());
    // Open leaves the tab the player had chosen.
    QCOMPARE(fixture.control<QTabWidget>("PageControl1")->currentIndex(), 2);
    QCOMPARE(window->KnightBase, 763);
    QCOMPARE(window->KnightCount, 247);
    QCOMPARE(window->CityBase, 98194);
    QCOMPARE(window->CityCount, 22);
    // The drop-downs must hold as many entries as the counts found in the file, 247 knights and 22
    // cities.
    QCOMPARE(fixture.control<QComboBox>("ComboBox3")->count(), 247);
    QCOMPARE(fixture.control<QComboBox>("ComboBox2")->count(), 22);
}

void TestMainWindow::refusesEmptyOrVanishedSlot_data()
{
    QTest::addColumn<bool>("vanished");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("detail"); // below "File Open Error": why, in Korean
    QTest::addColumn<QString>("systemReason"); // the system's reason after it, in Korean too
    QTest::newRow("empty slot") << false << 0 << QStringLiteral("파일이 비어 있습니다.") << QString();
    QTest::newRow("too short to hold the fields")
        << false << 1000
        << QStringLiteral("파일이 1000바이트밖에 되지 않습니다. 세이브 파일은 적어도 156978바이트입니다.") << QString();
#ifdef Q_OS_WIN
    const QString noSuchFile = QStringLiteral("(지정된 파일을 찾을 수 없습니다)");
#else
    const QString noSuchFile = QStringLiteral("(파일이나 폴더가 없습니다)");
#endif
    QTest::newRow("slot deleted after the list was built")
        << true << 300000 << QStringLiteral("파일을 열 수 없습니다. 파일이 없거나") << noSuchFile;
}

// Whatever the reason for the refusal, the window must stay as it was before the click: no file
// loaded, Open still enabled, the selection unchanged and the status bar blank.
void TestMainWindow::refusesEmptyOrVanishedSlot()
{
    QFETCH(bool, vanished);
    QFETCH(int, size);
    QFETCH(QString, detail);
    QFETCH(QString, systemReason);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    // left() gives an empty file for 0, the first 1000 bytes for 1000, and the whole sample for
    // 300000, so the row about the deleted slot starts from a complete save.
    QVERIFY(writeBytes(fixture.path("Olvek04.qvd"), sampleSaveBytes().left(size)));
    fixture.start();
    auto* slotList = fixture.control<QComboBox>("ComboBox1");
    slotList->setCurrentIndex(1);
    // Removed only after start(), when the list already holds the name; removed earlier, it would
    // not be there to choose.
    if (vanished)
        QVERIFY(QFile::remove(fixture.path("Olvek04.qvd")));
    fixture.boxes.answer("OK");
    fixture.open();

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.text, QStringLiteral("File Open Error"));
    QVERIFY2(box.informativeText.startsWith(detail), qPrintable(box.informativeText));
    QVERIFY2(box.informativeText.endsWith(systemReason), qPrintable(box.informativeText));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList({ "OK" }));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(0));
    QVERIFY(fixture.control("Button1")->isEnabled());
    QVERIFY(!fixture.control("Button2")->isEnabled());
    QVERIFY(!fixture.control("PageControl1")->isEnabled());
    // The refused slot stays in the list even when its file is gone, since a failed Open doesn't
    // rebuild the list.
    QCOMPARE(entries(slotList), QStringList({ "Olvek01.qvd", "Olvek04.qvd" }));
    QCOMPARE(slotList->currentIndex(), 1);
    QVERIFY(fixture.statusText().isEmpty());
}

// A Save straight after Open must change nothing. The comparison covers the whole file, so it also
// catches a field that is read and written back differently, or bytes the editor doesn't
// understand being lost.
void TestMainWindow::saveRewritesIdenticalBytes()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray before = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();
    fixture.click("Button2");
    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), before);
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(1));
}

// Moves off the first knight and city and edits the year before closing, so that anything left
// over from the first file would show after the second is opened.
void TestMainWindow::fileCloseThenOpenAgain()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    SampleSaveOptions other;
    other.seed = 9;
    fixture.writeSlot("Olvek02.qvd", other);
    TForm1* window = fixture.start();
    fixture.open();
    fixture.click("Button4"); // Next knight
    fixture.click("Next"); // next city
    fixture.type("YearData", "1999");
    // The year changed, so FileClose asks; 저장 안 함 drops the change.
    fixture.boxes.answer("저장 안 함(&N)");
    fixture.click("Button3");
    QCOMPARE(fixture.boxes.seen.size(), 1);

    QCOMPARE(window->FileLoaded, std::uint8_t(0));
    QVERIFY(!window->SaveData);
    QVERIFY(fixture.control("Button1")->isEnabled());
    QVERIFY(fixture.control("ComboBox1")->isEnabled());
    QVERIFY(!fixture.control("Button2")->isEnabled());
    QVERIFY(!fixture.control("Button3")->isEnabled());
    QVERIFY(!fixture.control("PageControl1")->isEnabled());
    // Closing leaves the status text standing; it changes only when the next slot is opened.
    QCOMPARE(fixture.statusText(), QStringLiteral("Filename: Olvek01.qvd, Size: 292 KBytes"));

    auto* slotList = fixture.control<QComboBox>("ComboBox1");
    slotList->setCurrentIndex(1);
    fixture.open();
    QCOMPARE(fixture.statusText(), QStringLiteral("Filename: Olvek02.qvd, Size: 292 KBytes"));
    QCOMPARE(window->KnightIndex, 0);
    QCOMPARE(window->CityIndex, 0);
    // The counts equal those of a single file. Lists that were added to instead of refilled would
    // show 494 knights and 44 cities.
    QCOMPARE(fixture.control<QComboBox>("ComboBox3")->count(), 247);
    QCOMPARE(fixture.control<QComboBox>("ComboBox2")->count(), 22);
    QCOMPARE(fixture.control<QComboBox>("CityData")->count(), 22);
    QCOMPARE(fixture.control<QComboBox>("ComboBox3")->currentText(), QString::fromStdString(sampleKnightNames(9)[0]));
    // The closed file kept its bytes: the dropped year edit never reached it.
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), sampleSaveBytes());
}

void TestMainWindow::exitWithoutFileAsksNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Exit button") << false;
    QTest::newRow("close box") << true;
}

// The button and the close box must end the program in the same way: the signal comes exactly once
// and no question is asked, even though a slot exists in the folder, because none was opened.
void TestMainWindow::exitWithoutFileAsksNothing()
{
    QFETCH(bool, closeBox);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    TForm1* window = fixture.start();
    QSignalSpy ended(window, &TForm1::programEnded);
    if (closeBox)
        QVERIFY(window->close());
    else
        fixture.click("Button6");
    QCOMPARE(ended.count(), 1);
    QVERIFY(fixture.boxes.seen.isEmpty());
    QVERIFY(!window->isVisible());
}

void TestMainWindow::exitWithFile_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("saves");
    // Two ways out times four answers make eight rows. Escape must act like Cancel: the program
    // stays and nothing is written.
    for (bool closeBox : { false, true }) {
        const char* way = closeBox ? "close box" : "Exit";
        QTest::addRow("%s, Yes", way) << closeBox << "&Yes" << true << true;
        QTest::addRow("%s, No", way) << closeBox << "&No" << true << false;
        QTest::addRow("%s, Cancel", way) << closeBox << "Cancel" << false << false;
        QTest::addRow("%s, Escape", way) << closeBox << BoxAnswerer::Escape << false << false;
    }
}

void TestMainWindow::exitWithFile()
{
    QFETCH(bool, closeBox);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    QFETCH(bool, saves);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray before = readBytes(fixture.path("Olvek01.qvd"));
    TForm1* window = fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");
    QSignalSpy ended(window, &TForm1::programEnded);

    fixture.boxes.answer(answer);
    // close() returns whether the window accepted being closed, so after Cancel or Escape it gives
    // false, the same value as `ends`.
    if (closeBox)
        QCOMPARE(window->close(), ends);
    else
        fixture.click("Button6");

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Confirm"));
    QCOMPARE(box.text, QString::fromUtf8("저장하고 끝내시겠습니까?"));
    QCOMPARE(box.icon, QMessageBox::Question);
    // The order on screen is the platform's; the set of buttons is ours.
    QStringList buttons = box.buttons;
    // Sorting makes the comparison independent of the platform's button order. The ampersand sorts
    // before letters, which puts &No and &Yes ahead of Cancel.
    buttons.sort();
    QCOMPARE(buttons, QStringList({ "&No", "&Yes", "Cancel" }));
    QCOMPARE(box.defaultButton, QStringLiteral("&Yes"));

    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(window->isVisible(), !ends);
    QByteArray expected = before;
    if (saves) {
        // 2001 is 0x07D1, low byte first. All other bytes are still expected as they were, so a
        // save that touches anything else fails too.
        expected[Year] = char(0xD1);
        expected[Year + 1] = char(0x07);
    }
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), expected);
    if (!ends) {
        QCOMPARE(window->FileLoaded, std::uint8_t(1));
        QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
    }
}

// Follows one edit through two failed saves and a successful one. The edit must survive both
// failures, and a failed save on the way out must keep the program running.
void TestMainWindow::failedWriteIsReportedAndKeepsEdits()
{
    FailingWrites failing;
    WindowFixture fixture(&failing);
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray before = readBytes(fixture.path("Olvek01.qvd"));
    TForm1* window = fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");

    fixture.boxes.answer("OK");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("Olvek01.qvd")));
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), before);

    // Exit with Yes whose save fails keeps the program and the edits.
    QSignalSpy ended(window, &TForm1::programEnded);
    // Both answers are given before the click, because one click brings up two boxes: the exit
    // question, then the report of the failed write. With the earlier report that makes three.
    fixture.boxes.answer("&Yes");
    fixture.boxes.answer("OK");
    fixture.click("Button6");
    QCOMPARE(fixture.boxes.seen.size(), 3);
    QCOMPARE(ended.count(), 0);
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));

    // Once the disk works again the same edits save.
    failing.failing = false;
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 3);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")).mid(Year, 2), QByteArray("\xD1\x07"));
}

void TestMainWindow::refusedSaveSaysWhyInThePlayersWords_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text"); // a part of the box's text
    QTest::addColumn<QString>("advice"); // a part of its informative text
    // The statement is completed inside the #ifdef, so each platform gets its own advice: the
    // file's properties on Windows, chmod elsewhere. The rows with a held slot exist only on
    // Windows.
    QTest::newRow("read-only slot") << "read-only"
                                    << QStringLiteral("Olvek01.qvd 파일이 읽기 전용이어서 저장하지 못했습니다")
#ifdef Q_OS_WIN
                                    << QStringLiteral("[속성]을 열고, [읽기 전용]의 체크를 해제한 뒤");
    // A virus scanner or an indexer that keeps the slot open for longer than the save waits.
    QTest::newRow("slot another program holds")
        << "held" << QStringLiteral("다른 프로그램이 Olvek01.qvd 파일을 열고 있어서 저장하지 못했습니다")
        << QStringLiteral("백신 프로그램, 검색 색인, OneDrive 또는 게임이 파일을 열고 있을 수 있습니다");
    // Held with no sharing at all, past the wait: not even read for its backup. Held all the same, and never a
    // question about saving without a backup.
    QTest::newRow("slot another program holds without sharing")
        << "unshared" << QStringLiteral("다른 프로그램이 Olvek01.qvd 파일을 열고 있어서 저장하지 못했습니다")
        << QStringLiteral("백신 프로그램, 검색 색인, OneDrive 또는 게임이 파일을 열고 있을 수 있습니다");
#else
                                    << QStringLiteral("chmod u+w Olvek01.qvd");
#endif
}

// Saves against a slot that can't be written, checks the wording, then removes the obstacle and
// saves the same edits again.
void TestMainWindow::refusedSaveSaysWhyInThePlayersWords()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, advice);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    TForm1* window = fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");

    const std::optional<FileStamp> opened = fileStampOf(slot.toStdString());
    // For the held rows nothing changes on disk here, so the stamps stay equal and `asked` is 0.
    if (how == QLatin1String("read-only"))
        QVERIFY(makeReadOnly(slot, true));
    // Marking the file read-only may change it on disk (its change time, where the system keeps one for that): then
    // Save asks first, and Yes goes on.
    const qsizetype asked = fileStampOf(slot.toStdString()) != opened ? 1 : 0;
    {
#ifdef Q_OS_WIN
        // The holders live only in this block. Their destruction at its end releases the slot
        // before the bytes are read back and the save is tried again.
        std::unique_ptr<FileHeldWithoutDeleteSharing> other;
        if (how == QLatin1String("held")) {
            other = std::make_unique<FileHeldWithoutDeleteSharing>(slot);
            QVERIFY(other->held());
        }
        std::unique_ptr<SlotHeldByAnotherEditor> unshared;
        if (how == QLatin1String("unshared")) {
            unshared = std::make_unique<SlotHeldByAnotherEditor>(slot);
            QVERIFY(unshared->held());
        }
#endif
        // The order of the answers follows the order of the boxes: first the question about the
        // changed slot, if there is one, then the warning.
        if (asked)
            fixture.boxes.answer("저장(&S)");
        fixture.boxes.answer("OK");
        fixture.click("Button2");
    }
    QCOMPARE(fixture.boxes.seen.size(), 1 + asked);
    const SeenBox& box = fixture.boxes.seen.last();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.contains(text), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("디스크의 파일은 바뀌지 않았습니다")), qPrintable(box.text));
    QVERIFY2(box.informativeText.contains(advice), qPrintable(box.informativeText));
    QCOMPARE(readBytes(slot), before);
    // The slot must be the only entry, so a refused save may leave neither a temporary file nor a
    // backup behind.
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));

    // Done as the box says, the same edits save (after the same question, for the permissions changed again).
    const std::optional<FileStamp> refused = fileStampOf(slot.toStdString());
    QVERIFY(makeReadOnly(slot, false));
    const qsizetype askedAgain = fileStampOf(slot.toStdString()) != refused ? 1 : 0;
    if (askedAgain)
        fixture.boxes.answer("저장(&S)");
    fixture.click("Button2");
    // Where both permission changes alter the stamp, this comes to 1 + 1 + 1 = 3 boxes; where
    // neither does, only the first warning counts.
    QCOMPARE(fixture.boxes.seen.size(), 1 + asked + askedAgain);
    QCOMPARE(readBytes(slot).mid(Year, 2), QByteArray("\xD1\x07"));
}

// A save refused in a folder Windows protects (here the test's folder stands for Program Files) says so, and where
// the game's slots are; it never suggests running the editor as administrator.
void TestMainWindow::refusedSaveInAProtectedFolder()
{
    FailingWrites failing;
    // The refused write supplies the failure; the protected folders only change what is said about
    // it. No field is edited, so this also shows that Save tries to write when nothing was
    // changed.
    WindowFixture fixture(&failing);
    fixture.writeSlot("Olvek01.qvd");
    QTemporaryDir store;
    ProtectedFolders protectedFolders;
    protectedFolders.folders = QStringList { fixture.folder.path() };
    protectedFolders.virtualStore = store.path();
    TForm1* window = fixture.start();
    window->setProtectedFolders(protectedFolders);
    fixture.open();

    fixture.boxes.answer("OK");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    // Computed from the current folder, which is the one the window works on and names in its
    // text.
    const QString gameFolder = virtualStoreFolderOf(QDir::currentPath(), protectedFolders);
    QVERIFY(gameFolder.startsWith(store.path()));
    QCOMPARE(fixture.boxes.seen[0].informativeText,
             QStringLiteral("No space left on device\n\n%1 폴더는 Windows가 보호하는 폴더입니다. 게임이 저장하는 "
                            "슬롯은 Windows가 %2 폴더에 둡니다. 그 폴더를 이 편집기로 여세요.")
                 .arg(QDir::toNativeSeparators(QDir::currentPath()), QDir::toNativeSeparators(gameFolder)));
    QVERIFY(!fixture.boxes.seen[0].informativeText.contains(QStringLiteral("관리자")));

    // Outside the protected folders the reason stands alone.
    window->setProtectedFolders(ProtectedFolders {});
    fixture.boxes.answer("OK");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QCOMPARE(fixture.boxes.seen[1].informativeText, QStringLiteral("No space left on device"));
}

// The last two rows keep size and time the same, so a check that compared only those would miss
// them. The kind of write travels as an int and is turned back into OtherWrite in the test.
void TestMainWindow::saveAsksBeforeOverwritingNewerSlot_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("its time moved on") << int(OtherWrite::MovesItsTime);
    QTest::newRow("rewritten in place, the same size and time (cp -p)") << int(OtherWrite::RewritesKeepingTime);
    QTest::newRow("another file of the same size and time in its place") << int(OtherWrite::ReplacesKeepingTime);
}

void TestMainWindow::saveAsksBeforeOverwritingNewerSlot()
{
    QFETCH(int, how);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    // The slot gets a time in whole seconds before Open, so that the rows that keep the time can
    // put exactly the same one back.
    QVERIFY(setWholeSecondTime(fixture.path("Olvek01.qvd")));
    fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");

    // The game writes the slot meanwhile.
    SampleSaveOptions newer;
    newer.seed = 77;
    QVERIFY(writeAsAnotherProgram(fixture.path("Olvek01.qvd"), sampleSaveBytes(newer), OtherWrite(how)));
    // Read back after the other program's write and used as the reference: once the question is
    // declined, these bytes must still be there.
    const QByteArray gameBytes = readBytes(fixture.path("Olvek01.qvd"));

    fixture.boxes.answer("취소");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    // Declining is the default, so pressing Enter without reading doesn't overwrite the newer
    // save.
    QCOMPARE(fixture.boxes.seen[0].defaultButton, QStringLiteral("취소"));
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), gameBytes);

    fixture.boxes.answer("저장(&S)");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")).mid(Year, 2), QByteArray("\xD1\x07"));

    // After our own save the slot is ours again: no question, for any number of Saves in a row.
    fixture.click("Button2");
    fixture.type("YearData", "2002");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")).mid(Year, 2), QByteArray("\xD2\x07"));
}

void TestMainWindow::gameWriteJustAfterTheReadIsNoticed()
{
    // Declared before the fixture, because the window uses it until the fixture is destroyed.
    ReadsThenSomethingHappens files;
    WindowFixture fixture(&files);
    fixture.writeSlot("Olvek01.qvd");
    fixture.start();
    SampleSaveOptions newer;
    newer.seed = 78;
    QByteArray gameBytes;
    // The game saves the slot after the editor has read it, before Open has finished.
    files.afterNextRead = [&] {
        fixture.writeSlot("Olvek01.qvd", newer);
        touchLater(fixture.path("Olvek01.qvd"));
        gameBytes = readBytes(fixture.path("Olvek01.qvd"));
    };
    fixture.open();
    // Proves that the callback ran during Open; without this, a callback that was never called
    // would show up only as a confusing failure further down.
    QVERIFY(!gameBytes.isEmpty());
    fixture.type("YearData", "2001");

    // The editor holds the bytes from before the game's write: Save asks, and 취소 keeps the game's save.
    fixture.boxes.answer("취소");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Confirm"));
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), gameBytes);
}

// Two windows share one slot and take turns saving. No lock is kept between them, so the one whose
// copy is out of date must notice by itself, even when the other's save falls in the middle of its
// Open.
void TestMainWindow::twoWindowsOnOneSlot()
{
    ReadsThenSomethingHappens files;
    WindowFixture fixture(&files);
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    TForm1* first = fixture.start();
    // Uses the same file service as the first window, so an armed callback fires on whichever of
    // the two reads next.
    TForm1 second(files);
    second.show();
    // The fixture's own helpers work on its first window; these take the window as an argument.
    const auto click = [](TForm1& window, const char* button) {
        QTest::mouseClick(window.findChild<QAbstractButton*>(QLatin1String(button)), Qt::LeftButton);
    };
    const auto setYear = [](TForm1& window, const QString& year) {
        window.findChild<QLineEdit*>(QStringLiteral("YearData"))->setText(year);
    };

    // The slot is held only while it is read: a second window opens it too.
    click(*first, "Button1");
    click(second, "Button1");
    QCOMPARE(first->FileLoaded, std::uint8_t(1));
    QCOMPARE(second.FileLoaded, std::uint8_t(1));

    // What protects the slot is its stamp: the window that saves second asks, since the slot changed after it read
    // it.
    setYear(*first, "2001");
    click(*first, "Button2");
    QVERIFY(fixture.boxes.seen.isEmpty());
    setYear(second, "1999");
    fixture.boxes.answer("취소");
    click(second, "Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Confirm"));
    // Still 2001, the first window's year: declining left its save alone.
    QCOMPARE(readBytes(slot).mid(Year, 2), QByteArray("\xD1\x07"));
    fixture.boxes.answer("저장(&S)");
    click(second, "Button2");
    QCOMPARE(fixture.boxes.seen.size(), 2);
    // 1999 is 0x07CF, so the second window's save has now replaced the first's.
    QCOMPARE(readBytes(slot).mid(Year, 2), QByteArray("\xCF\x07"));

    // The first window's Save lands while the second is opening the slot again, just after its read: the second
    // window's Save still asks.
    click(second, "Button3");
    setYear(*first, "2002");
    files.afterNextRead = [&] {
        // The first window is now the outdated one, since the second saved 1999 after it. Its Save
        // therefore asks, and the answer has to be ready inside the callback, which runs within
        // the second window's Open.
        fixture.boxes.answer("저장(&S)");
        click(*first, "Button2");
    };
    click(second, "Button1");
    QCOMPARE(fixture.boxes.seen.size(), 3);
    QCOMPARE(readBytes(slot).mid(Year, 2), QByteArray("\xD2\x07"));
    setYear(second, "1998");
    fixture.boxes.answer("취소");
    click(second, "Button2");
    QCOMPARE(fixture.boxes.seen.size(), 4);
    QCOMPARE(fixture.boxes.seen[3].title, QStringLiteral("Confirm"));
    // Still 2002. The second window's 1998 was declined, so the save that landed during its Open
    // is kept.
    QCOMPARE(readBytes(slot).mid(Year, 2), QByteArray("\xD2\x07"));
}

// The rows fit one rule: a full stop is added when the last character sorts after it (0x2E). The
// letter e (0x65) and Hangul do, so they get one; the quote (0x27) and the exclamation mark (0x21)
// come before it and are left alone, as is a full stop itself.
void TestMainWindow::errorBoxEndsWithFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "'abc' is not a valid integer value"
                            << "'abc' is not a valid integer value.";
    QTest::newRow("quote sorts before the full stop") << "'12 '"
                                                      << "'12 '";
    QTest::newRow("full stop already") << "Done."
                                       << "Done.";
    QTest::newRow("mark that sorts before it") << "Stop!"
                                               << "Stop!";
    QTest::newRow("Hangul") << QString::fromUtf8("저장") << QString::fromUtf8("저장.");
    QTest::newRow("empty") << ""
                           << "";
}

// Calls the text function directly, so no window or box is needed.
void TestMainWindow::errorBoxEndsWithFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in
// this source file and not in a header, so the generated moc code has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
