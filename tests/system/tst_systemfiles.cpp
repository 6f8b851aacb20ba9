// The system file calls under the file services: the safe write's result, which temporary files its clean-up removes
// (only stale ones of ours, never one a live write holds, never anyone else's), read-only files, paths of any length,
// and on Windows the holds of other programs that a save and a read wait out.

#include "OtherPrograms.h"
#include "SaveFixtures.h"

#include "platform/system/SystemFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The system's words for a path through a folder that does not exist, as the writer reports them.
QString missingFolderReason()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_PATH_NOT_FOUND).trimmed();
#else
    return QString::fromLocal8Bit(std::strerror(ENOENT));
#endif
}

FileStamp write(const QString& path, const QByteArray& bytes)
{
    return writeFileSafely(path.toStdString(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

// Writes the bytes and returns the write's refusal; a write that succeeds fails the test.
std::optional<WriteError> refusal(const QString& path, const QByteArray& bytes)
{
    try {
        write(path, bytes);
    } catch (const WriteError& error) {
        return error;
    }
    return std::nullopt;
}

#ifdef Q_OS_WIN
DWORD attributesOf(const QString& path)
{
    return GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
}
#endif

} // namespace

class TestSystemFiles : public QObject
{
    Q_OBJECT

private slots:
    void replacedFileUnwrittenOnlyPastItsTick_data();
    void replacedFileUnwrittenOnlyPastItsTick();
    void temporaryFileNames_data();
    void temporaryFileNames();
    void writeReturnsTheStampOfTheFileWritten();
    void stampNoticesAnotherProgramsWrite_data();
    void stampNoticesAnotherProgramsWrite();
    void writeCreatesAMissingFile();
    void writeIntoAMissingFolderFails();
    void cleanUpRemovesOnlyStaleFilesOfOurs_data();
    void cleanUpRemovesOnlyStaleFilesOfOurs();
    void cleanUpLeavesAFileALiveWriteHolds();
    void readOnlyFileIsRefusedAsReadOnly();
    void writeKeepsTheFilesAttributes();
    void pathsLongerThanTheOldLimit();
    void writeWaitsOutAScannersHold();
    void holdPastTheWaitIsReportedAsHeld_data();
    void holdPastTheWaitIsReportedAsHeld();
    void readWaitsOutAMomentaryHold_data();
    void readWaitsOutAMomentaryHold();
    void listingGivesTheFilesNotTheFolders();
    void listingWithSizesTellsTheFilesOfOneName();
    void readsFollowNoLinkAndStopAtTheLargestSave();
};

void TestSystemFiles::replacedFileUnwrittenOnlyPastItsTick_data()
{
    // The file a save replaced, as the save's last check saw it, and as it is once no other program has it open: its
    // bytes need not be read again only when a write since the check would show in its stamp.
    QTest::addColumn<qint64>("modified");
    QTest::addColumn<qint64>("changed");
    QTest::addColumn<qint64>("keptAt");
    QTest::addColumn<qint64>("sizeNow");
    QTest::addColumn<qint64>("modifiedNow");
    QTest::addColumn<bool>("unwritten");
    constexpr qint64 Second = 1000000000;
    constexpr qint64 at = 1700000000 * Second + 5000000;
#ifdef Q_OS_WIN
    // Windows allows for a tick of the system's clock of up to 50 ms.
    QTest::newRow("written 60 ms before the check") << at << at << at + 60000000 << qint64(300000) << at << true;
    QTest::newRow("written 10 ms before the check") << at << at << at + 10000000 << qint64(300000) << at << false;
#else
    QTest::newRow("written in an earlier tick") << at << at + 1000 << at + 4000000 << qint64(300000) << at << true;
    QTest::newRow("written in the check's tick") << at << at + 1000 << at + 1000 << qint64(300000) << at << false;
    QTest::newRow("stamped past the check's tick") << at << at + 1000 << at + 500 << qint64(300000) << at << false;
    QTest::newRow("whole seconds, the same second")
        << 1700 * Second << 1700 * Second << 1700 * Second + 900000000 << qint64(300000) << 1700 * Second << false;
    QTest::newRow("whole seconds, the second over")
        << 1700 * Second << 1700 * Second << 1701 * Second << qint64(300000) << 1700 * Second << true;
#endif
    QTest::newRow("its size moved") << at << at << at + Second << qint64(299999) << at << false;
    QTest::newRow("its time moved") << at << at << at + Second << qint64(300000) << at + 1 << false;
}

void TestSystemFiles::replacedFileUnwrittenOnlyPastItsTick()
{
    QFETCH(qint64, modified);
    QFETCH(qint64, changed);
    QFETCH(qint64, keptAt);
    QFETCH(qint64, sizeNow);
    QFETCH(qint64, modifiedNow);
    QFETCH(bool, unwritten);
    FileStamp kept;
    kept.size = 300000;
    kept.modifiedNanoseconds = modified;
    kept.changedNanoseconds = changed;
    kept.device = 1;
    kept.inode = 2;
    FileStamp now = kept;
    now.size = sizeNow;
    now.modifiedNanoseconds = modifiedNow;
    QCOMPARE(replacedFileUnwritten(now, kept, keptAt), unwritten);
    // Another file under its name is never taken for it.
    now.inode = 3;
    QVERIFY(!replacedFileUnwritten(now, kept, keptAt));
}

void TestSystemFiles::temporaryFileNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("of the slot") << "Olvek03.qvd.qvd-editor-save-aB3dE6gH.tmp"
                                 << "Olvek03.qvd" << true;
    QTest::newRow("of any file") << "Olvek03.qvd.qvd-editor-save-aB3dE6gH.tmp"
                                 << "" << true;
    QTest::newRow("of another slot") << "Olvek04.qvd.qvd-editor-save-aB3dE6gH.tmp"
                                     << "Olvek03.qvd" << false;
    QTest::newRow("of a name the slot's begins") << "Olvek03.qvd.qvd-editor-save-aB3dE6gH.tmp"
                                                 << "Olvek03.qv" << false;
    QTest::newRow("seven random characters") << "Olvek03.qvd.qvd-editor-save-aB3dE6g.tmp"
                                             << "" << false;
    QTest::newRow("nine random characters") << "Olvek03.qvd.qvd-editor-save-aB3dE6gHi.tmp"
                                            << "" << false;
    QTest::newRow("not a letter or digit") << "Olvek03.qvd.qvd-editor-save-aB3d-6gH.tmp"
                                           << "" << false;
    QTest::newRow("another ending") << "Olvek03.qvd.qvd-editor-save-aB3dE6gH.tmp~"
                                    << "" << false;
    QTest::newRow("no name before it") << ".qvd-editor-save-aB3dE6gH.tmp"
                                       << "" << false;
    QTest::newRow("Qt's own temporary file") << "Olvek03.qvd.qaTsIy"
                                             << "Olvek03.qvd" << false;
    QTest::newRow("the slot") << "Olvek03.qvd"
                              << "Olvek03.qvd" << false;
}

void TestSystemFiles::temporaryFileNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(isTemporaryFileName(entry.toStdString(), name.toStdString()), ours);
    // Every name the writer makes is one of its own, and only for its file.
    const std::string made = newTemporaryFileName("Olvek03.qvd");
    QVERIFY(isTemporaryFileName(made, "Olvek03.qvd"));
    QVERIFY(!isTemporaryFileName(made, "Olvek04.qvd"));
    QVERIFY(made != newTemporaryFileName("Olvek03.qvd"));
}

