#include "cli/ImportFile.h"

#include "cli/ExportFile.h"
#include "cli/TextPosition.h"
#include "platform/toolkit/Translatable.h"
#include "save/ListValues.h"
#include "save/SaveRecords.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace {

const std::string ByteOrderMark = "\xEF\xBB\xBF";

std::string withoutByteOrderMark(const std::string& text)
{
    return text.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0 ? text.substr(ByteOrderMark.size()) : text;
}

std::string inQuotes(const std::string& text)
{
    return quoted(text);
}

// A record index in plain decimal digits, within the kind's records.
bool readIndex(RecordKind kind, const GivenValue& given, int& index, std::string& problem)
{
    const int count = recordCount(kind);
    std::int64_t number = -1;
    if (given.kind == GivenValue::Kind::Number) {
        number = given.number;
    } else if (given.kind == GivenValue::Kind::Text && !given.text.empty() && given.text.size() <= 9
               && std::all_of(given.text.begin(), given.text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        number = std::stoll(given.text);
    } else {
        problem = given.text.empty()
            ? say(QT_TRANSLATE_NOOP("qvd", "an empty index (%1)"), { recordRangeInMessage(kind) })
            : say(QT_TRANSLATE_NOOP("qvd", "%1 is not an index (%2)"),
                  { inQuotes(given.text), recordRangeInMessage(kind) });
        return false;
    }
    if (number < 0 || number >= count) {
        problem = noRecordMessage(kind, std::to_string(number));
        return false;
    }
    index = static_cast<int>(number);
    return true;
}

// Refuses a name that is given and differs from the save's.
void checkName(EditCollector& edits, const std::string& what, const std::string& saved, const GivenValue& given,
               const std::string& place)
{
    if (given.kind != GivenValue::Kind::Text) {
        edits.refuse(place, say(QT_TRANSLATE_NOOP("qvd", "the %1 is a text"), { what }));
        return;
    }
    if (!given.text.empty() && given.text != saved)
        edits.refuse(place,
                     say(QT_TRANSLATE_NOOP("qvd", "the %1 is %2 in the save, not %3: names cannot be changed"),
                         { what, inQuotes(saved), inQuotes(given.text) }));
}

bool isFieldKey(const std::string& key)
{
    return std::any_of(std::begin(Fields), std::end(Fields),
                       [&key](const RecordField& field) { return key == field.key; });
}

std::string recordTitle(RecordKind kind, int index)
{
    return recordInMessage(kind, std::to_string(index), true);
}

// "save label", "lord's name", "name of knight 3".
std::string nameTitle(const NameField& name, int index)
{
    if (name.record != RecordKind::General)
        return say(QT_TRANSLATE_NOOP("qvd", "name of %1"), { recordTitle(name.record, index) });
    return &name == &saveLabelField() ? say(QT_TRANSLATE_NOOP("qvd", "save label"))
                                      : say(QT_TRANSLATE_NOOP("qvd", "lord's name"));
}

// --- CSV ----------------------------------------------------------------------------------------------------------

struct CsvCell
{
    std::string text;
    std::size_t offset; // of its first byte
};

struct CsvRow
{
    std::vector<CsvCell> cells;
    bool lineEnded = false; // by a line end, rather than by the end of the file
};

// No export has rows of more cells than this (three, then one column per field key); a longer one is refused as soon
// as it passes it, so that a file of commas costs no more than its own size.
constexpr std::size_t MostCellsInARow = 256;

bool isBlank(const CsvRow& row)
{
    return std::all_of(row.cells.begin(), row.cells.end(), [](const CsvCell& cell) { return cell.text.empty(); });
}

// The changes that a CSV file asks, planned one row at a time as the reader hands them over: only the header and the
// row being read are held, whatever the size of the file.
class CsvPlanner
{
public:
    CsvPlanner(TextPlaces& places, EditCollector& edits)
        : places(places)
        , edits(edits)
    {
    }

    void plan(const CsvRow& row)
    {
        if (!haveHeader) {
            haveHeader = true;
            readHeader(row);
        } else if (!headerRefused) {
            planRow(row);
        }
    }
    bool sawHeader() const { return haveHeader; }

private:
    enum class Role { Record, Index, Name, Field };
    struct Column
    {
        Role role;
        std::string key;
    };

    std::string place(std::size_t offset) const { return places(offset); }

    void readHeader(const CsvRow& header)
    {
        std::map<std::string, std::size_t> seen;
        // Empty cells at the header's end are a spreadsheet's empty columns: the rows' cells under them must be empty.
        std::size_t named = header.cells.size();
        while (named > 1 && header.cells[named - 1].text.empty())
            --named;
        for (const CsvCell& cell :
             std::vector<CsvCell>(header.cells.begin(), header.cells.begin() + std::ptrdiff_t(named))) {
            Column column { Role::Field, cell.text };
            if (cell.text == "record")
                column.role = Role::Record;
            else if (cell.text == "index")
                column.role = Role::Index;
            else if (cell.text == "name")
                column.role = Role::Name;
            else if (!isFieldKey(cell.text)) {
                edits.refuse(place(cell.offset),
                             say(QT_TRANSLATE_NOOP("qvd", "unknown column %1"), { inQuotes(cell.text) }));
                headerRefused = true;
            }
            if (!seen.emplace(cell.text, cell.offset).second) {
                edits.refuse(place(cell.offset),
                             say(QT_TRANSLATE_NOOP("qvd", "the column %1 is there twice"), { inQuotes(cell.text) }));
                headerRefused = true;
            }
            columns.push_back(column);
        }
        for (const char* needed : { "record", "index" }) {
            if (!seen.count(needed)) {
                edits.refuse(place(header.cells.front().offset),
                             say(QT_TRANSLATE_NOOP("qvd", "the header has no '%1' column"), { needed }));
                headerRefused = true;
            }
        }
    }

    void planRow(const CsvRow& row)
    {
        // A spreadsheet may keep rows with nothing in them.
        if (isBlank(row))
            return;
        // A spreadsheet may leave out the empty cells at the end of a row, or add empty ones: a cell beyond the
        // header's that holds something is refused, and so is a short row that the end of the file cuts off. A cell
        // left out is an empty one.
        const bool beyond = std::any_of(row.cells.begin() + std::ptrdiff_t(std::min(columns.size(), row.cells.size())),
                                        row.cells.end(), [](const CsvCell& cell) { return !cell.text.empty(); });
        if (beyond || (row.cells.size() < columns.size() && !row.lineEnded)) {
            edits.refuse(place(row.cells.front().offset),
                         say(QT_TRANSLATE_NOOP("qvd", "this row has %1 cells; the header has %2"),
                             { std::to_string(row.cells.size()), std::to_string(columns.size()) }));
            return;
        }
        if (row.cells.size() < columns.size()) {
            CsvRow whole = row;
            whole.cells.resize(columns.size(), CsvCell { std::string(), row.cells.back().offset });
            planRow(whole);
            return;
        }
        RecordKind kind = RecordKind::General;
        const CsvCell* indexCell = nullptr;
        const CsvCell* nameCell = nullptr;
        bool kindKnown = false;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].role == Role::Record) {
                kindKnown = recordKindNamed(row.cells[c].text, kind);
                if (!kindKnown)
                    edits.refuse(place(row.cells[c].offset),
                                 say(QT_TRANSLATE_NOOP("qvd", "%1 is no record (general, knight or city)"),
                                     { inQuotes(row.cells[c].text) }));
            } else if (columns[c].role == Role::Index) {
                indexCell = &row.cells[c];
            } else if (columns[c].role == Role::Name) {
                nameCell = &row.cells[c];
            }
        }
        if (!kindKnown)
            return;
        int index = 0;
        std::string problem;
        // The general block is one record; its index may be left empty.
        if (!(kind == RecordKind::General && indexCell->text.empty())
            && !readIndex(kind, GivenValue { GivenValue::Kind::Text, indexCell->text, 0 }, index, problem)) {
            edits.refuse(place(indexCell->offset), problem);
            return;
        }
        const auto [earlier, first] = recordRows.emplace(std::make_pair(int(kind), index), row.cells.front().offset);
        if (!first) {
            edits.refuse(place(row.cells.front().offset),
                         say(QT_TRANSLATE_NOOP("qvd", "%1 is on line %2 already"),
                             { recordTitle(kind, index), std::to_string(places.positionAt(earlier->second).line) }));
            return;
        }
        if (nameCell) {
            // The export's apostrophe before a name that a spreadsheet would take for a formula is no change, nor is
            // the number a spreadsheet leaves of a name it reads as one ("007" as 7).
            const std::string saved = recordName(edits.save(), kind, index);
            const std::string given
                = nameCell->text == spreadsheetText(saved) || nameCell->text == spreadsheetSpelling(saved)
                ? saved
                : nameCell->text;
            checkName(edits, nameTitle(recordNameField(kind), index), saved,
                      GivenValue { GivenValue::Kind::Text, given, 0 }, place(nameCell->offset));
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const CsvCell& cell = row.cells[c];
            if (columns[c].role != Role::Field || cell.text.empty())
                continue;
            const RecordField* field = findField(kind, columns[c].key);
            if (!field) {
                edits.refuse(place(cell.offset),
                             say(QT_TRANSLATE_NOOP("qvd", "%1 has no field %2"),
                                 { recordTitle(kind, index), inQuotes(columns[c].key) }));
                continue;
            }
            edits.give(kind, index, *field, GivenValue { GivenValue::Kind::Text, cell.text, 0 }, place(cell.offset));
        }
    }

    TextPlaces& places;
    EditCollector& edits;
    bool haveHeader = false;
    bool headerRefused = false;
    std::vector<Column> columns;
    std::map<std::pair<int, int>, std::size_t> recordRows; // record → the offset of its row
};

