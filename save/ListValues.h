#pragma once

#include "save/SaveFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// A list field's value as text: how the window's drop-downs, `qvd set` and `qvd import` read one, and how `qvd show`
// and the exports write one so that it reads back as the same byte. The entries are the list as the window shows it
// (for the location, the save's city names), in UTF-8.
//
// A text is read in this order:
//  1. An entry of the list, compared as the drop-downs compare (ASCII letters without regard to case, everything else
//     as it is): that entry's position. "03" in the month list is 2, "12" is 11. A text that is more than one entry
//     (two cities of one name) is refused.
//  2. "#N", N an integer as the window reads one: the byte N itself ("#3" in the month list is 3, shown as "04").
//  3. Any other integer N: the entry that reads as that integer ("3" is the month "03", as a spreadsheet leaves it),
//     refused when more than one entry does; where none does, position N (the status "2", the nation "8").
// A position outside the list is taken only when it is the byte the field holds already, so that an out-of-list byte
// exported and imported unchanged stays as it is.
//
// A JSON number is not a text: older exports wrote a list field's position as one, so it is position N, refused
// where an entry at another position reads as N (the month 5, which was "06" there and is "05" as a text).

// "the month list", "the city list": the list as the messages name it.
std::string listName(const RecordField& field);

// Whether a text is the entry, as the drop-downs compare.
bool sameEntryText(const std::string& entry, const std::string& text);

// Reads a text given for the list field, whose byte is `current` now. Returns false with the reason in `problem`.
bool readListText(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                  int current, int& value, std::string& problem);

// Reads a whole number given for the list field (a JSON number): position N, unless an entry at another position reads
// as N.
bool readListNumber(const RecordField& field, const std::vector<std::string>& entries, std::int64_t number, int current,
                    int& value, std::string& problem);

// The explicit form of a byte: "#N" ("#037" in the odd case that an entry is named "#37").
std::string listPositionText(const std::vector<std::string>& entries, int value);

// The text a spreadsheet writes back of a cell that it read as a whole number ("05" as "5", "007" as "7"); any other
// text as it is.
std::string spreadsheetSpelling(const std::string& text);

// The text a byte of the list field is written as: its entry's text where that reads back as the byte, also as a
// spreadsheet leaves it ("05" as 5), else its explicit form (for a byte outside the list, an empty or shared city
// name, a name that reads as another entry, a name a spreadsheet would take for a date or a fraction).
std::string listValueText(const RecordField& field, const std::vector<std::string>& entries, int value);
