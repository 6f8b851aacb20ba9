/*
 * Compares two saves in two passes: first field by field within each record, then byte by byte for
 * what the first pass left unexplained. diffSaves marks the bytes it has accounted for in a
 * bitmap, and addRuns groups the remaining differing bytes into runs, which regionOf places in the
 * save's layout. The field pass must come first, or a changed field would be reported a second
 * time as raw bytes. The bitmap spans the length both files share; what lies beyond it is reported
 * as raw bytes.
 */
#include "cli/SaveDiff.h"

#include "cli/SaveRecords.h"
#include "platform/toolkit/CodePage949.h"

#include <algorithm>

// The tests go up through the file in order, so each relies on the earlier ones having ruled out
// lower offsets. Both bounds of the returned region are inclusive.
LayoutRegion regionOf(std::int64_t offset, std::int64_t fileSize)
{
    const std::int64_t knightsEnd = knightRecordOffset(KnightTable::Count);
    const std::int64_t citiesEnd = cityRecordOffset(CityTable::Count);
    if (offset < KnightTable::Offset)
        return { "general block", 0, KnightTable::Offset - 1, true };
    if (offset < knightsEnd) {
        // Integer division drops the position within the record: an offset of two record sizes
        // plus 5 past the table's start gives knight 2.
        const int knight = int((offset - KnightTable::Offset) / KnightTable::RecordSize);
        return { "knight " + std::to_string(knight), knightRecordOffset(knight), knightRecordOffset(knight + 1) - 1,
                 true };
    }
    if (offset < CityTable::Offset)
        return { "between the tables", knightsEnd, CityTable::Offset - 1, false };
    if (offset < citiesEnd) {
        const int city = int((offset - CityTable::Offset) / CityTable::RecordSize);
        return { "city " + std::to_string(city), cityRecordOffset(city), cityRecordOffset(city + 1) - 1, true };
    }
    // When the file ends exactly where the city table does, fileSize - 1 would lie before the
    // region's start, so the maximum keeps last from falling below first.
    return { "after the city table", citiesEnd, std::max<std::int64_t>(fileSize - 1, citiesEnd), false };
}

namespace {

struct TextField
{
    RecordKind kind;
    int index;
    const char* key;
    const char* label;
    // Counted from the start of the file, with the record's own position already added, so it
    // needs no index to resolve.
    int offset;
    int length;
};

std::vector<TextField> textFields()
{
    std::vector<TextField> fields {
        { RecordKind::General, 0, "label", "Saveinfo:", GeneralBlock::LabelOffset, GeneralBlock::LabelLength },
        { RecordKind::General, 0, "lord", "Lord:", GeneralBlock::LordNameOffset, GeneralBlock::LordNameLength }
    };
    for (int knight = 0; knight < KnightTable::Count; ++knight)
        fields.push_back({ RecordKind::Knight, knight, "name", "이름", knightRecordOffset(knight) + KnightRecord::Name,
                           KnightRecord::NameLength });
    for (int city = 0; city < CityTable::Count; ++city)
        fields.push_back({ RecordKind::City, city, "name", "이름", cityRecordOffset(city) + CityRecord::Name,
                           CityRecord::NameLength });
    return fields;
}

// The record's name is read from the first save, so a renamed record is listed under its old name.
// The caller fills in the values.
FieldDifference differenceIn(SaveBytes a, RecordKind kind, int index, const char* key, const char* label)
{
    FieldDifference difference;
    difference.kind = kind;
    difference.index = index;
    difference.recordName = recordName(a, kind, index);
    difference.key = key;
    difference.label = label;
    return difference;
}

void addRuns(SaveDifferences& differences, SaveBytes a, SaveBytes b, const std::vector<bool>& covered)
{
    const std::int64_t common = std::min(a.size, b.size);
    const std::int64_t longest = std::max(a.size, b.size);
    std::int64_t at = 0;
    while (at < longest) {
        // The test against common comes first: past the shorter file's end neither the bitmap nor
        // that file's data may be indexed.
        const bool differs = at >= common || (!covered[std::size_t(at)] && a.data[at] != b.data[at]);
        if (!differs) {
            ++at;
            continue;
        }
        const LayoutRegion region = regionOf(at, longest);
        const bool onlyOne = at >= common;
        std::int64_t end = at;
        // A run stops at an equal or covered byte, at the end of its region and where the shorter
        // file ends. With sizes 100 and 104 and byte 99 differing, 99 is one run and 100-103
        // another, so each run is wholly shared or wholly in one file.
        while (end + 1 <= region.last && end + 1 < longest && (end + 1 >= common) == onlyOne
               && (onlyOne || (!covered[std::size_t(end + 1)] && a.data[end + 1] != b.data[end + 1])))
            ++end;
        ByteDifference run;
        run.first = at;
        run.last = end;
        run.where = region.name;
        // Positions count from the record's start: in a record at 200, a run from 205 to 207 reads
        // ", bytes 5-7", and 205 alone ", byte 5".
        if (region.isRecord)
            run.where += (end > at ? ", bytes " : ", byte ") + std::to_string(at - region.first)
                + (end > at ? "-" + std::to_string(end - region.first) : std::string());
        if (onlyOne)
            run.where += a.size > b.size ? ", only in the first" : ", only in the second";
        // For a run that only one file has, the other file's list stays empty.
        for (std::int64_t i = at; i <= end; ++i) {
            if (i < a.size)
                run.oldBytes.push_back(a.data[i]);
            if (i < b.size)
                run.newBytes.push_back(b.data[i]);
        }
        differences.bytes.push_back(std::move(run));
        at = end + 1;
    }
}

} // namespace

