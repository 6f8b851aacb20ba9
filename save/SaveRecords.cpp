#include "save/SaveRecords.h"

#include "platform/toolkit/CodePage949.h"
#include "save/ListValues.h"

#include <cstdlib>

std::string recordName(SaveBytes save, RecordKind kind, int index)
{
    return readName(save, recordNameField(kind), index);
}

std::string saveLabel(SaveBytes save)
{
    return readName(save, saveLabelField(), 0);
}

std::vector<std::string> cityNames(SaveBytes save)
{
    std::vector<std::string> names;
    for (int city = 0; city < recordCount(RecordKind::City); ++city)
        names.push_back(recordName(save, RecordKind::City, city));
    return names;
}

std::vector<std::string> listEntries(const RecordField& field, SaveBytes save)
{
    if (field.kind != ValueKind::ListPosition)
        return {};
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

namespace {

// A record index in plain decimal digits.
bool isIndex(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

bool findRecords(SaveBytes save, RecordKind kind, const std::string& who, std::vector<int>& found, std::string& problem)
{
    found.clear();
    const int count = recordCount(kind);
    const std::string kindName = recordKindName(kind);
    if (who == "*") {
        for (int index = 0; index < count; ++index)
            found.push_back(index);
        return true;
    }
    if (isIndex(who)) {
        const int index = std::atoi(who.c_str());
        if (index >= count) {
            problem = "there is no " + kindName + " " + who + " (the " + recordKindPlural(kind) + " are 0-"
                + std::to_string(count - 1) + ")";
            return false;
        }
        found.push_back(index);
        return true;
    }
    if (!who.empty()) {
        for (int index = 0; index < count; ++index) {
            if (recordName(save, kind, index) == who)
                found.push_back(index);
        }
    }
    if (found.empty()) {
        problem = "no " + kindName + " is named '" + who + "'";
        return false;
    }
    if (found.size() > 1) {
        std::string indices;
        for (const int index : found)
            indices += (indices.empty() ? "" : ", ") + std::to_string(index);
        problem = "the name '" + who + "' is shared by the " + recordKindPlural(kind) + " " + indices
            + ": name one by its index";
        found.clear();
        return false;
    }
    return true;
}
