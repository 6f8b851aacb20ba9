#include "tools/SampleSave.h"

#include "platform/toolkit/CodePage949.h"
#include "save/FieldTable.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string_view>

namespace {

// Raw mt19937 output is the same on every platform, unlike the standard distributions.
class Random
{
public:
    explicit Random(std::uint32_t seed)
        : engine(seed)
    {
    }
    std::uint32_t next() { return engine(); }
    // A value in [low, high].
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::mt19937 engine;
};

const char* const Syllables[]
    = { "가", "나", "다", "라", "마", "바", "사", "아", "자", "차", "카", "타", "파", "하", "로", "르",
        "린", "벨", "엘", "온", "윤", "진", "혁", "민", "서", "준", "현", "우", "빈", "드", "스", "칸" };
constexpr int SyllableCount = sizeof Syllables / sizeof Syllables[0];

// Every Hangul syllable above is two bytes in code page 949.
std::string koreanName(Random& random, int syllables)
{
    std::string name;
    for (int i = 0; i < syllables; ++i)
        name += Syllables[random.next() % SyllableCount];
    return name;
}

// The knight names, by record: mostly two to four syllables; every 40th fills all 18 bytes with no terminator and
// every 50th (from 7 on) is empty.
std::vector<std::string> knightNames(std::uint32_t seed)
{
    Random random(seed * 7919u + 1u);
    std::vector<std::string> names;
    for (int n = 0; n < KnightTable::Count; ++n) {
        if (n % 50 == 7)
            names.emplace_back();
        else if (n % 40 == 3)
            names.push_back(koreanName(random, KnightRecord::NameLength / 2));
        else
            names.push_back(koreanName(random, random.between(2, 4)));
    }
    return names;
}

std::vector<std::string> cityNames(std::uint32_t seed)
{
    Random random(seed * 104729u + 3u);
    std::vector<std::string> names;
    for (int n = 0; n < CityTable::Count; ++n)
        names.push_back(koreanName(random, random.between(2, 5)) + (n % 5 == 0 ? "성" : ""));
    return names;
}

// Copies the name's bytes into a field and ends it with a zero byte when it is shorter than the field.
void putText(std::vector<unsigned char>& save, int offset, const std::string& cp949, int fieldLength)
{
    const std::size_t length = std::min(cp949.size(), static_cast<std::size_t>(fieldLength));
    std::copy(cp949.begin(), cp949.begin() + static_cast<long>(length), save.begin() + offset);
    if (length < static_cast<std::size_t>(fieldLength))
        save[offset + length] = 0;
}

// Numbers of a plausible size for a campaign under way. A field named nowhere here holds a position in its list, or a
// number below 1000 on a knight and below 500 on a city.
struct PlausibleRange
{
    RecordKind record;
    const char* key;
    int low;
    int high;
};

const PlausibleRange PlausibleRanges[] = {
    { RecordKind::General, "year", 1000, 1300 },
    { RecordKind::Knight, "level", 1, 99 },
    { RecordKind::Knight, "experience", 0, 255 },
    { RecordKind::Knight, "max_health", 100, 9999 },
    { RecordKind::Knight, "max_magic_points", 0, 999 },
    { RecordKind::Knight, "occupation", 0, 20 },
    { RecordKind::Knight, "action_points", 0, 1000 },
    { RecordKind::City, "defence", 0, 5000 },
    { RecordKind::City, "money", 0, 65535 },
    { RecordKind::City, "food", 0, 65535 },
    { RecordKind::City, "stored_magic", 0, 9999 },
};

int plausibleValue(Random& random, const RecordField& field)
{
    if (field.list)
        return random.between(0, field.list->count - 1);
    for (const PlausibleRange& range : PlausibleRanges) {
        if (range.record == field.record && std::string_view(range.key) == field.key)
            return random.between(range.low, range.high);
    }
    return field.record == RecordKind::City ? random.between(0, 500) : random.between(10, 999);
}

// The list field an option puts one position past its list, on the first record of its kind.
bool putOutOfList(const SampleSaveOptions& options, const RecordField& field, int record)
{
    const std::string_view key = field.key;
    return record == 0
        && ((options.statusOutOfList && field.record == RecordKind::Knight && key == "status")
            || (options.nationOutOfList && field.record == RecordKind::City && key == "nation")
            || (options.sizeOutOfList && field.record == RecordKind::City && key == "size")
            || (options.monthOutOfList && field.record == RecordKind::General && key == "month"));
}

// Every field of one record, in table order.
void putFields(Random& random, SaveBytes bytes, RecordKind kind, int record, const SampleSaveOptions& options)
{
    for (const RecordField& field : fieldsOf(kind)) {
        // Each value is drawn whether or not an option replaces it, so an option changes exactly one byte.
        int value = plausibleValue(random, field);
        if (putOutOfList(options, field, record))
            value = field.list->count;
        else if (kind == RecordKind::Knight && std::string_view(field.key) == "status" && record % 3 != 0)
            value = 2; // two knights in three are idle, "현역(IDLE)"
        writeField(bytes, field, record, value);
    }
    // A knight's health and magic points within their maximums.
    if (kind == RecordKind::Knight) {
        const RecordField& health = knightField("health");
        const RecordField& magic = knightField("magic_points");
        writeField(bytes, health, record, random.between(1, readField(bytes, knightField("max_health"), record)));
        writeField(bytes, magic, record, random.between(0, readField(bytes, knightField("max_magic_points"), record)));
    }
}

} // namespace

std::vector<std::string> sampleKnightNames(std::uint32_t seed)
{
    return knightNames(seed);
}

std::vector<std::string> sampleCityNames(std::uint32_t seed)
{
    return cityNames(seed);
}

std::vector<unsigned char> makeSampleSave(const SampleSaveOptions& options)
{
    if (options.size < MinimumSaveSize)
        throw std::invalid_argument("a sample save needs at least " + std::to_string(MinimumSaveSize) + " bytes");

    Random random(options.seed);
    std::vector<unsigned char> save(static_cast<std::size_t>(options.size));
    for (auto& byte : save)
        byte = static_cast<unsigned char>(random.next() >> 24);
    const SaveBytes bytes { save.data(), options.size };

    putText(save, GeneralBlock::LabelOffset, encodeCp949("저장" + std::to_string(options.seed % 100)),
            GeneralBlock::LabelLength);
    putText(save, GeneralBlock::LordNameOffset, encodeCp949("군주 " + koreanName(random, 3)),
            GeneralBlock::LordNameLength);
    putFields(random, bytes, RecordKind::General, 0, options);

    const std::vector<std::string> knights = knightNames(options.seed);
    for (int n = 0; n < KnightTable::Count; ++n) {
        putText(save, knightRecordOffset(n) + KnightRecord::Name, encodeCp949(knights[n]), KnightRecord::NameLength);
        putFields(random, bytes, RecordKind::Knight, n, options);
    }

    const std::vector<std::string> cities = cityNames(options.seed);
    for (int n = 0; n < CityTable::Count; ++n) {
        putText(save, cityRecordOffset(n) + CityRecord::Name, encodeCp949(cities[n]), CityRecord::NameLength);
        putFields(random, bytes, RecordKind::City, n, options);
    }
    return save;
}
