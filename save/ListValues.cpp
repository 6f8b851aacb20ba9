/*
 * Turns a text or whole number into a list field's byte, and a byte back into text. readListText
 * tries the entries first, then the # form, then a plain integer through readPosition, which
 * refuses a number that an entry elsewhere also reads as; both number paths end in takeByte.
 * listValueText goes the other way and tests its answer by reading it back through readListText.
 * The readers set value only on success and problem only on failure, and nothing is kept between
 * calls.
 */
#include "save/ListValues.h"

#include "platform/toolkit/IntConvert.h"
#include "platform/toolkit/Translatable.h"
#include "save/QuotedText.h"

#include <algorithm>

namespace {

std::string inQuotes(const std::string& text)
{
    return quoted(text);
}

std::string rangeOf(const std::vector<std::string>& entries)
{
    // Twelve entries give "0-11", both ends included.
    return "0-" + std::to_string(int(entries.size()) - 1);
}

// The positions of the entries that the text is.
std::vector<int> entriesNamed(const std::vector<std::string>& entries, const std::string& text)
{
    std::vector<int> found;
    // Without this a blank text would pick a city whose name is empty.
    if (text.empty())
        return found;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        if (sameEntryText(entries[position], text))
            found.push_back(int(position));
    }
    return found;
}

// Whether the entry reads as the integer, as the window reads one.
bool readsAs(const std::string& entry, std::int64_t number)
{
    // An entry that is no integer, such as a nation's name, makes StrToInt throw; here that only
    // means it does not compete with the number.
    try {
        return StrToInt(entry) == number;
    } catch (const ConvertError&) {
        return false;
    }
}

// Byte N itself: a position in the list, or the byte the field holds already.
bool takeByte(const RecordField& field, const std::vector<std::string>& entries, std::int64_t number, int current,
              int& value, std::string& problem)
{
    // The number stays 64-bit up to this test, so a huge one is refused instead of wrapping into
    // the list. If the month byte is 200 now, "#200" passes as the current byte while "#201" is
    // refused.
    if (number != current && (number < 0 || number >= std::int64_t(entries.size()))) {
        problem = say(QT_TRANSLATE_NOOP("qvd", "%1 is not a position in %2 (%3)"),
                      { std::to_string(number), listName(field), rangeOf(entries) });
        return false;
    }
    value = int(number);
    return true;
}

// Rule 3: position N, unless an entry at another position reads as N.
bool readPosition(const RecordField& field, const std::vector<std::string>& entries, const std::string& given,
                  std::int64_t number, int current, int& value, std::string& problem)
{
    for (std::size_t position = 0; position < entries.size(); ++position) {
        // An entry that reads as its own position is no conflict: "3" at position 3 of the status
        // list agrees with 3. In the month list 3 meets "03" at position 2 and is refused, even
        // when the byte is 3 already, because this loop runs before takeByte.
        if (std::int64_t(position) == number || !readsAs(entries[position], number))
            continue;
        const bool inList = number >= 0 && number < std::int64_t(entries.size());
        // This calls back into readListText, but a nonempty entry always matches itself there, so
        // that call ends at the entry lookup and does not come back here.
        const std::string write = inQuotes(listValueText(field, entries, int(position)));
        const std::string explicitForm = inQuotes(listPositionText(entries, int(number)));
        problem = inList
            ? say(QT_TRANSLATE_NOOP("qvd",
                                    "%1 is ambiguous in %2: the entry %3 (position %4) reads as %5, and position %5 is "
                                    "the entry %6; write %7 or %8"),
                  { inQuotes(given), listName(field), inQuotes(entries[position]), std::to_string(position),
                    std::to_string(number), inQuotes(entries[std::size_t(number)]), write, explicitForm })
            : say(QT_TRANSLATE_NOOP("qvd",
                                    "%1 is ambiguous in %2: the entry %3 (position %4) reads as %5, and position %5 "
                                    "lies outside the list; write %6 or %7"),
                  { inQuotes(given), listName(field), inQuotes(entries[position]), std::to_string(position),
                    std::to_string(number), write, explicitForm });
        return false;
    }
    return takeByte(field, entries, number, current, value, problem);
}

} // namespace

std::string listName(const RecordField& field)
{
    // Only the city list has no fixed entries, so a null pointer there selects its name.
    return field.list && field.list->entries ? say(QT_TRANSLATE_NOOP("qvd", "the %1 list"), { field.key })
                                             : say(QT_TRANSLATE_NOOP("qvd", "the city list"));
}

bool sameEntryText(const std::string& entry, const std::string& text)
{
    // The form of std::equal with both ends given also compares lengths, so "1" does not match
    // "10". Bytes of multibyte UTF-8 characters fall outside A to Z and must match exactly.
    return std::equal(entry.begin(), entry.end(), text.begin(), text.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

bool readListText(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                  int current, int& value, std::string& problem)
{
    const std::vector<int> named = entriesNamed(entries, text);
    if (named.size() == 1) {
        value = named.front();
        return true;
    }
    if (named.size() > 1) {
        std::string forms;
        // Two cities of one name at 4 and 9 give "#4 or #9"; a third at 12 gives "#4, #9 or #12".
        for (std::size_t i = 0; i < named.size(); ++i)
            forms += (i == 0                      ? ""
                          : i + 1 == named.size() ? say(QT_TRANSLATE_NOOP("qvd", " or "))
                                                  : ", ")
                + listPositionText(entries, named[i]);
        problem = say(QT_TRANSLATE_NOOP("qvd", "%1 is more than one entry of %2: write %3"),
                      { inQuotes(text), listName(field), forms });
        return false;
    }
    // This comes after the entry lookup, so an entry that itself begins with # wins over the byte
    // form.
    if (!text.empty() && text.front() == '#') {
        const std::string number = text.substr(1);
        try {
            return takeByte(field, entries, StrToInt(number), current, value, problem);
        } catch (const ConvertError& error) {
            problem = say(QT_TRANSLATE_NOOP("qvd", "%1 is no entry of %2, and after its # %3"),
                          { inQuotes(text), listName(field), error.what() });
            return false;
        }
    }
    std::int32_t number = 0;
    try {
        number = StrToInt(text);
    } catch (const ConvertError& error) {
        problem = say(QT_TRANSLATE_NOOP("qvd", "%1, nor an entry of %2"), { error.what(), listName(field) });
        return false;
    }
    return readPosition(field, entries, text, number, current, value, problem);
}

bool readListNumber(const RecordField& field, const std::vector<std::string>& entries, std::int64_t number, int current,
                    int& value, std::string& problem)
{
    // Entries are not looked up as text here: the number 12 for the month is refused, since "12"
    // stands at position 11, while the text "12" is read as 11.
    return readPosition(field, entries, std::to_string(number), number, current, value, problem);
}

std::string listPositionText(const std::vector<std::string>& entries, int value)
{
    // With at most as many entries as there are, some number of leading zeros makes a form no entry is.
    std::string text = "#" + std::to_string(value);
    // If "#37" is an entry, the zero goes in after the # and "#037" is tried next.
    while (!entriesNamed(entries, text).empty())
        text.insert(1, "0");
    return text;
}

std::string listValueText(const RecordField& field, const std::vector<std::string>& entries, int value)
{
    if (value >= 0 && value < int(entries.size())) {
        const std::string& entry = entries[std::size_t(value)];
        int read = -1;
        std::string problem;
        // The entry fails this test when another has the same text but for ASCII case, and the #
        // form is written instead.
        if (readListText(field, entries, entry, value, read, problem) && read == value)
            return entry;
    }
    return listPositionText(entries, value);
}
