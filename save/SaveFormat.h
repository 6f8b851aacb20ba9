#pragma once

#include "save/SaveImage.h"
#include "save/SlotNames.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

// The layout of a Quorvald save file, described once. The file has no header or version: a general block at the
// start, the knight table and the city table, each a run of fixed-size records, and between and after them bytes the
// editor carries through unchanged. Everything that reads or writes the save walks the tables below: the records,
// the numeric and list fields the window edits, the names it only shows, and the lists a list field's byte is a
// position in. A record kind, a field, a name or a list is added by a row here. The slots' file names are in
// save/SlotNames.h, included above.

// --- Records ------------------------------------------------------------------------------------------------------

enum class RecordKind { General, Knight, City };

// Where the records of a kind lie, and what the command line and the exports call them.
struct RecordTable
{
    RecordKind kind;
    const char* name; // "knight": a record in a selector ("knight:3") and in messages
    const char* plural; // "knights": the whole table, and its key in exported files
    const char* title; // the Korean heading of its table on the command line; empty for the general block
    int offset; // of the first record
    int recordSize;
    int count;
};

// The general block is one record at the start of the file, up to the knight table.
inline constexpr int GeneralBlockSize = 763;

// In file order, each at the position of its kind.
inline constexpr RecordTable RecordTables[] = {
    { RecordKind::General, "general", "general", "", 0, GeneralBlockSize, 1 },
    { RecordKind::Knight, "knight", "knights", "기사", GeneralBlockSize, 85, 247 },
    { RecordKind::City, "city", "cities", "도시", 98194, 2797, 22 },
};

constexpr const RecordTable& recordTable(RecordKind kind)
{
    for (const RecordTable& table : RecordTables) {
        if (table.kind == kind)
            return table;
    }
    throw std::invalid_argument("unknown record kind");
}

// "general", "knight" or "city".
constexpr const char* recordKindName(RecordKind kind)
{
    return recordTable(kind).name;
}

// The kind's name in the plural, as the keys of exported files have it: "general", "knights", "cities".
constexpr const char* recordKindPlural(RecordKind kind)
{
    return recordTable(kind).plural;
}

// "기사", "도시": the heading of the kind's table on the command line.
constexpr const char* recordKindTitle(RecordKind kind)
{
    return recordTable(kind).title;
}

// The records of the kind.
constexpr int recordCount(RecordKind kind)
{
    return recordTable(kind).count;
}

// A kind's name or its plural ("knight" or "knights"); false when the text names no kind.
bool recordKindNamed(const std::string& text, RecordKind& kind);

// The file offset of record `index` of its kind (`index` may be the count: the end of the table).
constexpr int recordOffset(RecordKind kind, int index)
{
    return recordTable(kind).offset + recordTable(kind).recordSize * index;
}

// --- Lists --------------------------------------------------------------------------------------------------------

// The list a list field's byte is a position in.
struct FieldList
{
    int count;
    // Each position's entry as the window shows it, in UTF-8; nullptr for the city list, whose entries are the
    // names of the save's own cities.
    const char* const* entries;
};

