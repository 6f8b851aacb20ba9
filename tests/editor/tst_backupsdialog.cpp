// The backups in the window: the dialog lists a slot's backups newest first, each against the slot's bytes on disk
// now, and a backup's differences field by field; 이 백업으로 복원 asks, then puts one back, the slot's bytes kept as a
// backup first, and the window shows it. 다시 불러오기 reads the open slot again, asking first about unsaved edits.
// After Save, a sign says what became of the bytes it replaced, and the status panel keeps its text.

#include "OtherPrograms.h"
#include "WindowFixture.h"

#include "editor/BackupsDialog.h"
#include "platform/system/SaveFolderLocation.h"
#include "save/SaveFormat.h"
#include "save/SaveRecords.h"
#include "save/SlotBackups.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QString Slot = QStringLiteral("Olvek01.qvd");

int wordAt(const QByteArray& bytes, int offset)
{
    return quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8;
}

QByteArray withWord(QByteArray bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
    return bytes;
}

QByteArray withByte(QByteArray bytes, int offset, int value)
{
    bytes[offset] = char(value);
    return bytes;
}

SaveBytes bytesOf(QByteArray& bytes)
{
    return SaveBytes { reinterpret_cast<unsigned char*>(bytes.data()), std::int32_t(bytes.size()) };
}

// One slot's history: five versions, each one change further than the one before (the last one in a byte no field
// covers), written in turn as five saves would, at these times. The backups then hold versions 0 to 3, the slot the
// last one.
struct History
{
    QList<QByteArray> versions;
    QList<std::int64_t> seconds; // when the backup of each version but the last was made
};

constexpr int Knight = 2;
constexpr int City = 3;

History writeHistory(WindowFixture& fixture)
{
    History history;
    QByteArray bytes = sampleSaveBytes();
    history.versions << bytes;
    bytes = withWord(bytes, fileOffset(generalField("year")), 2001);
    history.versions << bytes;
    const int level = knightAt("level", Knight);
    bytes = withByte(bytes, level, (quint8(bytes[level]) + 1) & 0xFF);
    history.versions << bytes;
    const int location = knightAt("location", Knight);
    bytes = withByte(bytes, location, (quint8(bytes[location]) + 1) % recordCount(RecordKind::City));
    const int money = cityAt("money", City);
    bytes = withWord(bytes, money, (wordAt(bytes, money) + 1) & 0xFFFF);
    history.versions << bytes;
    bytes = withByte(bytes, bytes.size() - 1, quint8(bytes[bytes.size() - 1]) ^ 0xFF);
    history.versions << bytes;

    const std::string slot = fixture.path(Slot).toStdString();
    const std::string backups = fixture.backupFolder().toStdString();
    if (!writeBytes(fixture.path(Slot), history.versions.front()))
        qFatal("the slot could not be written");
    const auto never = [](const BackupError&) {
        return false;
    };
    for (int version = 1; version < history.versions.size(); ++version) {
        const std::int64_t second = 1714566645 + version * 86400;
        const QByteArray& next = history.versions[version];
        backUpAndReplace(fixture.realFiles, slot, backups, reinterpret_cast<const unsigned char*>(next.constData()),
                         next.size(), never, std::chrono::system_clock::time_point(std::chrono::seconds(second)));
        history.seconds << second;
    }
    return history;
}

QList<QStringList> rowsOf(const QTreeWidget* list)
{
    QList<QStringList> rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < list->columnCount(); ++column)
            texts << list->topLevelItem(row)->text(column);
        rows << texts;
    }
    return rows;
}

