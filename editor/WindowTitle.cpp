#include "editor/WindowTitle.h"

#include <QDir>

QString windowTitleFor(const QString& caption, const QString& folder, const QString& openSlot)
{
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (openSlot.isEmpty())
        return QStringLiteral("%1 — %2[*]").arg(caption, shownFolder);
    // A slot's name holds no "[*]" of its own (Olvek01.qvd … Olvek20.qvd), so the only mark is the one added here.
    return QStringLiteral("%1[*] — %2 — %3").arg(openSlot, caption, shownFolder);
}
