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
#include <stdexcept>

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
    // A JSON number and a text of digits are both taken, so 3, "3" and "003" name the same record.
    // `index` is written only when the answer is true.
    const int count = recordCount(kind);
    std::int64_t number = -1;
    if (given.kind == GivenValue::Kind::Number) {
        number = given.number;
    } else if (given.kind == GivenValue::Kind::Text && !given.text.empty() && given.text.size() <= 9
               && std::all_of(given.text.begin(), given.text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // At most nine digits get here, so the largest number is 999999999 and std::stoll cannot
        // overflow; a longer text is refused as no index.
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
    // Matters to JSON, where a name may come as a number or a list; CSV cells arrive as text
    // already. An empty text counts as not given.
    if (given.kind != GivenValue::Kind::Text) {
        edits.refuse(place, say(QT_TRANSLATE_NOOP("qvd", "the %1 is a text"), { what }));
        return;
    }
    if (!given.text.empty() && given.text != saved)
        edits.refuse(place,
                     say(QT_TRANSLATE_NOOP("qvd", "the %1 is %2 in the save, not %3: names cannot be changed"),
                         { what, inQuotes(saved), inQuotes(given.text) }));
}

// Asks only whether some kind has the key. Whether the row's own kind has it is left to planRow(),
// since one header serves rows of several kinds.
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
    // Told apart by address, not by content, so `name` must be the table's own element; a copy of
    // the save label's entry would be titled as the lord's name.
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

    // The first row handed over is the header. When it was refused, later rows are skipped,
    // because their cells cannot be matched to fields without settled columns.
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
    // CSV_STRICT makes a stray quote an error instead of part of the cell, and CSV_STRICT_FINI
    // makes csv_fini() fail when a quoted cell is still open at the end of the text.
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
        // After a row the start may point at the LF of a CR LF or at an empty line. In "a,b\r\nc"
        // the CR at 3 sets it to 4, the LF leaves it alone, and c moves it to 5, where the cell
        // really begins.
        if (parser.pstate == RowNotBegun && text[i] != '\r' && text[i] != '\n')
            reader.cellStart = i;
        // One byte is fed, so any return but 1 is an error. Earlier rows have been planned by
        // then, so the plan can hold their edits beside this refusal.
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
    // A file may end without a line break; csv_fini() then ends the last cell and row through the
    // same callbacks, and that row is planned here. This is why the flag for too many cells is
    // tested once more afterwards.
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
    // Points at a counter outside the iterator: the parser works on its own copy, so a count kept
    // inside would be out of reach for the callback in parseJson().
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
        // In "a\"b" with its quotes at 0, 3 and 5, the walk starts at the closing one. The quote
        // at 3 has one backslash before it and is passed over; the one at 0 has none, so 0 is
        // returned.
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
        // In "[12," the number is reported with `end` 4: the comma at 3 is stepped over, the
        // digits at 2 and 1 are walked back, and the bracket stops the walk at 1. A number that
        // ends the text has no extra character, hence the test.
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

// Where each value of the document begins, and its key where it is a member of an object; the values in an object or
// a list in the order the document holds them. A tree of its own beside the document, built as the document is read,
// so that finding a place costs nothing whatever the size of the file.
struct JsonPlace
{
    std::size_t value = 0;
    std::size_t key = 0;
    std::vector<JsonPlace> members;
};

// The keys given twice in one object, where each second one begins.
using RepeatedKeys = std::vector<std::pair<std::string, std::size_t>>;

// An export nests three levels deep; a document nested deeper than this is refused where it passes it, before the
// parser spends memory on it.
constexpr std::size_t DeepestJsonNesting = 64;

struct JsonTooDeep
{
    std::size_t offset;
};

// A number in the document that is too large for any field, and where it begins.
struct JsonNumberTooLarge
{
    std::size_t offset;
    std::string digits;
};

// Builds the document and its places from the parser's events, each member put in its place once: the time it takes
// grows with the size of the file alone. (The library's own builder with a callback looks through an object's
// parent at the end of each object, and its ordered objects look through their keys at each new one: both grow with
// the square of a file of many records or keys.)
class JsonBuilder : public nlohmann::json_sax<Json>
{
public:
    JsonBuilder(const std::string& text, const std::size_t& consumed, Json& document, JsonPlace& place,
                RepeatedKeys& repeatedKeys)
        : text(text)
        , consumed(consumed)
        , document(document)
        , place(place)
        , repeatedKeys(repeatedKeys)
    {
    }

    bool null() override { return add(Json(nullptr), tokenStart(text, consumed, Json(nullptr))); }
    bool boolean(bool value) override { return add(Json(value), tokenStart(text, consumed, Json(value))); }
    bool number_integer(number_integer_t value) override { return number(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return number(Json(value)); }
    bool string(string_t& value) override
    {
        Json json(std::move(value));
        const std::size_t start = tokenStart(text, consumed, json);
        return add(std::move(json), start);
    }
    bool binary(binary_t&) override { return false; } // JSON text has none
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override
    {
        Level& object = levels.back();
        object.keyStart = tokenStart(text, consumed, Json(name));
        const auto [at, added] = object.keyPositions.emplace(name, object.place->members.size());
        object.repeatedAt = added ? std::size_t(-1) : at->second;
        if (!added)
            repeatedKeys.push_back({ name, object.keyStart });
        object.key = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        // A number that no double holds (1e999, 400 digits) is the only range error: the parser has read it and
        // perhaps one character past it.
        if (error.id == 406) {
            std::size_t end = std::min(consumed, text.size());
            if (end > 0 && !isNumberCharacter(text[end - 1]))
                --end;
            std::size_t start = end;
            while (start > 0 && isNumberCharacter(text[start - 1]))
                --start;
            throw JsonNumberTooLarge { start, text.substr(start, end - start) };
        }
        if (const auto* parse = dynamic_cast<const Json::parse_error*>(&error))
            throw *parse;
        throw std::runtime_error(error.what());
    }

private:
    struct Level
    {
        Json* value;
        JsonPlace* place;
        std::string key;
        std::size_t keyStart = 0;
        std::size_t repeatedAt = std::size_t(-1); // the member that a key given again replaces
        std::map<std::string, std::size_t> keyPositions;
    };

    bool number(Json value)
    {
        const std::size_t start = tokenStart(text, consumed, value);
        return add(std::move(value), start);
    }

    // Puts the value where the document is: the document itself, the end of a list, or an object's member.
    std::pair<Json*, JsonPlace*> add(Json value, std::size_t start, bool)
    {
        if (levels.empty()) {
            document = std::move(value);
            place.value = start;
            return { &document, &place };
        }
        Level& parent = levels.back();
        JsonPlace member;
        member.value = start;
        if (parent.value->is_array()) {
            parent.value->get_ref<Json::array_t&>().push_back(std::move(value));
            parent.place->members.push_back(std::move(member));
            return { &parent.value->back(), &parent.place->members.back() };
        }
        member.key = parent.keyStart;
        auto& members = static_cast<Json::object_t::Container&>(parent.value->get_ref<Json::object_t&>());
        if (parent.repeatedAt != std::size_t(-1)) {
            members[parent.repeatedAt].second = std::move(value);
            parent.place->members[parent.repeatedAt] = std::move(member);
            return { &members[parent.repeatedAt].second, &parent.place->members[parent.repeatedAt] };
        }
        members.emplace_back(parent.key, std::move(value));
        parent.place->members.push_back(std::move(member));
        return { &members.back().second, &parent.place->members.back() };
    }
    bool add(Json value, std::size_t start)
    {
        add(std::move(value), start, true);
        return true;
    }

    bool open(Json empty)
    {
        const std::size_t start = consumed > 0 ? consumed - 1 : 0;
        if (levels.size() >= DeepestJsonNesting)
            throw JsonTooDeep { start };
        const auto [value, valuePlace] = add(std::move(empty), start, true);
        Level level;
        level.value = value;
        level.place = valuePlace;
        levels.push_back(std::move(level));
        return true;
    }
    bool close()
    {
        levels.pop_back();
        return true;
    }

    const std::string& text;
    const std::size_t& consumed;
    Json& document;
    JsonPlace& place;
    RepeatedKeys& repeatedKeys;
    // The objects and lists open, outermost first: no value is added to one while a member of it is open, so that
    // the pointers to them stay valid.
    std::vector<Level> levels;
};

Json parseJson(const std::string& text, JsonPlace& place, RepeatedKeys& repeatedKeys)
{
    std::size_t consumed = 0;
    Json document;
    JsonBuilder builder(text, consumed, document, place, repeatedKeys);
    const char* begin = text.data();
    Json::sax_parse(CountingIterator(begin, begin, &consumed), CountingIterator(begin + text.size(), begin, &consumed),
                    &builder);
    return document;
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
        // A number above the signed 64-bit range, such as 9223372036854775808, does not fit
        // GivenValue's number, so it goes on as its digits in text form; readIndex() refuses a
        // text that long.
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return { GivenValue::Kind::Text, value.dump(), 0 };
        return { GivenValue::Kind::Number, std::string(), value.get<std::int64_t>() };
    }
    if (value.is_array())
        return { GivenValue::Kind::Unusable, say(QT_TRANSLATE_NOOP("qvd", "a list")), 0 };
    if (value.is_object())
        return { GivenValue::Kind::Unusable, say(QT_TRANSLATE_NOOP("qvd", "an object")), 0 };
    // Fractions, booleans and null end here with their JSON spelling, which acceptValue() puts
    // into its message. 1.5 is refused this way, and so is 3.0, which the parser keeps as a
    // floating-point number.
    return { GivenValue::Kind::Unusable, value.dump(), 0 };
}

class JsonPlanner
{
public:
    JsonPlanner(TextPlaces& textPlaces, const RepeatedKeys& repeatedKeys, EditCollector& edits)
        : textPlaces(textPlaces)
        , repeatedKeys(repeatedKeys)
        , edits(edits)
    {
    }

    void plan(const Json& document, const JsonPlace& place)
    {
        for (const auto& [key, offset] : repeatedKeys)
            edits.refuse(textPlaces(offset),
                         say(QT_TRANSLATE_NOOP("qvd", "the key %1 is there twice in one object"), { inQuotes(key) }));
        if (!document.is_object()) {
            edits.refuse(
                textPlaces(place.value),
                say(QT_TRANSLATE_NOOP("qvd", "expected an object of \"general\", \"knights\" and \"cities\"")));
            return;
        }
        std::size_t member = 0;
        for (const auto& [key, value] : document.items()) {
            const JsonPlace& at = place.members[member++];
            RecordKind kind = RecordKind::General;
            if (key == "general") {
                planRecord(RecordKind::General, value, at, 0);
            } else if ((key == "knights" || key == "cities") && recordKindNamed(key, kind)) {
                planRecords(kind, value, at);
            } else {
                edits.refuse(
                    textPlaces(at.key),
                    say(QT_TRANSLATE_NOOP("qvd", "unknown key %1 (general, knights, cities)"), { inQuotes(key) }));
            }
        }
    }

private:
    void planRecords(RecordKind kind, const Json& records, const JsonPlace& place)
    {
        if (!records.is_array()) {
            edits.refuse(textPlaces(place.value),
                         kind == RecordKind::Knight ? say(QT_TRANSLATE_NOOP("qvd", "expected a list of knights"))
                                                    : say(QT_TRANSLATE_NOOP("qvd", "expected a list of cities")));
            return;
        }
        std::map<int, std::string> seen;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Json& record = records[i];
            const JsonPlace& at = place.members[i];
            if (!record.is_object()) {
                edits.refuse(textPlaces(at.value),
                             kind == RecordKind::Knight
                                 ? say(QT_TRANSLATE_NOOP("qvd", "expected an object of one of the knights"))
                                 : say(QT_TRANSLATE_NOOP("qvd", "expected an object of one of the cities")));
                continue;
            }
            const auto given = std::find_if(record.items().begin(), record.items().end(),
                                            [](const auto& member) { return member.key() == "index"; });
            if (given == record.items().end()) {
                edits.refuse(textPlaces(at.value), say(QT_TRANSLATE_NOOP("qvd", "this record has no \"index\"")));
                continue;
            }
            int index = 0;
            std::string problem;
            if (!readIndex(kind, givenValue(given.value()), index, problem)) {
                const auto member = std::size_t(std::distance(record.items().begin(), given));
                edits.refuse(textPlaces(at.members[member].value), problem);
                continue;
            }
            const std::string recordPlace = textPlaces(at.value);
            if (!seen.emplace(index, recordPlace).second) {
                edits.refuse(
                    recordPlace,
                    say(QT_TRANSLATE_NOOP("qvd", "%1 is at %2 already"), { recordTitle(kind, index), seen[index] }));
                continue;
            }
            planRecord(kind, record, at, index);
        }
    }

    void planRecord(RecordKind kind, const Json& record, const JsonPlace& place, int index)
    {
        if (!record.is_object()) {
            edits.refuse(textPlaces(place.value),
                         say(QT_TRANSLATE_NOOP("qvd", "expected an object of the general block's fields")));
            return;
        }
        std::size_t member = 0;
        for (const auto& [key, value] : record.items()) {
            const JsonPlace& at = place.members[member++];
            if (value.is_null())
                continue;
            if (kind != RecordKind::General && key == "index")
                continue;
            const int name = namePosition(kind, key);
            if (name >= 0) {
                checkName(edits, nameTitle(NameFields[name], index), readName(edits.save(), NameFields[name], index),
                          givenValue(value), textPlaces(at.value));
                continue;
            }
            const RecordField* field = findField(kind, key);
            if (!field) {
                edits.refuse(
                    textPlaces(at.key),
                    say(QT_TRANSLATE_NOOP("qvd", "%1 has no field %2"), { recordTitle(kind, index), inQuotes(key) }));
                continue;
            }
            const GivenValue given = givenValue(value);
            if (given.kind == GivenValue::Kind::Text && given.text.empty())
                continue;
            edits.give(kind, index, *field, given, textPlaces(at.value));
        }
    }

    TextPlaces& textPlaces;
    const RepeatedKeys& repeatedKeys;
    EditCollector& edits;
};

void planJson(const std::string& text, const std::string& fileName, EditCollector& edits)
{
    JsonPlace place;
    RepeatedKeys repeatedKeys;
    Json document;
    try {
        document = parseJson(text, place, repeatedKeys);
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
    JsonPlanner(textPlaces, repeatedKeys, edits).plan(document, place);
}

} // namespace

FileFormat guessFormat(const std::string& fileName, const std::string& text)
{
    // Only the file name's letters are lowered, so the suffixes passed in must be lower case. The
    // length is tested first because std::equal would otherwise read past the front of a short
    // name.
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
    // Without a telling extension the first character that is no blank decides: an opening brace
    // means JSON. Anything else is taken as CSV, an empty text and a JSON list included.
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

// The fixed three come first, as exportCsv() relies on, then the keys in the field table's order,
// whatever the order of `kinds`. A key that two kinds share gets one column, and the row's kind
// tells which field is meant.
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
