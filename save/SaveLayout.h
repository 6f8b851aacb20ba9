#pragma once

// The fixed layout of a Quorvald save file. The file has no header or version; the editor knows the general block
// at the start, the knight table and the city table, and carries every other byte through unchanged. The fields the
// window edits are described in FieldTable.h; the names, which it only shows, are here.

namespace GeneralBlock {
constexpr int LabelOffset = 0; // save label, 11 bytes, shown to its first zero byte
constexpr int LabelLength = 11;
constexpr int LordNameOffset = 20; // the lord's name, to its first zero byte within 40 bytes
constexpr int LordNameLength = 40;
} // namespace GeneralBlock

namespace KnightTable {
constexpr int Offset = 763;
constexpr int Count = 247;
constexpr int RecordSize = 85;
} // namespace KnightTable

// Offsets within one knight record.
namespace KnightRecord {
constexpr int Name = 0; // up to 18 bytes; an 18-byte name has no terminator
constexpr int NameLength = 18;
} // namespace KnightRecord

namespace CityTable {
constexpr int Offset = 98194;
constexpr int Count = 22;
constexpr int RecordSize = 2797;
} // namespace CityTable

// Offsets within one city record.
namespace CityRecord {
constexpr int Name = 0; // to its first zero byte within 15 bytes
constexpr int NameLength = 15;
} // namespace CityRecord

constexpr int knightRecordOffset(int index)
{
    return KnightTable::Offset + KnightTable::RecordSize * index;
}

constexpr int cityRecordOffset(int index)
{
    return CityTable::Offset + CityTable::RecordSize * index;
}

static_assert(knightRecordOffset(KnightTable::Count - 1) == 21673, "knight 246 begins at byte 21,673");
static_assert(cityRecordOffset(CityTable::Count - 1) == 156931, "city 21 begins at byte 156,931");
