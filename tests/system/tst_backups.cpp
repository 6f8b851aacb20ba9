// Backups of the slots: every Save keeps the bytes it replaces, in the user's data folder (a temporary one here), one
// folder per save folder; identical bytes are kept once, and a Save of what the slot holds already keeps none; the
// oldest and the newest ten remain; a backup that cannot be written asks first. Nothing is ever created in the save
// folder but the slot.

#include "WindowFixture.h"

#include "platform/system/SystemFiles.h"
#include "save/SaveFormat.h"
#include "save/SlotBackups.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>

#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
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
    fixture.blockBackupFolder();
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

// Gives the file at `existing` a second name.
bool hardLink(const QString& existing, const QString& name)
{
#ifdef Q_OS_WIN
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(name).utf16()),
                           reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(existing).utf16()), nullptr)
        != FALSE;
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
#endif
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
    void filesNotOursAreNeverCountedOrRemoved();
    void filesLargerThanASaveAreRefusedUnread();
    void restorePutsABackupBackAndKeepsTheSlot();
    void refusedWriteLeavesTheBackupsAsTheyWere();
    void slotHeldAtItsBackupIsRefusedAsHeld();
    void onlyRegularFilesAreBackedUpOrReplaced();
    void gameWriteDuringTheSaveIsKept_data();
    void gameWriteDuringTheSaveIsKept();
    void windowSaysWhatTheGameWroteDuringItsSave();
    void lockThatIsNotOursRefusesTheSave_data();
    void lockThatIsNotOursRefusesTheSave();
    void swappedInAtTheExchangeIsLeftAsItIs_data();
    void swappedInAtTheExchangeIsLeftAsItIs();
    void gameWritingInPlaceIsKeptWhole();
    void gameWriteUnseenInTheSlotsTimesIsKept();
    void backupIsWholeBeforeTheSlotIsReplaced();
    void cutWriteIsNotReportedAsKept();
    void windowSaysWhatItFoundInTheSlotsPlace();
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
    QCOMPARE(readBytes(fixture.backupFolder()), QByteArray("in the way"));

    // Once the folder can be made, the next Save keeps a backup and asks nothing; after a Yes the slot holds the
    // edit already, and a Save of it keeps none.
    QVERIFY(QFile::remove(fixture.backupFolder()));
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
    QCOMPARE(readBytes(fixture.backupFolder()), QByteArray("in the way"));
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

    // A folder's name in UTF-8 keeps the backup folder it always had: its readable name, and the hash of its full
    // path's text (on Windows in lower case).
    const QString korean = games.filePath(QString::fromUtf8("세이브"));
    QVERIFY(QDir().mkpath(korean));
    QString identity = QFileInfo(korean).canonicalFilePath();
#ifdef Q_OS_WIN
    identity = identity.toLower(); // one folder in any case
#endif
    const QByteArray hash = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QCOMPARE(QDir::fromNativeSeparators(QString::fromStdString(backupFolderFor(korean.toStdString()))),
             data.path() + QString::fromUtf8("/qvd-editor/backups/세이브-") + QString::fromLatin1(hash));
#ifndef Q_OS_WIN
    // Names that are no UTF-8 are bytes all the same: two folders, two backup folders, found alike from a slot's path.
    const QByteArray base = QFile::encodeName(games.path());
    QCOMPARE(::mkdir((base + "/\xff").constData(), 0700), 0);
    QCOMPARE(::mkdir((base + "/\xfe").constData(), 0700), 0);
    const std::string ff = backupFolderFor((base + "/\xff").toStdString());
    const std::string fe = backupFolderFor((base + "/\xfe").toStdString());
    QVERIFY(ff != fe);
    QCOMPARE(backupFolderOfFile((base + "/\xff/Olvek01.qvd").toStdString()), ff);
    QCOMPARE(backupFolderOfFile((base + "/\xfe/Olvek01.qvd").toStdString()), fe);
    // Removed here: the temporary folder's own clean-up goes by text, which has no name for them.
    QCOMPARE(::rmdir((base + "/\xff").constData()), 0);
    QCOMPARE(::rmdir((base + "/\xfe").constData()), 0);