QString localTime(std::int64_t second)
{
    return QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

template<typename T> T* part(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no dialog part named %s", name);
    return found;
}

// Chooses the backup in this row of the dialog's list with the mouse.
void choose(QWidget* dialog, int row)
{
    auto* list = part<QTreeWidget>(dialog, "BackupList");
    const QRect place = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}

// Shows the knight page with this knight, as a player gets there: the tab, then Next.
void showKnight(WindowFixture& fixture, int knight)
{
    fixture.control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    for (int step = 0; step < knight; ++step)
        fixture.click("Button4");
}

QString signText(const WindowFixture& fixture)
{
    const auto* sign = fixture.control<QLabel>("StatusSign");
    return sign->isVisible() ? sign->text() : QString();
}

// A question's buttons: their order on screen is the platform's.
QStringList sortedButtons(const SeenBox& box)
{
    QStringList buttons = box.buttons;
    buttons.sort();
    return buttons;
}

QList<QByteArray> backupContents(const WindowFixture& fixture)
{
    QList<QByteArray> contents;
    for (const QString& name : fixture.backups()) {
        if (name.startsWith(Slot + QLatin1Char('.')))
            contents << readBytes(fixture.backupFolder() + QLatin1Char('/') + name);
    }
    return contents;
}

} // namespace

class TestBackupsDialog : public QObject
{
    Q_OBJECT

private slots:
    void listsNewestFirstAgainstTheSlotOnDisk_data();
    void listsNewestFirstAgainstTheSlotOnDisk();
    void showsABackupsDifferences();
    void unreadableBackupCannotBeRestored();
    void noSlotNoDialog();
    void restoreKeepsTheSlotsBytes_data();
    void restoreKeepsTheSlotsBytes();
    void restoringWhatTheSlotHoldsWritesNothing();
    void restoreIntoAProtectedFolderMakesTheGamesCopy_data();
    void restoreIntoAProtectedFolderMakesTheGamesCopy();
    void reloadAsksAboutUnsavedEdits_data();
    void reloadAsksAboutUnsavedEdits();
    void reloadOfAGoneSlotKeepsTheEdits();
    void menuItemsReloadAndShowBackups();
    void signAfterSaveLeavesTheStatusPanel_data();
    void signAfterSaveLeavesTheStatusPanel();
};

void TestBackupsDialog::listsNewestFirstAgainstTheSlotOnDisk_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("the slot selected, none open") << false;
    // The open image, edited and not saved, is not what the backups are compared with.
    QTest::newRow("the slot open, with unsaved edits") << true;
}

