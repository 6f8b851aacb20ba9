// Save on a failing disk: every step of the real write path (temporary file, write, fsync, replacing) fails in turn,
// and each time the player is told, the slot keeps its bytes and no temporary file is left behind. The steps around
// them fail too: removing a stale temporary file (the save still happens) and flushing the folder after the rename
// (the save happened, and the player is told that the slot holds the new bytes).

#include "FailingDisk.h"
#include "WindowFixture.h"

#include "platform/system/SystemFiles.h"
#include "save/SaveFormat.h"

#include <QTabWidget>

#include <cerrno>
#include <cstring>

namespace {

constexpr int SlotSize = 300000;

// The player's edits on all three pages, and the bytes they give.
void makeEdits(WindowFixture& fixture)
{
    auto* pages = fixture.control<QTabWidget>("PageControl1");
    pages->setCurrentIndex(0);
    fixture.type("YearData", "2001");
    pages->setCurrentIndex(1);
    fixture.type("AtkData", "200");
    pages->setCurrentIndex(2);
    fixture.type("CityMoneyData", "12345");
}

// The disk's failures as the window words them: in Korean, whatever the system's language.
QString reasonInTheWindow(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("디스크에 남은 공간이 없습니다");
    case EACCES:
        return QStringLiteral("권한이 없습니다");
    case EIO:
        return QStringLiteral("디스크를 읽거나 쓰다가 입출력 오류가 났습니다");
    case EROFS:
        return QStringLiteral("읽기 전용 파일 시스템입니다");
    case 0: // a write that takes no byte
        return QStringLiteral("디스크에 더 쓸 수 없었습니다");
    default:
        qFatal("no Korean reason expected for error %d", error);
    }
}

QByteArray withEdits(QByteArray bytes)
{
    bytes.replace(fileOffset(generalField("year")), 2, QByteArray("\xD1\x07"));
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
    void refusedUnnamedFileSavesThroughANamedOne_data();
    void refusedUnnamedFileSavesThroughANamedOne();
    void staleFileThatCannotBeRemovedDoesNotStopTheSave_data();
    void staleFileThatCannotBeRemovedDoesNotStopTheSave();
    void failedFolderFlushIsReportedAsSaved_data();
    void failedFolderFlushIsReportedAsSaved();
    void failedBackupAsksAndLosesNothing_data();
    void failedBackupAsksAndLosesNothing();
    void unusableLockRefusesTheSave_data();
    void unusableLockRefusesTheSave();
    void writesCutIntoPiecesStillSaveEverything_data();
    void writesCutIntoPiecesStillSaveEverything();
    void cleanupTestCase();

private:
    int casesRun = 0;
};

void TestFailingDisk::failedSaveLosesNothing_data()
{
    using FailingDisk::Step;
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("unnamedRefused");

    // Each step with the unnamed temporary file this file system offers, and again with a named one, as on a file
    // system that has none.
    for (const bool unnamedRefused : { false, true }) {
        const char* kind = unnamedRefused ? "named file, " : "";
        for (const int error : { ENOSPC, EACCES })
            QTest::addRow("%screate, %s", kind, strerrorname_np(error))
                << int(Step::CreateTemporary) << error << qint64(0) << unnamedRefused;
        for (const qint64 offset : { qint64(0), qint64(1), qint64(4096), qint64(150000), qint64(SlotSize - 1) }) {
            QTest::addRow("%swrite, disk full at byte %lld", kind, offset)
                << int(Step::Write) << ENOSPC << offset << unnamedRefused;
            QTest::addRow("%swrite, I/O error at byte %lld", kind, offset)
                << int(Step::Write) << EIO << offset << unnamedRefused;
            QTest::addRow("%swrite, device takes nothing after byte %lld", kind, offset)
                << int(Step::Write) << 0 << offset << unnamedRefused;
        }
        QTest::addRow("%sfsync, EIO", kind) << int(Step::Sync) << EIO << qint64(0) << unnamedRefused;
        QTest::addRow("%sfsync, ENOSPC", kind) << int(Step::Sync) << ENOSPC << qint64(0) << unnamedRefused;
        QTest::addRow("%sreplace, EIO", kind) << int(Step::Replace) << EIO << qint64(0) << unnamedRefused;
        QTest::addRow("%sreplace, EACCES", kind) << int(Step::Replace) << EACCES << qint64(0) << unnamedRefused;
    }
}

