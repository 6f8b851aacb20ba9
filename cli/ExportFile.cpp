/*
 * Turns chosen save records into CSV text or a JSON document. A caller picks the records with
 * recordsOf(); exportCsv() or exportJson() then visits them in the order given, reads each field's
 * number and turns a list field's number into text. Both keep a ListEntries for the length of one
 * export, so a list shown for many records is read from the save once. CSV texts pass two steps in
 * order: spreadsheetText() deals with formulas, then csvCell() with the separators of the format
 * itself.
 */
#include "cli/ExportFile.h"

#include "cli/ImportFile.h"
#include "save/ListValues.h"
#include "save/SaveRecords.h"

#include <csv.h>

#include <algorithm>
#include <map>

// The outer loop runs over the table, not over `kinds`, so the order asked for does not matter and
// a kind named twice still gives its records once.
std::vector<RecordRef> recordsOf(const std::vector<RecordKind>& kinds)
{
    std::vector<RecordRef> records;
    for (const RecordTable& table : RecordTables) {
        if (std::find(kinds.begin(), kinds.end(), table.kind) == kinds.end())
            continue;
        for (int index = 0; index < table.count; ++index)
            records.push_back({ table.kind, index });
    }
    return records;
}

std::string spreadsheetText(const std::string& text)
{
    return !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos ? "'" + text : text;
}

namespace {

// A cell as it goes into the file: quoted when it holds a comma, a quote or a line break, or begins or ends with a
// blank (which a reader would otherwise trim).
std::string csvCell(const std::string& text)
{
    const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string::npos
        || (!text.empty()
            && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t'));
    if (!needsQuotes)
        return text;
    // The first csv_write() has no buffer and only returns the length needed, the second fills the
    // cell. For a"b that length is 6: two outer quotes, the two letters, and the inner quote
    // doubled.
    std::string cell(csv_write(nullptr, 0, text.data(), text.size()), '\0');
    csv_write(cell.data(), cell.size(), text.data(), text.size());
    return cell;
}

// Each list field's entries in the save, read once for the whole export.
class ListEntries
{
public:
    explicit ListEntries(SaveBytes save)
        : save(save)
    {
    }
    // The reference stays valid while later fields are added, since std::map does not move its
    // nodes. The key is the field's address, so a copy of a field would be read from the save
    // again.
    const std::vector<std::string>& of(const RecordField& field)
    {
        auto found = entries.find(&field);
        if (found == entries.end())
            found = entries.emplace(&field, listEntries(field, save)).first;
        return found->second;
    }

private:
    SaveBytes save;
    std::map<const RecordField*, std::vector<std::string>> entries;
};

std::vector<RecordKind> kindsOf(const std::vector<RecordRef>& records)
{
    std::vector<RecordKind> kinds;
    for (const RecordRef& record : records) {
        if (std::find(kinds.begin(), kinds.end(), record.kind) == kinds.end())
            kinds.push_back(record.kind);
    }
    return kinds;
}

} // namespace

std::string exportCsv(SaveBytes save, const std::vector<RecordRef>& records, bool byteOrderMark)
{
    const std::vector<std::string> columns = csvColumns(kindsOf(records));
    std::string out = byteOrderMark ? "\xEF\xBB\xBF" : "";
    const auto endRow = [&out](std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            out += (c ? "," : "") + csvCell(cells[c]);
        out += "\r\n";
    };
    std::vector<std::string> header = columns;
    endRow(header);
    ListEntries entries(save);
    for (const RecordRef& record : records) {
        std::vector<std::string> cells { recordKindName(record.kind), std::to_string(record.index),
                                         spreadsheetText(recordName(save, record.kind, record.index)) };
        // The three fixed columns are filled above, so fields start at 3; csvColumns() must keep
        // record, index and name in front. A column that only another kind has gives an empty
        // cell, which the import takes as no change.
        for (std::size_t c = 3; c < columns.size(); ++c) {
            const RecordField* field = findField(record.kind, columns[c]);
            if (!field) {
                cells.emplace_back();
                continue;
            }
            const int value = readField(save, *field, record.index);
            std::string cell = shownValue(*field, value, entries.of(*field));
            // A city's name is the save's, which may come from someone else: never a cell a spreadsheet runs.
            if (field->kind == ValueKind::ListPosition && spreadsheetText(cell) != cell)
                cell = listPositionText(entries.of(*field), value);
            cells.push_back(cell);
        }
        endRow(cells);
    }
    return out;
}

nlohmann::ordered_json exportJson(SaveBytes save, const std::vector<RecordRef>& records)
{
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    ListEntries entries(save);
    for (const RecordRef& record : records) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        if (record.kind != RecordKind::General)
            object["index"] = record.index;
        for (const NameField& name : NameFields) {
            if (name.record == record.kind)
                object[name.key] = readName(save, name, record.index);
        }
        for (const RecordField& field : fieldsOf(record.kind)) {
            const int value = readField(save, field, record.index);
            if (field.kind == ValueKind::ListPosition)
                object[field.key] = shownValue(field, value, entries.of(field));
            else
                object[field.key] = value;
        }
        // The first record of a kind creates its list, as push_back() turns the new null member
        // into an array; a kind without records leaves no key.
        if (record.kind == RecordKind::General)
            document["general"] = std::move(object);
        else
            document[recordKindPlural(record.kind)].push_back(std::move(object));
    }
    return document;
}
