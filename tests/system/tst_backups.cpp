// Backups of the slots: every Save keeps the bytes it replaces, in the user's data folder (a temporary one here), one
// folder per save folder; identical bytes are kept once, and a Save of what the slot holds already keeps none; the
// oldest and the newest ten remain; a backup that cannot be written asks first. Nothing is ever created in the save
// folder but the slot.

#include "WindowFixture.h"

#include "platform/system/SystemFiles.h"
#include "save/SaveFormat.h"
#include "save/SlotBackups.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTabWidget>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QByteArray withYear(QByteArray bytes, int year)
{
    constexpr int Year = fileOffset(generalField("year"));
    bytes[Year] = char(year & 0xFF);
    bytes[Year + 1] = char(year >> 8);
    return bytes;
}

// Opens a slot in a started window and types a new year, with a file where the backups' folder would be: that folder
// cannot be made, for root as for anyone. Returns the slot's bytes as they were.
QByteArray editWithNoBackupFolder(WindowFixture& fixture)
{
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    writeBytes(fixture.data.filePath("qvd-editor"), "in the way");
    fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");
    return original;
}

// Moves the file's modification time, as another program's write would.
void touchLater(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

// The bytes of each backup of the slot, oldest first.
QList<QByteArray> backupBytes(const WindowFixture& fixture, const QString& slot = QStringLiteral("Olvek01.qvd"))
{
    QList<QByteArray> bytes;
    for (const QString& name : fixture.backups()) {
        if (name.startsWith(slot + QLatin1Char('.')))
            bytes << readBytes(fixture.backupFolder() + QLatin1Char('/') + name);
    }
    return bytes;
}

void saveWithYear(WindowFixture& fixture, int year)
{
    fixture.type("YearData", QString::number(year));
    fixture.click("Button2");
}

std::chrono::system_clock::time_point at(std::int64_t microseconds)
{
    return std::chrono::system_clock::time_point(std::chrono::microseconds(microseconds));
}

} // namespace

class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void eachSaveKeepsTheBytesItReplaces();
    void saveWithNothingChangedKeepsNoBackup();
    void identicalBytesAreKeptOnce();
    void oldestAndNewestTenRemain();
    void exitWithYesKeepsABackup();
    void gameBytesAreKeptWhenOverwritten();
    void twoSaveFoldersKeepSeparateBackups();
    void unwritableBackupFolderAsks_data();
    void unwritableBackupFolderAsks();
    void exitWhenNoBackupCanBeMade_data();
    void exitWhenNoBackupCanBeMade();

    void backupFolderOfASaveFolder();
    void namesSortAsTimesAndNeverRepeat();
    void listsOnlyTheSlotsOwnBackups();
    void restorePutsABackupBackAndKeepsTheSlot();
    void refusedWriteLeavesTheBackupsAsTheyWere();
    void onlyRegularFilesAreBackedUpOrReplaced();
    void gameWriteDuringTheSaveIsKept_data();
    void gameWriteDuringTheSaveIsKept();
    void windowSaysWhatTheGameWroteDuringItsSave();
};

void TestBackups::eachSaveKeepsTheBytesItReplaces()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();

    saveWithYear(fixture, 2001);
    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), withYear(original, 2001));
    QCOMPARE(backupBytes(fixture), QList<QByteArray>({ original }));
    const QString name = fixture.backups().front();
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^Olvek01\\.qvd\\.\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.\\d{6}Z\\.bak$"))
                 .match(name)
                 .hasMatch(),
             qPrintable(name));

    // The second Save keeps what the first one wrote.
    saveWithYear(fixture, 2002);
    QCOMPARE(backupBytes(fixture), QList<QByteArray>({ original, withYear(original, 2001) }));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QVERIFY(!fixture.backupFolder().startsWith(fixture.folder.path()));
}