void TestSystemFiles::writeReturnsTheStampOfTheFileWritten()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    QVERIFY(writeBytes(path, sampleSaveBytes()));
    SampleSaveOptions other;
    other.seed = 5;
    const QByteArray bytes = sampleSaveBytes(other);
    const FileStamp written = write(path, bytes);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(written.size, bytes.size());
    // The file as it stands in the slot's place now, not the temporary file as it was before its rename.
    QCOMPARE(std::optional<FileStamp>(written), fileStampOf(path.toStdString()));
    QCOMPARE(std::optional<FileStamp>(written), openFileForReading(path.toStdString())->stamp());
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));

    // A second write of ours at once, of the same bytes: another file in the slot's place, and again its stamp.
    const FileStamp again = write(path, bytes);
    QVERIFY(again != written);
    QCOMPARE(std::optional<FileStamp>(again), fileStampOf(path.toStdString()));
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));
}

void TestSystemFiles::stampNoticesAnotherProgramsWrite_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("its time moved on") << int(OtherWrite::MovesItsTime);
    QTest::newRow("rewritten in place, the same size and time (cp -p)") << int(OtherWrite::RewritesKeepingTime);
    QTest::newRow("another file of the same size and time in its place") << int(OtherWrite::ReplacesKeepingTime);
}