void TestFailingDisk::failedSaveLosesNothing()
{
    QFETCH(int, step);
    QFETCH(int, error);
    QFETCH(qint64, offset);
    QFETCH(bool, unnamedRefused);

    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    QCOMPARE(before.size(), SlotSize);
    TForm1* window = fixture.start();
    fixture.open();
    makeEdits(fixture);

    {
        FailingDisk::Fault fault;
        fault.step = static_cast<FailingDisk::Step>(step);
        fault.error = error;
        fault.offset = offset;
        fault.unnamedRefused = unnamedRefused;
        const FailingDisk::Session disk(fixture.folder.path().toStdString(), fault);
        fixture.boxes.answer("OK");
        fixture.click("Button2");
        QVERIFY2(FailingDisk::faultsInjected() > 0, "the save never reached the step that was to fail");
        if (unnamedRefused)
            QVERIFY2(FailingDisk::unnamedRefusals() > 0, "the save never asked for an unnamed file");
    }
    ++casesRun;

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(box.text.contains(QStringLiteral("Olvek01.qvd")));
    // The system's reason, in the window's language.
    QCOMPARE(box.informativeText, reasonInTheWindow(error));

    QCOMPARE(readBytes(slot), before);
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));

    // The disk works again: the same edits reach it, with nothing asked.
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(slot), withEdits(before));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
}

void TestFailingDisk::refusedUnnamedFileSavesThroughANamedOne_data()
{
    QTest::addColumn<bool>("unnamedRefused");
    QTest::addColumn<int>("error");
    QTest::newRow("no unnamed files on this file system") << true << 0;
    // Naming it through /proc refused, and by its descriptor too (which takes a privilege).
    QTest::newRow("naming refused, EPERM") << false << EPERM;
    QTest::newRow("naming refused, ENOENT (no /proc)") << false << ENOENT;
}

void TestFailingDisk::refusedUnnamedFileSavesThroughANamedOne()
{
    QFETCH(bool, unnamedRefused);
    QFETCH(int, error);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    fixture.start();
    fixture.open();
    makeEdits(fixture);

    {
        FailingDisk::Fault fault;
        fault.unnamedRefused = unnamedRefused;
        fault.step = unnamedRefused ? FailingDisk::Step::None : FailingDisk::Step::Name;
        fault.error = error;
        const FailingDisk::Session disk(fixture.folder.path().toStdString(), fault);
        fixture.click("Button2");
        QVERIFY2(FailingDisk::faultsInjected() + FailingDisk::unnamedRefusals() > 0,
                 "the save never asked for an unnamed file or its name");
    }
    ++casesRun;

    // Saved all the same, with nothing said and nothing left beside the slot; the next Save asks nothing.
    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(readBytes(slot), withEdits(before));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    fixture.click("Button2");
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestFailingDisk::staleFileThatCannotBeRemovedDoesNotStopTheSave_data()
{
    QTest::addColumn<int>("error");
    for (const int error : { EACCES, EBUSY, EIO })
        QTest::addRow("%s", strerrorname_np(error)) << error;
}

void TestFailingDisk::staleFileThatCannotBeRemovedDoesNotStopTheSave()
{
    QFETCH(int, error);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    // A temporary file that a save of this slot left behind when it was cut off, one of another slot, and files
    // that are not ours although their names begin like the slot's.
    const QStringList others = { "Olvek01.qvd.qvd-editor-save-AbCd1234.tmp", "Olvek02.qvd.qvd-editor-save-XyZ98765.tmp",
                                 "Olvek01.qvd.qaTsIy", "Olvek01.qvd.bak" };
    for (const QString& name : others)
        QVERIFY(writeBytes(fixture.path(name), name.toUtf8()));
    fixture.start();
    fixture.open();
    makeEdits(fixture);

    {
        FailingDisk::Fault fault;
        fault.step = FailingDisk::Step::Remove;
        fault.error = error;
        const FailingDisk::Session disk(fixture.folder.path().toStdString(), fault);
        fixture.click("Button2");
        QVERIFY2(FailingDisk::faultsInjected() > 0, "the save never tried to remove the stale file");
    }
    ++casesRun;

    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(readBytes(slot), withEdits(before));
    QStringList expected = others;
    expected << "Olvek01.qvd";
    // Where the slot was exchanged with its new file, the file replaced, which holds the bytes kept in the backup,
    // could not be removed either: it is one more temporary file of the slot's.
    const QStringList entries = folderEntries(fixture.folder.path());
    for (const QString& entry : entries) {
        if (!others.contains(entry) && isTemporaryFileName(entry.toStdString(), "Olvek01.qvd")
            && readBytes(fixture.path(entry)) == before)
            expected << entry;
    }
    QVERIFY(expected.size() <= others.size() + 2);
    expected.sort();
    QCOMPARE(entries, expected);
    for (const QString& name : others)
        QCOMPARE(readBytes(fixture.path(name)), name.toUtf8());

    // Once they can be removed, the next save removes the slot's temporary files, and only them.
    fixture.click("Button2");
    QVERIFY(fixture.boxes.seen.isEmpty());
    expected = others;
    expected.removeOne(others[0]);
    expected << "Olvek01.qvd";
    expected.sort();
    QCOMPARE(folderEntries(fixture.folder.path()), expected);
}

void TestFailingDisk::failedFolderFlushIsReportedAsSaved_data()
{
    QTest::addColumn<int>("error");
    for (const int error : { EIO, ENOSPC })
        QTest::addRow("%s", strerrorname_np(error)) << error;
}

void TestFailingDisk::failedFolderFlushIsReportedAsSaved()
{
    QFETCH(int, error);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    TForm1* window = fixture.start();
    fixture.open();
    makeEdits(fixture);

    FailingDisk::Fault fault;
    fault.step = FailingDisk::Step::SyncFolder;
    fault.error = error;
    {
        const FailingDisk::Session disk(fixture.folder.path().toStdString(), fault);
        fixture.boxes.answer("OK");
        fixture.click("Button2");
        QVERIFY2(FailingDisk::faultsInjected() > 0, "the save never flushed the folder");
    }
    ++casesRun;

    // A warning, not the failure box: the slot already holds the new bytes.
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(box.text.contains(QStringLiteral("Olvek01.qvd")));
    QVERIFY(box.text.contains(QStringLiteral("이미 새 내용으로 저장되었습니다")));
    QCOMPARE(box.informativeText, reasonInTheWindow(error));
    QCOMPARE(readBytes(slot), withEdits(before));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));

    // The slot is the editor's own write: the next Save asks nothing.
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);

    // Exit with Yes: the save happened, so after the warning the program ends.
    QSignalSpy ended(window, &TForm1::programEnded);
    {
        const FailingDisk::Session disk(fixture.folder.path().toStdString(), fault);
        fixture.boxes.answer("&Yes");
        fixture.boxes.answer("OK");
        fixture.click("Button6");
    }
    QCOMPARE(fixture.boxes.seen.size(), 3);
    QVERIFY(fixture.boxes.seen[2].text.contains(QStringLiteral("이미 새 내용으로 저장되었습니다")));
    QCOMPARE(ended.count(), 1);
}

