#pragma once

#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <string>
#include <vector>

// A loaded save seen as records: the general block (one record), 247 knights and 22 cities, each with its name decoded
// and its fields as save/SaveFormat.h describes them, and found by index or name as the command line names them.

// The record's name, decoded: a knight's or a city's own, the lord's for the general block.
std::string recordName(SaveView save, RecordKind kind, int index);

// The save label beside "Saveinfo:", decoded.
std::string saveLabel(SaveView save);

// The decoded city names, by index: the entries of the knights' location list.
std::vector<std::string> cityNames(SaveView save);

// The entries of a list field's list, as the window shows them; the city list is the save's own city names.
std::vector<std::string> listEntries(const RecordField& field, SaveView save);

// The field's value as `show` prints it and the exports write it, so that `set` and `import` read it back as the same
// value: the number, or for a list field its entry's text, "#37" for a byte that has none (listValueText).
std::string shownValue(const RecordField& field, int value, const std::vector<std::string>& entries);

// A record as the messages name it, in the program's language: "knight 3", "city 0", and the general block as "the
// general block" where `generalAsBlock`, else as "general 0".
std::string recordInMessage(RecordKind kind, const std::string& index, bool generalAsBlock);

// "the knights are 0-246": the kind's indices as the messages give them.
std::string recordRangeInMessage(RecordKind kind);

// "there is no knight 300 (the knights are 0-246)", for the index as given.
std::string noRecordMessage(RecordKind kind, const std::string& index);

// The records of the kind that `who` names: an index ("3"), "*" for all of them, or a name, which must name one
// record. Returns false with the reason in `problem` when it names none, or more than one.
bool findRecords(SaveView save, RecordKind kind, const std::string& who, std::vector<int>& found, std::string& problem);
