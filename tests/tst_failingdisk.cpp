// Save on a failing disk: every step of the real write path (temporary file, write, fsync, naming, replacing) fails
// in turn, and each time the player is told, the slot keeps its bytes and no temporary file is left behind.

#include "FailingDisk.h"
#include "WindowFixture.h"

#include "save/FieldTable.h"

#include <QTabWidget>

#include <cerrno>
#include <cstring>

namespace {

// The last write offset tried below is one less, 299999, where just the final byte of the slot is
// missing.
constexpr int SlotSize = 300000;

// Hidden and system entries are listed too, so a leftover temporary file shows up whatever it is
// called.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The player's edits on all three pages, and the bytes they give.
void makeEdits(WindowFixture& fixture)
{
    // Each page is brought to the front before typing into it; all three hold an edit, so a save
    // that drops one page is noticed.
    auto* pages = fixture.control<QTabWidget>("PageControl1");
    pages->setCurrentIndex(0);
    fixture.type("YearData", "2001");
    pages->setCurrentIndex(1);
    fixture.type("AtkData", "200");
    pages->setCurrentIndex(2);
    fixture.type("CityMoneyData", "12345");
}

// The argument is a copy, so the caller keeps the bytes from before the edits. Values lie low byte
// first: 2001 is 0x07D1 and gives D1 07.
QByteArray withEdits(QByteArray bytes)
{
    bytes.replace(fileOffset(generalField("year")), 2, QByteArray("\xD1\x07"));
    // The length must be given because the second byte is zero: without it the array would end
    // after C8, and the replacement would shorten the file by one byte.
    bytes.replace(fileOffset(knightField("attack")), 2, QByteArray("\xC8\x00", 2));
    bytes.replace(fileOffset(cityField("money")), 2, QByteArray("\x39\x30"));
    return bytes;
}

} // namespace

class TestFailingDisk : public QObject
{
    Q_OBJECT

private slots:
    void failedSaveLosesNothing_data();
    void failedSaveLosesNothing();
    void writesCutIntoPiecesStillSaveEverything_data();
    void writesCutIntoPiecesStillSaveEverything();
    void cleanupTestCase();

private:
    // Adds up over all rows, since one test object runs them all; cleanupTestCase reports it.
    int casesRun = 0;
};

// Each row is one fault: 23 for the unnamed temporary file and 21 for the named one, 44 in all.
void TestFailingDisk::failedSaveLosesNothing_data()
{
    using FailingDisk::Step;
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("offset");

    // Qt writes through an unnamed temporary file where the file system has them, else through a named one.
    for (const bool unnamed : { true, false }) {
        const char* temporary = unnamed ? "unnamed temporary" : "named temporary";
        for (const int error : { ENOSPC, EACCES })
            QTest::addRow("%s: create, %s", temporary, strerrorname_np(error))
                << unnamed << int(Step::CreateTemporary) << error << qint64(0);
        // The offsets cover an empty file, a single byte, a few thousand, half the file and all
        // but its last byte.
        for (const qint64 offset : { qint64(0), qint64(1), qint64(4096), qint64(150000), qint64(SlotSize - 1) }) {
            QTest::addRow("%s: write, disk full at byte %lld", temporary, offset)
                << unnamed << int(Step::Write) << ENOSPC << offset;
            QTest::addRow("%s: write, I/O error at byte %lld", temporary, offset)
                << unnamed << int(Step::Write) << EIO << offset;
            // Error 0 means that no system error goes with the stop, so the test then asks only
            // for some reason in the box, not for a particular wording.
            QTest::addRow("%s: write, device takes nothing after byte %lld", temporary, offset)
                << unnamed << int(Step::Write) << 0 << offset;
        }
        QTest::addRow("%s: fsync, EIO", temporary) << unnamed << int(Step::Sync) << EIO << qint64(0);
        QTest::addRow("%s: fsync, ENOSPC", temporary) << unnamed << int(Step::Sync) << ENOSPC << qint64(0);
        // Only an unnamed file needs a naming step. With a named one the fault would never fire,
        // and the check on injected faults would fail the row.
        if (unnamed) {
            QTest::addRow("%s: naming the file, ENOSPC", temporary)
                << unnamed << int(Step::Link) << ENOSPC << qint64(0);
            QTest::addRow("%s: naming the file, EIO", temporary) << unnamed << int(Step::Link) << EIO << qint64(0);
        }
        QTest::addRow("%s: replace, EIO", temporary) << unnamed << int(Step::Replace) << EIO << qint64(0);
        QTest::addRow("%s: replace, EACCES", temporary) << unnamed << int(Step::Replace) << EACCES << qint64(0);
    }
}

void TestFailingDisk::failedSaveLosesNothing()
{
    QFETCH(bool, unnamed);
    QFETCH(int, step);
    QFETCH(int, error);
    QFETCH(qint64, offset);

    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    QCOMPARE(before.size(), SlotSize);
    TForm1* window = fixture.start();
    fixture.open();
    makeEdits(fixture);

    {
        // The slot is written, opened and edited before the session begins, so the fault meets
        // only the save. The session ends with this block, also when a check inside it returns
        // early.
        FailingDisk::Fault fault;
        fault.step = static_cast<FailingDisk::Step>(step);
        fault.error = error;
        fault.offset = offset;
        const FailingDisk::Session disk(fixture.folder.path().toStdString(), fault, unnamed);
        // The answer has to be queued before the click, because the box opens while the click is
        // still being handled.
        fixture.boxes.answer("OK");
        fixture.click("Button2");
        QVERIFY2(FailingDisk::faultsInjected() > 0, "the save never reached the step that was to fail");
    }
    // Reached only if the fault fired, so the reported total leaves out rows that tested nothing.
    ++casesRun;

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(box.text.contains(QStringLiteral("Olvek01.qvd")));
    // The system's reason, as the system words it.
    if (error != 0)
        QCOMPARE(box.informativeText, QString::fromLocal8Bit(std::strerror(error)));
    else
        QVERIFY(!box.informativeText.isEmpty());

    QCOMPARE(readBytes(slot), before);
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    // The file still counts as loaded and the entry is still on the page, which is what lets the
    // player simply save again.
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));

    // The disk works again: the same edits reach it, with nothing asked.
    fixture.click("Button2");
    // The count runs from the start of the fixture, so still 1 means that the second save opened
    // no box.
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(slot), withEdits(before));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
}

void TestFailingDisk::writesCutIntoPiecesStillSaveEverything_data()
{
    QTest::addColumn<qint64>("piece");
    // 4093 does not divide the slot's 300000 bytes: 73 full pieces leave 1211 for a shorter last
    // one.
    QTest::newRow("one byte a call") << qint64(1);
    QTest::newRow("4093 bytes a call") << qint64(4093);
}

void TestFailingDisk::writesCutIntoPiecesStillSaveEverything()
{
    QFETCH(qint64, piece);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    fixture.start();
    fixture.open();
    makeEdits(fixture);

    // No check stands between arming and disarming, since one that returned early would leave the
    // short writes on for later tests.
    FailingDisk::armShortWrites(fixture.folder.path().toStdString(), piece);
    fixture.click("Button2");
    FailingDisk::disarm();

    // A write that takes only part of the data is no failure: the rest has to follow without a
    // word to the player.
    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(readBytes(slot), withEdits(before));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
}

void TestFailingDisk::cleanupTestCase()
{
    qInfo("failing disk: %d failed saves, %d faults injected", casesRun, FailingDisk::totalFaultsInjected());
}

QTEST_MAIN(TestFailingDisk)
#include "tst_failingdisk.moc"