void TestFailingDisk::failedBackupAsksAndLosesNothing_data()
{
    using FailingDisk::Step;
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("offset");
    for (const int error : { ENOSPC, EACCES })
        QTest::addRow("backup folder, %s", strerrorname_np(error)) << int(Step::CreateFolder) << error << qint64(0);
    for (const int error : { ENOSPC, EACCES })
        QTest::addRow("create, %s", strerrorname_np(error)) << int(Step::CreateTemporary) << error << qint64(0);
    QTest::addRow("write, disk full at byte 0") << int(Step::Write) << ENOSPC << qint64(0);
    QTest::addRow("write, disk full at byte 150000") << int(Step::Write) << ENOSPC << qint64(150000);
    QTest::addRow("write, I/O error at byte 4096") << int(Step::Write) << EIO << qint64(4096);
    QTest::addRow("write, device takes nothing after byte 1") << int(Step::Write) << 0 << qint64(1);
    QTest::addRow("fsync, EIO") << int(Step::Sync) << EIO << qint64(0);
    QTest::addRow("replace, EIO") << int(Step::Replace) << EIO << qint64(0);
    QTest::addRow("folder flush, EIO") << int(Step::SyncFolder) << EIO << qint64(0);
}

void TestFailingDisk::failedBackupAsksAndLosesNothing()
{
    QFETCH(int, step);
    QFETCH(int, error);
    QFETCH(qint64, offset);

    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    TForm1* window = fixture.start();
    fixture.open();
    makeEdits(fixture);
    // What the backup folder may hold after a failed backup: nothing, or (when only its folder's flush failed) a
    // whole backup of the slot as it is; never a temporary file.
    const auto backupsLeft = [&] {
        for (const QString& name : fixture.backups())
            QVERIFY2(name.endsWith(QStringLiteral(".bak")) && readBytes(fixture.backupFolder() + '/' + name) == before,
                     qPrintable(name));
    };

    // The writers' lock as an earlier save leaves it: the faults here are the backup's (a lock that cannot be had
    // refuses the save: unusableLockRefusesTheSave).
    QVERIFY(QDir().mkpath(fixture.backupFolder() + QStringLiteral(".locks")));
    QVERIFY(writeBytes(fixture.backupFolder() + QStringLiteral(".locks/Olvek01.qvd.lock"), QByteArray()));

    FailingDisk::Fault fault;
    fault.step = static_cast<FailingDisk::Step>(step);
    fault.error = error;
    fault.offset = offset;
    {
        const FailingDisk::Session disk(fixture.data.path().toStdString(), fault);
        // 취소: the slot and the edits stay as they are.
        fixture.boxes.answer("취소");
        fixture.click("Button2");
        QVERIFY2(FailingDisk::faultsInjected() > 0, "the backup never reached the step that was to fail");
    }
    ++casesRun;
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Confirm"));
    QCOMPARE(box.defaultButton, QStringLiteral("취소"));
    QVERIFY(box.text.contains(QStringLiteral("Olvek01.qvd")));
    // The question says what is true: no backup, or (when only its folder's flush failed) a backup that a power cut
    // could still lose.
    if (step == int(FailingDisk::Step::SyncFolder)) {
        QVERIFY2(box.text.contains(QStringLiteral("백업은 만들었지만")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("그래도 저장할까요?")), qPrintable(box.text));
        QVERIFY2(!box.text.contains(QStringLiteral("만들지 못했습니다")), qPrintable(box.text));
    } else {
        QVERIFY2(box.text.contains(QStringLiteral("백업 없이 저장할까요?")), qPrintable(box.text));
    }
    QVERIFY2(box.text.contains(QStringLiteral("\n%1\n").arg(reasonInTheWindow(error))), qPrintable(box.text));
    QCOMPARE(readBytes(slot), before);
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    backupsLeft();
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));

    // 저장: the slot is written without a backup. Where the backup was written and only its folder's flush failed, it
    // holds the slot's bytes already, and the Save asks nothing.
    const bool backupThere = !fixture.backups().isEmpty();
    QCOMPARE(backupThere, step == int(FailingDisk::Step::SyncFolder));
    {
        const FailingDisk::Session disk(fixture.data.path().toStdString(), fault);
        if (!backupThere)
            fixture.boxes.answer("저장(&S)");
        fixture.click("Button2");
    }
    QCOMPARE(fixture.boxes.seen.size(), backupThere ? 1 : 2);
    QCOMPARE(readBytes(slot), withEdits(before));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    backupsLeft();
}