void TestBackupsDialog::listsNewestFirstAgainstTheSlotOnDisk()
{
    QFETCH(bool, open);
    WindowFixture fixture;
    const History history = writeHistory(fixture);
    TForm1* window = fixture.start();
    if (open) {
        fixture.open();
        fixture.type("YearData", "1234");
    }

    QPointer<BackupsDialog> dialog = window->showBackups();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(dialog->windowTitle().contains(Slot));
    QVERIFY(part<QLabel>(dialog, "BackupsHeading")->text().contains(QDir::toNativeSeparators(fixture.backupFolder())));
    // Each against the last version: the newest differs in one byte outside the fields, each older one in one field
    // more.
    QCOMPARE(rowsOf(part<QTreeWidget>(dialog, "BackupList")),
             QList<QStringList>({ { localTime(history.seconds[3]), "0", "1" },
                                  { localTime(history.seconds[2]), "2", "1" },
                                  { localTime(history.seconds[1]), "3", "1" },
                                  { localTime(history.seconds[0]), "4", "1" } }));
    QVERIFY(!part<QPushButton>(dialog, "RestoreButton")->isEnabled());
    QCOMPARE(part<QTreeWidget>(dialog, "DifferenceList")->topLevelItemCount(), 0);

    fixture.click("CloseButton");
    QVERIFY(!dialog || dialog->isHidden());
    QCOMPARE(readBytes(fixture.path(Slot)), history.versions.last());
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestBackupsDialog::showsABackupsDifferences()
{
    WindowFixture fixture;
    History history = writeHistory(fixture);
    BackupsDialog* dialog = fixture.start()->showBackups();
    auto* differences = part<QTreeWidget>(dialog, "DifferenceList");
    auto* note = part<QLabel>(dialog, "DifferenceNote");

    // The oldest backup: the general block's year, a knight's level and location, a city's money; a location as the
    // city's name, in each save's own city names.
    choose(dialog, 3);
    QByteArray& oldest = history.versions.front();
    QByteArray& now = history.versions.last();
    const auto name = [](QByteArray& save, RecordKind kind, int index) {
        return QString::fromStdString(recordName(bytesOf(save), kind, index));
    };
    const auto city = [&](QByteArray& save) {
        return name(save, RecordKind::City, quint8(save[knightAt("location", Knight)]));
    };
    const int year = fileOffset(generalField("year"));
    const int level = knightAt("level", Knight);
    const int money = cityAt("money", City);
    QCOMPARE(
        rowsOf(differences),
        QList<QStringList>({
            { "일반 정보", name(oldest, RecordKind::General, 0), "년", QString::number(wordAt(oldest, year)), "2001" },
            { "기사 3", name(oldest, RecordKind::Knight, Knight), "레벨", QString::number(quint8(oldest[level])),
              QString::number(quint8(now[level])) },
            { "기사 3", name(oldest, RecordKind::Knight, Knight), "현 위치", city(oldest), city(now) },
            { "도시 4", name(oldest, RecordKind::City, City), "돈", QString::number(wordAt(oldest, money)),
              QString::number(wordAt(now, money)) },
        }));
    QVERIFY2(note->text().contains(QStringLiteral("항목 4개")), qPrintable(note->text()));
    QVERIFY2(note->text().contains(QStringLiteral("바이트가 1개")), qPrintable(note->text()));
    QVERIFY(part<QPushButton>(dialog, "RestoreButton")->isEnabled());

    // The newest: only the byte outside the fields.
    choose(dialog, 0);
    QCOMPARE(differences->topLevelItemCount(), 0);
    QVERIFY2(note->text().contains(QStringLiteral("항목이 모두 같습니다")), qPrintable(note->text()));
    QVERIFY2(note->text().contains(QStringLiteral("바이트가 1개")), qPrintable(note->text()));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestBackupsDialog::unreadableBackupCannotBeRestored()
{
    WindowFixture fixture;
    const History history = writeHistory(fixture);
    // A file cut short under a backup's name, newer than every other, is no backup of ours: not listed. A backup that
    // another editor holds is listed, but not compared and not restorable.
    const QString cut = fixture.backupFolder() + QStringLiteral("/Olvek01.qvd.2030-01-01T00-00-00.000000Z.bak");
    QVERIFY(writeBytes(cut, history.versions.front().left(100)));
    const QString held = fixture.backupFolder() + QStringLiteral("/Olvek01.qvd.2031-01-01T00-00-00.000000Z.bak");
    QVERIFY(writeBytes(held, history.versions.front()));
    const SlotHeldByAnotherEditor holder(held);
    QVERIFY(holder.held());
    BackupsDialog* dialog = fixture.start()->showBackups();
    const QList<QStringList> rows = rowsOf(part<QTreeWidget>(dialog, "BackupList"));
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.front().mid(1), QStringList({ "-", "-" }));
    choose(dialog, 0);
    QVERIFY(part<QLabel>(dialog, "DifferenceNote")->text().contains(QStringLiteral("이 백업을 읽을 수 없습니다")));
    QVERIFY(!part<QPushButton>(dialog, "RestoreButton")->isEnabled());
    // The others are still compared.
    QCOMPARE(rows[1].mid(1), QStringList({ "0", "1" }));
}

void TestBackupsDialog::noSlotNoDialog()
{
    WindowFixture fixture;
    TForm1* window = fixture.start();
    fixture.boxes.answer("OK");
    QVERIFY(!window->showBackups());
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("세이브 슬롯이 없어")));
    QVERIFY(!window->findChild<BackupsDialog*>());
}

void TestBackupsDialog::restoreKeepsTheSlotsBytes_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::newRow("none open: restored, then opened") << false << false << QString();
    QTest::newRow("open, no edits: restored without a question") << true << false << QString();
    QTest::newRow("unsaved edits, 저장: saved, then restored") << true << true << "저장(&S)";
    QTest::newRow("unsaved edits, 저장 안 함: dropped, restored") << true << true << "저장 안 함(&N)";
    QTest::newRow("unsaved edits, 취소: nothing restored") << true << true << "취소";
    QTest::newRow("the restore not confirmed: nothing restored") << true << false << "no restore";
}

