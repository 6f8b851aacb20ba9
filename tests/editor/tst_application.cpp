// The shipped application object, as the program builds it: its title, which captions the boxes while the window
// keeps its own caption, and its last-chance catch of a failure that escapes an event handler.

#include "WindowFixture.h"

#include "editor/BackupsDialog.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/WholeFrameStyle.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// An object whose handler fails the way a command's refused entry does, outside any command.
class FailingReceiver : public QObject
{
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("'abc' is not a valid integer value");
        return QObject::event(e);
    }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void titlesTheProgram();
    void windowShowsTheProgramIcon();
    void failureEscapingAHandlerIsShown_data();
    void failureEscapingAHandlerIsShown();
    void windowCommandsShowTheirFailure();
    void entryFramesWholeAtAnyScale_data();
    void entryFramesWholeAtAnyScale();
    void backupListsFramedWholeAtAnyScale_data();
    void backupListsFramedWholeAtAnyScale();
};

void TestApplication::titlesTheProgram()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorvald Editor"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Quorvald Editor"));
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

    WindowFixture fixture;
    TForm1* window = fixture.start();
    // The caption first, then the folder the window works on; nothing is appended to it but the place of the
    // modified mark, which shows nothing while nothing changed.
    const QString title = QString::fromUtf8("Quorvald (쿼르발드) Editor Ver 0.2 Beta — ")
        + QDir::toNativeSeparators(QDir::currentPath());
    QCOMPARE(window->windowTitle(), title + QStringLiteral("[*]"));
    QCOMPARE(window->windowHandle()->title(), title);
    fixture.boxes.answer("OK");
    fixture.open();
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(fixture.boxes.seen[0].text, QStringLiteral("File Open Error"));
}

// The window's icon is the program's own (desktop/qvd-editor.svg: a gold shield with the Q of Quorvald on a rounded
// blue square), the one its menu entry and, on Windows, its .exe show, in every size a title bar, a taskbar or a task
// switcher draws it at (up to 64 px, at twice the normal scale), and no larger one that every start would decode.
void TestApplication::windowShowsTheProgramIcon()
{
    WindowFixture fixture;
    TForm1* window = fixture.start();
    const QIcon icon = window->windowIcon();
    QCOMPARE(icon.cacheKey(), QGuiApplication::windowIcon().cacheKey());
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes,
             QList<QSize>({ QSize(16, 16), QSize(20, 20), QSize(24, 24), QSize(32, 32), QSize(40, 40), QSize(48, 48),
                            QSize(64, 64) }));
    for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // The rounded corner is clear; the shield below the Q is gold.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        const QColor shield = image.pixelColor(size.width() / 2, size.height() * 3 / 4);
        QVERIFY2(qAbs(shield.red() - 0xd8) < 24 && qAbs(shield.green() - 0xa7) < 24 && qAbs(shield.blue() - 0x3a) < 24,
                 qPrintable(QStringLiteral("%1 px: %2").arg(size.width()).arg(shield.name())));
    }
}

void TestApplication::failureEscapingAHandlerIsShown_data()
{
    QTest::addColumn<bool>("posted");
    QTest::newRow("sent event") << false;
    QTest::newRow("posted event") << true;
}

void TestApplication::failureEscapingAHandlerIsShown()
{
    QFETCH(bool, posted);
    BoxAnswerer boxes;
    FailingReceiver receiver;
    boxes.answer("OK");
    if (posted) {
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    } else {
        QEvent event(QEvent::User);
        QVERIFY(QCoreApplication::sendEvent(&receiver, &event));
    }
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(boxes.seen[0].text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].buttons, QStringList({ "OK" }));

    // The application goes on: the next event is delivered as usual.
    QEvent later(QEvent::User);
    boxes.answer("OK");
    QCoreApplication::sendEvent(&receiver, &later);
    QCOMPARE(boxes.seen.size(), 2);
}

void TestApplication::windowCommandsShowTheirFailure()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    TForm1* window = fixture.start();
    fixture.open();
    fixture.control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    fixture.type("AtkData", "abc");
    fixture.boxes.answer("OK");
    fixture.click("Button4");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(fixture.boxes.seen[0].text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(window->KnightIndex, 0);
}

