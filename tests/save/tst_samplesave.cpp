/*
 * Checks generated sample saves by reading them back through the format table and by comparing
 * separately generated saves byte for byte. The tests share no state: each one calls the generator
 * itself, and default options serve as the plain save that the others are measured against. That
 * comparison only means something because equal options give equal bytes, which the first test
 * establishes. The last test hands the generator a table with one more field, placed in a gap that
 * freeOffset finds, and sorts every changed byte by its position within its record.
 */
#include "platform/toolkit/CodePage949.h"
#include "save/SaveFormat.h"
#include "tools/SampleSave.h"

#include <QtTest>

#include <algorithm>
#include <iterator>
#include <vector>

class TestSampleSave : public QObject
{
    Q_OBJECT

private slots:
    void isDeterministicForASeed();
    void hasTheRequestedSize();
    void valuesLieInsideTheirLists();
    void namesAreKoreanInCodePage949();
    // QTest pairs this slot with the one of the same name without _data and runs that test once
    // for each row added here.
    void optionsPutOneFieldOutOfItsList_data();
    void optionsPutOneFieldOutOfItsList();
    void refusesSizesThatCannotHoldTheFields();
    void anAddedFieldChangesOnlyItsOwnBytes_data();
    void anAddedFieldChangesOnlyItsOwnBytes();
};

// The first comparison makes two separate calls, so state left over from one call would show in
// the next. The second catches a generator that ignores its seed, which would pass the first.
void TestSampleSave::isDeterministicForASeed()
{
    SampleSaveOptions options;
    options.seed = 42;
    QVERIFY(makeSampleSave(options) == makeSampleSave(options));
    SampleSaveOptions other = options;
    other.seed = 43;
    QVERIFY(makeSampleSave(options) != makeSampleSave(other));
}

void TestSampleSave::hasTheRequestedSize()
{
    QCOMPARE(makeSampleSave({}).size(), std::size_t(300000));
    SampleSaveOptions options;
    // The smallest size is accepted as it stands; refusesSizesThatCannotHoldTheFields tries one
    // byte less.
    options.size = MinimumSaveSize;
    QCOMPARE(makeSampleSave(options).size(), std::size_t(MinimumSaveSize));
}

void TestSampleSave::valuesLieInsideTheirLists()
{
    std::vector<unsigned char> bytes = makeSampleSave({});
    const SaveBytes save { bytes.data(), static_cast<std::int32_t>(bytes.size()) };
    int listFields = 0;
    // List values are positions counted from zero, so a value equal to the list's count is already
    // outside. The field's key is the failure message, since the loop alone would not tell which
    // field failed.
    for (const RecordField& field : Fields) {
        if (!field.list)
            continue;
        ++listFields;
        for (int n = 0; n < recordTable(field.record).count; ++n)
            QVERIFY2(readField(save, field, n) < field.list->count, field.key);
    }
    // Without a single list field the loop above would check nothing and still pass.
    QVERIFY(listFields > 0);
    // A knight's health and magic points within their maximums.
    for (int n = 0; n < recordCount(RecordKind::Knight); ++n) {
        QVERIFY(readField(save, knightField("health"), n) <= readField(save, knightField("max_health"), n));
        QVERIFY(readField(save, knightField("magic_points"), n) <= readField(save, knightField("max_magic_points"), n));
    }
}

void TestSampleSave::namesAreKoreanInCodePage949()
{
    std::vector<unsigned char> bytes = makeSampleSave({});
    const SaveBytes save { bytes.data(), static_cast<std::int32_t>(bytes.size()) };
    // The names are asked for with 1 while the save comes from default options, so the comparison
    // holds only as long as the two agree.
    const std::vector<std::string> knights = sampleKnightNames(1);
    int fullLength = 0;
    int empty = 0;
    for (int n = 0; n < recordCount(RecordKind::Knight); ++n) {
        const std::string raw
            = readText(save, recordOffset(RecordKind::Knight, n), recordNameField(RecordKind::Knight).length);
        QCOMPARE(decodeCp949(raw), knights[n]);
        // Counted on the raw bytes, where a Hangul syllable takes two, and not on the decoded
        // UTF-8, where it takes three.
        fullLength += raw.size() == std::size_t(recordNameField(RecordKind::Knight).length);
        empty += raw.empty();
    }
    // The sample must hold both extremes, or the comparison above would never meet a name without
    // a spare byte or one without any text.
    QVERIFY(fullLength > 0);
    QVERIFY(empty > 0);
    const std::vector<std::string> cities = sampleCityNames(1);
    for (int n = 0; n < recordCount(RecordKind::City); ++n)
        QCOMPARE(
            decodeCp949(readText(save, recordOffset(RecordKind::City, n), recordNameField(RecordKind::City).length)),
            cities[n]);
    const QString lord = QString::fromStdString(decodeCp949(
        readText(save, fileOffset(recordNameField(RecordKind::General)), recordNameField(RecordKind::General).length)));
    QVERIFY(lord.startsWith(QString::fromUtf8("군주 ")));
    // The decoder puts U+FFFD where a lead byte is cut off, so this also shows that the name was
    // not cut in the middle of a syllable.
    QVERIFY(!lord.contains(QChar(0xFFFD)));
}

