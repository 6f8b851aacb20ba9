#pragma once

#include "save/FileServices.h"

#include <optional>
#include <string>

// What a slot holds at a glance, read without holding the slot against the game (a read that shares the file) and
// without writing anything: its save label, its lord and its date, as the general page shows them, or why it could
// not be read.
struct SlotSummary
{
    bool readable = false;
    std::string problem; // why not, in the program's language
    std::string label; // "Saveinfo:"
    std::string lord; // "Lord:"
    int year = 0;
    std::string month; // as the month list shows it: "03"
    std::optional<FileStamp> stamp; // the file's size and time, when it is there
};

SlotSummary readSlotSummary(FileServices& files, const std::string& path);
