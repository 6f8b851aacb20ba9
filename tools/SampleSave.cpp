#include "tools/SampleSave.h"

#include "platform/CodePage949.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"

#include <algorithm>
#include <random>
#include <stdexcept>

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
    writeWord(bytes, GeneralBlock::Year, random.between(1000, 1300));
    // Each value is drawn whether or not an option replaces it, so an option changes exactly one byte.
    const int month = random.between(0, 11);
    writeByte(bytes, GeneralBlock::Month, options.monthOutOfList ? 12 : month);

    const std::vector<std::string> knights = knightNames(options.seed);
    for (int n = 0; n < KnightTable::Count; ++n) {
        const int record = knightRecordOffset(n);
        putText(save, record + KnightRecord::Name, encodeCp949(knights[n]), KnightRecord::NameLength);
        const int status = n % 3 ? 2 : random.between(0, 20);
        writeByte(bytes, record + KnightRecord::Status, options.statusOutOfList && n == 0 ? 21 : status);
        writeByte(bytes, record + KnightRecord::Level, random.between(1, 99));
        writeByte(bytes, record + KnightRecord::Experience, random.between(0, 255));
        for (int field = KnightRecord::Intelligence; field <= KnightRecord::MagicPoints; field += 2)
            writeWord(bytes, record + field, random.between(10, 999));
        const int maxHealth = random.between(100, 9999);
        writeWord(bytes, record + KnightRecord::Health, random.between(1, maxHealth));
        writeWord(bytes, record + KnightRecord::MaxHealth, maxHealth);
        const int maxMagic = random.between(0, 999);
        writeWord(bytes, record + KnightRecord::MagicPoints, random.between(0, maxMagic));
        writeWord(bytes, record + KnightRecord::MaxMagicPoints, maxMagic);
        writeByte(bytes, record + KnightRecord::Location, random.between(0, CityTable::Count - 1));
        writeByte(bytes, record + KnightRecord::Occupation, random.between(0, 20));
        writeWord(bytes, record + KnightRecord::ActionPoints, random.between(0, 1000));
    }

    const std::vector<std::string> cities = cityNames(options.seed);
    for (int n = 0; n < CityTable::Count; ++n) {
        const int record = cityRecordOffset(n);
        putText(save, record + CityRecord::Name, encodeCp949(cities[n]), CityRecord::NameLength);
        const int nation = random.between(0, 8);
        const int size = random.between(0, 8);
        writeByte(bytes, record + CityRecord::Nation, options.nationOutOfList && n == 0 ? 9 : nation);
        writeByte(bytes, record + CityRecord::Size, options.sizeOutOfList && n == 0 ? 9 : size);
        writeWord(bytes, record + CityRecord::Defence, random.between(0, 5000));
        writeWord(bytes, record + CityRecord::Money, random.between(0, 65535));
        writeWord(bytes, record + CityRecord::Food, random.between(0, 65535));
        writeWord(bytes, record + CityRecord::StoredMagic, random.between(0, 9999));
        for (int field = CityRecord::Warriors; field <= CityRecord::Wights; field += 2)
            writeWord(bytes, record + field, random.between(0, 500));
    }
    return save;
}