void TestSystemFiles::stampNoticesAnotherProgramsWrite()
{
    QFETCH(int, how);
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    QVERIFY(writeBytes(path, sampleSaveBytes()));
    QVERIFY(setWholeSecondTime(path));
    const std::optional<FileStamp> read = openFileForReading(path.toStdString())->stamp();
    QVERIFY(read);
    // Reading it, whole or in part, changes nothing.
    QVERIFY(readFileWhole(path.toStdString()));
    QCOMPARE(fileStampOf(path.toStdString()), read);

    SampleSaveOptions other;
    other.seed = 9;
    const QByteArray bytes = sampleSaveBytes(other);
    QVERIFY(writeAsAnotherProgram(path, bytes, OtherWrite(how)));
    QCOMPARE(readBytes(path), bytes);
    const std::optional<FileStamp> now = fileStampOf(path.toStdString());
    QVERIFY(now);
    QVERIFY(now != read);
    // Size and modification time alone would not have told.
    if (OtherWrite(how) != OtherWrite::MovesItsTime) {
        QCOMPARE(now->size, read->size);
        QCOMPARE(now->modifiedNanoseconds, read->modifiedNanoseconds);
    }
    if (OtherWrite(how) == OtherWrite::ReplacesKeepingTime)
        QVERIFY(now->inode != read->inode);
}

void TestSystemFiles::writeCreatesAMissingFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("new.qvd");
    write(path, "bytes");
    QCOMPARE(readBytes(path), QByteArray("bytes"));
#ifdef Q_OS_WIN
    // A new file as any program makes it: not read-only.
    QVERIFY(QFileInfo(path).isWritable());
#else
    // The permissions of any new file: everyone's read and write, less the process's mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info;
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), int(0666 & ~mask));
#endif
}

void TestSystemFiles::writeIntoAMissingFolderFails()
{
    QTemporaryDir folder;
    try {
        write(folder.filePath("missing/Olvek01.qvd"), "bytes");
        QFAIL("the write did not fail");
    } catch (const WriteError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), missingFolderReason());
    }
    QCOMPARE(folderEntries(folder.path()), QStringList());
}

void TestSystemFiles::cleanUpRemovesOnlyStaleFilesOfOurs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("removed");
    QTest::newRow("of one slot") << "Olvek01.qvd" << QStringList({ "Olvek01.qvd.qvd-editor-save-AAAAAAAA.tmp" });
    QTest::newRow("every one of ours") << ""
                                       << QStringList({ "Olvek01.qvd.qvd-editor-save-AAAAAAAA.tmp",
                                                        "Olvek02.qvd.qvd-editor-save-BBBBBBBB.tmp" });
}

void TestSystemFiles::cleanUpRemovesOnlyStaleFilesOfOurs()
{
    QFETCH(QString, name);
    QFETCH(QStringList, removed);
    QTemporaryDir folder;
    const QStringList files = {
        "Olvek01.qvd",        "Olvek01.qvd.qvd-editor-save-AAAAAAAA.tmp", "Olvek02.qvd.qvd-editor-save-BBBBBBBB.tmp",
        "Olvek01.qvd.qaTsIy", "Olvek01.qvd.qvd-editor-save-AAAAAAA.tmp",  "notes.txt"
    };
    for (const QString& file : files)
        QVERIFY(writeBytes(folder.filePath(file), file.toUtf8()));
    // Names of ours that are not files: a folder, and a link to a file elsewhere (on Windows QFile::link makes a
    // shortcut, which is a file of its own).
    QVERIFY(QDir(folder.path()).mkdir("Olvek01.qvd.qvd-editor-save-CCCCCCCC.tmp"));
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(folder.filePath("notes.txt"), folder.filePath("Olvek01.qvd.qvd-editor-save-DDDDDDDD.tmp")));
#endif
    const QStringList before = folderEntries(folder.path());

    removeStaleTemporaryFiles(folder.path().toStdString(), name.toStdString());

    QStringList expected = before;
    for (const QString& file : removed)
        expected.removeOne(file);
    QCOMPARE(folderEntries(folder.path()), expected);
    for (const QString& file : files) {
        if (!removed.contains(file))
            QCOMPARE(readBytes(folder.filePath(file)), file.toUtf8());
    }
}

