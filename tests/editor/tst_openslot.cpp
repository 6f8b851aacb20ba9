// The open slot in the window's title, and the game's writes of the open slot noticed at once: another process writes
// it, in place or by a rename, and the status bar tells it beside the sign with 다시 불러오기 and 무시, no control of
// the form moving; the editor's own saves tell nothing.

#include "WindowFixture.h"

#include "save/SaveFormat.h"

#include <QAction>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

namespace {

const QString Slot = QStringLiteral("Olvek01.qvd");

int yearOf(QByteArray bytes)
{
    return readField(SaveBytes { reinterpret_cast<unsigned char*>(bytes.data()), std::int32_t(bytes.size()) },
                     generalField("year"), 0);
}

QByteArray withYear(QByteArray bytes, int year)
{
    writeField(SaveBytes { reinterpret_cast<unsigned char*>(bytes.data()), std::int32_t(bytes.size()) },
               generalField("year"), 0, year);
    return bytes;
}

// Another program (the game) writes `bytes` over the slot: "in-place" or "rename".
void gameWrites(const WindowFixture& fixture, const QString& how, const QByteArray& bytes)
{
    const QString source = fixture.data.filePath(QStringLiteral("game-bytes"));
    QVERIFY(writeBytes(source, bytes));
    QProcess writer;
    writer.start(QStringLiteral(GAME_WRITER), { how, source, fixture.path(Slot) });
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(readBytes(fixture.path(Slot)), bytes);
}

// Where every control of the form is, by object name.
QMap<QString, QRect> formGeometry(const WindowFixture& fixture)
{
    QMap<QString, QRect> where;
    for (QWidget* control : fixture.control("FormArea")->findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && !fixture.control("StatusBar1")->isAncestorOf(control))
            where.insert(control->objectName(), control->geometry());
    }
    return where;
}

QWidget* notice(const WindowFixture& fixture)
{
    return fixture.control("GameWriteNotice");
}

} // namespace

class TestOpenSlot : public QObject
{
    Q_OBJECT

private slots:
    void titleNamesTheOpenSlot();
    void gameWriteIsNoticed_data();
    void gameWriteIsNoticed();
    void reloadFromTheNoticeAsksAboutEdits();
    void ownSavesTellNothing();
};

void TestOpenSlot::titleNamesTheOpenSlot()
{
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    TForm1* window = fixture.start();
    const QString caption = QString::fromUtf8("Quorvald (쿼르발드) Editor Ver 0.2 Beta");
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    QCOMPARE(window->windowTitle(), caption + QStringLiteral(" — ") + folder + QStringLiteral("[*]"));

    fixture.open();
    QCOMPARE(window->windowTitle(), Slot + QStringLiteral("[*] — ") + caption + QStringLiteral(" — ") + folder);
    QCOMPARE(window->windowHandle()->title(), Slot + QStringLiteral(" — ") + caption + QStringLiteral(" — ") + folder);
    // The modified mark follows the slot's name, not the folder.
    fixture.control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    const int level = fixture.control<QLineEdit>("LevelData")->text().toInt();
    fixture.type("LevelData", QString::number(level == 1 ? 2 : 1));
    fixture.click("Button4"); // a move commits the record
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowHandle()->title(), Slot + QStringLiteral("* — ") + caption + QStringLiteral(" — ") + folder);

    fixture.boxes.answer(QStringLiteral("저장 안 함(&N)"));
    fixture.click("Button3");
    QCOMPARE(window->windowTitle(), caption + QStringLiteral(" — ") + folder + QStringLiteral("[*]"));
    QCOMPARE(window->windowHandle()->title(), caption + QStringLiteral(" — ") + folder);
}

void TestOpenSlot::gameWriteIsNoticed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("written in place") << "in-place";
    QTest::newRow("replaced by a rename") << "rename";
}

