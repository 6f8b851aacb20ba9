/*
 * Checks how fields are read and written in a save image, how a slot file is loaded into one, and
 * how it is written back. The field tests work on small buffers in memory. The loading tests use
 * real files in a temporary folder, and FakeFiles where the size or the read has to go wrong.
 * Write-backs go through backUpAndReplace, as the editor's do. The temporary folder is shared by
 * the tests of one run, so each test that writes a slot uses a file name of its own.
 */
#include "OtherPrograms.h"
#include "SaveFixtures.h"

#include "platform/system/SystemFileServices.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"
#include "save/SlotBackups.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// File services whose read returns fewer bytes than the file holds, or that reports a size of its choosing.
class FakeFiles : public FileServices
{
public:
    // Inputs look these two values up in their owner at each call, so a test can change them
    // between two loads with the same fake.
    std::int64_t reportedSize = 0;
    std::int64_t bytesDelivered = 0;

    bool isRegularFile(const std::string&) override { return true; }
    std::unique_ptr<InputFile> openForReading(const std::string&) override
    {
        struct Input : InputFile
        {
            // Not owned: the FakeFiles object must outlive the inputs it hands out.
            FakeFiles* owner;
            explicit Input(FakeFiles* o)
                : owner(o)
            {
            }
            // The stamp repeats the reported size and has a fixed second value, so it stays the
            // same while one input is being read.
            std::optional<FileStamp> stamp() override { return FileStamp { owner->reportedSize, 1 }; }
            std::int64_t size() override { return owner->reportedSize; }
            std::int64_t readAll(unsigned char* into, std::int64_t count) override
            {
                // Limited by the requested count, so a large bytesDelivered cannot write past the
                // caller's buffer. With 299999 to deliver and 300000 requested, 299999 are filled
                // and reported.
                const std::int64_t n = std::min(count, owner->bytesDelivered);
                std::fill(into, into + n, 0xAB);
                return n;
            }
        };
        return std::make_unique<Input>(this);
    }
    // The tests use the fake for loading alone, so from here on the functions do nothing and
    // report that nothing was found or done.
    FileStamp writeWhole(const std::string&, const unsigned char*, std::int64_t, const BeforeReplace&,
                         const KeepReplaced&) override
    {
        return {};
    }
    std::optional<FileStamp> stamp(const std::string&) override { return std::nullopt; }
    std::optional<FileContent> readWhole(const std::string&) override { return std::nullopt; }
    bool holdsExactly(const std::string&, const unsigned char*, std::int64_t) override { return false; }
    void createFolder(const std::string&) override { }
    std::vector<std::string> listFolder(const std::string&) override { return {}; }
    bool removeFile(const std::string&) override { return false; }
    void removeStaleTemporaryFiles(const std::string&) override { }
};

} // namespace

class TestSaveImage : public QObject
{
    Q_OBJECT

private slots:
    void recordAddresses();
    void twoByteWrite_data();
    void twoByteWrite();
    void oneByteWrite_data();
    void oneByteWrite();
    void readsFields();
    void tableFieldsTakeTheirWidth();
    void textStopsAtZeroOrLength_data();
    void textStopsAtZeroOrLength();
    void fieldOperationsStayInsideTheBuffer();

    void loadsWholeFile();
    void refusesFilesThatCannotHoldTheFields_data();
    void refusesFilesThatCannotHoldTheFields();
    void refusesUnopenableSlots();
    void refusesSlotHeldByAnotherEditor();
    void holdsSlotWhileReadingIt();
    void refusesShortRead();
    void refusesSizeBeyond32Bits();

    void writeBackRewritesSameBytes();
    void writeBackKeepsPermissions();
    void writeBackFollowsSymbolicLink();
    void failedWriteBackLeavesSlotAsItWas();

private:
    // Removed with its contents when the test object is destroyed. Until then files written by one
    // test are still there for the next.
    QTemporaryDir folder;
    SystemFileServices files;
    QString slot(const QString& name) const { return folder.filePath(name); }
    // Writes the image back as every writer does, with the backups in a folder of their own.
    void writeBack(const std::string& path, const unsigned char* data, std::int32_t size)
    {
        // A WriteError is not caught here but passes on to the test, which
        // failedWriteBackLeavesSlotAsItWas relies on.
        const SlotReplacement replaced = backUpAndReplace(files, path, backups.path().toStdString(), data, size,
                                                          [](const BackupError&) { return true; });
        // By default a failed QVERIFY returns from this helper alone, so the calling test runs on,
        // though it is marked as failed.
        QVERIFY(replaced.replaced);
    }
    // Kept apart from the slots' folder, because some tests count the files there whose names
    // contain the slot's name.
    QTemporaryDir backups;
};