#endif
}

void TestBackups::namesSortAsTimesAndNeverRepeat()
{
    QCOMPARE(QString::fromStdString(backupName("Olvek03.qvd", at(1714566645123456))),
             QStringLiteral("Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak"));
    QCOMPARE(QString::fromStdString(backupName("Olvek03.qvd", at(0))),
             QStringLiteral("Olvek03.qvd.1970-01-01T00-00-00.000000Z.bak"));
    QCOMPARE(QString::fromStdString(backupName("Olvek03.qvd", at(951782400000000))),
             QStringLiteral("Olvek03.qvd.2000-02-29T00-00-00.000000Z.bak"));

    // Three saves at one and the same moment, then one whose clock had gone back, then one after a backup named for
    // a time to come: each named for its own moment, a counter telling apart those of one moment; in the order their
    // names say.
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const std::string slot = folder.filePath("Olvek03.qvd").toStdString();
    const std::string backupFolder = backups.path().toStdString();
    QList<QByteArray> versions;
    for (int year = 2000; year <= 2005; ++year)
        versions << withYear(sampleSaveBytes(), year);
    QVERIFY(writeBytes(folder.filePath("Olvek03.qvd"), versions[0]));
    const auto never = [](const BackupError&) {
        return false;
    };
    const std::int64_t moment = 1714566645000000;
    const std::int64_t times[] = { moment, moment, moment, moment - 5000000 };
    for (int save = 0; save < 4; ++save) {
        const QByteArray& next = versions[save + 1];
        const SlotReplacement replaced
            = backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(next.constData()),
                               next.size(), never, at(times[save]));
        QVERIFY(replaced.replaced);
        QCOMPARE(int(replaced.backup), int(BackupOutcome::Written));
    }
    const auto listed = [&] {
        QStringList names;
        QList<QByteArray> contents;
        for (const SlotBackup& backup : listSlotBackups(files, backupFolder, "Olvek03.qvd")) {
            names << QString::fromStdString(backup.name);
            contents << readBytes(QString::fromStdString(backup.path));
        }
        return std::make_pair(names, contents);
    };
    QCOMPARE(listed().first,
             QStringList({ "Olvek03.qvd.2024-05-01T12-30-40.000000Z.bak", "Olvek03.qvd.2024-05-01T12-30-45.000000Z.bak",
                           "Olvek03.qvd.2024-05-01T12-30-45.000000Z-2.bak",
                           "Olvek03.qvd.2024-05-01T12-30-45.000000Z-3.bak" }));
    QCOMPARE(listed().second, QList<QByteArray>({ versions[3], versions[0], versions[1], versions[2] }));
    QVERIFY(timeOfBackup("Olvek03.qvd.2024-05-01T12-30-45.000000Z-3.bak", "Olvek03.qvd") == at(moment));
    for (const char* notOne :
         { "Olvek03.qvd.2024-05-01T12-30-45.000000Z-1.bak", "Olvek03.qvd.2024-05-01T12-30-45.000000Z-02.bak",
           "Olvek03.qvd.2024-05-01T12-30-45.000000Z-.bak", "Olvek03.qvd.2024-05-01T12-30-45.000000Z-2x.bak" })
        QVERIFY2(!timeOfBackup(notOne, "Olvek03.qvd"), notOne);

    // A backup named for 2030 does not name the ones after it.
    QVERIFY(writeBytes(backups.filePath("Olvek03.qvd.2030-01-04T00-00-00.000000Z.bak"), versions[0]));
    const SlotReplacement later
        = backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(versions[5].constData()),
                           versions[5].size(), never, at(moment + 1000000));
    QCOMPARE(QFileInfo(QString::fromStdString(later.backupPath)).fileName(),
             QStringLiteral("Olvek03.qvd.2024-05-01T12-30-46.000000Z.bak"));
    QCOMPARE(readBytes(QString::fromStdString(later.backupPath)), versions[4]);
}

