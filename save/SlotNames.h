#pragma once

#include <string>

// The game's save slots are the files Olvek01.qvd ... Olvek20.qvd of a save folder.
namespace SlotNames {
constexpr int First = 1;
constexpr int Last = 20;
} // namespace SlotNames

// The file name of a slot, from SlotNames::First to SlotNames::Last: "Olvek" + its two digits + ".qvd".
std::string slotName(int slot);

// The slot that a file name names without regard to case ("OLVEK03.QVD" is slot 3), or 0 when it names none. Only the
// name is looked at, not a folder before it.
int slotNamed(const std::string& fileName);
