#include "BulkRuleCases.h"

#include "save/BulkRules.h"
#include "save/SaveImage.h"
#include "save/SaveRecords.h"

#include <QtTest>

#include <algorithm>
#include <iterator>

class TestBulkRules : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rules_data();
    void rules();
    void filterTexts_data();
    void filterTexts();
    void changeOnChosenRecords();
    void refusalKeepsEveryRecord();
    void misspeltEntryIsSuggested();

private:
    // Kept out of the slots section because Qt Test would run a private slot as a test of its own.
    void checkWindowsWay(const std::string& rule, const BulkResult& expected);
    // Points into bytes without owning them, so a view is taken afresh for each call and not kept
    // across init, which replaces the vector's contents.
    SaveBytes save() { return SaveBytes { bytes.data(), std::int32_t(bytes.size()) }; }

    std::vector<unsigned char> bytes;
};

// Qt Test calls init before each test function and before each data row, so the edits applied in
// changeOnChosenRecords don't reach another test. The literal values expected below depend on
// these sample options.
void TestBulkRules::init()
{
    bytes = makeSampleSave(bulkRuleSampleOptions());
}

void TestBulkRules::rules_data()
{
    // The column carries just the index into the case table, and the test looks the case up
    // itself, so the struct needs no metatype registration.
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(BulkRuleCases)); ++row)
        QTest::newRow(BulkRuleCases[row].tag) << row;
}

void TestBulkRules::rules()
{
    QFETCH(int, row);
    const BulkRuleCase& expected = BulkRuleCases[row];
    const std::vector<unsigned char> before = bytes;
    BulkRule rule;
    std::string problem;
    BulkResult result;
    // A rule that fails to parse is turned into a refused result, so the comparisons below treat
    // it like one refused during evaluation. A null refusal in the case means that the rule must
    // be accepted with an empty problem.
    if (parseRule(expected.rule, rule, problem)) {
        result = evaluateRule(save(), rule);
    } else {
        result.refused = true;
        result.problem = problem;
    }
    QCOMPARE(result.refused, expected.refusal != nullptr);
    QCOMPARE(result.problem, std::string(expected.refusal ? expected.refusal : ""));
    QCOMPARE(int(result.edits.size()), expected.editCount);
    QCOMPARE(bulkEditsText(result.edits, 6), std::string(expected.firstEdits));
    // Evaluating changes nothing in the save itself.
    QVERIFY(bytes == before);
    // This is parseRule's problem, not result.problem: a rule that parses but is refused by
    // evaluateRule still goes the window's way, and must be refused there with the same message.
    if (problem.empty())
        checkWindowsWay(expected.rule, result);
}

void TestBulkRules::checkWindowsWay(const std::string& text, const BulkResult& expected)
{
    // The window's way to the same change: the filters typed in a table's filter box, the records it shows, and a
    // bulk change of a field to a value on them.
    BulkRuleParts parts;
    QVERIFY(bulkRuleParts(text, parts));
    RecordKind kind = RecordKind::General;
    QVERIFY(recordKindNamed(parts.kind, kind));
    std::vector<RecordFilter> filters;
    std::vector<int> shown;
    std::string problem;
    // The whole rule has already parsed, so its filters and value must parse separately too. Only
    // selectRecords and evaluateChange may refuse from here on.
    QVERIFY2(parseFilterText(kind, parts.filters, filters, problem), problem.c_str());
    BulkResult result;
    if (selectRecords(save(), kind, filters, shown, problem)) {
        BulkChange change;
        change.field = fieldByName(kind, parts.field);
        QVERIFY(change.field);
        QVERIFY2(parseValueExpression(*change.field, parts.value, change.value, problem), problem.c_str());
        result = evaluateChange(save(), shown, change);
    } else {
        result.refused = true;
        result.problem = problem;
    }
    QCOMPARE(result.refused, expected.refused);
    QCOMPARE(result.problem, expected.problem);
    // Compares the full list of edits, where rules() asks for the text with a limit of 6.
    QCOMPARE(bulkEditsText(result.edits, result.edits.size()), bulkEditsText(expected.edits, expected.edits.size()));
    QCOMPARE(result.refusedRecords, expected.refusedRecords);
}

void TestBulkRules::filterTexts_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(FilterTextCases)); ++row)
        QTest::newRow(FilterTextCases[row].tag) << row;
}

