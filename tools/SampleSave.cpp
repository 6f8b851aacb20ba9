#include "tools/SampleSave.h"

#include "platform/toolkit/CodePage949.h"
#include "save/SaveFormat.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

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
    for (int n = 0; n < recordCount(RecordKind::Knight); ++n) {
        if (n % 50 == 7)
            names.emplace_back();
        else if (n % 40 == 3)
            names.push_back(koreanName(random, recordNameField(RecordKind::Knight).length / 2));
        else
            names.push_back(koreanName(random, random.between(2, 4)));
    }
    return names;
}

std::vector<std::string> cityNames(std::uint32_t seed)
{
    Random random(seed * 104729u + 3u);
    std::vector<std::string> names;
    for (int n = 0; n < recordCount(RecordKind::City); ++n)
        names.push_back(koreanName(random, random.between(2, 5)) + (n % 5 == 0 ? "성" : ""));
    return names;
}

// Puts the name into record `index`, encoded, and ends it with a zero byte when it is shorter than the name's length.
void putName(std::vector<unsigned char>& save, const NameField& name, int index, const std::string& text)
{
    const std::string encoded = encodeName(name, text);
    const std::size_t length = std::min(encoded.size(), static_cast<std::size_t>(name.length));
    const std::size_t offset = static_cast<std::size_t>(fileOffset(name, index));
    std::copy(encoded.begin(), encoded.begin() + static_cast<long>(length), save.begin() + static_cast<long>(offset));
    if (length < static_cast<std::size_t>(name.length))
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

// The values are drawn field by field in file order, except that these are drawn just before another, as they
// always were, so that a seed gives the save it has always given: the month before the year, a knight's action points
// before its location.
struct DrawnBefore
{
    RecordKind record;
    const char* key;
    const char* before;
};

const DrawnBefore DrawnEarlier[] = {
    { RecordKind::General, "month", "year" },
    { RecordKind::Knight, "action_points", "location" },
};

std::vector<const RecordField*> drawOrder(RecordKind kind)
{
    std::vector<const RecordField*> order;
    for (const RecordField& field : fieldsOf(kind))
        order.push_back(&field);
    for (const DrawnBefore& earlier : DrawnEarlier) {
        if (earlier.record != kind)
            continue;
        const auto at = [&order](std::string_view key) {
            return std::find_if(order.begin(), order.end(),
                                [key](const RecordField* field) { return field->key == key; });
        };
        const RecordField* moved = *at(earlier.key);
        order.erase(at(earlier.key));
        order.insert(at(earlier.before), moved);
    }
    return order;
}

// Every field of one record, in draw order.
void putFields(Random& random, SaveBytes bytes, RecordKind kind, int record, const SampleSaveOptions& options)
{
    static const std::vector<const RecordField*> orders[]
        = { drawOrder(RecordKind::General), drawOrder(RecordKind::Knight), drawOrder(RecordKind::City) };
    for (const RecordField* drawn : orders[int(kind)]) {
        const RecordField& field = *drawn;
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

    putName(save, saveLabelField(), 0, "저장" + std::to_string(options.seed % 100));
    putName(save, recordNameField(RecordKind::General), 0, "군주 " + koreanName(random, 3));
    putFields(random, bytes, RecordKind::General, 0, options);

    const std::vector<std::string> knights = knightNames(options.seed);
    for (int n = 0; n < recordCount(RecordKind::Knight); ++n) {
        putName(save, recordNameField(RecordKind::Knight), n, knights[n]);
        putFields(random, bytes, RecordKind::Knight, n, options);
    }

    const std::vector<std::string> cities = cityNames(options.seed);
    for (int n = 0; n < recordCount(RecordKind::City); ++n) {
        putName(save, recordNameField(RecordKind::City), n, cities[n]);
        putFields(random, bytes, RecordKind::City, n, options);
    }
    return save;
}