// libcsv reports a cell when it has read the byte that ends it; fed one byte at a time, the reader knows where each
// cell began. Each row goes to the planner as soon as it ends.
struct CsvReader
{
    CsvPlanner* planner = nullptr;
    CsvRow row;
    std::size_t at = 0;
    std::size_t cellStart = 0;
    bool tooManyCells = false;
    std::size_t tooManyAt = 0; // where the row of too many cells begins

    static void onCell(void* data, std::size_t length, void* self)
    {
        auto* reader = static_cast<CsvReader*>(self);
        if (reader->row.cells.size() >= MostCellsInARow) {
            if (!reader->tooManyCells)
                reader->tooManyAt = reader->row.cells.front().offset;
            reader->tooManyCells = true;
            return;
        }
        reader->row.cells.push_back(
            { length ? std::string(static_cast<const char*>(data), length) : std::string(), reader->cellStart });
        reader->cellStart = reader->at + 1;
    }
    static void onRowEnd(int ending, void* self)
    {
        auto* reader = static_cast<CsvReader*>(self);
        reader->row.lineEnded = ending != -1; // -1: ended by csv_fini, at the end of the file
        if (!reader->tooManyCells)
            reader->planner->plan(reader->row);
        reader->row = CsvRow();
    }
};

// libcsv's state before a row has begun.
constexpr int RowNotBegun = 0;

