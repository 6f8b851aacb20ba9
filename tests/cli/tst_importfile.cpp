// The import of a file as qvd reads it (cli/ImportFile.h), at the size of the largest file it takes: a JSON file of a
// million refused records costs time in proportion to its size, as a CSV file does. Each case would take many minutes
// where the reading grew with the square of the records (a million records took over two minutes, a million keys of
// one object about twelve), far past this test's time limit (CMakeLists.txt); here they take seconds.

#include "cli/ImportFile.h"
#include "save/SaveFormat.h"
#include "tools/SampleSave.h"

#include <QtTest>

#include <string>
#include <vector>

class TestImportFile : public QObject
{
    Q_OBJECT

private slots:
    void manyRefusedRecords_data();
    void manyRefusedRecords();
};

void TestImportFile::manyRefusedRecords_data()
{
    QTest::addColumn<QByteArray>("format"); // "csv" or "json"
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("record"); // repeated, apart by `between`; NUMBER stands for its number
    QTest::addColumn<QByteArray>("between");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("firstRefusal");
    // Every record names no knight there is (their indices run 0-246).
    QTest::newRow("JSON records") << QByteArray("json") << QByteArray("{\"knights\": [")
                                  << QByteArray("{\"index\": 999}") << QByteArray(", ") << QByteArray("]}\n")
                                  << QStringLiteral("in.json:1:24: there is no knight 999");
    QTest::newRow("JSON records, a line each")
        << QByteArray("json") << QByteArray("{\"knights\": [\n") << QByteArray("{\"index\": 999}") << QByteArray(",\n")
        << QByteArray("\n]}\n") << QStringLiteral("in.json:2:11: there is no knight 999");
    QTest::newRow("JSON keys of one object")
        << QByteArray("json") << QByteArray("{\"general\": {") << QByteArray("\"kNUMBER\": 1") << QByteArray(", ")
        << QByteArray("}}\n") << QStringLiteral("in.json:1:14: the general block has no field 'k0'");
    QTest::newRow("CSV rows") << QByteArray("csv") << QByteArray("record,index,level\r\n") << QByteArray("knight,999,1")
                              << QByteArray("\r\n") << QByteArray("\r\n")
                              << QStringLiteral("in.csv:2:8: there is no knight 999");
}

void TestImportFile::manyRefusedRecords()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, between);
    QFETCH(QByteArray, tail);
    QFETCH(QString, firstRefusal);
    constexpr int Records = 1000000;
    std::string text = head.toStdString();
    text.reserve(std::size_t(head.size() + Records * (record.size() + between.size()) + tail.size()));
    const std::string separator = between.toStdString();
    const std::string oneRecord = record.toStdString();
    const std::size_t number = oneRecord.find("NUMBER");
    for (int i = 0; i < Records; ++i) {
        if (i > 0)
            text += separator;
        text += number == std::string::npos ? oneRecord : std::string(oneRecord).replace(number, 6, std::to_string(i));
    }
    text += tail.toStdString();
    QVERIFY(text.size() < 64u * 1024 * 1024); // what qvd reads at most

    std::vector<unsigned char> bytes = makeSampleSave(SampleSaveOptions {});
    const SaveBytes save { bytes.data(), std::int32_t(bytes.size()) };
    const FileFormat fileFormat = format == "json" ? FileFormat::Json : FileFormat::Csv;
    const EditPlan plan = planImport(text, fileFormat, "in." + format.toStdString(), save);
    QVERIFY(plan.edits.empty());
    QCOMPARE(plan.refusals.size(), MostRefusalsListed);
    QCOMPARE(plan.moreRefusals, std::size_t(Records) - MostRefusalsListed);
    const Refusal& first = plan.refusals.front();
    QVERIFY2(QString::fromStdString(first.place + ": " + first.message).startsWith(firstRefusal),
             (first.place + ": " + first.message).c_str());
}

QTEST_APPLESS_MAIN(TestImportFile)
#include "tst_importfile.moc"