void TestBackups::saveWithNothingChangedKeepsNoBackup()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();
    // The slot holds the bytes saved already: it is written, and nothing is kept.
    fixture.click("Button2");
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), original);
    QCOMPARE(backupBytes(fixture), QList<QByteArray>());
    QVERIFY2(fixture.control<QLabel>("StatusSign")->text().contains(QStringLiteral("바뀐 내용이 없어")),
             qPrintable(fixture.control<QLabel>("StatusSign")->text()));

    // Eleven Saves of eleven years fill the backups kept (the oldest and the newest ten). Saves with nothing changed,
    // by Save and by Exit's Yes, push none of them out.
    for (int save = 1; save <= 12; ++save)
        saveWithYear(fixture, 2000 + save);
    const QStringList kept = fixture.backups();
    QCOMPARE(kept.size(), 1 + NewestBackupsKept);
    fixture.click("Button2");
    fixture.click("Button2");
    QCOMPARE(fixture.backups(), kept);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), withYear(original, 2012));
    QSignalSpy ended(fixture.window.get(), &TForm1::programEnded);
    fixture.boxes.answer("&Yes");
    fixture.click("Button6");
    QCOMPARE(ended.count(), 1);
    QCOMPARE(fixture.backups(), kept);
    QCOMPARE(fixture.boxes.seen.size(), 1);
}

void TestBackups::identicalBytesAreKeptOnce()
{
    // The library's own check beside the window's: a slot whose bytes the newest backup holds already (the game
    // wrote back what was saved before) is not kept twice.
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const std::string slot = slotPath.toStdString();
    const std::string backupFolder = backups.path().toStdString();
    const auto never = [](const BackupError&) {
        return false;
    };
    const QByteArray original = sampleSaveBytes();
    const auto replace = [&](const QByteArray& bytes) {
        return backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                bytes.size(), never);
    };
    QVERIFY(writeBytes(slotPath, original));
    QCOMPARE(int(replace(withYear(original, 2001)).backup), int(BackupOutcome::Written));
    QVERIFY(writeBytes(slotPath, original));
    QCOMPARE(int(replace(withYear(original, 2002)).backup), int(BackupOutcome::AlreadyKept));
    QCOMPARE(int(replace(withYear(original, 2002)).backup), int(BackupOutcome::Unchanged));
    QCOMPARE(folderEntries(backups.path()).size(), 1);
    QCOMPARE(readBytes(slotPath), withYear(original, 2002));
}

void TestBackups::oldestAndNewestTenRemain()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();
    // Thirteen Saves, each of another year: thirteen backups made, of the original and of the first twelve Saves.
    for (int save = 1; save <= 13; ++save)
        saveWithYear(fixture, 1990 + save);
    QList<QByteArray> expected = { original };
    for (int save = 3; save <= 12; ++save)
        expected << withYear(original, 1990 + save);
    QCOMPARE(backupBytes(fixture), expected);
    QCOMPARE(fixture.backups().size(), 1 + NewestBackupsKept);
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestBackups::exitWithYesKeepsABackup()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    TForm1* window = fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");
    QSignalSpy ended(window, &TForm1::programEnded);
    fixture.boxes.answer("&Yes");
    fixture.click("Button6");
    QCOMPARE(ended.count(), 1);
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), withYear(original, 2001));
    QCOMPARE(backupBytes(fixture), QList<QByteArray>({ original }));
}

void TestBackups::gameBytesAreKeptWhenOverwritten()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();
    saveWithYear(fixture, 2001);

    // The game saves the slot; the player overwrites it: the game's bytes are the newest backup.
    SampleSaveOptions game;
    game.seed = 77;
    fixture.writeSlot("Olvek01.qvd", game);
    touchLater(fixture.path("Olvek01.qvd"));
    const QByteArray gameBytes = readBytes(fixture.path("Olvek01.qvd"));
    fixture.boxes.answer("저장(&S)");
    saveWithYear(fixture, 2002);
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Confirm"));
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), withYear(original, 2002));
    QCOMPARE(backupBytes(fixture), QList<QByteArray>({ original, gameBytes }));
}