void TestBackupsDialog::restoreKeepsTheSlotsBytes()
{
    QFETCH(bool, open);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    WindowFixture fixture;
    const History history = writeHistory(fixture);
    const QByteArray& chosen = history.versions[1];
    const QByteArray& slotBefore = history.versions.last();
    TForm1* window = fixture.start();
    if (open) {
        fixture.open();
        showKnight(fixture, Knight);
    }
    if (edited)
        fixture.type("LevelData", "99");
    const QByteArray editedBytes = withByte(slotBefore, knightAt("level", Knight), 99);
    const bool confirmed = answer != QLatin1String("no restore");
    // One question: 복원 or 취소; with unsaved edits, 저장, 저장 안 함 or 취소.
    fixture.boxes.answer(edited ? answer : confirmed ? QStringLiteral("복원(&R)") : QStringLiteral("취소"));

    QPointer<BackupsDialog> dialog = window->showBackups();
    choose(dialog, 2);
    const QString madeAt = rowsOf(part<QTreeWidget>(dialog, "BackupList"))[2][0];
    const QString fieldsDiffering = rowsOf(part<QTreeWidget>(dialog, "BackupList"))[2][1];
    fixture.click("RestoreButton");

    // Asked once, naming the backup's time and how many fields differ, and, with unsaved edits, about them.
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& asked = fixture.boxes.seen[0];
    QCOMPARE(asked.title, QStringLiteral("Confirm"));
    QVERIFY2(asked.text.contains(madeAt) && asked.text.contains(QStringLiteral("항목 %1개").arg(fieldsDiffering)),
             qPrintable(asked.text));
    if (edited) {
        QCOMPARE(sortedButtons(asked), QStringList({ "저장 안 함(&N)", "저장(&S)", "취소" }));
        QVERIFY(asked.text.contains(QStringLiteral("저장하지 않은 편집 내용")));
    } else {
        QCOMPARE(sortedButtons(asked), QStringList({ "복원(&R)", "취소" }));
        QCOMPARE(asked.defaultButton, QStringLiteral("취소"));
    }
    if (answer == QStringLiteral("취소") || !confirmed) {
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(readBytes(fixture.path(Slot)), slotBefore);
        QCOMPARE(backupContents(fixture), history.versions.mid(0, 4));
        if (edited)
            QCOMPARE(fixture.control<QLineEdit>("LevelData")->text(), QStringLiteral("99"));
        return;
    }

    // The slot holds the backup; the bytes it held are the newest backup, and the edits saved first the one before.
    QVERIFY(!dialog || dialog->isHidden());
    QCOMPARE(readBytes(fixture.path(Slot)), chosen);
    QList<QByteArray> kept = history.versions.mid(0, 4);
    kept << slotBefore;
    if (answer == QStringLiteral("저장(&S)"))
        kept << editedBytes;
    QCOMPARE(backupContents(fixture), kept);

    // The window shows the restored bytes, on the page and record shown before.
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.statusText(), QStringLiteral("Filename: Olvek01.qvd, Size: 292 KBytes"));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
    const int shownKnight = open ? Knight : 0;
    QCOMPARE(window->KnightIndex, shownKnight);
    QCOMPARE(fixture.control<QComboBox>("ComboBox3")->currentIndex(), shownKnight);
    QCOMPARE(fixture.control<QLineEdit>("LevelData")->text(),
             QString::number(quint8(chosen[knightAt("level", shownKnight)])));
    QCOMPARE(fixture.control<QTabWidget>("PageControl1")->currentIndex(), open ? 1 : 0);
    // The sign names the backup that holds what the slot held, and the dialog offers it first: restoring it takes
    // the restore back.
    const QString sign = signText(fixture);
    QVERIFY2(sign.startsWith(QStringLiteral("백업으로 복원했습니다. ")), qPrintable(sign));
    QPointer<BackupsDialog> again = window->showBackups();
    const QList<QTreeWidgetItem*> offered = part<QTreeWidget>(again, "BackupList")->selectedItems();
    QCOMPARE(offered.size(), 1);
    QCOMPARE(part<QTreeWidget>(again, "BackupList")->indexOfTopLevelItem(offered.front()), 0);
    QVERIFY2(sign.contains(offered.front()->text(0)), qPrintable(sign));
    // Nothing left to save: the next reload asks nothing.
    window->reloadSlot();
    QCOMPARE(fixture.boxes.seen.size(), 1);
    fixture.boxes.answer(QStringLiteral("복원(&R)"));
    QTest::mouseClick(part<QPushButton>(again, "RestoreButton"), Qt::LeftButton);
    QCOMPARE(readBytes(fixture.path(Slot)), kept.last());
}

