#pragma once

#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Every field the window edits, with each record's index and decoded name, as CSV or JSON that `qvd import` reads
// back as the same bytes. A number field holds its number; a list field its entry's text ("03", "현역(IDLE)", a city's
// name), or "#N" for a byte that no text of its would read back as (a byte outside the list, an empty or shared city
// name; in CSV also an entry that a spreadsheet would take for a formula). In JSON a list value is a string.

struct RecordRef
{
    RecordKind kind;
    int index;
};

// Every record of the kinds, in order: the general block, the knights, the cities.
std::vector<RecordRef> recordsOf(const std::vector<RecordKind>& kinds);

// A text cell of a CSV export as spreadsheet programs should take it: a text that begins with '=', '+', '-', '@', a tab
// or a carriage return, which they would read as a formula, gets a leading apostrophe, which they show as text.
// Names come from the save, which may come from someone else; numbers need no such care.
std::string spreadsheetText(const std::string& text);

// RFC 4180: a header row, one row per record, CR LF line ends, in UTF-8, after a byte order mark when `byteOrderMark`
// is set (spreadsheet programs on Windows read a file without one in the system's code page, which mangles Hangul).
// The columns are those of the records' kinds; a cell of a field that the row's kind lacks is empty. Names are given
// as spreadsheetText() has them.
std::string exportCsv(SaveBytes save, const std::vector<RecordRef>& records, bool byteOrderMark);

// {"general": {"label", "lord", fields...}, "knights": [{"index", "name", fields...}], "cities": [...]}, with only the
// kinds that `records` holds; keys in the field table's order.
nlohmann::ordered_json exportJson(SaveBytes save, const std::vector<RecordRef>& records);