void TestBackups::twoSaveFoldersKeepSeparateBackups()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray first = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();
    saveWithYear(fixture, 2001);

    // Another game installation, with a slot of the same name; the same user, so the same data folder.
    QTemporaryDir otherFolder;
    SampleSaveOptions options;
    options.seed = 9;
    const QByteArray second = sampleSaveBytes(options);
    QVERIFY(writeBytes(otherFolder.filePath("Olvek01.qvd"), second));
    QDir::setCurrent(otherFolder.path());
    {
        TForm1 other(fixture.realFiles);
        other.show();
        QTest::mouseClick(other.findChild<QAbstractButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        other.findChild<QLineEdit*>(QStringLiteral("YearData"))->setText(QStringLiteral("1999"));
        QTest::mouseClick(other.findChild<QAbstractButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    }
    QDir::setCurrent(fixture.folder.path());
    QCOMPARE(readBytes(otherFolder.filePath("Olvek01.qvd")), withYear(second, 1999));

    const QString otherBackups = QString::fromStdString(backupFolderFor(otherFolder.path().toStdString()));
    QVERIFY(otherBackups != fixture.backupFolder());
    QCOMPARE(backupBytes(fixture), QList<QByteArray>({ first }));
    const QStringList otherNames = folderEntries(otherBackups);
    QCOMPARE(otherNames.size(), 1);
    QCOMPARE(readBytes(otherBackups + QLatin1Char('/') + otherNames.front()), second);
    QCOMPARE(folderEntries(otherFolder.path()), QStringList({ "Olvek01.qvd" }));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestBackups::unwritableBackupFolderAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the slot and the edits") << false;
    QTest::newRow("Yes saves without a backup") << true;
}

void TestBackups::unwritableBackupFolderAsks()
{
    QFETCH(bool, yes);
    WindowFixture fixture;
    const QByteArray original = editWithNoBackupFolder(fixture);
    TForm1* window = fixture.window.get();

    fixture.boxes.answer(yes ? "저장(&S)" : "취소");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Confirm"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QStringList buttons = box.buttons; // in the platform's order on screen
    buttons.sort();
    QCOMPARE(buttons, QStringList({ "저장(&S)", "취소" }));
    QCOMPARE(box.defaultButton, QStringLiteral("취소"));
    QVERIFY(box.text.contains(QStringLiteral("Olvek01.qvd")));
    QVERIFY(box.text.contains(QStringLiteral("백업 없이 저장할까요?")));
    // The system's reason, in Korean as the window speaks (ERROR_DIRECTORY on Windows, ENOTDIR elsewhere).
#ifdef Q_OS_WIN
    QVERIFY2(box.text.contains(QStringLiteral("\n폴더 이름이 올바르지 않습니다\n")), qPrintable(box.text));
#else
    QVERIFY2(box.text.contains(QStringLiteral("\n폴더가 아닙니다\n")), qPrintable(box.text));
#endif

    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), yes ? withYear(original, 2001) : original);
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QCOMPARE(folderEntries(fixture.data.path()), QStringList({ "qvd-editor" }));
    QCOMPARE(readBytes(fixture.data.filePath("qvd-editor")), QByteArray("in the way"));

    // Once the folder can be made, the next Save keeps a backup and asks nothing; after a Yes the slot holds the
    // edit already, and a Save of it keeps none.
    QVERIFY(QFile::remove(fixture.data.filePath("qvd-editor")));
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), withYear(original, 2001));
    QCOMPARE(backupBytes(fixture), yes ? QList<QByteArray>() : QList<QByteArray>({ original }));
}

void TestBackups::exitWhenNoBackupCanBeMade_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No: the program stays, with its edits") << false;
    QTest::newRow("Yes: saved without a backup, the program ends") << true;
}

void TestBackups::exitWhenNoBackupCanBeMade()
{
    QFETCH(bool, yes);
    WindowFixture fixture;
    const QByteArray original = editWithNoBackupFolder(fixture);
    TForm1* window = fixture.window.get();
    QSignalSpy ended(window, &TForm1::programEnded);

    // Yes to saving on the way out, then the answer to saving without a backup.
    fixture.boxes.answer("&Yes");
    fixture.boxes.answer(yes ? "저장(&S)" : "취소");
    fixture.click("Button6");
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QVERIFY(fixture.boxes.seen[1].text.contains(QStringLiteral("백업 없이 저장할까요?")));
    QCOMPARE(ended.count(), yes ? 1 : 0);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), yes ? withYear(original, 2001) : original);
    if (!yes) {
        QCOMPARE(window->FileLoaded, std::uint8_t(1));
        QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
    }
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList({ "Olvek01.qvd" }));
    QCOMPARE(readBytes(fixture.data.filePath("qvd-editor")), QByteArray("in the way"));
}

