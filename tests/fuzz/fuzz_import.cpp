// Arbitrary bytes imported into a sample save, as a CSV file and as a JSON file. Whatever the bytes, the import
// refuses them with places in the file, or accepts changes that lie in their fields' ranges and touch no other byte;
// the accepted file, imported again into the changed save, changes nothing more.

#include "FuzzChecks.h"

#include "cli/ImportFile.h"
#include "save/FieldEdits.h"
#include "tools/SampleSave.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Built once, on the first call, and shared from then on as const. importAs edits a copy, so one
// input's changes never reach the next.
const std::vector<unsigned char>& sampleSave()
{
    static const std::vector<unsigned char> save = [] {
        SampleSaveOptions options;
        options.seed = 3;
        options.size = MinimumSaveSize + 100;
        options.statusOutOfList = true;
        options.nationOutOfList = true;
        options.sizeOutOfList = true;
        options.monthOutOfList = true;
        return makeSampleSave(options);
    }();
    return save;
}

// Only a field that is neither Byte nor Word reads field.list, whose positions count from 0: a
// list of 12 entries allows 0 to 11.
bool inRange(const RecordField& field, int value)
{
    const int highest = field.kind == ValueKind::Byte ? 255
        : field.kind == ValueKind::Word               ? 65535
                                                      : field.list->count - 1;
    return value >= 0 && value <= highest;
}

// "NAME:LINE:COLUMN", with LINE and COLUMN from 1.
bool namesItsPlace(const std::string& place, const std::string& fileName)
{
    // The comparison takes in the colon after the name, so "in.csv" needs "in.csv:" in front. A
    // shorter place fails here, which keeps the substr below in range.
    if (place.compare(0, fileName.size() + 1, fileName + ":") != 0)
        return false;
    const std::string rest = place.substr(fileName.size() + 1);
    const std::size_t colon = rest.find(':');
    // Both numbers need at least one digit: ":4" and "3:" fail here, and rest[0] and rest[colon +
    // 1] can be read below.
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size())
        return false;
    // Only the first colon is exempt, so "3:4:5" fails at its second one.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i != colon && (rest[i] < '0' || rest[i] > '9'))
            return false;
    }
    return rest[0] != '0' && rest[colon + 1] != '0';
}

void importAs(const std::string& text, FileFormat format, const char* fileName)
{
    std::vector<unsigned char> bytes = sampleSave();
    // A view into bytes, not a copy: applyEdits writes through it into the vector, which must keep
    // its size while save is in use.
    const SaveBytes save { bytes.data(), std::int32_t(bytes.size()) };
    const EditPlan plan = planImport(text, format, fileName, save);
    if (!plan.refusals.empty()) {
        for (const Refusal& refusal : plan.refusals) {
            check(namesItsPlace(refusal.place, fileName), "a refusal names the file, line and column");
            check(!refusal.message.empty(), "a refusal says why");
        }
        return;
    }
    // One flag per byte of the save: a two-byte field at offset 500 marks 500 and 501.
    std::vector<bool> inFields(bytes.size(), false);
    for (const FieldEdit& edit : plan.edits) {
        check(edit.field->record == edit.kind, "an edit's field is of its record's kind");
        check(edit.index >= 0 && edit.index < recordTable(edit.kind).count, "an edit's record exists");
        check(edit.oldValue == readField(save, *edit.field, edit.index), "an edit starts from the slot's value");
        check(edit.newValue != edit.oldValue, "an edit changes its field");
        check(inRange(*edit.field, edit.newValue), "a changed value lies in its field's range");
        for (int i = 0; i < edit.field->width; ++i)
            inFields[std::size_t(fileOffset(*edit.field, edit.index) + i)] = true;
    }
    // Applied only after the loop above, which compares each oldValue with the save as it was
    // before the import.
    applyEdits(save, plan.edits);
    const std::vector<unsigned char>& before = sampleSave();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        check(inFields[i] || bytes[i] == before[i], "nothing but the changed fields changes");
    // Read back once all edits are in, so two edits giving one field different values would fail
    // here.
    for (const FieldEdit& edit : plan.edits)
        check(readField(save, *edit.field, edit.index) == edit.newValue, "a changed field holds its new value");

    const EditPlan again = planImport(text, format, fileName, save);
    check(again.refusals.empty() && again.edits.empty(), "the same file imported again changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each call starts from its own copy of the sample, so the CSV import leaves nothing behind
    // for the JSON one.
    importAs(text, FileFormat::Csv, "in.csv");
    importAs(text, FileFormat::Json, "in.json");
    return 0;
}
