#include "platform/toolkit/CodePage949.h"

#include <QtTest>

class TestCodePage949 : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void encodesWhatItDecodes();
    void encodesOneMarkPerMissingCharacter_data();
    void encodesOneMarkPerMissingCharacter();
    void neverReadsPastItsInput();
};

void TestCodePage949::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("Lord") << QStringLiteral("Lord");
    // 세르빈 in code page 949
    QTest::newRow("hangul") << QByteArray("\xBC\xBC\xB8\xA3\xBA\xF3") << QString::fromUtf8("세르빈");
    // A syllable outside KS X 1001 that only the extended (UHC) part of code page 949 has.
    QTest::newRow("extended syllable") << QByteArray("\x8C\x63") << QString::fromUtf8("똠");
    QTest::newRow("mixed") << QByteArray("A\xB0\xA1"
                                         "1")
                           << QString::fromUtf8("A가1");
    QTest::newRow("invalid lead byte") << QByteArray("\xFF"
                                                     "A")
                                       << QString::fromUtf8("\uFFFD"
                                                            "A");
    QTest::newRow("lead byte cut off at the end") << QByteArray("A\xB0") << QString::fromUtf8("A\uFFFD");
    QTest::newRow("invalid sequence then hangul") << QByteArray("\x80\xB0\xA1") << QString::fromUtf8("\uFFFD가");
    // A pair the C library's converter steps over before it refuses it: the name ends there, or goes on after it.
    QTest::newRow("refused pair at the end") << QByteArray("\xA2\xE8") << QString::fromUtf8("\uFFFD\uFFFD");
    QTest::newRow("refused pair, then more") << QByteArray("A\xA2\xE8"
                                                           "B")
                                             << QString::fromUtf8("A\uFFFD\uFFFDB");
}

void TestCodePage949::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(decodeCp949(bytes.toStdString())), text);
}

void TestCodePage949::encodesWhatItDecodes()
{
    const std::string names = "세르빈왕국 하로산왕국 현역(IDLE) 포로(5)";
    QCOMPARE(decodeCp949(encodeCp949(names)), names);
    QCOMPARE(encodeCp949("가").size(), std::size_t(2));
}

void TestCodePage949::encodesOneMarkPerMissingCharacter_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("encoded");
    // Characters the code page lacks, of every UTF-8 length: each becomes one '?'.
    QTest::newRow("two-byte character") << QByteArray("\xC4\x80") << QByteArray("?");
    QTest::newRow("three-byte character") << QByteArray("\xE2\x98\x83") << QByteArray("?");
    QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x98\x80") << QByteArray("?");
    QTest::newRow("between letters") << QByteArray("a\xF0\x9F\x98\x80"
                                                   "b")
                                     << QByteArray("a?b");
    QTest::newRow("between syllables") << QByteArray("\xEA\xB0\x80\xF0\x9F\x98\x80\xEB\x82\x98")
                                       << QByteArray("\xB0\xA1?\xB3\xAA");
    QTest::newRow("two in a row") << QByteArray("\xE2\x98\x83\xC4\x80") << QByteArray("??");
    // Bytes that are not UTF-8 at all: one mark for each, and the text after them is kept.
    QTest::newRow("stray continuation byte") << QByteArray("\x80"
                                                           "A")
                                             << QByteArray("?A");
    QTest::newRow("four-byte lead cut short") << QByteArray("\xF0"
                                                            "AB")
                                              << QByteArray("?AB");
}

void TestCodePage949::encodesOneMarkPerMissingCharacter()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QByteArray::fromStdString(encodeCp949(utf8.toStdString())), encoded);
}

void TestCodePage949::neverReadsPastItsInput()
{
    // Every lead byte, alone and with every second byte: the decoder stays inside its input, and the sanitizer build
    // checks each byte range it hands to the C library's converter.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        QVERIFY(!decodeCp949(std::string(1, char(lead))).empty());
        for (int second = 0; second <= 0xFF; ++second) {
            const QString text = QString::fromStdString(decodeCp949(std::string { char(lead), char(second) }));
            QVERIFY(text.size() == 1 || text.size() == 2);
        }
    }
}

QTEST_APPLESS_MAIN(TestCodePage949)
#include "tst_codepage949.moc"