void TestBackups::listsOnlyTheSlotsOwnBackups()
{
    QTemporaryDir backups;
    const QByteArray save = sampleSaveBytes();
    for (const char* name :
         { "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak", "Olvek03.qvd.2023-01-01T00-00-00.000000Z.bak",
           "Olvek03.qvd.2023-01-01T00-00-00.000000Z-2.bak", "Olvek04.qvd.2024-05-01T12-30-45.123456Z.bak",
           "Olvek03.qvd.2024-05-01T12-30-45.12345Z.bak", "Olvek03.qvd.2024-13-01T12-30-45.123456Z.bak",
           "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak.qvd-editor-save-AAAAAAAA.tmp",
           "Olvek03.qvd.2024-05-01T12-30-45.123456Z.txt", "xOlvek03.qvd.2024-05-01T12-30-45.123456Z.bak" })
        QVERIFY(writeBytes(backups.filePath(QLatin1String(name)), save));
    // Under backups' names, but none of ours: shorter than a save, and longer than any.
    QVERIFY(writeBytes(backups.filePath("Olvek03.qvd.2025-01-01T00-00-00.000000Z.bak"), save.left(100)));
    QVERIFY(
        writeBytes(backups.filePath("Olvek03.qvd.2025-02-01T00-00-00.000000Z.bak"), save.left(MinimumSaveSize - 1)));
    QFile huge(backups.filePath("Olvek03.qvd.2025-03-01T00-00-00.000000Z.bak"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(LargestSlotSize + 1));
    huge.close();
    SystemFileServices files;
    QStringList names;
    for (const SlotBackup& backup : listSlotBackups(files, backups.path().toStdString(), "Olvek03.qvd"))
        names << QString::fromStdString(backup.name);
    QCOMPARE(
        names,
        QStringList({ "Olvek03.qvd.2023-01-01T00-00-00.000000Z.bak", "Olvek03.qvd.2023-01-01T00-00-00.000000Z-2.bak",
                      "Olvek03.qvd.2024-05-01T12-30-45.123456Z.bak" }));
}

void TestBackups::filesNotOursAreNeverCountedOrRemoved()
{
    QTemporaryDir folder;
    QTemporaryDir backups;
    QTemporaryDir elsewhere;
    SystemFileServices files;
    const std::string slot = folder.filePath("Olvek03.qvd").toStdString();
    const std::string backupFolder = backups.path().toStdString();
    const auto never = [](const BackupError&) {
        return false;
    };
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(folder.filePath("Olvek03.qvd"), original));
    // A short file named older than any backup, a hard link to a file elsewhere among the newest, and one of the two
    // names of a file there: none of them ours.
    const QString shortOne = backups.filePath("Olvek03.qvd.1999-01-01T00-00-00.000000Z.bak");
    QVERIFY(writeBytes(shortOne, original.left(100)));
    const QString outside = elsewhere.filePath("other.qvd");
    const QByteArray outsideBytes = withYear(original, 1500);
    QVERIFY(writeBytes(outside, outsideBytes));
    const QString linked = backups.filePath("Olvek03.qvd.2024-01-01T00-00-05.000000Z.bak");
    QVERIFY(hardLink(outside, linked));
    QVERIFY(listSlotBackups(files, backupFolder, "Olvek03.qvd").empty());

    // Thirteen saves: the real oldest stays the oldest, the newest ten are real ones, and nothing planted goes.
    QByteArray bytes = original;
    for (int save = 1; save <= 13; ++save) {
        bytes = withYear(original, 2000 + save);
        QVERIFY(backUpAndReplace(files, slot, backupFolder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 bytes.size(), never, at(1704067200000000 + save * 1000000))
                    .replaced);
    }
    const std::vector<SlotBackup> kept = listSlotBackups(files, backupFolder, "Olvek03.qvd");
    QCOMPARE(kept.size(), std::size_t(1 + NewestBackupsKept));
    QCOMPARE(readBytes(QString::fromStdString(kept.front().path)), original);
    for (std::size_t i = 1; i < kept.size(); ++i)
        QCOMPARE(readBytes(QString::fromStdString(kept[i].path)), withYear(original, 2000 + int(i) + 2));
    QCOMPARE(readBytes(shortOne), original.left(100));
    QCOMPARE(readBytes(linked), outsideBytes);
    QCOMPARE(readBytes(outside), outsideBytes);
    // Nor is one restored: the hard link is no backup of the slot.
    QVERIFY_THROWS_EXCEPTION(BackupError,
                             restoreSlotBackup(files, slot, backupFolder,
                                               { QFileInfo(shortOne).fileName().toStdString(), shortOne.toStdString() },
                                               never));
    QCOMPARE(readBytes(folder.filePath("Olvek03.qvd")), bytes);
}