void TestBackups::backupFolderOfASaveFolder()
{
    const TemporaryDataFolder data;
    QTemporaryDir games;
    QVERIFY(QDir(games.path()).mkpath("first/save"));
    QVERIFY(QDir(games.path()).mkpath("second/save"));
    const QString first = QString::fromStdString(backupFolderFor(games.filePath("first/save").toStdString()));
    // In the user's data folder, named after the save folder; in the system's own separators.
    QCOMPARE(QDir::toNativeSeparators(first), first);
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^%1/qvd-editor/backups/save-[0-9a-f]{16}$").arg(QRegularExpression::escape(data.path())))
            .match(QDir::fromNativeSeparators(first))
            .hasMatch(),
        qPrintable(first));
    // One folder for one save folder, however it is reached (on Windows QFile::link makes a shortcut, which is no
    // way to the folder); another one for another save folder of the same name.
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(games.filePath("first/save"), games.filePath("link")));
    QCOMPARE(QString::fromStdString(backupFolderFor(games.filePath("link").toStdString())), first);
#endif
    QCOMPARE(QString::fromStdString(backupFolderFor(games.filePath("first/../first/save/").toStdString())), first);
    QVERIFY(QString::fromStdString(backupFolderFor(games.filePath("second/save").toStdString())) != first);
}

void TestBackups::namesSortAsTimesAndNeverRepeat()
{
    QCOMPARE(QString::fromStdString(backupName("Olvek03.qvd", at(1714566645123456))),
             QStringLiteral("Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak"));
    QCOMPARE(QString::fromStdString(backupName("Olvek03.qvd", at(0))),
             QStringLiteral("Olvek03.qvd.1970-01-01T00-00-00.000000Z.bak"));
    QCOMPARE(QString::fromStdString(backupName("Olvek03.qvd", at(951782400000000))),
             QStringLiteral("Olvek03.qvd.2000-02-29T00-00-00.000000Z.bak"));

    // Three saves at one and the same moment, then one whose clock had gone back: four backups, in order.
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const std::string slot = folder.filePath("Olvek03.qvd").toStdString();
    QVERIFY(writeBytes(folder.filePath("Olvek03.qvd"), "0"));
    const auto never = [](const BackupError&) {
        return false;
    };
    const std::int64_t moment = 1714566645000000;
    for (const auto& [bytes, when] : { std::pair<const char*, std::int64_t> { "1", moment },
                                       { "2", moment },
                                       { "3", moment },
                                       { "4", moment - 5000000 } }) {
        const SlotReplacement replaced
            = backUpAndReplace(files, slot, backups.path().toStdString(), reinterpret_cast<const unsigned char*>(bytes),
                               1, never, at(when));
        QVERIFY(replaced.replaced);
        QCOMPARE(int(replaced.backup), int(BackupOutcome::Written));
    }
    const std::vector<SlotBackup> kept = listSlotBackups(files, backups.path().toStdString(), "Olvek03.qvd");
    QStringList names;
    QByteArray contents;
    for (const SlotBackup& backup : kept) {
        names << QString::fromStdString(backup.name);
        contents += readBytes(QString::fromStdString(backup.path));
    }
    QCOMPARE(
        names,
        QStringList({ "Olvek03.qvd.2024-05-01T12-30-45.000000Z.bak", "Olvek03.qvd.2024-05-01T12-30-45.000001Z.bak",
                      "Olvek03.qvd.2024-05-01T12-30-45.000002Z.bak", "Olvek03.qvd.2024-05-01T12-30-45.000003Z.bak" }));
    QCOMPARE(contents, QByteArray("0123"));
}