void TestOpenSlot::gameWriteIsNoticed()
{
    QFETCH(QString, how);
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    const QByteArray original = readBytes(fixture.path(Slot));
    fixture.start();
    fixture.open();
    const QMap<QString, QRect> before = formGeometry(fixture);
    QVERIFY(!notice(fixture)->isVisible());

    const int year = yearOf(original);
    gameWrites(fixture, how, withYear(original, year + 1));
    QTRY_VERIFY(notice(fixture)->isVisible());
    QCOMPARE(fixture.control<QLabel>("GameWriteText")->text(), QStringLiteral("게임이 이 슬롯을 새로 저장했습니다."));
    QCOMPARE(formGeometry(fixture), before);
    // The status line keeps its text beside it.
    QVERIFY(fixture.statusText().startsWith(QStringLiteral("Filename: ") + Slot));

    // 다시 불러오기 reads the game's bytes; the notice goes.
    fixture.click("GameWriteReload");
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QString::number(year + 1));
    QVERIFY(!notice(fixture)->isVisible());
    QVERIFY(fixture.boxes.seen.isEmpty());

    // The watch goes on after a rename: the next write is noticed too. 무시 puts the notice away and reads nothing.
    gameWrites(fixture, how, withYear(original, year + 2));
    QTRY_VERIFY(notice(fixture)->isVisible());
    fixture.click("GameWriteIgnore");
    QVERIFY(!notice(fixture)->isVisible());
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QString::number(year + 1));
    QTest::qWait(400);
    QVERIFY(!notice(fixture)->isVisible());
    // Another write after that is told again.
    gameWrites(fixture, how, withYear(original, year + 3));
    QTRY_VERIFY(notice(fixture)->isVisible());
    QCOMPARE(formGeometry(fixture), before);

    // FileClose ends the watch.
    fixture.click("Button3");
    QVERIFY(!notice(fixture)->isVisible());
    gameWrites(fixture, how, withYear(original, year + 4));
    QTest::qWait(400);
    QVERIFY(!notice(fixture)->isVisible());
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestOpenSlot::reloadFromTheNoticeAsksAboutEdits()
{
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    const QByteArray original = readBytes(fixture.path(Slot));
    const int year = yearOf(original);
    fixture.start();
    fixture.open();
    fixture.type("YearData", QString::number(year + 5));
    gameWrites(fixture, QStringLiteral("rename"), withYear(original, year + 1));
    QTRY_VERIFY(notice(fixture)->isVisible());

    // Cancel keeps the edit and the notice.
    fixture.boxes.answer(QStringLiteral("취소"));
    fixture.click("GameWriteReload");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("다시 불러올까요?")));
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QString::number(year + 5));
    QVERIFY(notice(fixture)->isVisible());

    // 저장 안 함 drops it and reads the game's bytes.
    fixture.boxes.answer(QStringLiteral("저장 안 함(&N)"));
    fixture.click("GameWriteReload");
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QCOMPARE(fixture.control<QLineEdit>("YearData")->text(), QString::number(year + 1));
    QVERIFY(!notice(fixture)->isVisible());
    QCOMPARE(readBytes(fixture.path(Slot)), withYear(original, year + 1));
}

void TestOpenSlot::ownSavesTellNothing()
{
    WindowFixture fixture;
    fixture.writeSlot(Slot);
    const int year = yearOf(readBytes(fixture.path(Slot)));
    fixture.start();
    fixture.open();
    for (int save = 1; save <= 3; ++save) {
        fixture.type("YearData", QString::number(year + save));
        fixture.click("Button2");
        QTest::qWait(400);
        QVERIFY(!notice(fixture)->isVisible());
    }
    // Nor does a Save of nothing changed, nor a reload.
    fixture.click("Button2");
    fixture.window->findChild<QAction*>(QStringLiteral("FileReloadAction"))->trigger();
    QTest::qWait(400);
    QVERIFY(!notice(fixture)->isVisible());
    QVERIFY(fixture.boxes.seen.isEmpty());
}

QTEST_MAIN(TestOpenSlot)
#include "tst_openslot.moc"