void TestBackups::filesLargerThanASaveAreRefusedUnread()
{
    QTemporaryDir folder;
    QTemporaryDir backups;
    SystemFileServices files;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const QByteArray original = sampleSaveBytes();
    const auto never = [](const BackupError&) {
        return false;
    };
    // A backup's name on 16 MiB and a byte (a sparse file: nothing is written), restored by its path: refused, with
    // its size; the slot as it was.
    QVERIFY(writeBytes(slotPath, original));
    const QString huge = backups.filePath("Olvek03.qvd.2024-01-01T00-00-00.000000Z.bak");
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(LargestSlotSize + 1));
    file.close();
    try {
        restoreSlotBackup(files, slotPath.toStdString(), backups.path().toStdString(),
                          { QFileInfo(huge).fileName().toStdString(), huge.toStdString() }, never);
        QFAIL("a backup larger than a save was restored");
    } catch (const BackupError& error) {
        QVERIFY2(QString::fromStdString(error.what()).contains(QString::number(LargestSlotSize + 1)), error.what());
    }
    QCOMPARE(readBytes(slotPath), original);
    QVERIFY(!files.readWhole(huge.toStdString()));

    // A slot as large is not opened, with its size in the reason.
    QFile slot(slotPath);
    QVERIFY(slot.open(QIODevice::ReadWrite) && slot.resize(LargestSlotSize + 1));
    slot.close();
    try {
        loadSave(files, slotPath.toStdString());
        QFAIL("a slot larger than a save was opened");
    } catch (const LoadError& error) {
        QCOMPARE(int(error.problem()), int(LoadProblem::TooLarge));
        QVERIFY2(QString::fromStdString(error.what()).contains(QString::number(LargestSlotSize + 1)), error.what());
    }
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

namespace {

// Real files, and a slot another program holds so that it can be read by no one, as an open without sharing holds it
// on Windows: its backup cannot be read, nor could the slot be replaced.
class SlotHeldUnshared : public SystemFileServices
{
public:
    std::optional<FileContent> readWhole(const std::string& path) override
    {
        if (QString::fromStdString(path).endsWith(QStringLiteral(".qvd")))
            return std::nullopt;
        return SystemFileServices::readWhole(path);
    }
    std::optional<WriteError> heldByAnotherProgram(const std::string&) override
    {
        return WriteError("another program holds it", WriteFailure::HeldByAnotherProgram);
    }
};

} // namespace

// A slot held past the wait when its bytes are read for the backup is refused as held, as its write would be: never a
// question about saving without a backup, and nothing written.
void TestBackups::slotHeldAtItsBackupIsRefusedAsHeld()
{
    QTemporaryDir folder;
    QTemporaryDir backups;
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(folder.filePath("Olvek03.qvd"), bytes));
    SlotHeldUnshared held;
    bool asked = false;
    const QByteArray edited = withYear(bytes, 2001);
    try {
        backUpAndReplace(held, folder.filePath("Olvek03.qvd").toStdString(), backups.path().toStdString(),
                         reinterpret_cast<const unsigned char*>(edited.constData()), edited.size(),
                         [&asked](const BackupError&) { return asked = true; });
        QFAIL("the save went on");
    } catch (const WriteError& error) {
        QCOMPARE(error.failure, WriteFailure::HeldByAnotherProgram);
    }
    QVERIFY(!asked);
    QCOMPARE(readBytes(folder.filePath("Olvek03.qvd")), bytes);
    QCOMPARE(folderNames(backups.path()), QStringList {});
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