void TestBackupsDialog::restoreIntoAProtectedFolderMakesTheGamesCopy_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("the slot selected, none open") << false;
    QTest::newRow("the slot open") << true;
}

// A slot that only a protected game folder holds (the test's folder standing for Program Files), which refuses us a
// new file: a backup is restored where the game will read it, into the slot's new copy in the VirtualStore folder,
// as Save writes it; the folder's own file is left as it was, and the window goes on with the copy.
void TestBackupsDialog::restoreIntoAProtectedFolderMakesTheGamesCopy()
{
    QFETCH(bool, open);
    WindowFixture fixture;
    const History history = writeHistory(fixture);
    const QByteArray& chosen = history.versions[1];
    const QByteArray slotBefore = readBytes(fixture.path(Slot));
    QTemporaryDir virtualStore;
    ProtectedFolders protectedFolders;
    const QString game = fixture.folder.path();
    protectedFolders.folders = QStringList { game };
    protectedFolders.virtualStore = virtualStore.path();
    protectedFolders.refusesNewFiles = [game](const QString& folder) {
        return QDir(folder).canonicalPath() == QDir(game).canonicalPath();
    };
    TForm1* window = fixture.start();
    window->setProtectedFolders(protectedFolders);
    if (open)
        fixture.open();
    const QString copy = QDir(virtualStoreFolderOf(game, protectedFolders)).filePath(Slot);

    QPointer<BackupsDialog> dialog = window->showBackups();
    choose(dialog, 2);
    // The restore asks once, and is answered 복원.
    fixture.boxes.answer(QStringLiteral("복원(&R)"));
    fixture.click("RestoreButton");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(copy), chosen);
    QCOMPARE(readBytes(fixture.path(Slot)), slotBefore);
    // The window shows the copy, and its next Save writes the copy.
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(),
             QString::number(readField(
                 SaveView { reinterpret_cast<const unsigned char*>(chosen.constData()), std::int32_t(chosen.size()) },
                 generalField("year"), 0)));
    fixture.type("YearData", "1999");
    fixture.click("Button2");
    QCOMPARE(readBytes(copy).mid(fileOffset(generalField("year")), 2), QByteArray("\xCF\x07"));
    QCOMPARE(readBytes(fixture.path(Slot)), slotBefore);
}

void TestBackupsDialog::restoringWhatTheSlotHoldsWritesNothing()
{
    WindowFixture fixture;
    const History history = writeHistory(fixture);
    // The slot as its newest backup holds it: the game went back to it, say.
    QVERIFY(writeBytes(fixture.path(Slot), history.versions[3]));
    TForm1* window = fixture.start();
    BackupsDialog* dialog = window->showBackups();
    QCOMPARE(rowsOf(part<QTreeWidget>(dialog, "BackupList")).front().mid(1), QStringList({ "0", "0" }));
    choose(dialog, 0);
    QVERIFY(part<QLabel>(dialog, "DifferenceNote")->text().contains(QStringLiteral("내용이 같습니다")));
    fixture.boxes.answer(QStringLiteral("복원(&R)"));
    fixture.click("RestoreButton");
    QCOMPARE(readBytes(fixture.path(Slot)), history.versions[3]);
    QCOMPARE(backupContents(fixture), history.versions.mid(0, 4));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QVERIFY(signText(fixture).contains(QStringLiteral("이미 이 백업과 같은 내용입니다")));
    QCOMPARE(fixture.boxes.seen.size(), 1);
}

namespace {

enum class Edit {
    None,
    Typed, // typed into the shown knight's level, not yet committed
    Committed, // typed, and committed by a move to the next knight and back
    TypedBack, // typed, then the old value typed again
    Saved, // typed and saved, before the game wrote the slot
};

} // namespace

Q_DECLARE_METATYPE(Edit)

