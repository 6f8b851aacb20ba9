#pragma once

#include <QString>

// The game's save slots: the files Olvek01.qvd ... Olvek20.qvd of a save folder, in slot order.
constexpr int FirstSlot = 1; // as SlotNames::First and Last in the save library
constexpr int LastSlot = 20;

// The file name of a slot, from FirstSlot to LastSlot: "Olvek" + its two digits + ".qvd".
QString slotFileName(int slot);