void TestBackups::lockThatIsNotOursRefusesTheSave_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the lock a folder") << "lock folder";
    QTest::newRow("the lock a link to a file") << "lock link";
    QTest::newRow("the lock a link to nothing") << "lock dangling";
    QTest::newRow("the lock a file of two names") << "lock hard link";
    QTest::newRow("the locks folder a link") << "locks link";
    QTest::newRow("the locks folder a plain file") << "locks file";
    QTest::newRow("the lock an immutable file") << "lock immutable";
}

// The writers' lock is never skipped: where it cannot be had as a file of ours, the save writes nothing and says why.
void TestBackups::lockThatIsNotOursRefusesTheSave()
{
    QFETCH(QString, what);
#ifdef Q_OS_WIN
    if (what != QLatin1String("lock folder") && what != QLatin1String("locks file")
        && what != QLatin1String("lock hard link"))
        QSKIP("symbolic links as Windows has them need a privilege; immutable files are Linux's");
#endif
    QTemporaryDir folder;
    QTemporaryDir data;
    SystemFileServices files;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const QString backups = data.filePath("backups/save-0123456789abcdef");
    const QString locks = backups + QStringLiteral(".locks");
    const QString lock = locks + QStringLiteral("/Olvek03.qvd.lock");
    const QString elsewhere = data.filePath("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(QFileInfo(locks).path()));
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath, original));
    const QString outsideFile = elsewhere + QStringLiteral("/notes.txt");
    QVERIFY(writeBytes(outsideFile, "not a lock"));
    if (what.startsWith(QLatin1String("lock ")))
        QVERIFY(QDir().mkpath(locks));
    // Made immutable (chattr +i) for the test's length, and writable again however it ends.
    struct Immutable
    {
        QString path;
        bool set(bool on)
        {
#ifdef Q_OS_LINUX
            const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            const bool done = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0
                && ((flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL), true)
                && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
            if (descriptor >= 0)
                ::close(descriptor);
            return done;
#else
            (void)on;
            return false;
#endif
        }
        ~Immutable()
        {
            if (!path.isEmpty())
                set(false);
        }
    } immutable;
    if (what == QLatin1String("lock immutable")) {
        QVERIFY(writeBytes(lock, QByteArray()));
        immutable.path = lock;
        if (!immutable.set(true))
            QSKIP("this file system, or this user, cannot make a file immutable");
    }
    if (what == QLatin1String("lock folder"))
        QVERIFY(QDir().mkpath(lock));
    else if (what == QLatin1String("lock link"))
        QVERIFY(QFile::link(outsideFile, lock));
    else if (what == QLatin1String("lock dangling"))
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/gone"), lock));
    else if (what == QLatin1String("lock hard link"))
        QVERIFY(hardLink(outsideFile, lock));
    else if (what == QLatin1String("locks link"))
        QVERIFY(QFile::link(elsewhere, locks));
    else if (what == QLatin1String("locks file"))
        QVERIFY(writeBytes(locks, "in the way"));

    const QByteArray edited = withYear(original, 2001);
    const std::optional<FileStamp> loaded = files.stamp(slotPath.toStdString());
    try {
        replaceLoadedSlot(
            files, slotPath.toStdString(), backups.toStdString(), &loaded,
            reinterpret_cast<const unsigned char*>(edited.constData()), edited.size(), [] { return true; },
            [](const BackupError&) { return true; });
        QFAIL("saved without the writers' lock");
    } catch (const WriteError& error) {
        QCOMPARE(int(error.failure), int(WriteFailure::NoWritersLock));
        qInfo("%s", error.what());
        QVERIFY2(QString::fromStdString(error.what()).contains(QStringLiteral(".locks")), error.what());
    }
    QCOMPARE(readBytes(slotPath), original);
    QVERIFY(!QFileInfo::exists(backups));
    QCOMPARE(readBytes(outsideFile), QByteArray("not a lock"));
    QCOMPARE(folderEntries(elsewhere), QStringList({ "notes.txt" }));
    QCOMPARE(folderNames(folder.path()), QStringList({ "Olvek03.qvd" }));
}

namespace {

// Real files, and something else put in the slot's place after the save's last check, right before the exchange: a
// link to a file elsewhere, a folder, a fifo.
class SwappedAtTheExchange : public SystemFileServices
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
                beforeReplace();
                swap(QString::fromStdString(path));
            },
            keepReplaced);
    }
    std::function<void(const QString& slot)> swap;
};

