// 보기 → 슬롯 목록: the folder's slots at a glance (label, lord, date, file time, size, backups), reached with or
// without a slot open, never writing and never opening a slot by itself; a slot that cannot be read says why; a
// double-click or Enter opens a slot as Open does, asking first about unsaved edits; two slots compared field by
// field; the slot list's entries carry the same summary as tooltips.

#include "WindowFixture.h"

#include "editor/ChangesDialog.h"
#include "editor/SlotsTableWindow.h"
#include "save/SaveDiff.h"
#include "save/SaveFormat.h"
#include "save/SaveRecords.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QTableWidget>

namespace {

// The result points into the array's own buffer, so it holds only while the array lives and keeps
// its size. Taking the array by non-const reference lets data() detach a shared copy first, so a
// write through the result reaches this array and no other.
SaveBytes bytesOf(QByteArray& bytes)
{
    return SaveBytes { reinterpret_cast<unsigned char*>(bytes.data()), std::int32_t(bytes.size()) };
}

// The label, lord and date of a generated slot, as the general page shows them.
QStringList summaryOf(QByteArray bytes)
{
    // The array came in by value, so the caller can pass a temporary straight from readBytes, and
    // bytesOf still gets something it may point into.
    const SaveBytes save = bytesOf(bytes);
    // The month goes through its list entries to become the text of its entry, while the year is
    // put in as the plain stored number.
    const RecordField& month = generalField("month");
    return { QString::fromStdString(readName(save, saveLabelField(), 0)),
             QString::fromStdString(readName(save, recordNameField(RecordKind::General), 0)),
             QStringLiteral("%1년 %2월")
                 .arg(readField(save, generalField("year"), 0))
                 .arg(QString::fromStdString(shownValue(month, readField(save, month, 0), listEntries(month, save)))) };
}

// The search goes by object name, through all the window's descendants; a renamed table gives null
// here and the tests would fail on using it.
QTableWidget* tableOf(SlotsTableWindow* window)
{
    return window->findChild<QTableWidget*>(QStringLiteral("SlotsTable"));
}

// A cell without an item gives an empty string instead of being left out, so an index in the
// result is always the column number, also in a row whose message spans several columns.
QStringList rowOf(QTableWidget* table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

// Every file under the folder, with its bytes and time: what "nothing written" is checked against.
QMap<QString, QPair<QByteArray, QDateTime>> everythingIn(const QString& folder)
{
    // The map is sorted by path, so two snapshots compare equal whatever order the folder was
    // walked in.
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    // Folders and hidden files are walked too, so that a new empty folder or a dot file would also
    // count as something written.
    QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // A folder has no bytes to read and gets an empty array; its entry still carries its path
        // and time.
        files.insert(path,
                     { QFileInfo(path).isFile() ? readBytes(path) : QByteArray(), QFileInfo(path).lastModified() });
    }
    return files;
}

// Replaces the selection with the given rows. Each row is added through the selection model, which
// does not move the current cell; a test that needs the keyboard to act on a row has to set the
// current cell itself.
void chooseRows(QTableWidget* table, const QList<int>& rows)
{
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// Each test builds its own fixture with its own folder, writes the slots it needs before starting
// the window, and then checks the table against what it reads from the files itself.
class TestSlotsTable : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFolderAtAGlance();
    void opensAChosenSlot_data();
    void opensAChosenSlot();
    void comparesTwoSlots();
    void slotListEntriesHaveTooltips();
};

// The folder holds a readable slot with a backup, a file too short to be a save, a folder named
// like a slot, and a second readable slot, so one table shows each kind of row.
void TestSlotsTable::showsTheFolderAtAGlance()
{
    WindowFixture fixture;
    SampleSaveOptions other;
    other.seed = 5;
    fixture.writeSlot("Olvek01.qvd");
    fixture.writeSlot("Olvek07.qvd", other);
    QVERIFY(writeBytes(fixture.path("Olvek03.qvd"), QByteArray(100, 'x'))); // too short for a save
    QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("Olvek04.qvd"))); // a folder is no slot
    TForm1* window = fixture.start();
    // Two Saves of slot 1 keep one backup (the second Save has nothing changed).
    fixture.open();
    fixture.type("YearData", QString::number(fixture.control<QLineEdit>("YearData")->text().toInt() + 1));
    fixture.click("Button2");
    fixture.click("Button2");
    QCOMPARE(fixture.backups().size(), 1);
    // Closes slot 1 again, so that the list is reached with none open and FileLoaded can be
    // checked to be still 0 at the end.
    fixture.click("Button3");

    // The snapshots are taken after the Saves above, so that the saved slot and its backup do not
    // count as written by the list.
    const auto before = everythingIn(fixture.folder.path());
    const auto dataBefore = everythingIn(fixture.data.path());
    // Reached with no slot open, from the menu.
    auto* item = window->findChild<QAction*>(QStringLiteral("ViewSlotsAction"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    auto* slotsWindow = window->findChild<SlotsTableWindow*>();
    QVERIFY(slotsWindow && slotsWindow->isVisible());
    QTableWidget* table = tableOf(slotsWindow);
    // Slots 1, 3 and 7 have rows 0, 1 and 2; the folder named as slot 4 has none.
    QCOMPARE(table->rowCount(), 3);

    const QStringList first = rowOf(table, 0);
    // The first four cells are the file name, then the label, lord and date in the order summaryOf
    // gives them.
    QCOMPARE(first.mid(0, 4), QStringList({ "Olvek01.qvd" }) + summaryOf(readBytes(fixture.path("Olvek01.qvd"))));
    QCOMPARE(first[4], QFileInfo(fixture.path("Olvek01.qvd")).lastModified().toString("yyyy-MM-dd HH:mm:ss"));
    // Whole kilobytes, rounded down by the integer division: the 100 bytes of slot 3 come out as 0
    // KB below.
    QCOMPARE(first[5], QStringLiteral("%1 KB").arg(QFileInfo(fixture.path("Olvek01.qvd")).size() / 1024));
    QCOMPARE(first[6], QStringLiteral("1"));

    const QStringList unreadable = rowOf(table, 1);
    QCOMPARE(unreadable[0], QStringLiteral("Olvek03.qvd"));
    // The reason has to name the length that was found, here 100 bytes.
    QVERIFY2(unreadable[1].startsWith(QStringLiteral("읽을 수 없는 슬롯입니다: ")) && unreadable[1].contains("100"),
             qPrintable(unreadable[1]));
    // The message starts in column 1 and covers the label, lord and date columns, 1 to 3. Time and
    // size stay in their own columns, since they need only the file and not its contents.
    QCOMPARE(table->columnSpan(1, 1), 3);
    QCOMPARE(unreadable[5], QStringLiteral("0 KB"));

    const QStringList seventh = rowOf(table, 2);
    QCOMPARE(seventh.mid(0, 4), QStringList({ "Olvek07.qvd" }) + summaryOf(readBytes(fixture.path("Olvek07.qvd"))));
    QCOMPARE(seventh[6], QStringLiteral("0"));

    // Reading it wrote nothing, anywhere, and opened nothing.
    QCOMPARE(everythingIn(fixture.folder.path()), before);
    // The fixture's data folder is compared as well as the slot folder, so a file left there would
    // fail the test too.
    QCOMPARE(everythingIn(fixture.data.path()), dataBefore);
    QCOMPARE(window->FileLoaded, std::uint8_t(0));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestSlotsTable::opensAChosenSlot_data()
{
    // The tags are more than names: the test opens slot 1 first when the tag starts with
    // "another", so a new row must keep to that wording.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer"); // to the question about the open slot's edits
    QTest::addColumn<bool>("opened");
    QTest::newRow("double-click, none open") << "double-click" << false << QString() << true;
    QTest::newRow("Enter, none open") << "Enter" << false << QString() << true;
    QTest::newRow("another open, no edits") << "Enter" << false << QString() << true;
    QTest::newRow("another open with edits, 저장 안 함") << "double-click" << true << "저장 안 함(&N)" << true;
    QTest::newRow("another open with edits, 저장") << "Enter" << true << "저장(&S)" << true;
    QTest::newRow("another open with edits, 취소") << "Enter" << true << "취소" << false;
}

void TestSlotsTable::opensAChosenSlot()
{
    QFETCH(QString, how);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    WindowFixture fixture;
    SampleSaveOptions other;
    other.seed = 9;
    fixture.writeSlot("Olvek01.qvd");
    fixture.writeSlot("Olvek02.qvd", other);
    const QByteArray first = readBytes(fixture.path("Olvek01.qvd"));
    TForm1* window = fixture.start();
    // There is no column for this; with the tag "Enter, none open" it is false, and the slot list
    // is then used with nothing loaded.
    const bool anotherOpen = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("another"));
    int year = 0;
    if (anotherOpen) {
        fixture.open();
        year = fixture.control<QLineEdit>("YearData")->text().toInt();
        if (edited)
            fixture.type("YearData", QString::number(year + 1));
    }
    if (!answer.isEmpty())
        fixture.boxes.answer(answer);

    // The answer was queued above because the question comes up while the click or key press below
    // is being handled.
    SlotsTableWindow* slotsWindow = window->showSlotsTable();
    QTableWidget* table = tableOf(slotsWindow);
    // Rows count from 0, so row 1 is the second slot, the one each case tries to open.
    QCOMPARE(slotsWindow->slotInRow(1), QStringLiteral("Olvek02.qvd"));
    // The rectangle is in the viewport's coordinates, which is why the mouse events go to the
    // viewport and not to the table.
    const QRect place = table->visualItemRect(table->item(1, 0));
    if (how == QLatin1String("double-click")) {
        // A real double-click begins with a single click, which also makes the cell the current
        // one.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    } else {
        // The key acts without a mouse click before it, so both the selection and the current cell
        // are set on row 1 here.
        chooseRows(table, { 1 });
        table->setCurrentCell(1, 0);
        QTest::keyClick(table, Qt::Key_Return);
    }

    // One question exactly when the case has an answer for it; an open slot without edits is left
    // without asking.
    QCOMPARE(fixture.boxes.seen.size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty())
        QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("Olvek02.qvd 파일을 열기 전에 Olvek01.qvd")));
    // After 취소 slot 1 is still loaded, so the flag is 1 there too.
    QCOMPARE(window->FileLoaded, std::uint8_t(opened || anotherOpen ? 1 : 0));
    const QString shown = opened ? QStringLiteral("Olvek02.qvd") : QStringLiteral("Olvek01.qvd");
    // The slot list, status text and title must all agree on the slot that is open; after 취소 they
    // must all still name slot 1.
    QCOMPARE(fixture.control<QComboBox>("ComboBox1")->currentText(), shown);
    QVERIFY(fixture.statusText().startsWith(QStringLiteral("Filename: ") + shown));
    QVERIFY(window->windowTitle().startsWith(shown + QStringLiteral("[*]")));
    QVERIFY(!fixture.control("Button1")->isEnabled());
    if (edited) {
        // 저장 kept the edit in slot 1; the others left it as it was.
        QByteArray slot = readBytes(fixture.path("Olvek01.qvd"));
        // Read from the file, not from the window, since only the file tells whether the edit was
        // saved.
        const int saved = readField(bytesOf(slot), generalField("year"), 0);
        QCOMPARE(saved, answer == QStringLiteral("저장(&S)") ? year + 1 : year);
        if (!opened)
            QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QString::number(year + 1));
    } else {
        QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), first);
    }
}