void planCsv(const std::string& text, const std::string& fileName, EditCollector& edits)
{
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        edits.refuse(fileName, say(QT_TRANSLATE_NOOP("qvd", "there is not enough memory to read it")));
        return;
    }
    TextPlaces places(fileName, text);
    CsvPlanner planner(places, edits);
    CsvReader reader;
    reader.planner = &planner;
    bool read = true;
    for (std::size_t i = 0; i < text.size() && read; ++i) {
        reader.at = i;
        if (parser.pstate == RowNotBegun && text[i] != '\r' && text[i] != '\n')
            reader.cellStart = i;
        if (csv_parse(&parser, text.data() + i, 1, &CsvReader::onCell, &CsvReader::onRowEnd, &reader) != 1) {
            edits.refuse(places(i),
                         csv_error(&parser) == CSV_EPARSE
                             ? say(QT_TRANSLATE_NOOP("qvd",
                                                     "a quote out of place: a cell with a quote, comma or line break "
                                                     "is quoted whole, with each quote in it doubled"))
                             : csv_strerror(csv_error(&parser)));
            read = false;
        } else if (reader.tooManyCells) {
            edits.refuse(
                places(reader.tooManyAt),
                say(QT_TRANSLATE_NOOP("qvd", "this row has more than %1 cells"), { std::to_string(MostCellsInARow) }));
            read = false;
        }
    }
    reader.at = text.size();
    if (read && csv_fini(&parser, &CsvReader::onCell, &CsvReader::onRowEnd, &reader) != 0) {
        edits.refuse(places(reader.cellStart),
                     say(QT_TRANSLATE_NOOP("qvd", "a quoted cell is not closed before the end of the file")));
        read = false;
    }
    if (read && reader.tooManyCells) {
        edits.refuse(
            places(reader.tooManyAt),
            say(QT_TRANSLATE_NOOP("qvd", "this row has more than %1 cells"), { std::to_string(MostCellsInARow) }));
        read = false;
    }
    csv_free(&parser);
    if (read && !planner.sawHeader())
        edits.refuse(fileName + ":1:1",
                     say(QT_TRANSLATE_NOOP("qvd", "the file is empty: it needs a header row (record,index,...)")));
}

