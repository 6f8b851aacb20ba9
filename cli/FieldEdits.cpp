/*
 * Turns values given as text or numbers into a plan of field changes, and writes such a plan into
 * the save. An EditCollector takes values one at a time through give(), which checks each with
 * acceptValue() against the save's present value and either records it or calls refuse() with the
 * place it came from. plan() then returns the real changes together with the refusals. The
 * collector itself only reads the save; the writing is left to applyEdits().
 */
#include "cli/FieldEdits.h"

#include "cli/SaveRecords.h"
#include "platform/IntConvert.h"

#include <algorithm>

std::string quoted(const std::string& text)
{
    constexpr std::size_t MostQuoted = 40;
    if (text.size() <= MostQuoted)
        return "'" + text + "'";
    // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back, so no character is split: a Hangul syllable in bytes 39 to 41 makes the cut 39 and is
    // left out whole.
    std::size_t cut = MostQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "'" + text.substr(0, cut) + "...'";
}

std::string fieldRange(const RecordField& field)
{
    switch (field.kind) {
    case ValueKind::Byte:
        return "0-255";
    case ValueKind::Word:
        return "0-65535";
    case ValueKind::ListPosition:
        return "0-" + std::to_string(field.list->count - 1);
    }
    return std::string();
}

namespace {

// ASCII letters compared without regard to case, as the window's lists compare typed text; Hangul as it is.
bool sameEntry(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

// Takes 64 bits so that a value too large for an int is compared as it was given, before
// acceptValue() narrows it.
bool inRange(const RecordField& field, std::int64_t value)
{
    switch (field.kind) {
    case ValueKind::Byte:
        return value >= 0 && value <= 255;
    case ValueKind::Word:
        return value >= 0 && value <= 65535;
    case ValueKind::ListPosition:
        return value >= 0 && value < field.list->count;
    }
    return false;
}

std::string listName(const RecordField& field)
{
    return field.list->entries ? "the " + std::string(field.key) + " list" : "the city list";
}

} // namespace

bool acceptValue(const RecordField& field, int current, const GivenValue& given,
                 const std::vector<std::string>& entries, int& value, std::string& problem)
{
    std::int64_t number = 0;
    switch (given.kind) {
    case GivenValue::Kind::Unusable:
        problem = given.text + " is not a whole number";
        return false;
    case GivenValue::Kind::Number:
        number = given.number;
        break;
    case GivenValue::Kind::Text:
        try {
            // The number reading comes first: a text that converts is taken as a position, and the
            // list's entries are compared only when the conversion fails.
            number = StrToInt(given.text);
            // A minus sign says the value is below zero, whatever its hexadecimal pattern wraps to for the window
            // ("-$FFFFFF01" is 255 there): here it is the number it says, and so out of every range.
            const std::size_t sign = given.text.find_first_not_of(' ');
            // For "-$FFFFFF01" StrToInt gives 255; -255 as 32 unsigned bits is 4294967041, so the
            // number becomes -4294967041 and inRange() refuses it.
            if (number > 0 && sign != std::string::npos && given.text[sign] == '-')
                number = -static_cast<std::int64_t>(static_cast<std::uint32_t>(-number));
        } catch (const ConvertError&) {
            // The conversion's own words, with the text shortened as every message quotes it.
            const std::string notAnInteger = quoted(given.text) + " is not a valid integer value";
            if (field.kind != ValueKind::ListPosition) {
                problem = notAnInteger;
                return false;
            }
            // All matches are gathered, not just the first, because two cities may bear the same
            // name and the text alone cannot say which is meant.
            std::vector<int> matches;
            for (std::size_t position = 0; position < entries.size(); ++position) {
                if (!given.text.empty() && sameEntry(entries[position], given.text))
                    matches.push_back(int(position));
            }
            if (matches.empty()) {
                problem = notAnInteger + ", nor an entry of " + listName(field);
                return false;
            }
            if (matches.size() > 1) {
                problem = quoted(given.text) + " is more than one entry of " + listName(field) + ": give its position";
                return false;
            }
            number = matches.front();
        }
        break;
    }
    // Comes before the range check so that a value the save already holds is accepted even outside
    // the list. With 10 entries and 200 in the save, 200 passes as no change while 201 is refused.
    if (number == current) {
        value = current;
        return true;
    }
    if (!inRange(field, number)) {
        if (field.kind == ValueKind::ListPosition)
            problem
                = std::to_string(number) + " is not a position in " + listName(field) + " (" + fieldRange(field) + ")";
        else
            problem = std::to_string(number) + " is out of range for " + field.key + " (" + fieldRange(field) + ")";
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

EditCollector::EditCollector(SaveBytes save)
    : bytes(save)
{
}

void EditCollector::refuse(const std::string& place, const std::string& message)
{
    if (refusals.size() < MostRefusalsListed)
        refusals.push_back({ place, message });
    else
        ++moreRefusals;
}

const std::vector<std::string>& EditCollector::entriesOf(const RecordField& field)
{
    auto found = entries.find(&field);
    if (found == entries.end())
        found = entries.emplace(&field, listEntries(field, bytes)).first;
    return found->second;
}

void EditCollector::give(RecordKind kind, int index, const RecordField& field, const GivenValue& given,
                         const std::string& place)
{
    const int current = readField(bytes, field, index);
    int value = 0;
    std::string problem;
    if (!acceptValue(field, current, given, entriesOf(field), value, problem)) {
        refuse(place, problem);
        return;
    }
    // Values equal to the save's are recorded too, so that a later, different value for the same
    // field is still noticed. The same value given twice is accepted quietly; on a conflict the
    // first one stays.
    const auto key = std::make_tuple(int(kind), index, &field);
    const auto earlier = values.find(key);
    if (earlier != values.end()) {
        if (earlier->second.value != value)
            refuse(place,
                   std::string(recordKindName(kind)) + " " + std::to_string(index) + " " + field.key + " is given "
                       + std::to_string(earlier->second.value) + " already, at " + earlier->second.place);
        return;
    }
    values.emplace(key, Given { value, place, values.size() });
}

EditPlan EditCollector::plan() const
{
    EditPlan plan;
    plan.refusals = refusals;
    plan.moreRefusals = moreRefusals;
    std::vector<std::pair<std::size_t, FieldEdit>> ordered;
    for (const auto& [key, given] : values) {
        const auto kind = static_cast<RecordKind>(std::get<0>(key));
        const int index = std::get<1>(key);
        const RecordField* field = std::get<2>(key);
        const int current = readField(bytes, *field, index);
        if (given.value != current)
            ordered.push_back({ given.order, FieldEdit { kind, index, field, current, given.value } });
    }
    // The map is sorted by kind, index and field address, so the order in which the values were
    // given has to be restored from their numbers. The plan may hold edits and refusals at once; a
    // caller must look at both.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, edit] : ordered)
        plan.edits.push_back(edit);
    return plan;
}

// Writes the new values without comparing the old ones again, so the edits must come from a plan
// made for these same bytes.
void applyEdits(SaveBytes save, const std::vector<FieldEdit>& edits)
{
    for (const FieldEdit& edit : edits)
        writeField(save, *edit.field, edit.index, edit.newValue);
}
