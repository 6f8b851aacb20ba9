// A field's value as qvd reads it from a text or a JSON number, and a list field's value as show and the exports
// write it: every byte of every list written out reads back as that byte, and a text that could mean two bytes is
// refused rather than guessed.

#include "save/FieldEdits.h"
#include "save/ListValues.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// A city list with the names that need care: an empty one, two alike (and a third alike but for the case of its
// letters), names that read as integers (two of them as 7), names that are the explicit form of a byte, and one that a
// spreadsheet takes for a number of its own ("(5)" is -5 there).
const std::vector<std::string> OddCities = {
    "세르빈성", "",   "차사성", "Aden", "ADEN", "7",      "#3",  "aden", "마진벨자성", "0x2",    "#37",
    "벨라나",   "가", "가나",   "",     "15",   "우타성", "007", "(5)",  "에벨성",     "하단성", "오르성",
};

// A list field without entries of its own takes OddCities in their place. The field must have a
// list, since its pointer is followed unchecked; callers with other kinds of field test for
// ValueKind::ListPosition first.
std::vector<std::string> entriesOf(const RecordField& field)
{
    if (!field.list->entries)
        return OddCities;
    return std::vector<std::string>(field.list->entries, field.list->entries + field.list->count);
}

// Splits at the first dot: "knight.status" gives the kind "knight" and the name "status". A kind
// other than general or knight is looked up among the city fields.
const RecordField& fieldByName(const QByteArray& name)
{
    const int dot = name.indexOf('.');
    const QByteArray kind = name.left(dot);
    const RecordKind record = kind == "general" ? RecordKind::General
        : kind == "knight"                      ? RecordKind::Knight
                                                : RecordKind::City;
    return fieldNamed(record, name.mid(dot + 1).toStdString());
}

} // namespace

// Qt Test runs each test slot once for each row that the slot of the same name ending in _data
// adds, and QFETCH reads the row's columns by name and type. The column names and types in such a
// pair must therefore stay in step.
class TestFieldValues : public QObject
{
    Q_OBJECT

private slots:
    void acceptsAndRefuses_data();
    void acceptsAndRefuses();
    void readsTextsApartFromTheRange_data();
    void readsTextsApartFromTheRange();
    void everyByteOfEveryListReadsBack_data();
    void everyByteOfEveryListReadsBack();
    void writesEntriesAndExplicitForms_data();
    void writesEntriesAndExplicitForms();
};