// An entry of the window's size (67 x 21, at an odd pixel) drawn at a display's scale: its frame's four lines lie on
// device pixels of the entry itself, the last ones included, whatever the scale rounds to.
void TestApplication::entryFramesWholeAtAnyScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("list"); // the frame of a list (the backups dialog's) rather than of an entry
    for (const bool list : { false, true }) {
        const char* kind = list ? "a list" : "an entry";
        QTest::addRow("%s at 125%%", kind) << 1.25 << list;
        QTest::addRow("%s at 150%%", kind) << 1.5 << list;
        QTest::addRow("%s at 175%%", kind) << 1.75 << list;
    }
}

void TestApplication::entryFramesWholeAtAnyScale()
{
    QFETCH(qreal, scale);
    QFETCH(bool, list);
    QLineEdit lineEdit;
    QTreeWidget tree;
    QWidget& entry = list ? static_cast<QWidget&>(tree) : lineEdit;
    entry.resize(67, 21);
    QStyleOptionFrame option;
    option.initFrom(&entry);
    option.rect = QRect(0, 0, 67, 21);
    option.lineWidth = 1;
    option.state &= ~QStyle::State_HasFocus;
    // The device pixels that lie wholly in the entry.
    const int width = int(std::floor(67 * scale));
    const int height = int(std::floor(21 * scale));
    QImage image(width, height, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    const QRgb blank = qRgb(1, 2, 3);
    image.fill(blank);
    {
        QPainter painter(&image);
        WholeFrameStyle style;
        style.drawPrimitive(list ? QStyle::PE_Frame : QStyle::PE_PanelLineEdit, &option, &painter, &entry);
    }
    const QRgb line = option.palette.color(QPalette::Dark).rgb();
    const auto columnDrawn = [&](int x) {
        for (int y = 1; y < height - 2; ++y) {
            if (image.pixel(x, y) != line)
                return false;
        }
        return true;
    };
    const auto rowDrawn = [&](int y) {
        for (int x = 1; x < width - 2; ++x) {
            if (image.pixel(x, y) != line)
                return false;
        }
        return true;
    };
    QVERIFY(columnDrawn(0));
    QVERIFY(rowDrawn(0));
    QVERIFY2(columnDrawn(width - 1) || columnDrawn(width - 2), "no right edge");
    QVERIFY2(rowDrawn(height - 1) || rowDrawn(height - 2), "no bottom edge");
    // Inside, the entry's own background; a list's is its view's, drawn apart.
    QCOMPARE(image.pixel(width / 2, height / 2), list ? blank : option.palette.color(QPalette::Base).rgb());
}

void TestApplication::backupListsFramedWholeAtAnyScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("125%") << 1.25;
    QTest::newRow("150%") << 1.5;
}

// The backups dialog's two lists as the program's style draws them at a display's scale (grabbed at that device pixel
// ratio): each frame's four lines whole, on the list's own outermost device pixels (the last ones may be a pixel in).
void TestApplication::backupListsFramedWholeAtAnyScale()
{
    QFETCH(qreal, scale);
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    BackupsDialog* dialog = fixture.start()->showBackups();
    QVERIFY(dialog);
    for (const char* name : { "BackupList", "DifferenceList" }) {
        auto* list = dialog->findChild<QTreeWidget*>(QLatin1String(name));
        QVERIFY2(list, name);
        const int width = int(std::floor(list->width() * scale));
        const int height = int(std::floor(list->height() * scale));
        QImage drawn(width, height, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(scale);
        drawn.fill(qRgb(1, 2, 3));
        list->render(&drawn);
        // A line: the same colour all along (its ends left out, where two lines meet), not the list's inside.
        const QRgb inside = drawn.pixel(width / 2, height / 2);
        const auto lineAt = [&](bool column, int at) {
            const QRgb colour = drawn.pixel(column ? at : width / 2, column ? height / 2 : at);
            if (colour == inside)
                return false;
            const int end = column ? height - 3 : width - 3;
            for (int i = 3; i < end; ++i) {
                if (drawn.pixel(column ? at : i, column ? i : at) != colour)
                    return false;
            }
            return true;
        };
        QVERIFY2(lineAt(true, 0), name);
        QVERIFY2(lineAt(false, 0), name);
        QVERIFY2(lineAt(true, width - 1) || lineAt(true, width - 2), name);
        QVERIFY2(lineAt(false, height - 1) || lineAt(false, height - 2), name);
    }
}

// As QTEST_MAIN, with the program's own application object in place of a plain QApplication.
int main(int argc, char** argv)
{
    Application application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
