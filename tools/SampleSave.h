#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Synthetic save files for tests and the demo folder: Korean names in code page 949, plausible numbers, and seeded
// random filler in every byte no field covers, so that a round trip that loses a byte shows. Each value comes from a
// stream of its own, so that a field added to the format table changes no other byte.
struct SampleSaveOptions
{
    std::uint32_t seed = 1;
    std::int32_t size = 300000;
    // Put one stored list index outside its list (on knight 0 / city 0 / the general block).
    bool statusOutOfList = false; // status 21
    bool nationOutOfList = false; // nation 9
    bool sizeOutOfList = false; // size 9
    bool monthOutOfList = false; // month 12
};

std::vector<unsigned char> makeSampleSave(const SampleSaveOptions& options);

struct RecordField;
// The same over a field list of the caller's own instead of the format table's, so that a test can add a field and
// see that no other byte moves: each value is drawn from a stream of its own (seed, record kind, record, key).
std::vector<unsigned char> makeSampleSave(const SampleSaveOptions& options, const std::vector<RecordField>& fields);

// The UTF-8 names the generator gives the knights and cities (index = record), for tests that type them.
std::vector<std::string> sampleKnightNames(std::uint32_t seed);
std::vector<std::string> sampleCityNames(std::uint32_t seed);
