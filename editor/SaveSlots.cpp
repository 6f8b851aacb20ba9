/*
 * Gives a slot's file name as a QString, built by slotName.
 */
#include "editor/SaveSlots.h"

#include "save/SlotNames.h"

QString slotFileName(int slot)
{
    return QString::fromStdString(slotName(slot));
}