void TestSystemFiles::cleanUpLeavesAFileALiveWriteHolds()
{
    QTemporaryDir folder;
    const QString live = folder.filePath("Olvek01.qvd.qvd-editor-save-AAAAAAAA.tmp");
    QVERIFY(writeBytes(live, "being written"));
    // Another write holds its temporary file as the writer does: with no sharing.
    auto held = std::make_unique<SlotHeldByAnotherEditor>(live);
    QVERIFY(held->held());

    removeStaleTemporaryFiles(folder.path().toStdString(), "Olvek01.qvd");
    QVERIFY(QFile::exists(live));
    // A whole save of the slot goes ahead beside it.
    write(folder.filePath("Olvek01.qvd"), "slot");
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd", "Olvek01.qvd.qvd-editor-save-AAAAAAAA.tmp" }));

    // Once the other write is gone, its file is stale.
    held.reset();
    removeStaleTemporaryFiles(folder.path().toStdString(), "Olvek01.qvd");
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));
}

void TestSystemFiles::readOnlyFileIsRefusedAsReadOnly()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(path, bytes));
    QVERIFY(makeReadOnly(path, true));

    // Refused even where the system would let the rename replace it (on Linux a folder we may write, and root).
    const std::optional<WriteError> error = refusal(path, "new bytes");
    QVERIFY(error);
    QCOMPARE(error->failure, WriteFailure::ReadOnly);
    QVERIFY2(QString::fromUtf8(error->what()).startsWith("the file is read-only"), error->what());
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));

    // Writable again, it is saved.
    QVERIFY(makeReadOnly(path, false));
    write(path, "new bytes");
    QCOMPARE(readBytes(path), QByteArray("new bytes"));
}

void TestSystemFiles::writeKeepsTheFilesAttributes()
{
#ifndef Q_OS_WIN
    QSKIP("POSIX files have no attributes beside their permissions, which tst_saveimage sees kept");
#else
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    QVERIFY(writeBytes(path, sampleSaveBytes()));
    constexpr DWORD Marked = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
    QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), Marked));
    write(path, "new bytes");
    QCOMPARE(readBytes(path), QByteArray("new bytes"));
    QCOMPARE(attributesOf(path) & Marked, Marked);
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));
#endif
}

void TestSystemFiles::pathsLongerThanTheOldLimit()
{
    // Windows' file calls took at most 260 characters without the long form of a path.
    QTemporaryDir root;
    QString folder = root.path();
    for (const char letter : { 'a', 'b', 'c', 'd', 'e' })
        folder += QLatin1Char('/') + QString(60, QLatin1Char(letter));
    createFolders(folder.toStdString());
    QVERIFY(QFileInfo(folder).isDir());
    const QString path = folder + QStringLiteral("/Olvek01.qvd");
    QVERIFY(path.size() > 300);

    const QByteArray bytes = sampleSaveBytes();
    const FileStamp written = write(path, bytes);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(std::optional<FileStamp>(written), fileStampOf(path.toStdString()));
    write(path, bytes);
    QCOMPARE(folderEntries(folder), QStringList({ "Olvek01.qvd" }));

    {
        // Held with no sharing while it lives.
        const std::unique_ptr<InputFile> input = openFileForReading(path.toStdString());
        QVERIFY(input);
        QCOMPARE(input->size(), bytes.size());
    }
    const std::optional<FileContent> whole = readFileWhole(path.toStdString());
    QVERIFY(whole);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(whole->data()), qsizetype(whole->size())), bytes);
    QVERIFY(
        fileHoldsExactly(path.toStdString(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()));

    QVERIFY(writeBytes(folder + QStringLiteral("/Olvek01.qvd.qvd-editor-save-AAAAAAAA.tmp"), "stale"));
    removeStaleTemporaryFiles(folder.toStdString(), "Olvek01.qvd");
    QCOMPARE(folderEntries(folder), QStringList({ "Olvek01.qvd" }));
}