void TestFieldValues::acceptsAndRefuses_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text"); // a text as given; empty for a JSON number
    QTest::addColumn<qint64>("number"); // the JSON number, where text is empty
    QTest::addColumn<int>("current"); // the field's byte in the slot
    QTest::addColumn<int>("value"); // what is stored; -1 for a refusal
    QTest::addColumn<QString>("message"); // the refusal

    const auto taken = [](const char* name, QByteArray field, const QString& text, int current, int value) {
        QTest::newRow(name) << field << text << qint64(0) << current << value << QString();
    };
    const auto refused
        = [](const char* name, QByteArray field, const QString& text, int current, const QString& message) {
              QTest::newRow(name) << field << text << qint64(0) << current << -1 << message;
          };
    const auto number
        = [](const char* name, QByteArray field, qint64 given, int current, int value, const QString& message) {
              QTest::newRow(name) << field << QString() << given << current << value << message;
          };

    // An entry's text is that entry, whatever the slot holds.
    taken("month 03", "general.month", "03", 0, 2);
    taken("month 12", "general.month", "12", 0, 11);
    taken("month 10 is October", "general.month", "10", 10, 9);
    taken("month 11 is November", "general.month", "11", 10, 10);
    taken("status word", "knight.status", QStringLiteral("현역(IDLE)"), 0, 2);
    taken("status word, other case", "knight.status", QStringLiteral("현역(idle)"), 0, 2);
    taken("status 3", "knight.status", "3", 0, 3);
    taken("nation", "city.nation", QStringLiteral("보르케"), 0, 8);
    taken("size", "city.size", "8", 0, 8);
    taken("city", "knight.location", QStringLiteral("차사성"), 0, 2);
    taken("city named like a number", "knight.location", "7", 0, 5);
    taken("city named like an explicit form", "knight.location", "#3", 0, 6);

    // "#N" is the byte N: a position, or the byte the slot holds.
    taken("#3 in the month list", "general.month", "#3", 0, 3);
    taken("#10 in the month list", "general.month", "#10", 0, 10);
    taken("# with hexadecimal", "general.month", "#$B", 0, 11);
    taken("# with leading zeros", "knight.location", "#037", 37, 37);
    taken("#37 is the name of city 10", "knight.location", "#37", 37, 10);
    taken("out-of-list byte the slot holds", "general.month", "#37", 37, 37);
    taken("255 the slot holds", "knight.status", "#255", 255, 255);
    refused("out-of-list byte the slot does not hold", "general.month", "#37", 0,
            "37 is not a position in the month list (0-11)");
    refused("# alone", "general.month", "#", 0,
            "'#' is no entry of the month list, and after its # '' is not a valid integer value");
    refused("# before a word", "knight.status", "#x", 0,
            "'#x' is no entry of the status list, and after its # 'x' is not a valid integer value");

    // A plain integer that is no entry is its position, unless an entry reads as it at another position.
    taken("status 2 is the word", "knight.status", "2", 0, 2);
    taken("status 03", "knight.status", "03", 0, 3);
    taken("size 05", "city.size", "05", 0, 5);
    taken("nation by position", "city.nation", "3", 0, 3);
    taken("city by position", "knight.location", "8", 0, 8);
    taken("city named as its own position", "knight.location", "015", 0, 15);
    taken("out-of-list integer the slot holds", "knight.status", "21", 21, 21);
    // A spreadsheet leaves a number of an entry that reads as one ("05" is 5): it reads as that entry.
    for (int month = 1; month <= 12; ++month)
        taken(qPrintable(QStringLiteral("month %1, as a spreadsheet leaves it").arg(month)), "general.month",
              QString::number(month), 0, month - 1);
    taken("month with a sign", "general.month", "+5", 0, 4);
    taken("month in hexadecimal", "general.month", "$B", 0, 10);
    taken("month 0 is position 0, no entry reading as 0", "general.month", "0", 5, 0);
    refused("month 13", "general.month", "13", 0, "13 is not a position in the month list (0-11)");
    taken("city named 0x2, as $2", "knight.location", "$2", 0, 9);
    taken("7 is the city named 7, not the one named 007", "knight.location", "7", 0, 5);
    refused("two cities read as 7", "knight.location", "07", 0,
            "'07' is ambiguous in the city list: more than one entry reads as 7; write #5 or #17");
    refused("trailing blank", "knight.location", "2 ", 0,
            "'2 ' is not a valid integer value, nor an entry of the city list");
    refused("beyond the list", "knight.status", "21", 0, "21 is not a position in the status list (0-20)");
    refused("neither entry nor integer", "city.nation", QStringLiteral("없는나라"), 0,
            "'없는나라' is not a valid integer value, nor an entry of the nation list");
    refused("empty", "knight.location", "", 0, "'' is not a valid integer value, nor an entry of the city list");

    // Entries alike: the text cannot say which.
    refused("two cities of one name", "knight.location", "aden", 3,
            "'aden' is more than one entry of the city list: write #03, #4 or #7");

    // A JSON number is read as a plain integer.
    number("JSON month 0", "general.month", 0, 4, 0, QString());
    number("JSON month 2", "general.month", 2, 0, -1,
           "'2' is ambiguous in the month list: the entry '02' (position 1) reads as 2");
    number("JSON month 12", "general.month", 12, 0, -1,
           "'12' is ambiguous in the month list: the entry '12' (position 11) reads as 12, and position 12 lies "
           "outside the list; write '12' or '#12'");
    number("JSON nation", "city.nation", 8, 0, 8, QString());
    number("JSON beyond the list", "city.size", 9, 0, -1, "9 is not a position in the size list (0-8)");
    number("JSON out-of-list byte the slot holds", "city.size", 9, 9, 9, QString());

    // Other fields are unchanged: integers only.
    taken("year", "general.year", "1999", 0, 1999);
    refused("year as #N", "general.year", "#1999", 0, "'#1999' is not a valid integer value");
    refused("level out of range", "knight.level", "300", 0, "300 is out of range for level (0-255)");
}

