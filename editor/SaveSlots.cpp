#include "editor/SaveSlots.h"

QString slotFileName(int slot)
{
    return QStringLiteral("Olvek%1%2.qvd").arg(slot / 10).arg(slot % 10);
}