void TestSystemFiles::writeWaitsOutAScannersHold()
{
#ifndef Q_OS_WIN
    QSKIP("only other editors hold a file on Linux, and only while they read it (flock)");
#else
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    QVERIFY(writeBytes(path, sampleSaveBytes()));
    SampleSaveOptions other;
    other.seed = 5;
    const QByteArray bytes = sampleSaveBytes(other);
    ScannerHoldingTheSave scanner(path, 300);
    QVERIFY(scanner.heldSlot());

    write(path, bytes);
    scanner.finish();
    // The rename met both holds, one after the other, and waited them out.
    QVERIFY(scanner.heldTemporaryFile());
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));
#endif
}

void TestSystemFiles::holdPastTheWaitIsReportedAsHeld_data()
{
    QTest::addColumn<bool>("sharingReads");
    QTest::newRow("open with no sharing") << false;
    QTest::newRow("open without sharing its removal") << true;
}

void TestSystemFiles::holdPastTheWaitIsReportedAsHeld()
{
#ifndef Q_OS_WIN
    QSKIP("only other editors hold a file on Linux, and they do not keep a save from replacing it");
#else
    QFETCH(bool, sharingReads);
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(path, bytes));
    std::optional<WriteError> error;
    if (sharingReads) {
        const FileHeldWithoutDeleteSharing other(path);
        QVERIFY(other.held());
        error = refusal(path, "new bytes");
    } else {
        const SlotHeldByAnotherEditor other(path);
        QVERIFY(other.held());
        error = refusal(path, "new bytes");
    }
    QVERIFY(error);
    QCOMPARE(error->failure, WriteFailure::HeldByAnotherProgram);
    QVERIFY2(QString::fromUtf8(error->what()).startsWith("another program holds it"), error->what());
    QCOMPARE(readBytes(path), bytes);
    // The temporary file is gone with the failed write.
    QCOMPARE(folderEntries(folder.path()), QStringList({ "Olvek01.qvd" }));
#endif
}

void TestSystemFiles::readWaitsOutAMomentaryHold_data()
{
    QTest::addColumn<bool>("momentary");
    QTest::newRow("for some hundred milliseconds") << true;
    QTest::newRow("for longer than the read waits") << false;
}

void TestSystemFiles::readWaitsOutAMomentaryHold()
{
#ifndef Q_OS_WIN
    QSKIP("only other editors hold a file on Linux, and the read refuses one at once");
#else
    QFETCH(bool, momentary);
    QTemporaryDir folder;
    const QString path = folder.filePath("Olvek01.qvd");
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(path, bytes));
    if (momentary) {
        // An indexer reading the slot as it is opened.
        const FileHeldForAWhile indexer(path, 300);
        QVERIFY(indexer.held());
        const std::unique_ptr<InputFile> input = openFileForReading(path.toStdString());
        QVERIFY(input);
        QCOMPARE(input->size(), bytes.size());
    } else {
        const FileHeldWithoutDeleteSharing indexer(path);
        QVERIFY(indexer.held());
        QVERIFY(!openFileForReading(path.toStdString()));
        const QString reason = QString::fromStdString(openFailureReason(path.toStdString()));
        QVERIFY2(reason.startsWith("another program holds it, such as a virus scanner"), qPrintable(reason));
    }
#endif
}

void TestSystemFiles::listingGivesTheFilesNotTheFolders()
{
    QTemporaryDir folder;
    for (const char* file : { "Olvek01.qvd", ".hidden", "notes.txt" })
        QVERIFY(writeBytes(folder.filePath(file), "bytes"));
    QVERIFY(QDir(folder.path()).mkdir("a folder"));
    QStringList expected = { ".hidden", "Olvek01.qvd", "notes.txt" };
#ifndef Q_OS_WIN
    // Only regular files: no link, whatever it leads to (a link planted in a backup folder is no backup), no fifo.
    QVERIFY(QFile::link(folder.filePath("a folder"), folder.filePath("link to a folder")));
    QVERIFY(QFile::link(folder.filePath("notes.txt"), folder.filePath("link to a file")));
    QVERIFY(QFile::link(folder.filePath("gone"), folder.filePath("link to nothing")));
    QCOMPARE(::mkfifo(folder.filePath("fifo").toUtf8().constData(), 0600), 0);
#endif
    QStringList listed;
    for (const std::string& name : listFolderFiles(folder.path().toStdString()))
        listed << QString::fromStdString(name);
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    QVERIFY(listFolderFiles(folder.filePath("missing").toStdString()).empty());
}

