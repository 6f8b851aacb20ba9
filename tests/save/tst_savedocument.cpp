/*
 * Drives a SaveDocument through editing, saving, reloading and restoring against a real slot file
 * in a temporary folder. Before each test init() makes a new folder and writes the sample bytes
 * into it, so no test depends on what another left behind. Expected values are computed from what
 * the document holds just after opening, not written in as constants. Two baselines run through
 * the tests: isModified() compares with the bytes last saved or loaded, while differsFromOpened()
 * and changesSinceOpened() compare with the slot as opened, which a save does not move but a
 * reload does.
 */
#include "SaveFixtures.h"

#include "platform/system/SystemFileServices.h"
#include "save/SaveDocument.h"
#include "save/SaveFormat.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The old value is given as 0 whatever the document holds; apply() reports the true one. The edit
// keeps the address of the field, so pass a row that outlives it, not a temporary.
FieldEdit editOf(RecordKind kind, int index, const RecordField& field, int value)
{
    return FieldEdit { kind, index, &field, 0, value };
}

// A value of the field other than `value`, within its range.
int otherValue(int value)
{
    // 1 becomes 2 and everything else becomes 1, so the result differs from the input and fits in
    // a byte: 57 gives 1.
    return value == 1 ? 2 : 1;
}

} // namespace

// The open save: the changes it reports, and what it knows of the slot's bytes as opened and as saved, without
// comparing images.
class TestSaveDocument : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function, and once per test is what keeps the slot file
    // fresh.
    void init();

    void applyReportsEachChangeWithItsValues();
    void anEditOfTheHeldValueReportsNothing();
    void modifiedFollowsTheSavedBytes();
    void differencesFromOpenedByField();
    void pendingEditsCountAsModified();
    void saveWritesTheBytesAndNewBaseline();
    void reloadReadsTheSlotAgain();
    void restorePutsABackupBack();

private:
    // Usable only after init() has made the folder, as are the other two helpers.
    QString slotPath() const { return folder->filePath(QStringLiteral("Olvek01.qvd")); }
    QString backupFolder() const { return folder->filePath(QStringLiteral("backups")); }
    void openDocument(SaveDocument& document) { document.open(slotPath().toStdString(), backupFolder().toStdString()); }

    // Held by pointer so that init() can put a new folder in place of the last one.
    std::unique_ptr<QTemporaryDir> folder;
    // The slot's bytes as first written, for comparison after a save or a restore.
    QByteArray original;
    SystemFileServices files;
};

void TestSaveDocument::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its directory
    // with the slot and backups in it.
    folder = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes QTest skip the test function, so no test runs without its
    // slot.
    QVERIFY(folder->isValid());
    original = sampleSaveBytes();
    QVERIFY(writeBytes(slotPath(), original));
}

void TestSaveDocument::applyReportsEachChangeWithItsValues()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& level = knightField("level");
    const RecordField& money = cityField("money");
    // Both values are read before apply(), since afterwards the document no longer holds them.
    const int level3 = readField(document.bytes(), level, 3);
    const int money5 = readField(document.bytes(), money, 5);
    const std::vector<FieldEdit> changes = document.apply(
        { editOf(RecordKind::Knight, 3, level, otherValue(level3)), editOf(RecordKind::City, 5, money, money5 + 1) });
    // One call carries edits of two kinds, and the report keeps them apart, each with the value it
    // replaced and not the 0 that editOf filled in.
    QCOMPARE(changes.size(), std::size_t(2));
    QCOMPARE(changes[0].kind, RecordKind::Knight);
    QCOMPARE(changes[0].index, 3);
    QCOMPARE(changes[0].field, &level);
    QCOMPARE(changes[0].oldValue, level3);
    QCOMPARE(changes[0].newValue, otherValue(level3));
    QCOMPARE(changes[1].field, &money);
    QCOMPARE(changes[1].oldValue, money5);
    // Relies on the sample's city 5 holding less than 65535, the most that the field can take.
    QCOMPARE(changes[1].newValue, money5 + 1);
    QCOMPARE(readField(document.bytes(), money, 5), money5 + 1);

    // A list left with no selection (-1) holds 255, and is reported as holding it.
    const RecordField& status = knightField("status");
    const std::vector<FieldEdit> cleared = document.apply({ editOf(RecordKind::Knight, 0, status, -1) });
    QCOMPARE(cleared.size(), std::size_t(1));
    QCOMPARE(cleared[0].newValue, 255);
}

