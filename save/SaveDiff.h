#pragma once

#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Every difference between two saves: the fields the window edits and the names it shows, by record; every other
// byte as runs of differing bytes, each within one record or region. Two saves of different lengths differ also in
// the bytes only the longer one has.

struct FieldDifference
{
    RecordKind kind = RecordKind::General;
    int index = 0;
    std::string recordName; // in the first save
    std::string key; // a field key, or "label", "lord", "name"
    std::string label; // the window's label
    bool isText = false;
    int oldValue = 0;
    int newValue = 0;
    std::string oldText;
    std::string newText;
};

struct ByteDifference
{
    std::int64_t first; // file offsets, both included
    std::int64_t last;
    std::string where; // "knight 3, bytes 18-25", "between the tables", ...: the same in every language, for scripts
    std::string shownWhere; // the same in the program's language ("기사 3, 18-25바이트"), for people
    std::vector<unsigned char> oldBytes; // empty where only the second save has them
    std::vector<unsigned char> newBytes; // empty where only the first save has them
};

struct SaveDifferences
{
    std::vector<FieldDifference> fields;
    std::vector<ByteDifference> bytes;
};

// Both saves hold every field (each at least MinimumSaveSize bytes).
SaveDifferences diffSaves(SaveView a, SaveView b);

// How many bytes differ outside the fields: the bytes of every run.
std::int64_t differingByteCount(const SaveDifferences& differences);

// Where a byte lies in the layout, and the bounds of that region: "knight 3", "general block", "between the tables".
struct LayoutRegion
{
    std::string name;
    std::string shownName; // in the program's language
    std::int64_t first;
    std::int64_t last; // included; the last byte of the file for the region after the city table
    bool isRecord; // offsets within it are given from the record's start
};
LayoutRegion regionOf(std::int64_t offset, std::int64_t fileSize);
