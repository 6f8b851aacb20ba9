#pragma once

#include "save/FieldEdits.h"

#include <string>

// Files of field values to apply to a save, as `qvd export` writes them and a spreadsheet or a script may edit them:
// CSV (RFC 4180, a header row, UTF-8 with or without a byte order mark) or JSON. A file may hold only some records and
// some fields: an empty cell, a null or a missing column changes nothing. Names are read-only: a name that differs
// from the save's is refused; in CSV, the export's apostrophe before a name that begins like a formula is no change.
// Every refusal names the file, line and column.

enum class FileFormat { Csv, Json };

// The format of a file by its name (".csv", ".json"), else by its first character ('{' is JSON).
FileFormat guessFormat(const std::string& fileName, const std::string& text);

// The changes that the file, whose whole content is `text`, asks of the save, and what of it is refused; nothing is
// changed.
EditPlan planImport(const std::string& text, FileFormat format, const std::string& fileName, SaveView save);

// The CSV columns of an export (and of an import): "record", "index", "name", then each field key once, in the field
// table's order (a key two kinds share, as "defence", is one column).
std::vector<std::string> csvColumns(const std::vector<RecordKind>& kinds);