void TestSaveDocument::anEditOfTheHeldValueReportsNothing()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& level = knightField("level");
    const int held = readField(document.bytes(), level, 7);
    QVERIFY(document.apply({ editOf(RecordKind::Knight, 7, level, held) }).empty());
    QVERIFY(!document.isModified());
    QVERIFY(!document.differsFromOpened(level, 7));
    QVERIFY(document.changesSinceOpened().empty());
    // With no slot open, nothing is written and nothing reported.
    SaveDocument closed(files);
    // The edit asks for held + 1, which an open document would report, so the empty result comes
    // from the closed slot and not from an unchanged value.
    QVERIFY(closed.apply({ editOf(RecordKind::Knight, 7, level, held + 1) }).empty());
}

void TestSaveDocument::modifiedFollowsTheSavedBytes()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& money = cityField("money");
    const int money2 = readField(document.bytes(), money, 2);
    document.apply({ editOf(RecordKind::City, 2, money, money2 + 7) });
    QVERIFY(document.isModified());
    // Changed twice, back to the slot's value: no longer modified.
    document.apply({ editOf(RecordKind::City, 2, money, money2 + 9) });
    QVERIFY(document.isModified());
    // This is a real change from the value held, + 9, so only a comparison with the saved bytes
    // can clear the state; a count of edits would stand at three.
    document.apply({ editOf(RecordKind::City, 2, money, money2) });
    QVERIFY(!document.isModified());
}

void TestSaveDocument::differencesFromOpenedByField()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& year = generalField("year");
    const RecordField& level = knightField("level");
    const int year0 = readField(document.bytes(), year, 0);
    const int level9 = readField(document.bytes(), level, 9);
    // Given out of file order; listed in it.
    document.apply(
        { editOf(RecordKind::Knight, 9, level, otherValue(level9)), editOf(RecordKind::General, 0, year, year0 + 1) });
    // A second edit of the same field must not add a second entry. Starting from 1170, the list
    // shows 1170 to 1172 once, not 1170 to 1171 and then 1171 to 1172.
    document.apply({ editOf(RecordKind::General, 0, year, year0 + 2) });
    QVERIFY(document.differsFromOpened(year, 0));
    QVERIFY(document.differsFromOpened(level, 9));
    // The neighbouring knight stays unmarked, so the mark belongs to one record and not to the
    // field as a whole.
    QVERIFY(!document.differsFromOpened(level, 8));
    const std::vector<FieldEdit> changes = document.changesSinceOpened();
    QCOMPARE(changes.size(), std::size_t(2));
    // The general block comes first although the knight's edit was given first.
    QCOMPARE(changes[0].field, &year);
    QCOMPARE(changes[0].oldValue, year0);
    QCOMPARE(changes[0].newValue, year0 + 2);
    QCOMPARE(changes[1].field, &level);
    QCOMPARE(changes[1].index, 9);
    QCOMPARE(changes[1].oldValue, level9);

    // A save keeps the marks of what differs from the slot as opened; a reload starts them afresh.
    QVERIFY(document.save([] { return false; }, [](const BackupError&) { return false; }).replaced);
    QVERIFY(!document.isModified());
    QVERIFY(document.differsFromOpened(year, 0));
    document.reload();
    QVERIFY(!document.differsFromOpened(year, 0));
}

void TestSaveDocument::pendingEditsCountAsModified()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& money = cityField("money");
    const int money4 = readField(document.bytes(), money, 4);
    // With nothing pending, the answer is simply whether the document is modified already: no
    // here, yes after the edit below.
    QVERIFY(!document.wouldBeModifiedBy({}));
    QVERIFY(!document.wouldBeModifiedBy({ editOf(RecordKind::City, 4, money, money4) }));
    QVERIFY(document.wouldBeModifiedBy({ editOf(RecordKind::City, 4, money, money4 + 1) }));
    // An entry that puts a changed field back to the slot's value leaves nothing unsaved.
    document.apply({ editOf(RecordKind::City, 4, money, money4 + 1) });
    QVERIFY(document.wouldBeModifiedBy({}));
    QVERIFY(!document.wouldBeModifiedBy({ editOf(RecordKind::City, 4, money, money4) }));
    // Asking about pending edits does not apply them: the previous line asked about undoing the
    // change, and the change is still there.
    QVERIFY(document.isModified());
}