void TestFailingDisk::unusableLockRefusesTheSave_data()
{
    using FailingDisk::Step;
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("folderThere");
    // A read-only locks folder, for root as for anyone: the lock file cannot be made in it.
    QTest::addRow("lock file, EACCES (a read-only locks folder)") << int(Step::CreateTemporary) << EACCES << true;
    QTest::addRow("lock file, EROFS") << int(Step::CreateTemporary) << EROFS << true;
    QTest::addRow("lock file, ENOSPC") << int(Step::CreateTemporary) << ENOSPC << true;
    QTest::addRow("locks folder, EACCES") << int(Step::CreateFolder) << EACCES << false;
}

// A save that cannot have its writers' lock writes nothing, neither the slot nor a backup, and says why: it never
// goes on without the lock, which alone keeps two saves of ours from overlapping.
void TestFailingDisk::unusableLockRefusesTheSave()
{
    QFETCH(int, step);
    QFETCH(int, error);
    QFETCH(bool, folderThere);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QString slot = fixture.path("Olvek01.qvd");
    const QByteArray before = readBytes(slot);
    const QString locks = fixture.backupFolder() + QStringLiteral(".locks");
    if (folderThere)
        QVERIFY(QDir().mkpath(locks));
    TForm1* window = fixture.start();
    fixture.open();
    makeEdits(fixture);
    FailingDisk::Fault fault;
    fault.step = static_cast<FailingDisk::Step>(step);
    fault.error = error;
    {
        const FailingDisk::Session disk(QFileInfo(fixture.backupFolder()).path().toStdString(), fault);
        fixture.boxes.answer("OK");
        fixture.click("Button2");
        QVERIFY(FailingDisk::faultsInjected() > 0);
    }
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QVERIFY2(box.text.contains(QStringLiteral("잠금 파일을 쓸 수 없어 아무것도 쓰지 않았습니다")),
             qPrintable(box.text));
    QVERIFY2(box.informativeText.contains(QStringLiteral("Olvek01.qvd.lock"))
                 || box.informativeText.contains(QStringLiteral(".locks")),
             qPrintable(box.informativeText));
    QVERIFY2(box.informativeText.contains(reasonInTheWindow(error)), qPrintable(box.informativeText));
    QCOMPARE(readBytes(slot), before);
    QVERIFY(fixture.backups().isEmpty());
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
}

void TestFailingDisk::writesCutIntoPiecesStillSaveEverything_data()
{
    QTest::addColumn<qint64>("piece");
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

    FailingDisk::armShortWrites(fixture.folder.path().toStdString(), piece);
    fixture.click("Button2");
    FailingDisk::disarm();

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
