/*
 * Turns rows of the layout tables into reads and writes on a save's bytes. Each accessor gets a
 * file offset from the row and record index, then hands it to the range-checked primitives; names
 * also pass through a code page conversion.
 */
#include "save/SaveFormat.h"

#include "platform/toolkit/CodePage949.h"

// An exact, case-sensitive match; on false, `kind` keeps its old value.
bool recordKindNamed(const std::string& text, RecordKind& kind)
{
    for (const RecordTable& table : RecordTables) {
        if (text == table.name || text == table.plural) {
            kind = table.kind;
            return true;
        }
    }
    return false;
}

int readField(SaveView save, const RecordField& field, int index)
{
    // Knight 3's level: 763 + 85 * 3 + 27 = byte 1045.
    const int offset = fileOffset(field, index);
    return field.width == 2 ? readWord(save, offset) : readByte(save, offset);
}

void writeField(SaveBytes save, const RecordField& field, int index, std::int32_t value)
{
    const int offset = fileOffset(field, index);
    if (field.width == 2)
        writeWord(save, offset, value);
    else
        writeByte(save, offset, value);
}

std::string readNameBytes(SaveView save, const NameField& name, int index)
{
    return readText(save, fileOffset(name, index), name.length);
}

std::string readName(SaveView save, const NameField& name, int index)
{
    // An encoding without its own case here would still be decoded as CP949.
    switch (name.encoding) {
    case TextEncoding::CodePage949:
        break;
    }
    return decodeCp949(readNameBytes(save, name, index));
}

std::string encodeName(const NameField& name, const std::string& text)
{
    switch (name.encoding) {
    case TextEncoding::CodePage949:
        break;
    }
    return encodeCp949(text);
}