// --- JSON ---------------------------------------------------------------------------------------------------------

// Kept in the order of the file, so that refusals are listed as they stand in it.
using Json = nlohmann::ordered_json;

// Hands the text to the JSON parser one character at a time and keeps count of how far it has read, so that the
// parser's callback knows where the token it reports ends.
class CountingIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char* begin, std::size_t* consumed)
        : at(at)
        , begin(begin)
        , consumed(consumed)
    {
    }
    reference operator*() const { return *at; }
    CountingIterator& operator++()
    {
        ++at;
        *consumed = static_cast<std::size_t>(at - begin);
        return *this;
    }
    CountingIterator operator++(int)
    {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at == other.at; }
    bool operator!=(const CountingIterator& other) const { return at != other.at; }

private:
    const char* at;
    const char* begin;
    std::size_t* consumed;
};

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Where the token that ends just before `end` begins: a string's opening quote, a number's first character.
std::size_t tokenStart(const std::string& text, std::size_t end, const Json& value)
{
    if (end == 0 || end > text.size())
        return 0;
    if (value.is_string()) {
        // The closing quote is the last character read; the opening one is the first before it that no odd run of
        // backslashes escapes.
        std::size_t at = end - 1;
        while (at > 0) {
            --at;
            if (text[at] != '"')
                continue;
            std::size_t backslashes = 0;
            while (at >= backslashes + 1 && text[at - backslashes - 1] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return at;
        }
        return 0;
    }
    if (value.is_number()) {
        // The parser has read one character past the number to see it end.
        std::size_t at = end;
        if (!isNumberCharacter(text[at - 1]))
            --at;
        while (at > 0 && isNumberCharacter(text[at - 1]))
            --at;
        return at;
    }
    if (value.is_boolean())
        return end >= (value.get<bool>() ? 4u : 5u) ? end - (value.get<bool>() ? 4u : 5u) : 0;
    if (value.is_null())
        return end >= 4 ? end - 4 : 0;
    return end - 1;
}

std::string pointerEscaped(const std::string& key)
{
    std::string escaped;
    for (const char c : key) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

// Where each value and each key of the document begins, by JSON pointer, and the keys given twice in one object.
struct JsonPlaces
{
    std::map<std::string, std::size_t> values;
    std::map<std::string, std::size_t> keys;
    std::vector<std::pair<std::string, std::size_t>> repeatedKeys;
};

struct JsonLevel
{
    bool isArray = false;
    std::string pointer;
    int nextIndex = 0;
    std::string key;
    std::set<std::string> keys;
};

// A number in the document that is too large for any field, and where it begins.
struct JsonNumberTooLarge
{
    std::size_t offset;
    std::string digits;
};

// An export nests three levels deep; a document nested deeper than this is refused where it passes it, before the
// parser spends memory on it.
constexpr std::size_t DeepestJsonNesting = 64;

struct JsonTooDeep
{
    std::size_t offset;
};

Json parseJson(const std::string& text, JsonPlaces& places)
{
    std::size_t consumed = 0;
    std::vector<JsonLevel> levels;
    const auto childPointer = [&levels]() -> std::string {
        if (levels.empty())
            return std::string();
        JsonLevel& parent = levels.back();
        if (parent.isArray)
            return parent.pointer + "/" + std::to_string(parent.nextIndex++);
        return parent.pointer + "/" + pointerEscaped(parent.key);
    };
    const Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start: {
            if (levels.size() >= DeepestJsonNesting)
                throw JsonTooDeep { consumed > 0 ? consumed - 1 : 0 };
            const std::string pointer = childPointer();
            places.values.emplace(pointer, consumed > 0 ? consumed - 1 : 0);
            JsonLevel level;
            level.isArray = event == Json::parse_event_t::array_start;
            level.pointer = pointer;
            levels.push_back(std::move(level));
            break;
        }
        case Json::parse_event_t::key: {
            JsonLevel& object = levels.back();
            object.key = parsed.get<std::string>();
            const std::size_t start = tokenStart(text, consumed, parsed);
            places.keys.emplace(object.pointer + "/" + pointerEscaped(object.key), start);
            if (!object.keys.insert(object.key).second)
                places.repeatedKeys.push_back({ object.key, start });
            break;
        }
        case Json::parse_event_t::value:
            places.values.emplace(childPointer(), tokenStart(text, consumed, parsed));
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            levels.pop_back();
            break;
        }
        return true;
    };
    const char* begin = text.data();
    try {
        return Json::parse(CountingIterator(begin, begin, &consumed),
                           CountingIterator(begin + text.size(), begin, &consumed), callback);
    } catch (const Json::out_of_range&) {
        // The only range the parser checks is a number's: one that no double holds (1e999, 400 digits). It has read
        // the number and perhaps one character past it.
        std::size_t end = std::min(consumed, text.size());
        if (end > 0 && !isNumberCharacter(text[end - 1]))
            --end;
        std::size_t start = end;
        while (start > 0 && isNumberCharacter(text[start - 1]))
            --start;
        throw JsonNumberTooLarge { start, text.substr(start, end - start) };
    }
}

