// The shipped application object, as the program builds it: its title, which captions the boxes while the window
// keeps its own caption, and its last-chance catch of a failure that escapes an event handler.

#include "WindowFixture.h"

#include "platform/Application.h"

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
    void failureEscapingAHandlerIsShown_data();
    void failureEscapingAHandlerIsShown();
    void windowCommandsShowTheirFailure();
};

void TestApplication::titlesTheProgram()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorvald Editor"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Quorvald Editor"));
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

    WindowFixture fixture;
    TForm1* window = fixture.start();
    // The caption first, then the folder the window works on; nothing is appended to it.
    const QString title = QString::fromUtf8("Quorvald (쿼르발드) Editor Ver 0.2 Beta — ")
        + QDir::toNativeSeparators(QDir::currentPath());
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->windowHandle()->title(), title);
    fixture.boxes.answer("OK");
    fixture.open();
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(fixture.boxes.seen[0].text, QStringLiteral("File Open Error"));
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