void TestBulkRules::filterTexts()
{
    QFETCH(int, row);
    const FilterTextCase& expected = FilterTextCases[row];
    std::vector<RecordFilter> filters;
    std::vector<int> found;
    std::string problem;
    // When parsing fails, selectRecords is not run and found stays empty, so such a case has to
    // expect a count of 0 and no first records.
    const bool accepted = parseFilterText(expected.kind, expected.text, filters, problem)
        && selectRecords(save(), expected.kind, filters, found, problem);
    QCOMPARE(accepted, expected.refusal == nullptr);
    QCOMPARE(problem, std::string(expected.refusal ? expected.refusal : ""));
    QCOMPARE(int(found.size()), expected.count);
    std::string first;
    for (std::size_t i = 0; i < found.size() && i < 5; ++i)
        first += (i == 0 ? "" : " ") + std::to_string(found[i]);
    QCOMPARE(first, std::string(expected.firstRecords));
    if (!accepted)
        return;
    // A table asks record by record, and gets the same records.
    for (int index = 0; index < recordCount(expected.kind); ++index) {
        std::string rowProblem;
        const bool passes = recordPasses(save(), expected.kind, index, filters, rowProblem);
        // binary_search needs found in ascending order. Asking about every index catches both a
        // record missing from the selection and one wrongly in it.
        QCOMPARE(passes, std::binary_search(found.begin(), found.end(), index));
        QVERIFY(rowProblem.empty());
    }
}

void TestBulkRules::changeOnChosenRecords()
{
    // The dialog's change on the rows chosen, in any order and twice over: each record once, in record order, and
    // what the same rule on those records gives.
    BulkChange change;
    change.field = fieldByName(RecordKind::Knight, "체력");
    QVERIFY(change.field);
    std::string problem;
    QVERIFY2(parseValueExpression(*change.field, "최대체력", change.value, problem), problem.c_str());
    const BulkResult chosen = evaluateChange(save(), { 104, 45, 62, 45 }, change);
    QVERIFY(!chosen.refused);
    std::string expected;
    for (const int knight : { 45, 62, 104 })
        expected += (expected.empty() ? "" : "; ") + std::string("knight ") + std::to_string(knight) + " health "
            + std::to_string(readField(save(), knightField("health"), knight)) + ">"
            + std::to_string(readField(save(), knightField("max_health"), knight));
    QCOMPARE(bulkEditsText(chosen.edits, 6), expected);

    // The edits apply as they are listed, and then the change has nothing left to do.
    applyEdits(save(), chosen.edits);
    QVERIFY(evaluateChange(save(), { 104, 45, 62 }, change).edits.empty());

    const BulkResult noRecord = evaluateChange(save(), { 3, 247 }, change);
    QVERIFY(noRecord.refused);
    QCOMPARE(noRecord.problem, std::string("there is no knight 247"));
}

void TestBulkRules::refusalKeepsEveryRecord()
{
    // The message names five records; the window lists every one.
    BulkRule rule;
    std::string problem;
    QVERIFY(parseRule("knight[*].level=+200", rule, problem));
    const BulkResult result = evaluateRule(save(), rule);
    QVERIFY(result.refused);
    QVERIFY(result.edits.empty());
    std::vector<int> expected;
    for (int index = 0; index < recordCount(RecordKind::Knight); ++index) {
        // The level must fit in one byte: 55 + 200 = 255 is still accepted, while 56 + 200 = 256
        // is refused. Indexes are gathered in ascending order, and refusedRecords must match that
        // order as well.
        if (readField(save(), knightField("level"), index) + 200 > 255)
            expected.push_back(index);
    }
    // With five records or fewer the message could name them all, and the test would not show that
    // the list holds more than the message.
    QVERIFY(expected.size() > 5);
    QCOMPARE(result.refusedRecords, expected);
    QVERIFY(result.problem.find("(" + std::to_string(expected.size()) + " records)") != std::string::npos);
}

// A city's name misspelt on a rule's right side, or in a filter: the entries of the save's city list it may have meant.
void TestBulkRules::misspeltEntryIsSuggested()
{
    const RecordField& location = knightField("location");
    const std::vector<std::string> cities = listEntries(location, save());
    // The longest city name, its last character left out (a Hangul syllable: three bytes).
    const std::string city = *std::max_element(cities.begin(), cities.end(),
                                               [](const auto& a, const auto& b) { return a.size() < b.size(); });
    QVERIFY(city.size() >= 9);
    const std::string misspelt = city.substr(0, city.size() - 3);
    QVERIFY(std::find(cities.begin(), cities.end(), misspelt) == cities.end());
    for (const std::string& text : { "knight[*].location=" + misspelt, "knight[location=" + misspelt + "].level=1" }) {
        BulkRule rule;
        std::string problem;
        QVERIFY2(parseRule(text, rule, problem), problem.c_str());
        const BulkResult result = evaluateRule(save(), rule);
        QVERIFY(result.refused);
        QVERIFY2(result.problem.find("; did you mean: ") != std::string::npos
                     && result.problem.find(city) != std::string::npos,
                 result.problem.c_str());
    }
    // A number that is no number is refused as one, with nothing to suggest.
    BulkRule rule;
    std::string problem;
    QVERIFY(!parseRule("knight[*].health=12a", rule, problem));
    QVERIFY2(problem.find("not a valid integer") != std::string::npos, problem.c_str());
    QVERIFY(problem.find("did you mean") == std::string::npos);
}

QTEST_GUILESS_MAIN(TestBulkRules)
#include "tst_bulkrules.moc"