void TestBackups::listsOnlyTheSlotsOwnBackups()
{
    QTemporaryDir backups;
    for (const char* name :
         { "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak", "Olvek03.qvd.2023-01-01T00-00-00.000000Z.bak",
           "Olvek04.qvd.2024-05-01T12-30-45.123456Z.bak", "Olvek03.qvd.2024-05-01T12-30-45.12345Z.bak",
           "Olvek03.qvd.2024-13-01T12-30-45.123456Z.bak",
           "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak.qvd-editor-save-AAAAAAAA.tmp",
           "Olvek03.qvd.2024-05-01T12-30-45.123456Z.txt", "xOlvek03.qvd.2024-05-01T12-30-45.123456Z.bak" })
        QVERIFY(writeBytes(backups.filePath(QLatin1String(name)), name));
    SystemFileServices files;
    QStringList names;
    for (const SlotBackup& backup : listSlotBackups(files, backups.path().toStdString(), "Olvek03.qvd"))
        names << QString::fromStdString(backup.name);
    QCOMPARE(
        names,
        QStringList({ "Olvek03.qvd.2023-01-01T00-00-00.000000Z.bak", "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak" }));
}

void TestBackups::restorePutsABackupBackAndKeepsTheSlot()
{
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const std::string slot = folder.filePath("Olvek03.qvd").toStdString();
    const std::string backupFolder = backups.path().toStdString();
    const QByteArray first = sampleSaveBytes();
    const QByteArray second = withYear(first, 2001);
    QVERIFY(writeBytes(folder.filePath("Olvek03.qvd"), first));
    const auto never = [](const BackupError&) {
        return false;
    };
    QVERIFY(backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(second.constData()),
                             second.size(), never)
                .replaced);
    const std::vector<SlotBackup> before = listSlotBackups(files, backupFolder, "Olvek03.qvd");
    QCOMPARE(before.size(), std::size_t(1));

    const SlotReplacement restored = restoreSlotBackup(files, slot, backupFolder, before.front(), never);
    QVERIFY(restored.replaced);
    QCOMPARE(readBytes(folder.filePath("Olvek03.qvd")), first);
    const std::vector<SlotBackup> after = listSlotBackups(files, backupFolder, "Olvek03.qvd");
    QCOMPARE(after.size(), std::size_t(2));
    QCOMPARE(readBytes(QString::fromStdString(after.back().path)), second);
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek03.qvd" }));

    QVERIFY_THROWS_EXCEPTION(BackupError,
                             restoreSlotBackup(files, slot, backupFolder, { "gone", backupFolder + "/gone" }, never));
    QCOMPARE(readBytes(folder.filePath("Olvek03.qvd")), first);

    // A backup cut short, or emptied, is no save: refused, the slot as it was.
    for (const QByteArray& cut : { QByteArray(), first.left(MinimumSaveSize - 1) }) {
        QVERIFY(writeBytes(QString::fromStdString(after.back().path), cut));
        QVERIFY_THROWS_EXCEPTION(BackupError, restoreSlotBackup(files, slot, backupFolder, after.back(), never));
        QCOMPARE(readBytes(folder.filePath("Olvek03.qvd")), first);
    }
}

namespace {

// Real files, and a slot that cannot be replaced: the write fails as on a read-only save folder.
class SlotWriteRefused : public SystemFileServices
{
public:
    FileStamp writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                         const BeforeReplace& beforeReplace = BeforeReplace(),
                         const KeepReplaced& keepReplaced = KeepReplaced()) override
    {
        if (QString::fromStdString(path).endsWith(QStringLiteral(".qvd")))
            throw WriteError("Permission denied");
        return SystemFileServices::writeWhole(path, data, count, beforeReplace, keepReplaced);
    }
};

QStringList folderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

void TestBackups::refusedWriteLeavesTheBackupsAsTheyWere()
{
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const std::string slot = folder.filePath("Olvek03.qvd").toStdString();
    const std::string backupFolder = backups.path().toStdString();
    const auto never = [](const BackupError&) {
        return false;
    };
    // Eleven distinct backups: the next one kept would remove the second oldest.
    QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(folder.filePath("Olvek03.qvd"), bytes));
    for (int year = 2001; year <= 2011; ++year) {
        bytes = withYear(bytes, year);
        QVERIFY(backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 bytes.size(), never, at(1700000000000000 + year))
                    .replaced);
    }
    const QStringList before = folderNames(backups.path());
    QCOMPARE(before.size(), 1 + NewestBackupsKept);

    SlotWriteRefused refusing;
    const QByteArray refused = withYear(bytes, 2020);
    QVERIFY_THROWS_EXCEPTION(WriteError,
                             backUpAndReplace(refusing, slot, backupFolder,
                                              reinterpret_cast<const unsigned char*>(refused.constData()),
                                              refused.size(), never, at(1800000000000000)));
    QCOMPARE(readBytes(folder.filePath("Olvek03.qvd")), bytes);
    QCOMPARE(folderNames(backups.path()), before);
}

