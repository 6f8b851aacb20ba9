// Prints where a field the window edits lies in a save file, for scripts that check a slot's bytes (the real-input
// test) or give a record a name (the spreadsheet test): the file offset of the field's first byte in that record, and
// its width in bytes.
//
//   field_offset RECORD INDEX KEY        RECORD is general, knight or city; KEY as in the field table, or a name's
//                                        key (name, label, lord)
//   field_offset knight 0 attack         prints "794 2"

#include "save/SaveFormat.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: field_offset RECORD INDEX KEY\n");
        return 2;
    }
    const std::string kind = argv[1];
    for (const RecordTable& table : RecordTables) {
        if (kind != table.name)
            continue;
        const RecordKind record = table.kind;
        char* end = nullptr;
        const long index = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || index < 0 || index >= table.count) {
            std::fprintf(stderr, "field_offset: there is no %s %s\n", argv[1], argv[2]);
            return 1;
        }
        const RecordField* field = findField(record, argv[3]);
        const int name = namePosition(record, argv[3]);
        if (!field && name >= 0) {
            std::printf("%d %d\n", fileOffset(NameFields[name], static_cast<int>(index)), NameFields[name].length);
            return 0;
        }
        if (!field) {
            std::fprintf(stderr, "field_offset: a %s has no field %s\n", argv[1], argv[3]);
            return 1;
        }
        std::printf("%d %d\n", fileOffset(*field, static_cast<int>(index)), field->width);
        return 0;
    }
    std::fprintf(stderr, "field_offset: no record kind %s (general, knight or city)\n", argv[1]);
    return 1;
}