// Real files, and the game writing the slot right before the save's last check (GameWritesDuringTheSave, in words
// of its own).
class WrittenBeforeTheCheck : public SystemFileServices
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
                write(QString::fromStdString(path));
                beforeReplace();
            },
            keepReplaced);
    }
    std::function<void(const QString& slot)> write;
};

} // namespace

void TestBackups::swappedInAtTheExchangeIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a link to a file elsewhere") << "link";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a fifo") << "fifo";
}

void TestBackups::swappedInAtTheExchangeIsLeftAsItIs()
{
#ifdef Q_OS_WIN
    QSKIP("the exchange of two names is Linux's");
#else
    QFETCH(QString, what);
    QTemporaryDir folder;
    QTemporaryDir backups;
    QTemporaryDir elsewhere;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const std::string backupFolder = backups.path().toStdString();
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath, original));
    const QString outside = elsewhere.filePath("private.qvd");
    const QByteArray outsideBytes = withYear(original, 1234);
    QVERIFY(writeBytes(outside, outsideBytes));
    SwappedAtTheExchange files;
    files.swap = [&](const QString& slot) {
        if (!QFile::remove(slot))
            qFatal("the slot could not be taken away");
        const QByteArray name = QFile::encodeName(slot);
        const bool made = what == QLatin1String("link") ? QFile::link(outside, slot)
            : what == QLatin1String("folder")           ? QDir().mkdir(slot)
                                                        : ::mkfifo(name.constData(), 0600) == 0;
        if (!made)
            qFatal("nothing could be put in the slot's place");
    };
    const QByteArray edited = withYear(original, 2001);
    try {
        backUpAndReplace(files, slotPath.toStdString(), backupFolder,
                         reinterpret_cast<const unsigned char*>(edited.constData()), edited.size(),
                         [](const BackupError&) { return false; });
        QFAIL("the save went on");
    } catch (const WriteError& error) {
        qInfo("%s", error.what());
        QCOMPARE(int(error.failure), int(WriteFailure::NotARegularFile));
    }
    // What was put there is there still, as it was; nothing of ours is left beside it, and the file elsewhere is in no
    // backup.
    const QFileInfo there(slotPath);
    if (what == QLatin1String("link"))
        QCOMPARE(there.symLinkTarget(), outside);
    else if (what == QLatin1String("folder"))
        QVERIFY(there.isDir() && !there.isSymLink());
    else
        QVERIFY(there.exists() && !there.isFile() && !there.isDir());
    QCOMPARE(folderNames(folder.path()) + QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             what == QLatin1String("folder") ? QStringList({ "Olvek03.qvd" }) : QStringList({ "Olvek03.qvd" }));
    QCOMPARE(readBytes(outside), outsideBytes);
    // The slot's own bytes, which left its place with it, are in the backup made of them.
    QList<QByteArray> kept;
    for (const QString& name : folderNames(backups.path()))
        kept << readBytes(backups.filePath(name));
    QCOMPARE(kept, QList<QByteArray>({ original }));
#endif
}

void TestBackups::gameWritingInPlaceIsKeptWhole()
{
    // The game opens the slot to write it in place (emptying it) right after the save's last check, and writes its
    // save a moment after the new file took the slot's place: its bytes land in the file replaced, which the save
    // reads only once the game has let go of it. On Linux the game is a process of its own (a shell); on Windows a
    // thread, opening the slot with every sharing as a program must for the slot to be replaced at all.
    QTemporaryDir folder;
    QTemporaryDir backups;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath, original));
    const QByteArray gameBytes = withYear(original, 1777);
    QTemporaryDir gameFolder;
    QVERIFY(writeBytes(gameFolder.filePath("game.qvd"), gameBytes));
#ifdef Q_OS_WIN
    std::thread game;
    SwappedAtTheExchange files;
    files.swap = [&](const QString& slot) {
        const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(slot).utf16()),
                                          GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            qFatal("the game did not open the slot");
        game = std::thread([handle, &gameBytes] {
            Sleep(300);
            DWORD written = 0;
            WriteFile(handle, gameBytes.constData(), DWORD(gameBytes.size()), &written, nullptr);
            CloseHandle(handle);
        });
    };
    const auto gameEnded = [&] {
        game.join();
        return true;
    };