void TestSystemFiles::listingWithSizesTellsTheFilesOfOneName()
{
    QTemporaryDir folder;
    QVERIFY(writeBytes(folder.filePath("Olvek01.qvd.a.bak"), "12345"));
    QVERIFY(writeBytes(folder.filePath("Olvek01.qvd.b.bak"), "123"));
    QVERIFY(writeBytes(folder.filePath("Olvek02.qvd.a.bak"), "1"));
    QVERIFY(QDir(folder.path()).mkdir("Olvek01.qvd.folder.bak"));
#ifdef Q_OS_WIN
    QVERIFY(CreateHardLinkW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder.filePath("Olvek01.qvd.c.bak")).utf16()),
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder.filePath("Olvek01.qvd.b.bak")).utf16()),
        nullptr));
#else
    QCOMPARE(::link(QFile::encodeName(folder.filePath("Olvek01.qvd.b.bak")).constData(),
                    QFile::encodeName(folder.filePath("Olvek01.qvd.c.bak")).constData()),
             0);
    QVERIFY(QFile::link(folder.filePath("Olvek01.qvd.a.bak"), folder.filePath("Olvek01.qvd.link.bak")));
#endif
    const auto listed = [&](bool& temporary) {
        QStringList entries;
        for (const FolderEntry& entry : listFolderEntries(folder.path().toStdString(), "Olvek01.qvd.", &temporary))
            entries
                << QStringLiteral("%1 %2 %3").arg(QString::fromStdString(entry.name)).arg(entry.size).arg(entry.links);
        entries.sort();
        return entries;
    };
    bool temporary = false;
    const QStringList expected = { "Olvek01.qvd.a.bak 5 1", "Olvek01.qvd.b.bak 3 2", "Olvek01.qvd.c.bak 3 2" };
    QCOMPARE(listed(temporary), expected);
    QVERIFY(!temporary);
    // A temporary file of ours anywhere in the folder, of any name, is told.
    QVERIFY(writeBytes(folder.filePath("Olvek09.qvd.qvd-editor-save-AAAAAAAA.tmp"), "x"));
    QCOMPARE(listed(temporary), expected);
    QVERIFY(temporary);
}

void TestSystemFiles::readsFollowNoLinkAndStopAtTheLargestSave()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("Olvek01.qvd");
    QVERIFY(writeBytes(file, "a save"));
    const auto readable = [](const QString& path) {
        return readFileWhole(path.toStdString()).has_value()
            && fileHoldsExactly(path.toStdString(), reinterpret_cast<const unsigned char*>("a save"), 6);
    };
    QVERIFY(readable(file));
    QCOMPARE(QString::fromStdString(notARegularFileReason(file.toStdString())), QString());
    // Past 16 MiB a file is no save: not read (a sparse file: nothing is written).
    const QString huge = folder.filePath("huge.qvd");
    QFile large(huge);
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(LargestSlotSize + 1));
    large.close();
    QVERIFY(!readFileWhole(huge.toStdString()));
    QVERIFY(QFile::resize(huge, LargestSlotSize));
    QVERIFY(readFileWhole(huge.toStdString()));
    QVERIFY(!notARegularFileReason(folder.path().toStdString()).empty());
#ifndef Q_OS_WIN
    // Neither through a link nor from a fifo (which would wait for a writer).
    const QString link = folder.filePath("link.qvd");
    QVERIFY(QFile::link(file, link));
    QVERIFY(!readable(link));
    QVERIFY(!notARegularFileReason(link.toStdString()).empty());
    QCOMPARE(QString::fromStdString(finalPathOf(link.toStdString())), QFileInfo(file).canonicalFilePath());
    const QString fifo = folder.filePath("fifo.qvd");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!readable(fifo));
    QVERIFY(!notARegularFileReason(fifo.toStdString()).empty());
#endif
}

QTEST_APPLESS_MAIN(TestSystemFiles)
#include "tst_systemfiles.moc"
