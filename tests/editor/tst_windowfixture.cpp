// The test fixture itself: a message box that a test meets without having queued its answer fails that test, and
// is closed so that the test does not hang. Each case runs one function of box_probe as a process of its own.

#include <QProcess>
#include <QtTest>

class TestWindowFixture : public QObject
{
    Q_OBJECT

private slots:
    void boxesWithoutTheirAnswerFailTheTest_data();
    void boxesWithoutTheirAnswerFailTheTest();
};

void TestWindowFixture::boxesWithoutTheirAnswerFailTheTest_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("failures");
    QTest::addColumn<QStringList>("output");
    QTest::newRow("answer queued") << "answeredBox" << 0 << QStringList { "PASS   : BoxProbe::answeredBox()" };
    QTest::newRow("no answer queued")
        << "unexpectedBox" << 1
        << QStringList { "FAIL!  : BoxProbe::unexpectedBox() a message box came that the test did not expect: "
                         "\"Quorvald Editor\", \"File Open Error\", buttons OK",
                         "the test ran on to its end" };
    QTest::newRow("answer names no button")
        << "answerNamesNoButton" << 1
        << QStringList { "FAIL!  : BoxProbe::answerNamesNoButton() the answer \"&Yes\" is no button of the message "
                         "box: \"Quorvald Editor\", \"File Open Error\", buttons OK" };
    QTest::newRow("question without an answer")
        << "unexpectedQuestion" << 1 << QStringList { "FAIL!  : BoxProbe::unexpectedQuestion()", "answered No" };
}

void TestWindowFixture::boxesWithoutTheirAnswerFailTheTest()
{
    QFETCH(QString, function);
    QFETCH(int, failures);
    QFETCH(QStringList, output);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(BOX_PROBE), { function });
    QVERIFY2(probe.waitForFinished(60000), "the probe did not end: a box was left open");
    const QString log = QString::fromUtf8(probe.readAll());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // QtTest exits with the number of test functions that failed.
    QVERIFY2(probe.exitCode() == failures, qPrintable(log));
    for (const QString& line : output)
        QVERIFY2(log.contains(line), qPrintable(QStringLiteral("no \"%1\" in:\n%2").arg(line, log)));
}

QTEST_APPLESS_MAIN(TestWindowFixture)
#include "tst_windowfixture.moc"