void TestBackups::onlyRegularFilesAreBackedUpOrReplaced()
{
#ifdef Q_OS_WIN
    QSKIP("links and fifos as a case-keeping system has them");
#else
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const std::string slot = slotPath.toStdString();
    const std::string backupFolder = backups.path().toStdString();
    const auto never = [](const BackupError&) {
        return false;
    };
    const QByteArray original = sampleSaveBytes();
    const QByteArray edited = withYear(original, 2001);
    const auto replace = [&] {
        return backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(edited.constData()),
                                edited.size(), never);
    };

    // A link planted under a backup's name, pointing at the slot itself, is no backup: it is neither listed nor taken
    // for the slot's bytes being kept already.
    QVERIFY(writeBytes(slotPath, original));
    const QString planted = backups.filePath("Olvek03.qvd.2099-01-01T00-00-00.000000Z.bak");
    QVERIFY(QFile::link(slotPath, planted));
    QVERIFY(listSlotBackups(files, backupFolder, "Olvek03.qvd").empty());
    const SlotReplacement replaced = replace();
    QCOMPARE(int(replaced.backup), int(BackupOutcome::Written));
    QCOMPARE(readBytes(QString::fromStdString(replaced.backupPath)), original);
    QVERIFY(QFile::remove(planted));

    // A slot that is a fifo, or a link to a device, is refused: it stays what it was, and no backup is made.
    const QStringList backupsBefore = folderNames(backups.path());
    QVERIFY(QFile::remove(slotPath));
    QCOMPARE(::mkfifo(slot.c_str(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(WriteError, replace());
    QVERIFY(QFileInfo(slotPath).exists() && !QFileInfo(slotPath).isFile());
    QVERIFY(QFile::remove(slotPath));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), slotPath));
    QVERIFY_THROWS_EXCEPTION(WriteError, replace());
    QCOMPARE(QFileInfo(slotPath).symLinkTarget(), QStringLiteral("/dev/null"));
    QCOMPARE(folderNames(backups.path()), backupsBefore);
    QCOMPARE(folderNames(folder.path()), QStringList({ "Olvek03.qvd" }));
#endif
}

namespace {

// Real files, and the game writing the slot during a save: after the save's new bytes are on the disk, just before
// the save's last check that the slot is still the file it kept (or just after it, right before the new bytes take the
// slot's place), as often as asked.
class GameWritesDuringTheSave : public SystemFileServices
{
public:
    FileStamp writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                         const BeforeReplace& beforeReplace = BeforeReplace(),
                         const KeepReplaced& keepReplaced = KeepReplaced()) override
    {
        if (!QString::fromStdString(path).endsWith(QStringLiteral(".qvd")))
            return SystemFileServices::writeWhole(path, data, count, beforeReplace, keepReplaced);
        return SystemFileServices::writeWhole(
            path, data, count,
            [&] {
                ++lastMoments;
                if (afterTheCheck)
                    beforeReplace();
                if (writesLeft > 0) {
                    --writesLeft;
                    ++year;
                    gameVersions << withYear(readBytes(QString::fromStdString(path)), year);
                    // As the game writes: in place, the same size.
                    QFile slot(QString::fromStdString(path));
                    if (!slot.open(QIODevice::ReadWrite)
                        || slot.write(gameVersions.last()) != gameVersions.last().size())
                        qFatal("the game's write failed");
                }
                if (!afterTheCheck)
                    beforeReplace();
            },
            keepReplaced);
    }
    int writesLeft = 0;
    bool afterTheCheck = false;
    int lastMoments = 0; // the save's rounds that came to their last moment
    int year = 3000;
    QList<QByteArray> gameVersions;
};

