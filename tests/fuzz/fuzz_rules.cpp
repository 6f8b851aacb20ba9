// Arbitrary text as a bulk rule (`qvd set`'s first parser of a hostile argument), as the window's filter box of each
// record kind, and as a bulk change's value of a field, against a sample save with bytes outside their lists.
// Whatever the text, it is refused with a reason, or read into filters and a change whose evaluation refuses the
// whole with a reason, or gives edits that start from the save's values, stay in their field's range, concern only
// records that pass the filters, and change no other byte; the same filters select the same records one by one.

#include "FuzzChecks.h"

#include "save/BulkRules.h"
#include "save/FieldEdits.h"
#include "save/SaveRecords.h"
#include "tools/SampleSave.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Never written: each edit is tried on a copy.
std::vector<unsigned char>& sampleSave()
{
    static std::vector<unsigned char> save = [] {
        SampleSaveOptions options;
        options.seed = 5;
        options.statusOutOfList = true;
        options.nationOutOfList = true;
        options.sizeOutOfList = true;
        options.monthOutOfList = true;
        return makeSampleSave(options);
    }();
    return save;
}

// The records the filters select, checked against the same filters applied to each record alone (at a few records:
// all of them would make each input slow).
void checkSelection(SaveBytes save, RecordKind kind, const std::vector<RecordFilter>& filters)
{
    std::vector<int> found;
    std::string problem;
    if (!selectRecords(save, kind, filters, found, problem)) {
        check(!problem.empty(), "a refused selection says why");
        return;
    }
    check(std::is_sorted(found.begin(), found.end()), "selected records come in record order");
    check(std::adjacent_find(found.begin(), found.end()) == found.end(), "a record is selected once");
    const int count = recordCount(kind);
    for (const int index : found)
        check(index >= 0 && index < count, "a selected record exists");
    for (const int index : { 0, 1, count / 2, count - 1 }) {
        std::string alone;
        const bool passes = recordPasses(save, kind, index, filters, alone);
        check(passes == std::binary_search(found.begin(), found.end(), index),
              "a record passes alone exactly when it is selected");
    }
}

// A result's edits against the save: from its values, in range, on the given records, nothing else changed.
void checkResult(SaveBytes save, const BulkResult& result, const RecordField& field)
{
    if (result.refused) {
        check(!result.problem.empty(), "a refused change says why");
        check(result.edits.empty() && result.records.empty(), "a refused change changes nothing");
        return;
    }
    check(std::is_sorted(result.records.begin(), result.records.end()), "evaluated records come in record order");
    int previous = -1;
    for (const FieldEdit& edit : result.edits) {
        check(edit.field == &field && edit.kind == field.record, "an edit is of the change's field");
        check(edit.index > previous, "edits come in record order, one a record");
        previous = edit.index;
        check(std::binary_search(result.records.begin(), result.records.end(), edit.index),
              "an edit is of an evaluated record");
        check(edit.oldValue == readField(save, field, edit.index), "an edit starts from the save's value");
        check(edit.newValue != edit.oldValue, "an edit changes its field");
        check(fitsField(field, edit.newValue), "an edit's value lies in its field's range");
    }
    std::vector<unsigned char> bytes(save.data, save.data + save.size);
    const SaveBytes copy { bytes.data(), save.size };
    applyEdits(copy, result.edits);
    std::vector<bool> inFields(bytes.size(), false);
    for (const FieldEdit& edit : result.edits) {
        check(readField(copy, field, edit.index) == edit.newValue, "an edited field holds its new value");
        for (int i = 0; i < field.width; ++i)
            inFields[std::size_t(fileOffset(field, edit.index) + i)] = true;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        check(inFields[i] || bytes[i] == save.data[i], "nothing but the edited fields changes");
}

void tryRule(SaveBytes save, const std::string& text)
{
    BulkRule rule;
    std::string problem;
    if (!parseRule(text, rule, problem)) {
        check(!problem.empty(), "a refused rule says why");
        return;
    }
    check(!rule.filters.empty(), "a rule has a filter");
    check(rule.change.field && rule.change.field->record == rule.kind, "a rule changes a field of its kind");
    const BulkResult result = evaluateRule(save, rule);
    checkResult(save, result, *rule.change.field);
    if (!result.refused) {
        std::vector<int> found;
        std::string why;
        check(selectRecords(save, rule.kind, rule.filters, found, why) && found == result.records,
              "a rule is evaluated on the records its filters select");
    }
    checkSelection(save, rule.kind, rule.filters);
}

void tryFilterText(SaveBytes save, RecordKind kind, const std::string& text)
{
    std::vector<RecordFilter> filters;
    std::string problem;
    if (!parseFilterText(kind, text, filters, problem)) {
        check(!problem.empty(), "a refused filter text says why");
        return;
    }
    checkSelection(save, kind, filters);
}

// The text as the window's bulk change gives a value: to the field the first byte picks, on every record.
void tryValue(SaveBytes save, const std::string& text, unsigned char pick)
{
    const RecordField& field = Fields[pick % std::size(Fields)];
    BulkChange change { &field, {} };
    std::string problem;
    if (!parseValueExpression(field, text, change.value, problem)) {
        check(!problem.empty(), "a refused value says why");
        return;
    }
    std::vector<int> records;
    for (int index = 0; index < recordCount(field.record); ++index)
        records.push_back(index);
    checkResult(save, evaluateChange(save, records, change), field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<unsigned char>& bytes = sampleSave();
    const SaveBytes save { bytes.data(), std::int32_t(bytes.size()) };
    tryRule(save, text);
    for (const RecordKind kind : { RecordKind::General, RecordKind::Knight, RecordKind::City })
        tryFilterText(save, kind, text);
    tryValue(save, text, size > 0 ? data[0] : 0);
    return 0;
}
