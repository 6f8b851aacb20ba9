// Not a test of its own: tst_windowfixture runs these functions one at a time and reads what QtTest made of them,
// to show that a message box a test did not expect fails that test.

#include "WindowFixture.h"

class BoxProbe : public QObject
{
    Q_OBJECT

private slots:
    void init() { titleLikeTheProgram(); }

    void answeredBox()
    {
        BoxAnswerer boxes;
        boxes.answer("OK");
        showMessage(QStringLiteral("File Open Error"));
        QCOMPARE(boxes.seen.size(), 1);
    }

    void unexpectedBox()
    {
        BoxAnswerer boxes;
        showMessage(QStringLiteral("File Open Error"));
        qInfo("the test ran on to its end");
    }

    void answerNamesNoButton()
    {
        BoxAnswerer boxes;
        boxes.answer("&Yes");
        showMessage(QStringLiteral("File Open Error"));
    }

    // The question is closed with Escape: its safe answer.
    void unexpectedQuestion()
    {
        BoxAnswerer boxes;
        const bool overwrite = askYesNo(QStringLiteral("Confirm"), QStringLiteral("덮어쓰시겠습니까?"));
        qInfo("answered %s", overwrite ? "Yes" : "No");
    }
};

QTEST_MAIN(BoxProbe)
#include "box_probe.moc"
