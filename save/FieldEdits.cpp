/*
 * Turns values given as text or numbers into checked changes to a save's fields, and writes them
 * once they are accepted. A collector passes each given value through acceptValue, which reads it
 * and tests its range, then files it under its record and field or notes a refusal. Nothing is
 * written while gathering: the checks compare with the bytes in the collector's view, and plan()
 * turns what was gathered into edits. applyEdits is a separate last step that neither checks
 * ranges nor looks at refusals, so its caller has to look at the plan's refusals first.
 */
#include "save/FieldEdits.h"

#include "platform/toolkit/IntConvert.h"
#include "platform/toolkit/Translatable.h"
#include "save/ListValues.h"
#include "save/SaveRecords.h"

#include <algorithm>

bool readFieldText(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                   int current, std::int64_t& value, std::string& problem)
{
    // List fields leave here, so the sign handling below concerns number fields only.
    if (field.kind == ValueKind::ListPosition) {
        int position = 0;
        if (!readListText(field, entries, text, current, position, problem))
            return false;
        value = position;
        return true;
    }
    try {
        value = StrToInt(text);
    } catch (const ConvertError&) {
        // The conversion's own words, with the text shortened as every message quotes it.
        problem = say(QT_TRANSLATE_NOOP("qvd", "%1 is not a valid integer value"), { quoted(text) });
        return false;
    }
    // A minus sign says the value is below zero, whatever its hexadecimal pattern wraps to for the window
    // ("-$FFFFFF01" is 255 there): here it is the number it says, and so out of every range.
    const std::size_t sign = text.find_first_not_of(' ');
    // For "-$FFFFFF01" the conversion gives 255. Negating that and taking it as 32 unsigned bits
    // gives 4294967041, so the result is -4294967041, which no range admits. Without this step the
    // text would pass as a plain 255. An ordinary "-5" is already negative and is left alone.
    if (value > 0 && sign != std::string::npos && text[sign] == '-')
        value = -static_cast<std::int64_t>(static_cast<std::uint32_t>(-value));
    return true;
}

bool fitsField(const RecordField& field, std::int64_t value)
{
    switch (field.kind) {
    case ValueKind::Byte:
        return value >= 0 && value <= 255;
    case ValueKind::Word:
        return value >= 0 && value <= 65535;
    case ValueKind::ListPosition:
        // Positions count from zero, so a list of 21 entries admits 0 to 20.
        return value >= 0 && value < field.list->count;
    }
    return false;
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

bool acceptValue(const RecordField& field, int current, const GivenValue& given,
                 const std::vector<std::string>& entries, int& value, std::string& problem)
{
    if (given.kind == GivenValue::Kind::Unusable) {
        problem = say(QT_TRANSLATE_NOOP("qvd", "%1 is not a whole number"), { given.text });
        return false;
    }
    if (field.kind == ValueKind::ListPosition && given.kind == GivenValue::Kind::Number)
        return readListNumber(field, entries, given.number, current, value, problem);
    // Holds the JSON number as given; only a text replaces it, through readFieldText.
    std::int64_t number = given.number;
    if (given.kind == GivenValue::Kind::Text && !readFieldText(field, entries, given.text, current, number, problem))
        return false;
    // A list field's text is read within its list already (or as the byte it holds).
    if (field.kind != ValueKind::ListPosition && number != current && !fitsField(field, number)) {
        problem = say(QT_TRANSLATE_NOOP("qvd", "%1 is out of range for %2 (%3)"),
                      { std::to_string(number), field.key, fieldRange(field) });
        return false;
    }
    // The cast loses nothing for a number field: the number either equals `current`, itself an
    // int, or has passed fitsField and is at most 65535.
    value = static_cast<int>(number);
    return true;
}

EditCollector::EditCollector(SaveView save)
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
    // Each field's entries are built on first use and kept for the collector's life. Inserting
    // into a std::map moves no other element, so references returned earlier stay valid.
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
    const auto key = std::make_tuple(int(kind), index, &field);
    const auto earlier = values.find(key);
    // The first value stays in force: after 5, a second 5 is ignored and a 7 is refused, naming
    // the place of the 5.
    if (earlier != values.end()) {
        if (earlier->second.value != value)
            refuse(place,
                   say(QT_TRANSLATE_NOOP("qvd", "%1 %2 is given %3 already, at %4"),
                       { recordInMessage(kind, std::to_string(index), false), field.key,
                         std::to_string(earlier->second.value), earlier->second.place }));
        return;
    }
    // The map's size before the insertion serves as a sequence number: 0 for the first value kept,
    // 1 for the next. plan() sorts by it.
    values.emplace(key, Given { value, place, values.size() });
}

bool EditCollector::givenBefore(RecordKind kind, int index, const RecordField& field, int& value,
                                std::string& place) const
{
    const auto earlier = values.find(std::make_tuple(int(kind), index, &field));
    if (earlier == values.end())
        return false;
    value = earlier->second.value;
    place = earlier->second.place;
    return true;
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
        // Values equal to the slot's are dropped only here. give() keeps them, so that a slot
        // holding 5 that is given 5 and then 7 still counts as a conflict.
        if (given.value != current)
            ordered.push_back({ given.order, FieldEdit { kind, index, field, current, given.value } });
    }
    // The map runs by kind, index and field address, which is not the order in which the values
    // came.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, edit] : ordered)
        plan.edits.push_back(edit);
    return plan;
}

void applyEdits(SaveBytes save, const std::vector<FieldEdit>& edits)
{
    // `oldValue` is not compared with the bytes, so edits planned earlier overwrite whatever the
    // slot holds by now.
    for (const FieldEdit& edit : edits)
        writeField(save, *edit.field, edit.index, edit.newValue);
}
