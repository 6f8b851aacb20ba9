#pragma once

#include "save/SaveImage.h"
#include "save/SaveLayout.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>

// Every field of the save file that the window edits, described once: the record it belongs to, the key it goes by
// in files and on a command line, the label the window shows beside it, where it lies in the record, how wide it is
// and how its value is stored. The window binds its controls to these fields by key, and everything else that reads
// or writes a field walks this table. Adding a field is one row.

enum class RecordKind { General, Knight, City };

enum class ValueKind {
    Byte, // one byte, 0-255
    Word, // two bytes, unsigned little-endian, 0-65535
    ListPosition, // one byte: a position in the field's list
};

// The list a list field's byte is a position in.
struct FieldList
{
    int count;
    // Each position's entry as the window shows it, in UTF-8; nullptr for the city list, whose entries are the
    // names of the save's own cities.
    const char* const* entries;
};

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
inline constexpr FieldList City { CityTable::Count, nullptr };

} // namespace FieldLists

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

// Each record kind's fields together, in the order the window commits them: when an entry is refused, the fields
// before it are already stored and the rest are not.
inline constexpr RecordField Fields[] = {
    FieldRows::listField(RecordKind::General, "month", "월", 62, FieldLists::Month),
    FieldRows::wordField(RecordKind::General, "year", "년", 60),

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
    FieldRows::wordField(RecordKind::Knight, "action_points", "행동력", 76),
    FieldRows::listField(RecordKind::Knight, "location", "현 위치", 52, FieldLists::City),
    FieldRows::byteField(RecordKind::Knight, "occupation", "직업", 53),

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

// Where the records of a kind lie: the general block is one record at the start of the file.
struct RecordTableLayout
{
    int offset;
    int recordSize;
    int count;
};

constexpr RecordTableLayout recordTable(RecordKind record)
{
    switch (record) {
    case RecordKind::General:
        return { 0, KnightTable::Offset, 1 };
    case RecordKind::Knight:
        return { KnightTable::Offset, KnightTable::RecordSize, KnightTable::Count };
    case RecordKind::City:
        return { CityTable::Offset, CityTable::RecordSize, CityTable::Count };
    }
    throw std::invalid_argument("unknown record kind");
}

// "general", "knight" or "city".
constexpr const char* recordKindName(RecordKind record)
{
    switch (record) {
    case RecordKind::General:
        return "general";
    case RecordKind::Knight:
        return "knight";
    case RecordKind::City:
        return "city";
    }
    throw std::invalid_argument("unknown record kind");
}

constexpr int recordOffset(RecordKind record, int index)
{
    return recordTable(record).offset + recordTable(record).recordSize * index;
}

// The file offset of the field's first byte in record `index` of its kind.
constexpr int fileOffset(const RecordField& field, int index = 0)
{
    return recordOffset(field.record, index) + field.offset;
}

// The fields of one record kind, in commit order.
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
int readField(SaveBytes save, const RecordField& field, int index);

// Stores the value in the field of record `index`: writeByte's low 8 bits, or writeWord's two bytes.
void writeField(SaveBytes save, const RecordField& field, int index, std::int32_t value);

namespace FieldTableChecks {

constexpr bool isSound()
{
    for (int position = 0; position < int(std::size(Fields)); ++position) {
        const RecordField& field = Fields[position];
        const bool widthFitsKind = field.width == (field.kind == ValueKind::Word ? 2 : 1);
        // A list position's list has entries (a row made without one does not compile here).
        const bool listFitsKind = field.kind != ValueKind::ListPosition || field.list->count > 0;
        const bool insideRecord
            = field.offset >= 0 && field.offset + field.width <= recordTable(field.record).recordSize;
        const bool keyIsUnique = fieldPosition(field.record, field.key) == position;
        // Every kind's fields stand together, so that fieldsOf() finds all of them.
        const bool withItsKind = fieldsOf(field.record).begin() <= &field && &field < fieldsOf(field.record).end();
        if (!widthFitsKind || !listFitsKind || !insideRecord || !keyIsUnique || !withItsKind)
            return false;
    }
    return true;
}

// The end of the farthest field of the last record of any kind.
constexpr int fieldsEnd()
{
    int end = 0;
    for (const RecordField& field : Fields) {
        const int last = fileOffset(field, recordTable(field.record).count - 1) + field.width;
        end = last > end ? last : end;
    }
    return end;
}

} // namespace FieldTableChecks

static_assert(FieldTableChecks::isSound(), "each field lies in its record, with its kind's width, under a unique key");

// The farthest byte any page reads or writes is the last byte of city 21's wights; a shorter file cannot hold the
// fields and is refused.
constexpr int MinimumSaveSize = FieldTableChecks::fieldsEnd();
static_assert(MinimumSaveSize == 156978, "the last field byte is 156,977");