void TestBackupsDialog::reloadAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<Edit>("edit");
    // The answers to the reload question and, after Yes, to the question of overwriting the game's new bytes.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<bool>("savedOverTheGame");
    QTest::newRow("no edits: no question") << Edit::None << QStringList() << true << false;
    QTest::newRow("typed back: no question") << Edit::TypedBack << QStringList() << true << false;
    QTest::newRow("saved edits: no question") << Edit::Saved << QStringList() << true << false;
    QTest::newRow("typed, 저장 안 함: dropped") << Edit::Typed << QStringList({ "저장 안 함(&N)" }) << true << false;
    QTest::newRow("committed, 저장 안 함: dropped")
        << Edit::Committed << QStringList({ "저장 안 함(&N)" }) << true << false;
    QTest::newRow("typed, 취소: kept") << Edit::Typed << QStringList({ "취소" }) << false << false;
    QTest::newRow("committed, 저장 and overwrite: saved, then read")
        << Edit::Committed << QStringList({ "저장(&S)", "저장(&S)" }) << true << true;
    QTest::newRow("typed, 저장 but not overwriting: kept")
        << Edit::Typed << QStringList({ "저장(&S)", "취소" }) << false << false;
}

void TestBackupsDialog::reloadAsksAboutUnsavedEdits()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, answers);
    QFETCH(bool, reloaded);
    QFETCH(bool, savedOverTheGame);
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    const QByteArray original = readBytes(fixture.path(Slot));
    const int level = knightAt("level", Knight);
    const QString originalLevel = QString::number(quint8(original[level]));
    TForm1* window = fixture.start();
    fixture.open();
    showKnight(fixture, Knight);

    if (edit != Edit::None)
        fixture.type("LevelData", "99");
    if (edit == Edit::Committed) {
        fixture.click("Button4");
        fixture.click("Button5");
    }
    if (edit == Edit::TypedBack)
        fixture.type("LevelData", originalLevel);
    if (edit == Edit::Saved)
        fixture.click("Button2");
    const QByteArray edited = withByte(original, level, 99);
    // The game saves the slot anew.
    const QByteArray game = withWord(original, fileOffset(generalField("year")), 2050);
    QVERIFY(writeAsAnotherProgram(fixture.path(Slot), game, OtherWrite::MovesItsTime));
    for (const QString& answer : answers)
        fixture.boxes.answer(answer);

    window->reloadSlot();

    QCOMPARE(fixture.boxes.seen.size(), answers.size());
    if (!answers.isEmpty()) {
        QCOMPARE(sortedButtons(fixture.boxes.seen[0]), QStringList({ "저장 안 함(&N)", "저장(&S)", "취소" }));
        QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("저장하지 않은 편집 내용")));
    }
    // 저장 saves first, and the game's new bytes make Save ask, naming reload as the way to take them.
    if (answers.size() == 2)
        QVERIFY2(fixture.boxes.seen[1].text.contains(QStringLiteral("파일 메뉴의 '다시 불러오기'")),
                 qPrintable(fixture.boxes.seen[1].text));
    QCOMPARE(readBytes(fixture.path(Slot)), savedOverTheGame ? edited : game);
    if (savedOverTheGame)
        QCOMPARE(backupContents(fixture).last(), game);

    // Reloaded: what the slot holds; not: the edits, still in the window.
    const bool editsShown = !reloaded || savedOverTheGame;
    const bool gameShown = reloaded && !savedOverTheGame;
    QCOMPARE(fixture.control<QLineEdit>("LevelData")->text(),
             editsShown && edit != Edit::TypedBack ? QStringLiteral("99") : originalLevel);
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(),
             gameShown ? QStringLiteral("2050") : QString::number(wordAt(original, fileOffset(generalField("year")))));
    QCOMPARE(window->KnightIndex, Knight);
    QCOMPARE(fixture.control<QComboBox>("ComboBox3")->currentIndex(), Knight);
    QCOMPARE(fixture.control<QTabWidget>("PageControl1")->currentIndex(), 1);
    QCOMPARE(signText(fixture).contains(QStringLiteral("다시 불러왔습니다")), reloaded);
}

