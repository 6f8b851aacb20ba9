/*
 * Reads and writes one field's value in a save's bytes, at the place fileOffset gives, as a word
 * or byte by its width.
 */
#include "save/FieldTable.h"

int readField(SaveBytes save, const RecordField& field, int index)
{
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