// Lets the file calls exchange a slot with its new file, or not, for as long as it lives.
struct ExchangeOnReplace
{
    explicit ExchangeOnReplace(bool allowed) { allowExchangeOnReplace(allowed); }
    ~ExchangeOnReplace() { allowExchangeOnReplace(true); }
};

} // namespace

void TestBackups::gameWriteDuringTheSaveIsKept_data()
{
    QTest::addColumn<int>("gameWrites");
    QTest::addColumn<bool>("afterTheCheck");
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<bool>("saved");
    QTest::newRow("once: kept, and the save goes on") << 1 << false << true << true;
    QTest::newRow("twice: kept both times") << 2 << false << true << true;
    QTest::newRow("on and on: every version kept, the save refused") << 100 << false << true << false;
    // Past the last check only the exchange sees it: in the file handed back.
    QTest::newRow("after the last check: kept from the file replaced") << 1 << true << true << true;
    // As on a file system that cannot exchange two files (ntfs-3g, FAT): renamed, after the same checks.
    QTest::newRow("renamed: once") << 1 << false << false << true;
    QTest::newRow("renamed: on and on") << 100 << false << false << false;
}

void TestBackups::gameWriteDuringTheSaveIsKept()
{
    QFETCH(int, gameWrites);
    QFETCH(bool, afterTheCheck);
    QFETCH(bool, exchange);
    QFETCH(bool, saved);
    const ExchangeOnReplace exchangeOnReplace(exchange);
    QTemporaryDir folder;
    QTemporaryDir backups;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const std::string slot = slotPath.toStdString();
    const std::string backupFolder = backups.path().toStdString();
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath, original));
    const QByteArray edited = withYear(original, 2001);
    GameWritesDuringTheSave files;
    files.writesLeft = gameWrites;
    files.afterTheCheck = afterTheCheck;
    const auto never = [](const BackupError&) {
        return false;
    };
    const auto save = [&] {
        return backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(edited.constData()),
                                edited.size(), never);
    };

    QList<QByteArray> kept;
    if (saved) {
        const SlotReplacement replaced = save();
        QVERIFY(replaced.replaced);
        QCOMPARE(readBytes(slotPath), edited);
        QCOMPARE(readBytes(QString::fromStdString(replaced.keptWrittenMeanwhile)), files.gameVersions.last());
    } else {
        QVERIFY_THROWS_EXCEPTION(WriteError, save());
        QCOMPARE(readBytes(slotPath), files.gameVersions.last());
    }
    for (const SlotBackup& backup : listSlotBackups(files, backupFolder, "Olvek03.qvd"))
        kept << readBytes(QString::fromStdString(backup.path));
    // Every version the slot held is in it or in a backup: the original, and each of the game's but one the slot
    // still holds after a refused save.
    QVERIFY(kept.contains(original));
    int found = 0;
    for (const QByteArray& version : files.gameVersions) {
        const bool there = kept.contains(version) || readBytes(slotPath) == version;
        found += there ? 1 : 0;
        QVERIFY(there);
    }
    qInfo("%d rounds of the save, %d versions written by the game, %d of them found in the slot or a backup; the "
          "save's own %s",
          files.lastMoments, int(files.gameVersions.size()), found, saved ? "written and reported" : "refused");
    // The file replaced is gone from the save folder once kept.
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek03.qvd" }));
}

void TestBackups::windowSaysWhatTheGameWroteDuringItsSave()
{
    GameWritesDuringTheSave files;
    WindowFixture fixture(&files);
    fixture.writeSlot("Olvek01.qvd");
    fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");
    files.writesLeft = 1;
    fixture.boxes.answer("OK");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QVERIFY2(box.text.contains(QStringLiteral("저장하는 동안 다른 프로그램(게임 등)이 Olvek01.qvd 파일에 썼습니다")),
             qPrintable(box.text));
    const QString kept = QDir::fromNativeSeparators(box.informativeText);
    QVERIFY2(fixture.backups().contains(QFileInfo(kept).fileName()), qPrintable(kept));
    QCOMPARE(readBytes(kept), files.gameVersions.last());
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")).mid(fileOffset(generalField("year")), 2), QByteArray("\xD1\x07"));
}

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