// Sends one row through acceptValue and checks the verdict, then the stored value after an
// acceptance or the start of the message after a refusal.
void TestFieldValues::acceptsAndRefuses()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QFETCH(int, current);
    QFETCH(int, value);
    QFETCH(QString, message);
    const RecordField& target = fieldByName(field);
    // Only list fields have entries to pass; for the others entriesOf would follow a list they
    // need not have.
    const std::vector<std::string> entries
        = target.kind == ValueKind::ListPosition ? entriesOf(target) : std::vector<std::string>();
    const bool isNumber = text.isEmpty() && QByteArray(QTest::currentDataTag()).startsWith("JSON");
    const GivenValue given = isNumber ? GivenValue { GivenValue::Kind::Number, std::string(), number }
                                      : GivenValue { GivenValue::Kind::Text, text.toStdString(), 0 };
    int stored = -1;
    std::string problem;
    const bool accepted = acceptValue(target, current, given, entries, stored, problem);
    // Checks both directions: a refusal where a value was expected fails, and so does an
    // acceptance where -1 was. The problem text is printed to show which.
    QVERIFY2(accepted == (value >= 0), problem.c_str());
    if (accepted)
        QCOMPARE(stored, value);
    else
        QVERIFY2(QString::fromStdString(problem).startsWith(message), problem.c_str());
}

// The window stores what a text reads as, in range or not (its low bits); only qvd refuses a value outside the range.
// So reading a text and checking the range are apart: a number reads as the number it says, wherever it lies.
void TestFieldValues::readsTextsApartFromTheRange_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("fits");

    QTest::newRow("a byte in range") << QByteArray("knight.level") << "255" << true << qint64(255) << true;
    QTest::newRow("a byte past its range") << QByteArray("knight.level") << "256" << true << qint64(256) << false;
    QTest::newRow("hexadecimal") << QByteArray("knight.attack") << "$FFFF" << true << qint64(65535) << true;
    // 0x10000 is 65536, one past the largest 16-bit value; cut to 16 bits it would be 0 and would
    // seem to fit.
    QTest::newRow("a word past its range")
        << QByteArray("knight.attack") << "0x10000" << true << qint64(65536) << false;
    QTest::newRow("below zero") << QByteArray("city.money") << "-1" << true << qint64(-1) << false;
    // The low 32 bits of this number are 255, which would fit a level. Reading it as -4294967041
    // shows that nothing is cut off before the range check.
    QTest::newRow("a negative pattern is the number it says")
        << QByteArray("knight.level") << "-$FFFFFF01" << true << qint64(-4294967041) << false;
    QTest::newRow("not an integer") << QByteArray("knight.level") << "12a" << false << qint64(0) << false;
    QTest::newRow("a list entry") << QByteArray("general.month") << "12" << true << qint64(11) << true;
    // Unlike an integer field, a list field refuses this while reading: the months end at position
    // 11, so there is no number to hand on to the range check.
    QTest::newRow("a list position past the list")
        << QByteArray("general.month") << "#12" << false << qint64(0) << false;
}

void TestFieldValues::readsTextsApartFromTheRange()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qint64, value);
    QFETCH(bool, fits);
    const RecordField& target = fieldByName(field);
    const std::vector<std::string> entries
        = target.kind == ValueKind::ListPosition ? entriesOf(target) : std::vector<std::string>();
    std::int64_t got = 0;
    std::string problem;
    QCOMPARE(readFieldText(target, entries, text.toStdString(), 0, got, problem), read);
    // A refused text must come with a reason. The value and fits columns are not looked at for
    // such a row.
    if (!read) {
        QVERIFY(!problem.empty());
        return;
    }
    QCOMPARE(qint64(got), value);
    QCOMPARE(fitsField(target, got), fits);
}

