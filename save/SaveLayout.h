#pragma once

// The fixed layout of a Quorvald save file. The file has no header or version; the editor knows the general block
// at the start, the knight table and the city table, and carries every other byte through unchanged.

namespace GeneralBlock {
constexpr int LabelOffset = 0; // save label, 11 bytes, shown to its first zero byte
constexpr int LabelLength = 11;
constexpr int LordNameOffset = 20; // the lord's name, to its first zero byte within 40 bytes
constexpr int LordNameLength = 40;
constexpr int Year = 60; // two-byte
constexpr int Month = 62; // index: 0 is the first month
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
constexpr int Status = 26; // index into the status list
constexpr int Level = 27;
constexpr int Experience = 28;
constexpr int Intelligence = 29; // two-byte statistics from here to MaxMagicPoints
constexpr int Attack = 31;
constexpr int MagicPower = 33;
constexpr int Defence = 35;
constexpr int MagicDefence = 37;
constexpr int Agility = 39;
constexpr int Health = 41;
constexpr int MaxHealth = 43;
constexpr int MagicPoints = 45;
constexpr int MaxMagicPoints = 47;
constexpr int Location = 52; // index into the city table
constexpr int Occupation = 53;
constexpr int ActionPoints = 76; // two-byte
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
constexpr int Nation = 15; // index into the nation list
constexpr int Size = 16; // index into "0" ... "8"
constexpr int Defence = 17; // two-byte counts from here to Wights
constexpr int Money = 19;
constexpr int Food = 21;
constexpr int StoredMagic = 23;
constexpr int Warriors = 25;
constexpr int Mages = 27;
constexpr int Clerics = 29;
constexpr int Thieves = 31;
constexpr int Slimes = 33;
constexpr int Goblins = 35;
constexpr int Harpies = 37;
constexpr int Lizardmen = 39;
constexpr int Skeletons = 41;
constexpr int Zombies = 43;
constexpr int Wights = 45;
} // namespace CityRecord

constexpr int knightRecordOffset(int index)
{
    return KnightTable::Offset + KnightTable::RecordSize * index;
}

constexpr int cityRecordOffset(int index)
{
    return CityTable::Offset + CityTable::RecordSize * index;
}

// The farthest byte any page reads or writes is the last byte of city 21's wights; a shorter file cannot hold the
// fields and is refused.
constexpr int MinimumSaveSize = cityRecordOffset(CityTable::Count - 1) + CityRecord::Wights + 2;

static_assert(knightRecordOffset(KnightTable::Count - 1) == 21673, "knight 246 begins at byte 21,673");
static_assert(cityRecordOffset(CityTable::Count - 1) == 156931, "city 21 begins at byte 156,931");
static_assert(MinimumSaveSize == 156978, "the last field byte is 156,977");
