#include "tools/SampleSave.h"

#include "platform/toolkit/CodePage949.h"
#include "save/SaveFormat.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every value is drawn from a stream of its own, named by the seed, the record kind, the record and the value's key:
// a field added to the format table draws from its own stream and changes its own bytes only, and the tests that
// hold other values keep them. The name is hashed (FNV-1a) into the state of a SplitMix64 generator, whose output is
// the same on every platform, unlike the standard distributions.
class Random
{
public:
    Random(std::uint32_t seed, const char* kind, int record, std::string_view key)
    {
        std::uint64_t hash = 0xcbf29ce484222325u;
        const auto mix = [&hash](std::string_view text) {
            for (const char c : text)
                hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
            hash = (hash ^ 0xffu) * 0x100000001b3u; // a separator, so that "ab","c" is not "a","bc"
        };
        mix(std::to_string(seed));
        mix(kind);
        mix(std::to_string(record));
        mix(key);
        state = hash;
    }
    std::uint32_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // A value in [low, high].
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint64_t state;
};

// The stream of one value of a record.
Random valueStream(std::uint32_t seed, RecordKind kind, int record, std::string_view key)
{
    return Random(seed, recordKindName(kind), record, key);
}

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
    std::vector<std::string> names;
    for (int n = 0; n < recordCount(RecordKind::Knight); ++n) {
        Random random = valueStream(seed, RecordKind::Knight, n, recordNameField(RecordKind::Knight).key);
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
    std::vector<std::string> names;
    for (int n = 0; n < recordCount(RecordKind::City); ++n) {
        Random random = valueStream(seed, RecordKind::City, n, recordNameField(RecordKind::City).key);
        names.push_back(koreanName(random, random.between(2, 5)) + (n % 5 == 0 ? "성" : ""));
    }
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

// Every field of the list in one record, each from its own stream.
void putFields(std::uint32_t seed, SaveBytes bytes, const std::vector<RecordField>& fields, RecordKind kind, int record,
               const SampleSaveOptions& options)
{
    for (const RecordField& field : fields) {
        if (field.record != kind)
            continue;
        Random random = valueStream(seed, kind, record, field.key);
        int value = plausibleValue(random, field);
        if (putOutOfList(options, field, record))
            value = field.list->count;
        else if (kind == RecordKind::Knight && std::string_view(field.key) == "status" && record % 3 != 0)
            value = 2; // two knights in three are idle, "현역(IDLE)"
        writeField(bytes, field, record, value);
    }
    // A knight's health and magic points within their maximums.
    if (kind == RecordKind::Knight) {
        const auto withinMaximum = [&](const char* key, const char* maximum, int low) {
            Random random = valueStream(seed, kind, record, key);
            writeField(bytes, knightField(key), record,
                       random.between(low, readField(bytes, knightField(maximum), record)));
        };
        withinMaximum("health", "max_health", 1);
        withinMaximum("magic_points", "max_magic_points", 0);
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
    return makeSampleSave(options, std::vector<RecordField>(std::begin(Fields), std::end(Fields)));
}

std::vector<unsigned char> makeSampleSave(const SampleSaveOptions& options, const std::vector<RecordField>& fields)
{
    if (options.size < MinimumSaveSize)
        throw std::invalid_argument("a sample save needs at least " + std::to_string(MinimumSaveSize) + " bytes");

    // The filler first, over the whole file; the names and fields then cover their own bytes of it.
    Random filler(options.seed, "file", 0, "filler");
    std::vector<unsigned char> save(static_cast<std::size_t>(options.size));
    for (auto& byte : save)
        byte = static_cast<unsigned char>(filler.next() >> 24);
    const SaveBytes bytes { save.data(), options.size };

    putName(save, saveLabelField(), 0, "저장" + std::to_string(options.seed % 100));
    const NameField& lord = recordNameField(RecordKind::General);
    Random lordName = valueStream(options.seed, RecordKind::General, 0, lord.key);
    putName(save, lord, 0, "군주 " + koreanName(lordName, 3));
    putFields(options.seed, bytes, fields, RecordKind::General, 0, options);

    const std::vector<std::string> knights = knightNames(options.seed);
    for (int n = 0; n < recordCount(RecordKind::Knight); ++n) {
        putName(save, recordNameField(RecordKind::Knight), n, knights[n]);
        putFields(options.seed, bytes, fields, RecordKind::Knight, n, options);
    }

    const std::vector<std::string> cities = cityNames(options.seed);
    for (int n = 0; n < recordCount(RecordKind::City); ++n) {
        putName(save, recordNameField(RecordKind::City), n, cities[n]);
        putFields(options.seed, bytes, fields, RecordKind::City, n, options);
    }
    return save;
}