void TestSaveImage::recordAddresses()
{
    QCOMPARE(recordOffset(RecordKind::Knight, 0), 763);
    // Knight records are 85 bytes apart, and 246 is the last of the 247: 763 + 246 * 85 = 21673.
    QCOMPARE(recordOffset(RecordKind::Knight, 246), 21673);
    // The field starts at 21749, 76 bytes into the record at 21673, and the added 1 gives the byte
    // after that.
    QCOMPARE(fileOffset(knightField("action_points"), 246) + 1, 21750);
    QCOMPARE(recordOffset(RecordKind::City, 0), 98194);
    // City records are 2797 bytes apart, and 21 is the last of the 22: 98194 + 21 * 2797 = 156931.
    QCOMPARE(recordOffset(RecordKind::City, 21), 156931);
    // The smallest save ends 47 bytes into the last city record, where its last field ends, and
    // need not hold the whole record.
    QCOMPARE(MinimumSaveSize, 156978);
}

void TestSaveImage::twoByteWrite_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("readBack");
    // Low byte first: 300 is 0x012C, stored as 2C 01.
    QTest::newRow("300") << 300 << 0x2C << 0x01 << 300;
    // 70000 is 0x11170. The low byte is 0x70, the high byte is 273 cut to 0x11, and 70000 - 65536
    // = 4464 reads back.
    QTest::newRow("70000 wraps") << 70000 << 0x70 << 0x11 << 4464;
    // The high byte comes from a division by 256 that truncates toward zero: -1 / 256 is 0, so 255
    // reads back. A right shift would give 0xFF there and read back 65535.
    QTest::newRow("-1 truncates toward zero") << -1 << 0xFF << 0x00 << 255;
    // Here the division is exact: -256 / 256 is -1, stored as 0xFF, and 0xFF00 is 65280.
    QTest::newRow("-256") << -256 << 0x00 << 0xFF << 65280;
    QTest::newRow("65535") << 65535 << 0xFF << 0xFF << 65535;
    QTest::newRow("65536") << 65536 << 0x00 << 0x00 << 0;
    QTest::newRow("lowest") << std::numeric_limits<int>::min() << 0x00 << 0x00 << 0;
}

void TestSaveImage::twoByteWrite()
{
    QFETCH(int, value);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, readBack);
    // The word goes to the odd offset 1, and the bytes on either side show whether the write
    // strays beyond its two.
    unsigned char buffer[4] = { 0x11, 0x22, 0x33, 0x44 };
    const SaveBytes save { buffer, 4 };
    writeWord(save, 1, value);
    QCOMPARE(int(buffer[1]), low);
    QCOMPARE(int(buffer[2]), high);
    QCOMPARE(readWord(save, 1), readBack);
    QCOMPARE(int(buffer[0]), 0x11);
    QCOMPARE(int(buffer[3]), 0x44);
}

void TestSaveImage::oneByteWrite_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    // One byte keeps the value modulo 256: 300 - 256 = 44.
    QTest::newRow("300") << 300 << 44;
    QTest::newRow("-1") << -1 << 255;
    QTest::newRow("256") << 256 << 0;
    QTest::newRow("255") << 255 << 255;
}

void TestSaveImage::oneByteWrite()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    // The starting 7 is not among the expected results, so a write that did nothing would be
    // noticed.
    unsigned char buffer[1] = { 7 };
    writeByte(SaveBytes { buffer, 1 }, 0, value);
    QCOMPARE(int(buffer[0]), stored);
}

void TestSaveImage::readsFields()
{
    unsigned char buffer[3] = { 0xD0, 0x07, 0x0B };
    const SaveBytes save { buffer, 3 };
    // 0xD0 + 0x07 * 256 = 208 + 1792 = 2000.
    QCOMPARE(readWord(save, 0), 2000);
    QCOMPARE(readByte(save, 2), 11);
    // An index of -1 is stored as 255, the same byte that writeByte gives for -1.
    writeIndex(save, 2, -1);
    QCOMPARE(int(buffer[2]), 255);
    writeIndex(save, 2, 8);
    QCOMPARE(int(buffer[2]), 8);
}