#else
    QProcess game;
    SwappedAtTheExchange files;
    files.swap = [&](const QString& slot) {
        game.start(QStringLiteral("/bin/sh"),
                   { QStringLiteral("-c"), QStringLiteral("exec 3>\"$1\"; echo opened; sleep 0.3; cat \"$2\" >&3"),
                     QStringLiteral("game"), slot, gameFolder.filePath("game.qvd") });
        if (!game.waitForReadyRead(10000))
            qFatal("the game did not open the slot");
    };
    const auto gameEnded = [&] {
        return game.waitForFinished(10000);
    };
#endif
    const QByteArray edited = withYear(original, 2001);
    const SlotReplacement replaced = backUpAndReplace(files, slotPath.toStdString(), backups.path().toStdString(),
                                                      reinterpret_cast<const unsigned char*>(edited.constData()),
                                                      edited.size(), [](const BackupError&) { return false; });
    QVERIFY(gameEnded());
    QVERIFY(replaced.replaced);
    QCOMPARE(readBytes(slotPath), edited);
    QCOMPARE(replaced.cutWrittenMeanwhile, qint64(-1));
    QVERIFY(!replaced.keptWrittenMeanwhile.empty());
    QCOMPARE(readBytes(QString::fromStdString(replaced.keptWrittenMeanwhile)), gameBytes);
    QCOMPARE(folderNames(folder.path()), QStringList({ "Olvek03.qvd" }));
}

void TestBackups::gameWriteUnseenInTheSlotsTimesIsKept()
{
#ifdef Q_OS_WIN
    QSKIP("the exchange of two names is Linux's");
#else
    // The game writes the slot in place right after the save's last check, as many bytes as it held: the same file
    // and size, and, within the tick of the clock that stamps files, the same modification time. The save cannot see
    // that write in the slot's stamp; what lands in the file replaced is kept all the same. Saves follow the slot's
    // own write within microseconds, so that most rounds fall in one tick.
    for (int round = 0; round < 20; ++round) {
        QTemporaryDir folder;
        QTemporaryDir backups;
        const QString slotPath = folder.filePath("Olvek03.qvd");
        const QByteArray original = sampleSaveBytes();
        const QByteArray gameBytes = withYear(original, 1777);
        SwappedAtTheExchange files;
        files.swap = [&](const QString& slot) {
            QFile game(slot);
            if (!game.open(QIODevice::ReadWrite) || game.write(gameBytes) != gameBytes.size())
                qFatal("the game's write failed");
        };
        QVERIFY(writeBytes(slotPath, original));
        const QByteArray edited = withYear(original, 2001);
        const SlotReplacement replaced = backUpAndReplace(files, slotPath.toStdString(), backups.path().toStdString(),
                                                          reinterpret_cast<const unsigned char*>(edited.constData()),
                                                          edited.size(), [](const BackupError&) { return false; });
        QVERIFY(replaced.replaced);
        QCOMPARE(readBytes(slotPath), edited);
        QVERIFY2(!replaced.keptWrittenMeanwhile.empty(), qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(readBytes(QString::fromStdString(replaced.keptWrittenMeanwhile)), gameBytes);
    }
#endif
}

void TestBackups::backupIsWholeBeforeTheSlotIsReplaced()
{
    // The backup's bytes go to the disk while the new bytes are written, and the backup is whole under its name, its
    // folder flushed, by the time the new bytes take the slot's place: at the save's last moment the slot still holds
    // its old bytes and the backup holds them too.
    QTemporaryDir folder;
    QTemporaryDir backups;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath, original));
    SwappedAtTheExchange files;
    QStringList atTheLastMoment;
    QByteArray slotAtTheLastMoment;
    files.swap = [&](const QString& slot) {
        atTheLastMoment = folderNames(backups.path());
        slotAtTheLastMoment = readBytes(slot);
    };
    const QByteArray edited = withYear(original, 2001);
    const SlotReplacement replaced = backUpAndReplace(files, slotPath.toStdString(), backups.path().toStdString(),
                                                      reinterpret_cast<const unsigned char*>(edited.constData()),
                                                      edited.size(), [](const BackupError&) { return false; });
    QVERIFY(replaced.replaced);
    QCOMPARE(replaced.backup, BackupOutcome::Written);
    QCOMPARE(slotAtTheLastMoment, original);
    QCOMPARE(atTheLastMoment.size(), 1);
    QCOMPARE(QFileInfo(QString::fromStdString(replaced.backupPath)).fileName(), atTheLastMoment[0]);
    QCOMPARE(readBytes(backups.filePath(atTheLastMoment[0])), original);
    QCOMPARE(readBytes(slotPath), edited);
}

