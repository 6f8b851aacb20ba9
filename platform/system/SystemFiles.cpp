#include "platform/system/SystemFiles.h"

#include "platform/toolkit/Translatable.h"

#include <cstdint>
#include <random>

// The parts of the system file calls that are the same on every system: the temporary files' names, and the
// reasons of their errors.

namespace {

// "<name>.qvd-editor-save-<8 letters or digits>.tmp": the game reads only its own slot names, and nothing but this
// editor makes a name of this form, so that a stale one can be removed without asking whose it is.
const std::string Marker = ".qvd-editor-save-";
constexpr std::size_t RandomLength = 8;
const std::string Suffix = ".tmp";
const char RandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isRandomCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string newTemporaryFileName(const std::string& name)
{
    // One draw of 64 bits from the system's source of randomness gives all eight characters (62^8 < 2^48); the source
    // is opened once for each thread, not for every name.
    thread_local std::random_device source;
    std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) | source();
    constexpr std::uint64_t Characters = sizeof RandomCharacters - 1;
    std::string random(RandomLength, ' ');
    for (char& c : random) {
        c = RandomCharacters[bits % Characters];
        bits /= Characters;
    }
    return name + Marker + random + Suffix;
}

bool isTemporaryFileName(const std::string& entry, const std::string& name)
{
    const std::size_t tail = Marker.size() + RandomLength + Suffix.size();
    if (entry.size() <= tail)
        return false;
    const std::size_t stem = entry.size() - tail;
    if (!name.empty() && (stem != name.size() || entry.compare(0, stem, name) != 0))
        return false;
    if (entry.compare(stem, Marker.size(), Marker) != 0
        || entry.compare(entry.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
        return false;
    for (std::size_t i = stem + Marker.size(); i < stem + Marker.size() + RandomLength; ++i) {
        if (!isRandomCharacter(entry[i]))
            return false;
    }
    return true;
}

std::string reasonInWords(const CommonReason* common, std::size_t count, long long error,
                          const std::string& systemWords)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (common[i].error == error)
            return translatedOr(common[i].words, systemWords);
    }
    return systemWords;
}