void TestSaveImage::tableFieldsTakeTheirWidth()
{
    // Each field of the table, in the last record of its kind, in a buffer that ends where the farthest field does.
    for (const RecordField& field : Fields) {
        std::vector<unsigned char> buffer(std::size_t(MinimumSaveSize), 0xAA);
        const SaveBytes save { buffer.data(), MinimumSaveSize };
        const int last = recordTable(field.record).count - 1;
        const int offset = fileOffset(field, last);
        // The two halves of 0x1234 differ, so a swapped order shows. A two-byte field must hold 34
        // 12, a one-byte field 34 alone.
        writeField(save, field, last, 0x1234);
        const QByteArray where = QByteArray(recordKindName(field.record)) + "." + field.key;
        QVERIFY2(buffer[offset] == 0x34, where.constData());
        QVERIFY2(readField(save, field, last) == (field.width == 2 ? 0x1234 : 0x34), where.constData());
        if (field.width == 2)
            QVERIFY2(buffer[offset + 1] == 0x12, where.constData());
        // Nothing before or after the field's own bytes.
        int changed = 0;
        // The filler 0xAA is neither 0x12 nor 0x34, so each byte written counts as changed, and
        // the total must equal the field's width.
        for (const unsigned char byte : buffer)
            changed += byte != 0xAA;
        QVERIFY2(changed == field.width, where.constData());
    }
}

void TestSaveImage::textStopsAtZeroOrLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("text");
    // The length is given because the literal contains a zero byte: without it QByteArray would
    // stop there and hold just "AB".
    QTest::newRow("two letters then zero") << QByteArray("AB\0CDEFGHIJK", 12) << 11 << QByteArray("AB");
    QTest::newRow("18 bytes, no terminator")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTU") << 18 << QByteArray("ABCDEFGHIJKLMNOPQR");
    QTest::newRow("empty") << QByteArray("\0AB", 3) << 18 << QByteArray();
    // The allowed length of 40 runs past the three bytes present. The end of the buffer then ends
    // the text, and no error is thrown.
    QTest::newRow("ends with the buffer") << QByteArray("ABC") << 40 << QByteArray("ABC");
}

void TestSaveImage::textStopsAtZeroOrLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLength);
    QFETCH(QByteArray, text);
    const SaveBytes save { reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::int32_t>(bytes.size()) };
    QCOMPARE(QByteArray::fromStdString(readText(save, 0, maxLength)), text);
}

void TestSaveImage::fieldOperationsStayInsideTheBuffer()
{
    unsigned char buffer[4] = {};
    const SaveBytes save { buffer, 4 };
    // A word at 3 needs the bytes 3 and 4, and the buffer ends with byte 3.
    QVERIFY_THROWS_EXCEPTION(FieldRangeError, readWord(save, 3));
    QVERIFY_THROWS_EXCEPTION(FieldRangeError, readByte(save, 4));
    QVERIFY_THROWS_EXCEPTION(FieldRangeError, readByte(save, -1));
    QVERIFY_THROWS_EXCEPTION(FieldRangeError, writeWord(save, 3, 1));
    // A default SaveBytes holds no bytes, so even offset 0 is out of range.
    QVERIFY_THROWS_EXCEPTION(FieldRangeError, writeByte(SaveBytes {}, 0, 1));
    // Unlike a text cut short by the end of the buffer, one that starts beyond the end is refused.
    QVERIFY_THROWS_EXCEPTION(FieldRangeError, readText(save, 5, 1));
    // Offset 2 is the last place for a word in four bytes. The zero also shows that the refused
    // write at 3 stored nothing: a low byte of 1 at offset 3 would read back here as 256.
    QCOMPARE(readWord(save, 2), 0);
}

void TestSaveImage::loadsWholeFile()
{
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(slot("Olvek01.qvd"), bytes));
    const LoadedSave loaded = loadSave(files, slot("Olvek01.qvd").toStdString());
    QCOMPARE(loaded.size, 300000);
    QVERIFY(loaded.stamp.has_value());
    // The stamp kept with the image has to equal the one the file services give for the file on
    // disk, or comparing the two later would report a change that did not happen.
    QCOMPARE(loaded.stamp, files.stamp(slot("Olvek01.qvd").toStdString()));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loaded.data.get()), loaded.size), bytes);
}

void TestSaveImage::refusesFilesThatCannotHoldTheFields_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("loads");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("one byte") << 1 << false;
    // Together with the last row this pins the limit: one byte below MinimumSaveSize is refused,
    // and exactly that size loads.
    QTest::newRow("one byte short of the last field") << MinimumSaveSize - 1 << false;
    QTest::newRow("just holds every field") << MinimumSaveSize << true;
}

