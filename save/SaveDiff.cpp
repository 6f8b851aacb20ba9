/*
 * Compares two saves in two passes. diffSaves first walks the names and fields of each record,
 * reports those that differ and marks the bytes this accounts for in a map, `covered`; addRuns
 * then walks the file from its start and gathers the differing bytes left unmarked into runs. The
 * map must therefore be complete before addRuns starts. regionOf supplies the bounds that end a
 * run and the words for where it lies, once in fixed English and once translated.
 */
#include "save/SaveDiff.h"

#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/Translatable.h"
#include "save/SaveRecords.h"

#include <algorithm>

// Walks the tables in file order, holding the gap before the current one in gapStart and gapName.
// The order matters: an offset below a table's start is taken to lie in the gap just before it.
LayoutRegion regionOf(std::int64_t offset, std::int64_t fileSize)
{
    std::int64_t gapStart = 0;
    const char* gapName = QT_TRANSLATE_NOOP("qvd", "before the general block");
    for (const RecordTable& table : RecordTables) {
        const std::int64_t end = recordOffset(table.kind, table.count);
        if (offset < table.offset)
            return { gapName, say(gapName), gapStart, table.offset - 1, false };
        if (offset < end) {
            const int index = int((offset - table.offset) / table.recordSize);
            const std::string number = std::to_string(index);
            const std::string name
                = table.kind == RecordKind::General ? std::string("general block") : table.name + (" " + number);
            const std::string shown = table.kind == RecordKind::General ? say(QT_TRANSLATE_NOOP("qvd", "general block"))
                : table.kind == RecordKind::Knight ? say(QT_TRANSLATE_NOOP("qvd", "knight %1"), { number })
                                                   : say(QT_TRANSLATE_NOOP("qvd", "city %1"), { number });
            return { name, shown, recordOffset(table.kind, index), recordOffset(table.kind, index + 1) - 1, true };
        }
        gapStart = end;
        gapName = table.kind == RecordKind::City ? QT_TRANSLATE_NOOP("qvd", "after the city table")
                                                 : QT_TRANSLATE_NOOP("qvd", "between the tables");
    }
    // When the file ends exactly where the last table does, fileSize - 1 is gapStart - 1; the
    // maximum keeps the region from ending before it begins.
    return { gapName, say(gapName), gapStart, std::max<std::int64_t>(fileSize - 1, gapStart), false };
}

namespace {

FieldDifference differenceIn(SaveView a, RecordKind kind, int index, const char* key, const char* label)
{
    FieldDifference difference;
    difference.kind = kind;
    difference.index = index;
    difference.recordName = recordName(a, kind, index);
    difference.key = key;
    difference.label = label;
    return difference;
}

void addRuns(SaveDifferences& differences, SaveView a, SaveView b, const std::vector<bool>& covered)
{
    const std::int64_t common = std::min(a.size, b.size);
    const std::int64_t longest = std::max(a.size, b.size);
    std::int64_t at = 0;
    while (at < longest) {
        // Past the common length a byte counts as different without a look at it. That test comes
        // first because `covered` and the shorter save both end there.
        const bool differs = at >= common || (!covered[std::size_t(at)] && a.data[at] != b.data[at]);
        if (!differs) {
            ++at;
            continue;
        }
        const LayoutRegion region = regionOf(at, longest);
        const bool onlyOne = at >= common;
        std::int64_t end = at;
        // A run grows only within one region and on one side of the common length, so that one
        // place and one "only in" note fit all of it. With saves of 100 and 104 bytes that differ
        // from byte 98 on, 98-99 and 100-103 are two runs.
        while (end + 1 <= region.last && end + 1 < longest && (end + 1 >= common) == onlyOne
               && (onlyOne || (!covered[std::size_t(end + 1)] && a.data[end + 1] != b.data[end + 1])))
            ++end;
        ByteDifference run;
        run.first = at;
        run.last = end;
        run.where = region.name;
        run.shownWhere = region.shownName;
        if (region.isRecord) {
            // In a record that starts at 1000, a run over 1018-1025 reads "bytes 18-25".
            const std::string first = std::to_string(at - region.first);
            const std::string last = std::to_string(end - region.first);
            run.where += (end > at ? ", bytes " : ", byte ") + first + (end > at ? "-" + last : std::string());
            run.shownWhere += end > at ? say(QT_TRANSLATE_NOOP("qvd", ", bytes %1-%2"), { first, last })
                                       : say(QT_TRANSLATE_NOOP("qvd", ", byte %1"), { first });
        }
        if (onlyOne) {
            run.where += a.size > b.size ? ", only in the first" : ", only in the second";
            run.shownWhere += a.size > b.size ? say(QT_TRANSLATE_NOOP("qvd", ", only in the first"))
                                              : say(QT_TRANSLATE_NOOP("qvd", ", only in the second"));
        }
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

SaveDifferences diffSaves(SaveView a, SaveView b)
{
    SaveDifferences differences;
    const std::int64_t common = std::min(a.size, b.size);
    std::vector<bool> covered(std::size_t(common), false);

    for (const RecordTable& table : RecordTables) {
        const RecordKind kind = table.kind;
        for (int index = 0; index < table.count; ++index) {
            for (const NameField& name : NameFields) {
                if (name.record != kind)
                    continue;
                const std::string oldBytes = readNameBytes(a, name, index);
                const std::string newBytes = readNameBytes(b, name, index);
                // Equal names leave their bytes unmarked, so a difference in what follows the name
                // in its field still shows up as a run.
                if (oldBytes == newBytes)
                    continue;
                // The reference is good only until the next emplace_back, which may move the
                // elements.
                FieldDifference& difference
                    = differences.fields.emplace_back(differenceIn(a, kind, index, name.key, name.label));
                difference.isText = true;
                difference.oldText = readName(a, name, index);
                difference.newText = readName(b, name, index);
                // The name's bytes and the zero byte that ends the longer of the two.
                const std::size_t shown
                    = std::min<std::size_t>(std::size_t(name.length), std::max(oldBytes.size(), newBytes.size()) + 1);
                // Names of 2 and 4 bytes in a field of 10 mark 5 bytes; the other 5 are left to
                // addRuns. A name that fills its field has no room for an ending zero, hence the
                // cap at name.length.
                for (std::size_t i = 0; i < shown; ++i)
                    covered[std::size_t(fileOffset(name, index)) + i] = true;
            }
            for (const RecordField& field : fieldsOf(kind)) {
                const int oldValue = readField(a, field, index);
                const int newValue = readField(b, field, index);
                const int offset = fileOffset(field, index);
                // The full width is marked, so a two-byte field with one changed byte is reported
                // as a value and not again as a run.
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

std::int64_t differingByteCount(const SaveDifferences& differences)
{
    std::int64_t count = 0;
    // Both ends are included: a run 18-25 counts 8.
    for (const ByteDifference& run : differences.bytes)
        count += run.last - run.first + 1;
    return count;
}