void TestFieldValues::everyByteOfEveryListReadsBack_data()
{
    QTest::addColumn<QByteArray>("field");
    for (const char* field : { "general.month", "knight.status", "knight.location", "city.nation", "city.size" })
        QTest::newRow(field) << QByteArray(field);
}

void TestFieldValues::everyByteOfEveryListReadsBack()
{
    QFETCH(QByteArray, field);
    const RecordField& target = fieldByName(field);
    const std::vector<std::string> entries = entriesOf(target);
    for (int byte = 0; byte <= 255; ++byte) {
        const std::string written = listValueText(target, entries, byte);
        // As written, and as a spreadsheet leaves a cell it reads as a whole number ("05" becomes 5, "007" 7).
        std::vector<std::string> spellings { written };
        static const QRegularExpression wholeNumber(QStringLiteral("^ *[+-]?[0-9]+ *$"));
        if (wholeNumber.match(QString::fromStdString(written)).hasMatch())
            spellings.push_back(std::to_string(std::stoll(written)));
        for (const std::string& text : spellings) {
            // Into the slot that holds it, and, for a position in the list, into one that holds another byte.
            for (const int current : { byte, byte == 0 ? 1 : 0 }) {
                if (current != byte && byte >= int(entries.size()))
                    continue;
                int read = -1;
                std::string problem;
                QVERIFY2(readListText(target, entries, text, current, read, problem),
                         qPrintable(QStringLiteral("%1 written as '%2': %3")
                                        .arg(byte)
                                        .arg(QString::fromStdString(text), QString::fromStdString(problem))));
                QCOMPARE(read, byte);
            }
        }
    }
}

void TestFieldValues::writesEntriesAndExplicitForms_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("text");
    QTest::newRow("January") << QByteArray("general.month") << 0 << "01";
    QTest::newRow("November") << QByteArray("general.month") << 10 << "11";
    QTest::newRow("December") << QByteArray("general.month") << 11 << "12";
    QTest::newRow("month outside the list") << QByteArray("general.month") << 12 << "#12";
    QTest::newRow("status word") << QByteArray("knight.status") << 5 << QStringLiteral("포로(5)");
    QTest::newRow("status 255") << QByteArray("knight.status") << 255 << "#255";
    QTest::newRow("nation") << QByteArray("city.nation") << 8 << QStringLiteral("보르케");
    QTest::newRow("city") << QByteArray("knight.location") << 0 << QStringLiteral("세르빈성");
    QTest::newRow("empty city name") << QByteArray("knight.location") << 1 << "#1";
    QTest::newRow("city name shared") << QByteArray("knight.location") << 4 << "#4";
    QTest::newRow("city name like its own position") << QByteArray("knight.location") << 15 << "15";
    QTest::newRow("city name like another's position") << QByteArray("knight.location") << 9 << "0x2";
    QTest::newRow("city named #3") << QByteArray("knight.location") << 6 << "#3";
    QTest::newRow("byte 3, whose #3 is a city's name") << QByteArray("knight.location") << 3 << "#03";
    QTest::newRow("byte 37, whose #37 is a city's name") << QByteArray("knight.location") << 37 << "#037";
    QTest::newRow("city name a spreadsheet makes another's") << QByteArray("knight.location") << 17 << "#17";
    QTest::newRow("city name a spreadsheet makes a number") << QByteArray("knight.location") << 18 << "#18";
    QTest::newRow("month, in the list's own spelling") << QByteArray("general.month") << 4 << "05";
}

// Each row names a list field, so entriesOf can be called without checking the field's kind.
void TestFieldValues::writesEntriesAndExplicitForms()
{
    QFETCH(QByteArray, field);
    QFETCH(int, byte);
    QFETCH(QString, text);
    const RecordField& target = fieldByName(field);
    QCOMPARE(QString::fromStdString(listValueText(target, entriesOf(target), byte)), text);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because a Q_OBJECT class declared in a .cpp file needs its generated code in the same file.
QTEST_GUILESS_MAIN(TestFieldValues)
#include "tst_fieldvalues.moc"