void TestSaveImage::refusesFilesThatCannotHoldTheFields()
{
    QFETCH(int, size);
    QFETCH(bool, loads);
    // The rows take the start of the same sample, so they differ in length and not in content.
    QVERIFY(writeBytes(slot("Olvek02.qvd"), sampleSaveBytes().left(size)));
    if (loads) {
        QCOMPARE(loadSave(files, slot("Olvek02.qvd").toStdString()).size, size);
    } else {
        try {
            loadSave(files, slot("Olvek02.qvd").toStdString());
            QFAIL("the file was loaded");
        } catch (const LoadError& error) {
            // The window says which in its own words, and the size it had.
            QCOMPARE(error.problem(), size == 0 ? LoadProblem::Empty : LoadProblem::TooShort);
            // The size is compared for files that are too short. An empty file is told apart by
            // its problem value alone.
            if (size > 0)
                QCOMPARE(error.size(), size);
        }
    }
}

void TestSaveImage::refusesUnopenableSlots()
{
    // No test creates this slot, so here the file is missing. The next case puts a folder under
    // the slot's name.
    QVERIFY_THROWS_EXCEPTION(LoadError, loadSave(files, slot("Olvek09.qvd").toStdString()));
    QVERIFY(QDir(folder.path()).mkdir("Olvek10.qvd"));
    QVERIFY_THROWS_EXCEPTION(LoadError, loadSave(files, slot("Olvek10.qvd").toStdString()));
    QVERIFY(!files.isRegularFile(slot("Olvek10.qvd").toStdString()));
}

void TestSaveImage::refusesSlotHeldByAnotherEditor()
{
    QVERIFY(writeBytes(slot("Olvek03.qvd"), sampleSaveBytes()));
    {
        // The hold lasts until the end of this block. The same load succeeds after it, so the
        // refusal came from the hold and not from the file.
        const SlotHeldByAnotherEditor other(slot("Olvek03.qvd"));
        QVERIFY(other.held());
        QVERIFY_THROWS_EXCEPTION(LoadError, loadSave(files, slot("Olvek03.qvd").toStdString()));
    }
    QCOMPARE(loadSave(files, slot("Olvek03.qvd").toStdString()).size, 300000);
}

void TestSaveImage::holdsSlotWhileReadingIt()
{
    const std::string path = slot("Olvek08.qvd").toStdString();
    QVERIFY(writeBytes(slot("Olvek08.qvd"), sampleSaveBytes()));
    // The open input is what holds the slot. While it exists, a second open gives a null pointer
    // instead of throwing, and another editor cannot take hold of the slot either.
    std::unique_ptr<InputFile> first = files.openForReading(path);
    QVERIFY(first);
    QVERIFY(!files.openForReading(path));
    QVERIFY(!SlotHeldByAnotherEditor(slot("Olvek08.qvd")).held());
    // Destroying the input releases the slot, so the next open must succeed.
    first.reset();
    QVERIFY(files.openForReading(path));
}

void TestSaveImage::refusesShortRead()
{
    FakeFiles fake;
    fake.reportedSize = 300000;
    // One byte less than the reported size must be refused. The same fake loads once the count is
    // complete, so the missing byte is the sole cause.
    fake.bytesDelivered = 299999;
    QVERIFY_THROWS_EXCEPTION(LoadError, loadSave(fake, "Olvek01.qvd"));
    fake.bytesDelivered = 300000;
    QCOMPARE(loadSave(fake, "Olvek01.qvd").size, 300000);
}

void TestSaveImage::refusesSizeBeyond32Bits()
{
    FakeFiles fake;
    // 2^32 cut to 32 bits would be 0, so the size has to be checked before it is narrowed. The
    // delivered count matches it, so a short read cannot be the reason for the refusal.
    fake.reportedSize = std::int64_t(1) << 32;
    fake.bytesDelivered = fake.reportedSize;
    QVERIFY_THROWS_EXCEPTION(LoadError, loadSave(fake, "Olvek01.qvd"));
    fake.reportedSize = -1;
    QVERIFY_THROWS_EXCEPTION(LoadError, loadSave(fake, "Olvek01.qvd"));
}