void TestBackupsDialog::reloadOfAGoneSlotKeepsTheEdits()
{
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    TForm1* window = fixture.start();
    fixture.open();
    const QString status = fixture.statusText();
    fixture.type("YearData", "2001");
    QVERIFY(QFile::remove(fixture.path(Slot)));
    fixture.boxes.answer("저장 안 함(&N)");
    fixture.boxes.answer("OK");
    window->reloadSlot();
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QCOMPARE(fixture.boxes.seen[1].text, QStringLiteral("File Open Error"));
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("2001"));
    QCOMPARE(fixture.statusText(), status);
    // Still there to be saved.
    fixture.boxes.answer("저장(&S)");
    fixture.click("Button2");
    QCOMPARE(wordAt(readBytes(fixture.path(Slot)), fileOffset(generalField("year"))), 2001);
}

// 파일 → 다시 불러오기 and 파일 → 백업… run the same window functions: the reload reads the game's new bytes, the
// backups item opens the dialog, with a slot open and without one.
void TestBackupsDialog::menuItemsReloadAndShowBackups()
{
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    TForm1* window = fixture.start();
    auto* reload = window->findChild<QAction*>(QStringLiteral("FileReloadAction"));
    auto* backups = window->findChild<QAction*>(QStringLiteral("FileBackupsAction"));
    QVERIFY(reload && backups);
    QVERIFY(!reload->isEnabled());
    QVERIFY(backups->isEnabled());
    backups->trigger();
    auto* dialog = window->findChild<BackupsDialog*>();
    QVERIFY(dialog);
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fixture.open();
    QVERIFY(reload->isEnabled());
    const int year = fileOffset(generalField("year"));
    QVERIFY(writeBytes(fixture.path(Slot), withWord(readBytes(fixture.path(Slot)), year, 1999)));
    reload->trigger();
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QStringLiteral("1999"));
    QVERIFY(!window->isWindowModified());
    QVERIFY(fixture.boxes.seen.isEmpty());
    backups->trigger();
    QVERIFY(window->findChild<BackupsDialog*>());
}

void TestBackupsDialog::signAfterSaveLeavesTheStatusPanel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("sign");
    const QString saved = QStringLiteral("저장했습니다.");
    QTest::newRow("a backup kept") << "save" << QStringList()
                                   << saved + QStringLiteral(" 이전 내용은 백업으로 보관했습니다.");
    QTest::newRow("the same bytes again, nothing kept")
        << "save twice" << QStringList() << saved + QStringLiteral(" 바뀐 내용이 없어 새 백업은 만들지 않았습니다.");
    // The slot gone since Open: Save asks, as for any change on disk.
    QTest::newRow("no slot left to keep") << "slot removed" << QStringList({ "저장(&S)" })
                                          << saved + QStringLiteral(" 전에 있던 파일이 없어 백업할 내용이 없었습니다.");
    QTest::newRow("no backup could be made, saved anyway")
        << "no backup folder" << QStringList({ "저장(&S)" })
        << saved + QStringLiteral(" 이전 내용의 백업은 만들지 못했습니다.");
    QTest::newRow("no backup could be made, not saved") << "no backup folder" << QStringList({ "취소" }) << QString();
}

void TestBackupsDialog::signAfterSaveLeavesTheStatusPanel()
{
    QFETCH(QString, how);
    QFETCH(QStringList, answers);
    QFETCH(QString, sign);
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    if (how == QLatin1String("no backup folder"))
        QVERIFY(fixture.blockBackupFolder());
    fixture.start();
    fixture.open();
    const QString status = fixture.statusText();
    fixture.type("YearData", "2001");
    if (how == QLatin1String("save twice"))
        fixture.click("Button2");
    if (how == QLatin1String("slot removed"))
        QVERIFY(QFile::remove(fixture.path(Slot)));
    for (const QString& answer : answers)
        fixture.boxes.answer(answer);

    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), answers.size());
    QCOMPARE(signText(fixture), sign);
    QCOMPARE(fixture.statusText(), status);
    QVERIFY(fixture.control<QLabel>("StatusPanel")->isVisible());
}

QTEST_MAIN(TestBackupsDialog)
#include "tst_backupsdialog.moc"
