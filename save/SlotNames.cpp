/*
 * Builds a slot's file name from its number, and finds a number by building each slot's name in
 * turn and comparing it with ASCII case ignored.
 */
#include "save/SlotNames.h"

#include <algorithm>

std::string slotName(int slot)
{
    // Slot 7 gives 0 and 7, so Olvek07.qvd.
    return "Olvek" + std::to_string(slot / 10) + std::to_string(slot % 10) + ".qvd";
}

int slotNamed(const std::string& fileName)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    };
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot) {
        const std::string name = slotName(slot);
        if (fileName.size() == name.size()
            && std::equal(name.begin(), name.end(), fileName.begin(),
                          [&lower](char a, char b) { return lower(a) == lower(b); }))
            return slot;
    }
    return 0;
}