void TestSlotsTable::comparesTwoSlots()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    QByteArray first = readBytes(fixture.path("Olvek01.qvd"));
    // The second slot: the first with the year and one knight's level changed.
    QByteArray second = first;
    const RecordField& year = generalField("year");
    const RecordField& level = knightField("level");
    // bytesOf detaches the copy before the first write, so the bytes in first stay as they were
    // read and can serve as the old values below.
    writeField(bytesOf(second), year, 0, readField(bytesOf(first), year, 0) + 3);
    // The remainder keeps the level within one byte: 255 becomes 0, which still differs from the
    // old value.
    writeField(bytesOf(second), level, 5, (readField(bytesOf(first), level, 5) + 1) % 256);
    QVERIFY(writeBytes(fixture.path("Olvek02.qvd"), second));
    TForm1* window = fixture.start();
    SlotsTableWindow* slotsWindow = window->showSlotsTable();
    auto* compare = slotsWindow->findChild<QPushButton*>(QStringLiteral("SlotsCompareButton"));
    // With no row chosen there is nothing to compare; the button comes on once two rows are.
    QVERIFY(!compare->isEnabled());
    chooseRows(tableOf(slotsWindow), { 0, 1 });
    QVERIFY(compare->isEnabled());
    QTest::mouseClick(compare, Qt::LeftButton);

    auto* dialog = slotsWindow->findChild<ChangesDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    auto* changes = dialog->findChild<QTableWidget*>(QStringLiteral("ChangesTable"));
    // The expected count comes from diffSaves on the same bytes, and the fixed 2 below makes sure
    // that diffSaves itself found just the two edits.
    const SaveDifferences differences = diffSaves(bytesOf(first), bytesOf(second));
    QCOMPARE(changes->rowCount(), int(differences.fields.size()));
    QCOMPARE(changes->rowCount(), 2);
    QStringList headers;
    for (int column = 0; column < changes->columnCount(); ++column)
        headers << changes->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, QStringList({ "번호", "이름", "항목", "이전 값", "새 값" }));
    // The general page's field comes before the knight's, and it has no record name, so its second
    // cell is empty.
    QCOMPARE(rowOf(changes, 0),
             QStringList({ "일반 정보", "", QString::fromUtf8(year.label),
                           QString::number(readField(bytesOf(first), year, 0)),
                           QString::number(readField(bytesOf(second), year, 0)) }));
    // Knight 5 counted from 1, as the window counts records.
    QCOMPARE(rowOf(changes, 1)[0], QStringLiteral("기사 6"));
    QCOMPARE(rowOf(changes, 1)[2], QString::fromUtf8(level.label));
    QVERIFY(dialog->windowTitle().contains(QStringLiteral("Olvek01.qvd")));
    // Both slots were read for the comparison, yet neither became the open one.
    QCOMPARE(window->FileLoaded, std::uint8_t(0));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestSlotsTable::slotListEntriesHaveTooltips()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    // An empty file still gets an entry in the list; only its tooltip says that it cannot be read.
    QVERIFY(writeBytes(fixture.path("Olvek05.qvd"), QByteArray()));
    fixture.start();
    auto* list = fixture.control<QComboBox>("ComboBox1");
    QCOMPARE(list->count(), 2);
    // The entries keep their file names; in the open list, the tooltip tells what each holds.
    QCOMPARE(list->itemText(0), QStringLiteral("Olvek02.qvd"));
    // The list is opened and closed once before the tooltips are looked at.
    list->showPopup();
    list->hidePopup();
    const QStringList summary = summaryOf(readBytes(fixture.path("Olvek02.qvd")));
    QCOMPARE(list->itemData(0, Qt::ToolTipRole).toString(),
             QStringLiteral("%1 · 군주 %2 · %3").arg(summary[0], summary[1], summary[2]));
    QVERIFY(list->itemData(1, Qt::ToolTipRole).toString().startsWith(QStringLiteral("읽을 수 없는 슬롯입니다: ")));
}

// The class is declared in this source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestSlotsTable)
#include "tst_slotstable.moc"