void TestSaveImage::writeBackRewritesSameBytes()
{
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(slot("Olvek04.qvd"), bytes));
    LoadedSave loaded = loadSave(files, slot("Olvek04.qvd").toStdString());
    // The first write-back puts the loaded image back unchanged. The second changes one field and
    // expects the rest to stay byte for byte.
    writeBack(slot("Olvek04.qvd").toStdString(), loaded.data.get(), loaded.size);
    QCOMPARE(readBytes(slot("Olvek04.qvd")), bytes);

    writeWord(SaveBytes { loaded.data.get(), loaded.size }, fileOffset(knightField("attack"), 0), 200);
    writeBack(slot("Olvek04.qvd").toStdString(), loaded.data.get(), loaded.size);
    QByteArray expected = bytes;
    // 200 is 0xC8 and fits the low byte, so the field's second byte becomes 0.
    expected[fileOffset(knightField("attack"), 0)] = char(0xC8);
    expected[fileOffset(knightField("attack"), 0) + 1] = 0;
    QCOMPARE(readBytes(slot("Olvek04.qvd")), expected);
    // The one match is the slot itself. Hidden files are listed too, so a temporary file left
    // beside it would be counted even if its name began with a dot.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter("Olvek04").size(), 1);
}

void TestSaveImage::writeBackKeepsPermissions()
{
#ifdef Q_OS_WIN
    QSKIP("Windows files have no POSIX permission bits");
#endif
    QVERIFY(writeBytes(slot("Olvek05.qvd"), sampleSaveBytes()));
    // 0640 is set explicitly and differs from the usual default of 0644, so a replacement file
    // created with default permissions would be noticed.
    QVERIFY(::chmod(slot("Olvek05.qvd").toLocal8Bit().constData(), 0640) == 0);
    LoadedSave loaded = loadSave(files, slot("Olvek05.qvd").toStdString());
    writeBack(slot("Olvek05.qvd").toStdString(), loaded.data.get(), loaded.size);
    struct stat info;
    QCOMPARE(::stat(slot("Olvek05.qvd").toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission bits, with the set-ID and
    // sticky bits.
    QCOMPARE(int(info.st_mode & 07777), 0640);
}

void TestSaveImage::writeBackFollowsSymbolicLink()
{
#ifdef Q_OS_WIN
    QSKIP("a link made by QFile::link is a Windows shortcut, not a symbolic link");
#endif
    QVERIFY(QDir(folder.path()).mkdir("real"));
    // The target has another folder and another name than the link, so the two cannot be confused
    // in the checks.
    const QString target = folder.filePath("real/slot6.qvd");
    QVERIFY(writeBytes(target, sampleSaveBytes()));
    QVERIFY(QFile::link(target, slot("Olvek06.qvd")));
    LoadedSave loaded = loadSave(files, slot("Olvek06.qvd").toStdString());
    writeByte(SaveBytes { loaded.data.get(), loaded.size }, fileOffset(knightField("level"), 1), 77);
    writeBack(slot("Olvek06.qvd").toStdString(), loaded.data.get(), loaded.size);
    // Renaming a new file over the link would turn it into a regular file and leave the target
    // with its old bytes. Hence both checks: the link is still a link, and the new level has
    // reached the target.
    QVERIFY(QFileInfo(slot("Olvek06.qvd")).isSymLink());
    QCOMPARE(int(static_cast<unsigned char>(readBytes(target)[fileOffset(knightField("level"), 1)])), 77);
}

void TestSaveImage::failedWriteBackLeavesSlotAsItWas()
{
    const QString path = slot("Olvek07.qvd");
    const QByteArray bytes = sampleSaveBytes();
    QVERIFY(writeBytes(path, bytes));
    // The image to be written must differ from the slot: with equal bytes, a write that went
    // through could not be told from one that failed.
    QByteArray changed = bytes;
    changed[0] = 'X';

    // Declared outside the block so that the text outlives the failure object, which is gone
    // before the slot is read back.
    QString reason;
    {
        const WriteBackFailure failure(path);
        QVERIFY(failure.armed());
        try {
            writeBack(path.toStdString(), reinterpret_cast<const unsigned char*>(changed.constData()),
                      static_cast<std::int32_t>(changed.size()));
            QFAIL("the write-back succeeded");
        } catch (const WriteError& error) {
            reason = QString::fromStdString(error.what());
        }
    }
    // The wording depends on the system, so it is logged for the reader and the test asks just
    // that it is not empty.
    qInfo("the system's reason: %s", qPrintable(reason));
    QVERIFY(!reason.isEmpty());
    QCOMPARE(readBytes(path), bytes);
    // The failed attempt must leave no temporary file beside the slot either.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter("Olvek07").size(), 1);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSaveImage)
#include "tst_saveimage.moc"
