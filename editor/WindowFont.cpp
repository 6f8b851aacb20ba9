#include "editor/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

// Tahoma where the system has it. Else NanumGothic, the Korean font the set-up installs: its Latin letters are about
// as wide as Tahoma's, so "Saveinfo:" and "Lord:" end before the values beside them, which the common sans fonts'
// wider letters overrun. Else the system's sans font: named last, since a family Qt does not find would otherwise
// give fontconfig's default sans rather than the desktop's. Characters the first of them lacks, Hangul beside
// Tahoma, come from the next that has them, then from the system's fallback fonts.
QFont windowFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("NanumGothic"),
                       QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() });
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