// The parser's message without its own "[json.exception...] parse error at line 1, column 2: ", which counts bytes.
std::string parseErrorMessage(const Json::parse_error& error)
{
    const std::string message = error.what();
    const std::size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

GivenValue givenValue(const Json& value)
{
    if (value.is_string())
        return { GivenValue::Kind::Text, value.get<std::string>(), 0 };
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return { GivenValue::Kind::Text, value.dump(), 0 };
        return { GivenValue::Kind::Number, std::string(), value.get<std::int64_t>() };
    }
    if (value.is_array())
        return { GivenValue::Kind::Unusable, say(QT_TRANSLATE_NOOP("qvd", "a list")), 0 };
    if (value.is_object())
        return { GivenValue::Kind::Unusable, say(QT_TRANSLATE_NOOP("qvd", "an object")), 0 };
    return { GivenValue::Kind::Unusable, value.dump(), 0 };
}

class JsonPlanner
{
public:
    JsonPlanner(TextPlaces& textPlaces, const JsonPlaces& places, EditCollector& edits)
        : textPlaces(textPlaces)
        , places(places)
        , edits(edits)
    {
    }

    void plan(const Json& document)
    {
        for (const auto& [key, offset] : places.repeatedKeys)
            edits.refuse(textPlaces(offset),
                         say(QT_TRANSLATE_NOOP("qvd", "the key %1 is there twice in one object"), { inQuotes(key) }));
        if (!document.is_object()) {
            edits.refuse(
                valuePlace(""),
                say(QT_TRANSLATE_NOOP("qvd", "expected an object of \"general\", \"knights\" and \"cities\"")));
            return;
        }
        for (const auto& [key, value] : document.items()) {
            const std::string pointer = "/" + pointerEscaped(key);
            RecordKind kind = RecordKind::General;
            if (key == "general") {
                planRecord(RecordKind::General, value, pointer, 0);
            } else if ((key == "knights" || key == "cities") && recordKindNamed(key, kind)) {
                planRecords(kind, value, pointer);
            } else {
                edits.refuse(
                    keyPlace(pointer),
                    say(QT_TRANSLATE_NOOP("qvd", "unknown key %1 (general, knights, cities)"), { inQuotes(key) }));
            }
        }
    }

private:
    std::string valuePlace(const std::string& pointer) const
    {
        const auto found = places.values.find(pointer);
        return textPlaces(found == places.values.end() ? 0 : found->second);
    }
    std::string keyPlace(const std::string& pointer) const
    {
        const auto found = places.keys.find(pointer);
        return textPlaces(found == places.keys.end() ? 0 : found->second);
    }