namespace FieldLists {

inline constexpr const char* MonthEntries[]
    = { "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12" };
inline constexpr FieldList Month { int(std::size(MonthEntries)), MonthEntries };

// Positions 2 and 5 are words, every other is its own number.
inline constexpr const char* StatusEntries[]
    = { "0",  "1",  "현역(IDLE)", "3",  "4",  "포로(5)", "6",  "7",  "8",  "9", "10",
        "11", "12", "13",         "14", "15", "16",      "17", "18", "19", "20" };
inline constexpr FieldList Status { int(std::size(StatusEntries)), StatusEntries };

inline constexpr const char* NationEntries[]
    = { "세르빈왕국", "하로산왕국", "무엘왕국", "카로벤왕국", "오스테반", "벨무스왕국", "아르셀", "루엔", "보르케" };
inline constexpr FieldList Nation { int(std::size(NationEntries)), NationEntries };

// A city's size is the number itself.
inline constexpr const char* SizeEntries[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8" };
inline constexpr FieldList Size { int(std::size(SizeEntries)), SizeEntries };

// A position in the city table.
inline constexpr FieldList City { recordCount(RecordKind::City), nullptr };

} // namespace FieldLists

// --- Numeric and list fields --------------------------------------------------------------------------------------

enum class ValueKind {
    Byte, // one byte, 0-255
    Word, // two bytes, unsigned little-endian, 0-65535
    ListPosition, // one byte: a position in the field's list
};

// A field the window edits: the record it belongs to, the key it goes by in files and on a command line, the label
// the window shows beside it, where it lies in the record, how wide it is and how its value is stored.
struct RecordField
{
    RecordKind record;
    const char* key; // stable, a column name in exported files
    const char* label; // the window's Korean label, UTF-8
    int offset; // within the record; the general block's are file offsets
    int width; // 1 or 2 bytes
    ValueKind kind;
    const FieldList* list; // for a list position; nullptr otherwise
};

namespace FieldRows {

constexpr RecordField byteField(RecordKind record, const char* key, const char* label, int offset)
{
    return { record, key, label, offset, 1, ValueKind::Byte, nullptr };
}

constexpr RecordField wordField(RecordKind record, const char* key, const char* label, int offset)
{
    return { record, key, label, offset, 2, ValueKind::Word, nullptr };
}

constexpr RecordField listField(RecordKind record, const char* key, const char* label, int offset,
                                const FieldList& list)
{
    return { record, key, label, offset, 1, ValueKind::ListPosition, &list };
}

} // namespace FieldRows

// Each record kind's fields together, in the order of the kinds and, within a record, in file order. (The window
// commits them in an order of its own, given by its bindings.)
inline constexpr RecordField Fields[] = {
    FieldRows::wordField(RecordKind::General, "year", "년", 60),
    FieldRows::listField(RecordKind::General, "month", "월", 62, FieldLists::Month),

    FieldRows::listField(RecordKind::Knight, "status", "현 상태", 26, FieldLists::Status),
    FieldRows::byteField(RecordKind::Knight, "level", "레벨", 27),
    FieldRows::byteField(RecordKind::Knight, "experience", "경험치", 28),
    FieldRows::wordField(RecordKind::Knight, "intelligence", "지력", 29),
    FieldRows::wordField(RecordKind::Knight, "attack", "공격력", 31),
    FieldRows::wordField(RecordKind::Knight, "magic_power", "마력", 33),
    FieldRows::wordField(RecordKind::Knight, "defence", "방어력", 35),
    FieldRows::wordField(RecordKind::Knight, "magic_defence", "마법방어력", 37),
    FieldRows::wordField(RecordKind::Knight, "agility", "민첩성", 39),
    FieldRows::wordField(RecordKind::Knight, "health", "체력", 41),
    FieldRows::wordField(RecordKind::Knight, "max_health", "최대체력", 43),
    FieldRows::wordField(RecordKind::Knight, "magic_points", "마법력", 45),
    FieldRows::wordField(RecordKind::Knight, "max_magic_points", "최대마법력", 47),
    FieldRows::listField(RecordKind::Knight, "location", "현 위치", 52, FieldLists::City),
    FieldRows::byteField(RecordKind::Knight, "occupation", "직업", 53),
    FieldRows::wordField(RecordKind::Knight, "action_points", "행동력", 76),

    FieldRows::listField(RecordKind::City, "nation", "소속국가", 15, FieldLists::Nation),
    FieldRows::listField(RecordKind::City, "size", "규모", 16, FieldLists::Size),
    FieldRows::wordField(RecordKind::City, "defence", "방어도", 17),
    FieldRows::wordField(RecordKind::City, "money", "돈", 19),
    FieldRows::wordField(RecordKind::City, "food", "식량", 21),
    FieldRows::wordField(RecordKind::City, "stored_magic", "축적마력", 23),
    FieldRows::wordField(RecordKind::City, "warriors", "전사계", 25),
    FieldRows::wordField(RecordKind::City, "mages", "마법사계", 27),
    FieldRows::wordField(RecordKind::City, "clerics", "사제계", 29),
    FieldRows::wordField(RecordKind::City, "thieves", "도적계", 31),
    FieldRows::wordField(RecordKind::City, "slimes", "슬라임", 33),
    FieldRows::wordField(RecordKind::City, "goblins", "고블린", 35),
    FieldRows::wordField(RecordKind::City, "harpies", "하피", 37),
    FieldRows::wordField(RecordKind::City, "lizardmen", "리자드맨", 39),
    FieldRows::wordField(RecordKind::City, "skeletons", "스켈레톤", 41),
    FieldRows::wordField(RecordKind::City, "zombies", "좀비", 43),
    FieldRows::wordField(RecordKind::City, "wights", "와이트", 45),
};

// The file offset of the field's first byte in record `index` of its kind.
constexpr int fileOffset(const RecordField& field, int index = 0)
{
    return recordOffset(field.record, index) + field.offset;
}

// The fields of one record kind, in file order.
struct FieldRange
{
    const RecordField* first;
    const RecordField* last;
    constexpr const RecordField* begin() const { return first; }
    constexpr const RecordField* end() const { return last; }
};

constexpr FieldRange fieldsOf(RecordKind record)
{
    const RecordField* first = std::begin(Fields);
    while (first != std::end(Fields) && first->record != record)
        ++first;
    const RecordField* last = first;
    while (last != std::end(Fields) && last->record == record)
        ++last;
    return { first, last };
}

// Where the field of that kind and key stands in Fields; -1 when there is none. (Lookups in constant expressions go
// by position: GCC cannot compare an address with null there when null pointer checks are kept, as UBSan keeps them.)
constexpr int fieldPosition(RecordKind record, std::string_view key)
{
    for (int position = 0; position < int(std::size(Fields)); ++position) {
        if (Fields[position].record == record && std::string_view(Fields[position].key) == key)
            return position;
    }
    return -1;
}

// The field of that kind and key; nullptr when there is none.
constexpr const RecordField* findField(RecordKind record, std::string_view key)
{
    const int position = fieldPosition(record, key);
    return position < 0 ? nullptr : &Fields[position];
}

// A field the program names itself: an unknown key does not compile in a constant expression, and throws otherwise.
constexpr const RecordField& fieldNamed(RecordKind record, std::string_view key)
{
    const int position = fieldPosition(record, key);
    if (position < 0)
        throw std::invalid_argument("no such field");
    return Fields[position];
}

constexpr const RecordField& generalField(std::string_view key)
{
    return fieldNamed(RecordKind::General, key);
}

constexpr const RecordField& knightField(std::string_view key)
{
    return fieldNamed(RecordKind::Knight, key);
}

constexpr const RecordField& cityField(std::string_view key)
{
    return fieldNamed(RecordKind::City, key);
}

// The field's value in record `index` of its kind: its byte, or its two bytes as an unsigned little-endian number.
int readField(SaveView save, const RecordField& field, int index);

// Stores the value in the field of record `index`: writeByte's low 8 bits, or writeWord's two bytes.
void writeField(SaveBytes save, const RecordField& field, int index, std::int32_t value);

// --- Names --------------------------------------------------------------------------------------------------------

// How a name's bytes are text.
enum class TextEncoding {
    CodePage949, // the Korean code page of the game's Windows, two bytes a syllable
};

// A name in a record, which the window shows and never writes: the bytes up to the first zero byte within its
// length (a name that fills its length has no terminator).
struct NameField
{
    RecordKind record;
    const char* key; // "label", "lord", "name": a key in exported files and in the diff
    const char* label; // as the window and the command line label it
    int offset; // within the record
    int length;
    TextEncoding encoding;
};

inline constexpr NameField NameFields[] = {
    { RecordKind::General, "label", "Saveinfo:", 0, 11, TextEncoding::CodePage949 },
    { RecordKind::General, "lord", "Lord:", 20, 40, TextEncoding::CodePage949 },
    { RecordKind::Knight, "name", "이름", 0, 18, TextEncoding::CodePage949 },
    { RecordKind::City, "name", "이름", 0, 15, TextEncoding::CodePage949 },
};

constexpr int namePosition(RecordKind record, std::string_view key)
{
    for (int position = 0; position < int(std::size(NameFields)); ++position) {
        if (NameFields[position].record == record && std::string_view(NameFields[position].key) == key)
            return position;
    }
    return -1;
}

// A name the program names itself; an unknown one does not compile in a constant expression, and throws otherwise.
constexpr const NameField& nameField(RecordKind record, std::string_view key)
{
    const int position = namePosition(record, key);
    if (position < 0)
        throw std::invalid_argument("no such name");
    return NameFields[position];
}

// The name a record goes by: a knight's or a city's own, the lord's for the general block.
constexpr const NameField& recordNameField(RecordKind record)
{
    return nameField(record, record == RecordKind::General ? "lord" : "name");
}

// The save label beside "Saveinfo:".
constexpr const NameField& saveLabelField()
{
    return nameField(RecordKind::General, "label");
}

// The file offset of the name's first byte in record `index` of its kind.
constexpr int fileOffset(const NameField& name, int index = 0)
{
    return recordOffset(name.record, index) + name.offset;
}

// The name's bytes in record `index`, to its first zero byte.
std::string readNameBytes(SaveView save, const NameField& name, int index);

// The name in record `index`, decoded to UTF-8.
std::string readName(SaveView save, const NameField& name, int index);

// The text in the name's encoding; whether it fits the name's length is the caller's to see.
std::string encodeName(const NameField& name, const std::string& text);

// --- Checks -------------------------------------------------------------------------------------------------------

namespace SaveFormatChecks {

// Each rule of the tables above is a check of one row, by its position in its table; the static_asserts below run
// one rule each over every row. When one fails, its message names the rule and the compiler's note the first row
// that breaks it: "the comparison reduces to '(15 == -1)'" is the row at position 15 (counted from 0).
inline constexpr int NoRow = -1;

constexpr int firstRowBreaking(int rows, bool (*rule)(int position))
{
    for (int position = 0; position < rows; ++position) {
        if (!rule(position))
            return position;
    }
    return NoRow;
}

// --- Record tables

constexpr int recordTableRows = int(std::size(RecordTables));

constexpr bool tableAtItsKind(int position)
{
    return int(RecordTables[position].kind) == position;
}

constexpr bool tableHasRecords(int position)
{
    return RecordTables[position].recordSize > 0 && RecordTables[position].count > 0;
}

constexpr bool tableAfterThePrevious(int position)
{
    const RecordTable& table = RecordTables[position];
    return position == 0
        || RecordTables[position - 1].offset + RecordTables[position - 1].recordSize * RecordTables[position - 1].count
        <= table.offset;
}

// --- Fields

constexpr int fieldRows = int(std::size(Fields));

constexpr bool widthFitsKind(int position)
{
    return Fields[position].width == (Fields[position].kind == ValueKind::Word ? 2 : 1);
}

// (A list position's row made without a list does not compile here.)
constexpr bool listFitsKind(int position)
{
    const RecordField& field = Fields[position];
    return field.kind == ValueKind::ListPosition ? field.list->count > 0 : field.list == nullptr;
}

constexpr bool fieldInsideRecord(int position)
{
    const RecordField& field = Fields[position];
    return field.offset >= 0 && field.offset + field.width <= recordTable(field.record).recordSize;
}

constexpr bool fieldKeyIsUnique(int position)
{
    return fieldPosition(Fields[position].record, Fields[position].key) == position;
}

// Every kind's fields stand together, so that fieldsOf() finds all of them.
constexpr bool fieldWithItsKind(int position)
{
    const FieldRange kind = fieldsOf(Fields[position].record);
    return kind.begin() <= &Fields[position] && &Fields[position] < kind.end();
}

constexpr bool fieldInFileOrder(int position)
{
    return position == 0 || Fields[position - 1].record != Fields[position].record
        || Fields[position - 1].offset + Fields[position - 1].width <= Fields[position].offset;
}

// --- Names

constexpr int nameRows = int(std::size(NameFields));

constexpr bool overlaps(int first, int length, int otherFirst, int otherLength)
{
    return first < otherFirst + otherLength && otherFirst < first + length;
}

constexpr bool nameInsideRecord(int position)
{
    const NameField& name = NameFields[position];
    return name.offset >= 0 && name.length > 0 && name.offset + name.length <= recordTable(name.record).recordSize;
}

constexpr bool nameKeyIsUnique(int position)
{
    return namePosition(NameFields[position].record, NameFields[position].key) == position;
}

constexpr bool nameClearOfFields(int position)
{
    const NameField& name = NameFields[position];
    for (const RecordField& field : fieldsOf(name.record)) {
        if (overlaps(name.offset, name.length, field.offset, field.width))
            return false;
    }
    return true;
}

// The end of the farthest field of the last record of any kind.
constexpr int fieldsEnd()
{
    int end = 0;
    for (const RecordField& field : Fields) {
        const int last = fileOffset(field, recordCount(field.record) - 1) + field.width;
        end = last > end ? last : end;
    }
    return end;
}

} // namespace SaveFormatChecks

// One check per rule; the note of a failing one gives the row (see SaveFormatChecks).
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::recordTableRows, SaveFormatChecks::tableAtItsKind)
                  == SaveFormatChecks::NoRow,
              "RecordTables: each record kind has one table, at the position of its value");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::recordTableRows, SaveFormatChecks::tableHasRecords)
                  == SaveFormatChecks::NoRow,
              "RecordTables: a table's record size and count are above 0");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::recordTableRows,
                                                 SaveFormatChecks::tableAfterThePrevious)
                  == SaveFormatChecks::NoRow,
              "RecordTables: the tables are in file order and do not overlap");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::fieldRows, SaveFormatChecks::widthFitsKind)
                  == SaveFormatChecks::NoRow,
              "Fields: a field's width is its kind's (2 bytes for a word, 1 otherwise)");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::fieldRows, SaveFormatChecks::listFitsKind)
                  == SaveFormatChecks::NoRow,
              "Fields: a list position has a list with entries, and no other kind of field has a list");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::fieldRows, SaveFormatChecks::fieldInsideRecord)
                  == SaveFormatChecks::NoRow,
              "Fields: a field lies inside its record (offset and width within the record's size)");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::fieldRows, SaveFormatChecks::fieldKeyIsUnique)
                  == SaveFormatChecks::NoRow,
              "Fields: a field's key is used once within its record kind");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::fieldRows, SaveFormatChecks::fieldWithItsKind)
                  == SaveFormatChecks::NoRow,
              "Fields: a record kind's fields stand together, in the order of the kinds");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::fieldRows, SaveFormatChecks::fieldInFileOrder)
                  == SaveFormatChecks::NoRow,
              "Fields: a kind's fields are in file order, each after the end of the one before (no overlap)");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::nameRows, SaveFormatChecks::nameInsideRecord)
                  == SaveFormatChecks::NoRow,
              "NameFields: a name has a length and lies inside its record");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::nameRows, SaveFormatChecks::nameKeyIsUnique)
                  == SaveFormatChecks::NoRow,
              "NameFields: a name's key is used once within its record kind");
static_assert(SaveFormatChecks::firstRowBreaking(SaveFormatChecks::nameRows, SaveFormatChecks::nameClearOfFields)
                  == SaveFormatChecks::NoRow,
              "NameFields: a name overlaps none of its record's fields");
static_assert(recordOffset(RecordKind::Knight, 246) == 21673, "knight 246 begins at byte 21,673");
static_assert(recordOffset(RecordKind::City, 21) == 156931, "city 21 begins at byte 156,931");

// The farthest byte any page reads or writes is the last byte of city 21's wights; a shorter file cannot hold the
// fields and is refused.
constexpr int MinimumSaveSize = SaveFormatChecks::fieldsEnd();
static_assert(MinimumSaveSize == 156978, "the last field byte is 156,977");
