/*
 * Checks the conversions between text and int, StrToInt and IntToStr, against tables of cases.
 * Each test slot is paired with one of the same name ending in _data: Qt Test runs the data slot
 * first, then the test slot once per row, which fetches its columns by name. Accepted entries,
 * refused entries and formatted numbers have a table each, so a new case is one more row.
 */
#include "platform/toolkit/IntConvert.h"

#include <QtTest>

class TestIntConvert : public QObject
{
    Q_OBJECT

private slots:
    void accepts_data();
    void accepts();
    void refuses_data();
    void refuses();
    void formatsDecimal_data();
    void formatsDecimal();
};

void TestIntConvert::accepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("plain") << "120" << 120;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus") << "-1" << -1;
    QTest::newRow("leading blanks") << " 12" << 12;
    QTest::newRow("blanks before sign") << "  -3" << -3;
    // The digits here, 2147483648, do not fit a positive int. Reading them into an int and
    // negating afterwards would overflow, although the signed value is in range.
    QTest::newRow("lowest") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("highest") << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("dollar") << "$FF" << 255;
    QTest::newRow("dollar lower case") << "$ff" << 255;
    QTest::newRow("0x") << "0x10" << 16;
    QTest::newRow("0X") << "0X10" << 16;
    QTest::newRow("x") << "x1A" << 26;
    QTest::newRow("X") << "X1a" << 26;
    QTest::newRow("sign before prefix") << "-0x10" << -16;
    QTest::newRow("plus before dollar") << "+$10" << 16;
    // Up to eight hex digits fill the 32 bits of the int, the top bit included, so this row is -1
    // instead of being out of range.
    QTest::newRow("eight digits are a 32-bit pattern") << "$FFFFFFFF" << -1;
    QTest::newRow("highest bit") << "$80000000" << std::numeric_limits<int>::min();
    // The sign is applied after the pattern is read: $FFFFFFFF is -1, and its negation is 1.
    QTest::newRow("negated pattern") << "-$FFFFFFFF" << 1;
    QTest::newRow("eight hex digits with leading zeros") << "$00000001" << 1;
    QTest::newRow("hex year") << "$7D1" << 2001;
}

void TestIntConvert::accepts()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToInt(text.toStdString()), value);
}

void TestIntConvert::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("trailing blank") << "12 ";
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("letters") << "abc";
    QTest::newRow("one past highest") << "2147483648";
    QTest::newRow("one past lowest") << "-2147483649";
    QTest::newRow("far too large") << "99999999999999999999999";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("nine significant hex digits") << "$100000000";
    // The digits are counted, not the value: $00000001 is accepted as 1, but a ninth digit is
    // refused even when it is a leading zero.
    QTest::newRow("nine hex digits, the first a zero") << "$000000001";
    QTest::newRow("0x and nine hex digits, leading zeros") << "0x0000000FF";
    QTest::newRow("sign, x and nine hex digits") << "-x000000001";
    QTest::newRow("two signs") << "--1";
    QTest::newRow("sign alone") << "-";
    QTest::newRow("sign after prefix") << "$-1";
    QTest::newRow("hex digit in decimal") << "12A";
    QTest::newRow("not a hex digit") << "$FG";
    QTest::newRow("double prefix") << "0x$1";
    QTest::newRow("tab") << "\t1";
    // toStdString gives UTF-8, so these digits reach StrToInt as bytes outside '0' to '9'.
    QTest::newRow("digits of another script") << QString::fromUtf8("١٢");
    QTest::newRow("Korean") << QString::fromUtf8("백");
}

void TestIntConvert::refuses()
{
    QFETCH(QString, text);
    const std::string entry = text.toStdString();
    try {
        StrToInt(entry);
        // This failure is no ConvertError, so an accepted entry cannot pass for a refused one.
        QFAIL("the entry was accepted");
    } catch (const ConvertError& error) {
        // The message has to quote the entry unchanged, with its blanks, tabs and non-Latin
        // letters.
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestIntConvert::formatsDecimal_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("no grouping") << 65535 << "65535";
    QTest::newRow("negative") << -256 << "-256";
    QTest::newRow("lowest") << std::numeric_limits<int>::min() << "-2147483648";
}

void TestIntConvert::formatsDecimal()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntToStr(value)), text);
}

QTEST_APPLESS_MAIN(TestIntConvert)
#include "tst_intconvert.moc"