    void planRecords(RecordKind kind, const Json& records, const std::string& pointer)
    {
        if (!records.is_array()) {
            edits.refuse(valuePlace(pointer),
                         kind == RecordKind::Knight ? say(QT_TRANSLATE_NOOP("qvd", "expected a list of knights"))
                                                    : say(QT_TRANSLATE_NOOP("qvd", "expected a list of cities")));
            return;
        }
        std::map<int, std::string> seen;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Json& record = records[i];
            const std::string at = pointer + "/" + std::to_string(i);
            if (!record.is_object()) {
                edits.refuse(valuePlace(at),
                             kind == RecordKind::Knight
                                 ? say(QT_TRANSLATE_NOOP("qvd", "expected an object of one of the knights"))
                                 : say(QT_TRANSLATE_NOOP("qvd", "expected an object of one of the cities")));
                continue;
            }
            if (!record.contains("index")) {
                edits.refuse(valuePlace(at), say(QT_TRANSLATE_NOOP("qvd", "this record has no \"index\"")));
                continue;
            }
            int index = 0;
            std::string problem;
            if (!readIndex(kind, givenValue(record["index"]), index, problem)) {
                edits.refuse(valuePlace(at + "/index"), problem);
                continue;
            }
            if (!seen.emplace(index, valuePlace(at)).second) {
                edits.refuse(
                    valuePlace(at),
                    say(QT_TRANSLATE_NOOP("qvd", "%1 is at %2 already"), { recordTitle(kind, index), seen[index] }));
                continue;
            }
            planRecord(kind, record, at, index);
        }
    }

    void planRecord(RecordKind kind, const Json& record, const std::string& pointer, int index)
    {
        if (!record.is_object()) {
            edits.refuse(valuePlace(pointer),
                         say(QT_TRANSLATE_NOOP("qvd", "expected an object of the general block's fields")));
            return;
        }
        for (const auto& [key, value] : record.items()) {
            const std::string at = pointer + "/" + pointerEscaped(key);
            if (value.is_null())
                continue;
            if (kind != RecordKind::General && key == "index")
                continue;
            const int name = namePosition(kind, key);
            if (name >= 0) {
                checkName(edits, nameTitle(NameFields[name], index), readName(edits.save(), NameFields[name], index),
                          givenValue(value), valuePlace(at));
                continue;
            }
            const RecordField* field = findField(kind, key);
            if (!field) {
                edits.refuse(
                    keyPlace(at),
                    say(QT_TRANSLATE_NOOP("qvd", "%1 has no field %2"), { recordTitle(kind, index), inQuotes(key) }));
                continue;
            }
            const GivenValue given = givenValue(value);
            if (given.kind == GivenValue::Kind::Text && given.text.empty())
                continue;
            edits.give(kind, index, *field, given, valuePlace(at));
        }
    }

    TextPlaces& textPlaces;
    const JsonPlaces& places;
    EditCollector& edits;
};