void TestSampleSave::optionsPutOneFieldOutOfItsList_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    // The offset is that of the first record, so this row expects knight 0 to hold 21 where the
    // list ends at 20. Likewise the nation list ends at 8, and month 12 is one past position 11,
    // the entry that reads 12.
    QTest::newRow("status") << 0 << fileOffset(knightField("status")) << 21;
    QTest::newRow("nation") << 1 << fileOffset(cityField("nation")) << 9;
    QTest::newRow("size") << 2 << fileOffset(cityField("size")) << 9;
    QTest::newRow("month") << 3 << fileOffset(generalField("month")) << 12;
}

void TestSampleSave::optionsPutOneFieldOutOfItsList()
{
    QFETCH(int, option);
    QFETCH(int, offset);
    QFETCH(int, value);
    SampleSaveOptions options;
    options.statusOutOfList = option == 0;
    options.nationOutOfList = option == 1;
    options.sizeOutOfList = option == 2;
    options.monthOutOfList = option == 3;
    const std::vector<unsigned char> plain = makeSampleSave({});
    const std::vector<unsigned char> bytes = makeSampleSave(options);
    QCOMPARE(int(bytes[offset]), value);
    // The plain save holds a value inside the list at that offset, so exactly one difference means
    // the option changed its byte and disturbed no other generated value.
    int differing = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        differing += bytes[i] != plain[i];
    QCOMPARE(differing, 1);
}

void TestSampleSave::refusesSizesThatCannotHoldTheFields()
{
    SampleSaveOptions options;
    options.size = MinimumSaveSize - 1;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, makeSampleSave(options));
}

namespace {

// The last place in a record of that kind where a field of that width would lie clear of every field and name.
int freeOffset(RecordKind kind, int width)
{
    // Starting at the record size less the width keeps the whole field inside the record: a word
    // in a record of 10 bytes is tried at 8 first, then at 7, with no regard to alignment.
    for (int offset = recordTable(kind).recordSize - width; offset >= 0; --offset) {
        bool clear = true;
        for (const RecordField& field : fieldsOf(kind))
            clear = clear && !SaveFormatChecks::overlaps(offset, width, field.offset, field.width);
        // fieldsOf has already narrowed the fields to this kind, but NameFields covers several
        // kinds, so a name of another kind must not block the place.
        for (const NameField& name : NameFields)
            clear = clear
                && (name.record != kind || !SaveFormatChecks::overlaps(offset, width, name.offset, name.length));
        if (clear)
            return offset;
    }
    // Reached when no gap is wide enough; the test checks for it before using the offset.
    return -1;
}

} // namespace

void TestSampleSave::anAddedFieldChangesOnlyItsOwnBytes_data()
{
    // The kind travels as an int, which Qt's meta-type system knows without registration, and the
    // test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    // Bytes no field or name covers, found in the table, so that a field added there moves them.
    QTest::newRow("a knight's byte") << int(RecordKind::Knight) << freeOffset(RecordKind::Knight, 1) << 1;
    QTest::newRow("a city's word") << int(RecordKind::City) << freeOffset(RecordKind::City, 2) << 2;
    QTest::newRow("a general byte") << int(RecordKind::General) << freeOffset(RecordKind::General, 1) << 1;
}

// A field added to the table, as a newcomer adds one, draws from its own stream: every other byte stays as it was,
// so that the tests holding other values keep them.
void TestSampleSave::anAddedFieldChangesOnlyItsOwnBytes()
{
    QFETCH(int, kind);
    QFETCH(int, offset);
    QFETCH(int, width);
    const RecordKind record = RecordKind(kind);
    // Works on a copy, so the shared table stays as it is. The insertion below goes in front of
    // the first row of a later kind, or at the end if there is none, which relies on the rows
    // being grouped in the order of RecordKind.
    std::vector<RecordField> fields(std::begin(Fields), std::end(Fields));
    const RecordField added { record, "morale", "사기", offset, width, width == 2 ? ValueKind::Word : ValueKind::Byte,
                              nullptr };
    QVERIFY(offset >= 0);
    // Put at the end of its kind's rows, where a newcomer adds it.
    fields.insert(std::find_if(fields.begin(), fields.end(),
                               [record](const RecordField& field) { return int(field.record) > int(record); }),
                  added);
    const std::vector<unsigned char> plain = makeSampleSave({});
    const std::vector<unsigned char> withField = makeSampleSave({}, fields);
    QCOMPARE(withField.size(), plain.size());
    const RecordTable& table = recordTable(record);
    // Counts bytes, not records. The check at the end asks for half the record count, rounded up:
    // 11 for 22 cities, 1 for the single general block.
    int differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == withField[i])
            continue;
        ++differing;
        // With a table at 100, records of 50 bytes and a word at offset 48, changed byte 248 gives
        // 148, and 148 % 50 is 48, inside the field. Byte 250 gives 0 and fails.
        const int at = int(i) - table.offset;
        QVERIFY2(at >= 0 && at < table.recordSize * table.count && at % table.recordSize >= offset
                     && at % table.recordSize < offset + width,
                 qPrintable(QString("byte %1 changed").arg(i)));
    }
    // The field's own bytes do change: in most records it is not the filler's byte by chance.
    QVERIFY(differing >= (table.count + 1) / 2);
}

QTEST_APPLESS_MAIN(TestSampleSave)
#include "tst_samplesave.moc"
