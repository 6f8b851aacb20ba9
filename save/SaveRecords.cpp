/*
 * Turns parts of a loaded save into text and resolves what a user typed into record indices. Names
 * are decoded on each call from the save view passed in, and nothing is cached here. City names
 * serve twice: as records to be found and as the entries of a list field. A lookup that fails
 * builds its reason from the same message helpers that name records and their ranges.
 */
#include "save/SaveRecords.h"

#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/Translatable.h"
#include "save/ListValues.h"

#include <cstdlib>

std::string recordName(SaveView save, RecordKind kind, int index)
{
    return readName(save, recordNameField(kind), index);
}

std::string saveLabel(SaveView save)
{
    return readName(save, saveLabelField(), 0);
}

std::vector<std::string> cityNames(SaveView save)
{
    std::vector<std::string> names;
    for (int city = 0; city < recordCount(RecordKind::City); ++city)
        names.push_back(recordName(save, RecordKind::City, city));
    return names;
}

std::vector<std::string> listEntries(const RecordField& field, SaveView save)
{
    if (field.kind != ValueKind::ListPosition)
        return {};
    // A list without entries of its own stands for the cities, so its texts come from this save
    // and differ between saves.
    if (!field.list->entries)
        return cityNames(save);
    return std::vector<std::string>(field.list->entries, field.list->entries + field.list->count);
}

std::string shownValue(const RecordField& field, int value, const std::vector<std::string>& entries)
{
    if (field.kind != ValueKind::ListPosition)
        return std::to_string(value);
    return listValueText(field, entries, value);
}

std::string recordInMessage(RecordKind kind, const std::string& index, bool generalAsBlock)
{
    switch (kind) {
    case RecordKind::General:
        // The literals stay whole inside QT_TRANSLATE_NOOP because Qt's extraction tool collects
        // them from the source; text assembled at run time would not be found.
        return generalAsBlock ? say(QT_TRANSLATE_NOOP("qvd", "the general block"))
                              : say(QT_TRANSLATE_NOOP("qvd", "general %1"), { index });
    case RecordKind::Knight:
        return say(QT_TRANSLATE_NOOP("qvd", "knight %1"), { index });
    case RecordKind::City:
        break;
    }
    return say(QT_TRANSLATE_NOOP("qvd", "city %1"), { index });
}

std::string recordRangeInMessage(RecordKind kind)
{
    // Indices start at 0, so 22 cities give "0-21".
    const std::string last = std::to_string(recordCount(kind) - 1);
    switch (kind) {
    case RecordKind::General:
        return say(QT_TRANSLATE_NOOP("qvd", "the general are 0-%1"), { last });
    case RecordKind::Knight:
        return say(QT_TRANSLATE_NOOP("qvd", "the knights are 0-%1"), { last });
    case RecordKind::City:
        break;
    }
    return say(QT_TRANSLATE_NOOP("qvd", "the cities are 0-%1"), { last });
}

std::string noRecordMessage(RecordKind kind, const std::string& index)
{
    return say(QT_TRANSLATE_NOOP("qvd", "there is no %1 (%2)"),
               { recordInMessage(kind, index, false), recordRangeInMessage(kind) });
}

namespace {

// A record index in plain decimal digits.
bool isIndex(const std::string& text)
{
    // Nine digits at most keeps the value within a 32-bit int, 999999999 being the largest, so the
    // atoi in findRecords cannot overflow. Longer digit strings are looked up as names.
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

bool findRecords(SaveView save, RecordKind kind, const std::string& who, std::vector<int>& found, std::string& problem)
{
    found.clear();
    const int count = recordCount(kind);
    if (who == "*") {
        for (int index = 0; index < count; ++index)
            found.push_back(index);
        return true;
    }
    // Digits are taken as an index before any name is tried, so a record named "12" is reached
    // only by its index or "*". Leading zeros are accepted: "007" is record 7.
    if (isIndex(who)) {
        const int index = std::atoi(who.c_str());
        if (index >= count) {
            problem = noRecordMessage(kind, who);
            return false;
        }
        found.push_back(index);
        return true;
    }
    // An empty text would otherwise match every record whose name is empty.
    if (!who.empty()) {
        for (int index = 0; index < count; ++index) {
            if (recordName(save, kind, index) == who)
                found.push_back(index);
        }
    }
    if (found.empty()) {
        problem = kind == RecordKind::Knight ? say(QT_TRANSLATE_NOOP("qvd", "no knight is named '%1'"), { who })
                                             : say(QT_TRANSLATE_NOOP("qvd", "no city is named '%1'"), { who });
        return false;
    }
    if (found.size() > 1) {
        std::string indices;
        for (const int index : found)
            indices += (indices.empty() ? "" : ", ") + std::to_string(index);
        problem = kind == RecordKind::Knight
            ? say(QT_TRANSLATE_NOOP("qvd", "the name '%1' is shared by the knights %2: name one by its index"),
                  { who, indices })
            : say(QT_TRANSLATE_NOOP("qvd", "the name '%1' is shared by the cities %2: name one by its index"),
                  { who, indices });
        // The matches were needed for the message only; a failed search hands back no indices.
        found.clear();
        return false;
    }
    return true;
}