SaveDifferences diffSaves(SaveBytes a, SaveBytes b)
{
    SaveDifferences differences;
    const std::int64_t common = std::min(a.size, b.size);
    std::vector<bool> covered(std::size_t(common), false);
    const std::vector<TextField> texts = textFields();

    // This nesting sets the order of the result: by kind, then by index, with a record's texts
    // before its numeric fields.
    for (const RecordKind kind : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        for (int index = 0; index < recordCount(kind); ++index) {
            for (const TextField& text : texts) {
                if (text.kind != kind || text.index != index)
                    continue;
                const std::string oldBytes = readText(a, text.offset, text.length);
                const std::string newBytes = readText(b, text.offset, text.length);
                // Equal texts leave their bytes unmarked, so a difference elsewhere in the text's
                // space still appears as a raw run.
                if (oldBytes == newBytes)
                    continue;
                FieldDifference& difference
                    = differences.fields.emplace_back(differenceIn(a, kind, index, text.key, text.label));
                difference.isText = true;
                difference.oldText = decodeCp949(oldBytes);
                difference.newText = decodeCp949(newBytes);
                // The name's bytes and the zero byte that ends the longer of the two.
                const std::size_t shown
                    = std::min<std::size_t>(std::size_t(text.length), std::max(oldBytes.size(), newBytes.size()) + 1);
                // For "Kim" against "Robert" in a 12-byte field, bytes 0-6 are marked and
                // differences in bytes 7-11 are left to addRuns. A name that fills the field has
                // no room for a zero byte, hence the cap at its length.
                for (std::size_t i = 0; i < shown; ++i)
                    covered[std::size_t(text.offset) + i] = true;
            }
            for (const RecordField& field : fieldsOf(kind)) {
                const int oldValue = readField(a, field, index);
                const int newValue = readField(b, field, index);
                const int offset = fileOffset(field, index);
                // Unlike a text, a numeric field is marked even when its values agree.
                for (int i = 0; i < field.width; ++i)
                    covered[std::size_t(offset + i)] = true;
                if (oldValue == newValue)
                    continue;
                FieldDifference& difference
                    = differences.fields.emplace_back(differenceIn(a, kind, index, field.key, field.label));
                difference.oldValue = oldValue;
                difference.newValue = newValue;
            }
        }
    }
    addRuns(differences, a, b, covered);
    return differences;
}

// Counts raw runs only, including bytes that just one file has; field differences add nothing.
// Both ends are inclusive, so a run from 10 to 12 adds 3.
std::int64_t differingByteCount(const SaveDifferences& differences)
{
    std::int64_t count = 0;
    for (const ByteDifference& run : differences.bytes)
        count += run.last - run.first + 1;
    return count;
}