void planJson(const std::string& text, const std::string& fileName, EditCollector& edits)
{
    JsonPlaces places;
    Json document;
    try {
        document = parseJson(text, places);
    } catch (const Json::parse_error& error) {
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        edits.refuse(placeIn(fileName, text, offset), parseErrorMessage(error));
        return;
    } catch (const JsonTooDeep& deep) {
        edits.refuse(placeIn(fileName, text, deep.offset),
                     say(QT_TRANSLATE_NOOP("qvd", "objects and lists are nested more than %1 levels deep here"),
                         { std::to_string(DeepestJsonNesting) }));
        return;
    } catch (const JsonNumberTooLarge& number) {
        const bool shortened = number.digits.size() > 40;
        edits.refuse(placeIn(fileName, text, number.offset),
                     say(QT_TRANSLATE_NOOP("qvd", "the number %1 is too large for any field"),
                         { shortened ? number.digits.substr(0, 40) + "..." : number.digits }));
        return;
    }
    TextPlaces textPlaces(fileName, text);
    JsonPlanner(textPlaces, places, edits).plan(document);
}

} // namespace

FileFormat guessFormat(const std::string& fileName, const std::string& text)
{
    const auto endsWith = [&fileName](const std::string& suffix) {
        if (fileName.size() < suffix.size())
            return false;
        return std::equal(suffix.rbegin(), suffix.rend(), fileName.rbegin(),
                          [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
    };
    if (endsWith(".json"))
        return FileFormat::Json;
    if (endsWith(".csv"))
        return FileFormat::Csv;
    const std::string body = withoutByteOrderMark(text);
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    return first != std::string::npos && body[first] == '{' ? FileFormat::Json : FileFormat::Csv;
}

EditPlan planImport(const std::string& text, FileFormat format, const std::string& fileName, SaveView save)
{
    EditCollector edits(save);
    const std::string body = withoutByteOrderMark(text);
    const std::size_t invalid = firstInvalidUtf8(body);
    if (invalid != std::string::npos) {
        edits.refuse(placeIn(fileName, body, invalid),
                     say(QT_TRANSLATE_NOOP(
                         "qvd", "this is not UTF-8 text: save the file as UTF-8 (\"CSV UTF-8\" in a spreadsheet)")));
        return edits.plan();
    }
    // The whole file is read, or refused: a reader that stopped at a zero byte would apply what stands before it.
    const std::size_t zero = body.find('\0');
    if (zero != std::string::npos) {
        edits.refuse(placeIn(fileName, body, zero),
                     say(QT_TRANSLATE_NOOP("qvd", "a zero byte: this is not a text file")));
        return edits.plan();
    }
    if (format == FileFormat::Csv)
        planCsv(body, fileName, edits);
    else
        planJson(body, fileName, edits);
    return edits.plan();
}

std::vector<std::string> csvColumns(const std::vector<RecordKind>& kinds)
{
    std::vector<std::string> columns { "record", "index", "name" };
    for (const RecordField& field : Fields) {
        if (std::find(kinds.begin(), kinds.end(), field.record) != kinds.end()
            && std::find(columns.begin(), columns.end(), field.key) == columns.end())
            columns.push_back(field.key);
    }
    return columns;
}