void TestSaveDocument::saveWritesTheBytesAndNewBaseline()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& level = knightField("level");
    const int level1 = readField(document.bytes(), level, 1);
    document.apply({ editOf(RecordKind::Knight, 1, level, otherValue(level1)) });
    // The first callback is the question put when another program has written the slot since, and
    // false declines. Nobody else has touched the slot here, so the save goes through all the
    // same. The second callback is for a backup that fails.
    const SlotReplacement saved = document.save([] { return false; }, [](const BackupError&) { return false; });
    QVERIFY(saved.replaced);
    QCOMPARE(saved.backup, BackupOutcome::Written);
    QVERIFY(!document.isModified());
    // Read from disk and not from the document, which would hold the new value even if nothing had
    // been written.
    const QByteArray written = readBytes(slotPath());
    QCOMPARE(written.size(), original.size());
    QCOMPARE(readField(
                 SaveView { reinterpret_cast<const unsigned char*>(written.constData()), std::int32_t(written.size()) },
                 level, 1),
             otherValue(level1));
    // Putting the value back is an edit again, against the bytes saved.
    document.apply({ editOf(RecordKind::Knight, 1, level, level1) });
    QVERIFY(document.isModified());

    // The slot written by another program since: the question declines, nothing is written, the edit stays.
    QVERIFY(writeAsAnotherProgram(slotPath(), original, OtherWrite::MovesItsTime));
    // Set inside the callback, so that a save refused without asking fails the test too.
    bool asked = false;
    const SlotReplacement declined = document.save(
        [&] {
            asked = true;
            return false;
        },
        [](const BackupError&) { return false; });
    QVERIFY(asked);
    QVERIFY(!declined.replaced);
    // A declined save must not move the saved baseline, or the edit would look saved while the
    // slot lacks it.
    QVERIFY(document.isModified());
}

void TestSaveDocument::reloadReadsTheSlotAgain()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& money = cityField("money");
    const int money0 = readField(document.bytes(), money, 0);
    document.apply({ editOf(RecordKind::City, 0, money, money0 + 3) });
    QVERIFY(document.isModified());
    // Reloading drops the unsaved edit and takes the slot's bytes as the new baseline.
    document.reload();
    QVERIFY(!document.isModified());
    QCOMPARE(readField(document.bytes(), money, 0), money0);

    // A slot that cannot be read leaves the document as it was.
    document.apply({ editOf(RecordKind::City, 0, money, money0 + 3) });
    QVERIFY(QFile::remove(slotPath()));
    // The file is gone, so the read fails. The checks below hold only if reload() gives up the
    // bytes it has after a successful read, not before.
    QVERIFY_THROWS_EXCEPTION(LoadError, document.reload());
    QVERIFY(document.isOpen());
    QVERIFY(document.isModified());
    QCOMPARE(readField(document.bytes(), money, 0), money0 + 3);

    // Closing works with an edit still unsaved and the slot missing, and clears the path as well.
    document.close();
    QVERIFY(!document.isOpen());
    QVERIFY(document.slotPath().empty());
}

void TestSaveDocument::restorePutsABackupBack()
{
    SaveDocument document(files);
    openDocument(document);
    const RecordField& money = cityField("money");
    const int money0 = readField(document.bytes(), money, 0);
    document.apply({ editOf(RecordKind::City, 0, money, money0 + 5) });
    QVERIFY(document.save([] { return false; }, [](const BackupError&) { return false; }).replaced);
    // The save above backed up the slot as it was before the edit, so the list holds that one copy
    // of the original bytes.
    const std::vector<SlotBackup> backups
        = listSlotBackups(files, backupFolder().toStdString(), QStringLiteral("Olvek01.qvd").toStdString());
    // QCOMPARE leaves the test when it fails, so front() below is not reached with an empty list.
    QCOMPARE(backups.size(), std::size_t(1));
    const SlotReplacement restored = document.restore(slotPath().toStdString(), backupFolder().toStdString(),
                                                      backups.front(), [](const BackupError&) { return false; });
    QVERIFY(restored.replaced);
    QCOMPARE(readBytes(slotPath()), original);
    // The bytes held are the saved ones until the slot is read again.
    QCOMPARE(readField(document.bytes(), money, 0), money0 + 5);
    // Until here slot and document disagree: with 100 at first, the file holds 100 again while the
    // document still holds 105.
    document.reload();
    QCOMPARE(readField(document.bytes(), money, 0), money0);
}

// Creates a QCoreApplication without any GUI, so the tests run on a machine with no display.
QTEST_GUILESS_MAIN(TestSaveDocument)
#include "tst_savedocument.moc"