void TestBackups::cutWriteIsNotReportedAsKept()
{
    // The game empties the slot and has written a hundred bytes of it when the save looks again: no save, so no
    // backup of it is reported as keeping what it wrote.
    QTemporaryDir folder;
    QTemporaryDir backups;
    const QString slotPath = folder.filePath("Olvek03.qvd");
    const QByteArray original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath, original));
    WrittenBeforeTheCheck cutting;
    bool written = false;
    cutting.write = [&](const QString& slot) {
        if (written)
            return;
        written = true;
        if (!writeBytes(slot, original.left(100)))
            qFatal("the game's write failed");
    };
    const QByteArray edited = withYear(original, 2001);
    const SlotReplacement replaced = backUpAndReplace(cutting, slotPath.toStdString(), backups.path().toStdString(),
                                                      reinterpret_cast<const unsigned char*>(edited.constData()),
                                                      edited.size(), [](const BackupError&) { return false; });
    QVERIFY(replaced.replaced);
    QCOMPARE(readBytes(slotPath), edited);
    QCOMPARE(replaced.cutWrittenMeanwhile, qint64(100));
    QVERIFY2(replaced.keptWrittenMeanwhile.empty(), replaced.keptWrittenMeanwhile.c_str());
    QList<QByteArray> kept;
    for (const QString& name : folderNames(backups.path()))
        kept << readBytes(backups.filePath(name));
    QCOMPARE(kept, QList<QByteArray>({ original }));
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

void TestBackups::windowSaysWhatItFoundInTheSlotsPlace()
{
    // A game's write cut short: saved, and told as no whole save, never as kept.
    {
        WrittenBeforeTheCheck files;
        WindowFixture fixture(&files);
        fixture.writeSlot("Olvek01.qvd");
        const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
        fixture.start();
        fixture.open();
        fixture.type("YearData", "2001");
        bool written = false;
        files.write = [&](const QString& slot) {
            if (!written && !writeBytes(slot, original.left(100)))
                qFatal("the game's write failed");
            written = true;
        };
        fixture.boxes.answer("OK");
        fixture.click("Button2");
        QCOMPARE(fixture.boxes.seen.size(), 1);
        const SeenBox& box = fixture.boxes.seen[0];
        QVERIFY2(box.text.contains(QStringLiteral("100바이트만 썼습니다. 온전한 세이브가 아니어서 백업으로 남기지 "
                                                  "않았습니다")),
                 qPrintable(box.text));
        QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), withYear(original, 2001));
    }
#ifndef Q_OS_WIN
    // A folder put in the slot's place at the last moment: left there, and told.
    SwappedAtTheExchange files;
    WindowFixture fixture(&files);
    fixture.writeSlot("Olvek01.qvd");
    fixture.start();
    fixture.open();
    fixture.type("YearData", "2001");
    files.swap = [](const QString& slot) {
        if (!QFile::remove(slot) || !QDir().mkdir(slot))
            qFatal("no folder in the slot's place");
    };
    fixture.boxes.answer("OK");
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QVERIFY2(box.text.contains(QStringLiteral("Olvek01.qvd 자리에 일반 파일이 아닌 것")), qPrintable(box.text));
    QVERIFY2(box.informativeText.contains(QStringLiteral("폴더입니다")), qPrintable(box.informativeText));
    QVERIFY(QFileInfo(fixture.path("Olvek01.qvd")).isDir());
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
#endif
}

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
