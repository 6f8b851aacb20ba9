#include "editor/WindowFont.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace {

// Only families the system has are named, and the choice is made once: every family named that is missing, or that
// the first one makes needless, costs a search in the font database for each font and each script the window draws,
// some 5% of the instructions of the program's start.
QStringList windowFamilies()
{
    static const QStringList families = [] {
        // A family that more than one foundry makes is listed once for each, as "Family [Foundry]".
        QStringList installed;
        for (const QString& listed : QFontDatabase::families())
            installed << listed.left(listed.indexOf(QLatin1String(" [")));
        QStringList chosen = windowFamilyChoice(installed);
        // A family Qt does not find would give fontconfig's default sans rather than the desktop's: the system's own
        // is named when none is there.
        if (chosen.isEmpty())
            chosen << QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return chosen;
    }();
    return families;
}

} // namespace

QStringList windowFamilyChoice(const QStringList& installed)
{
    // Tahoma where the system has it. Else NanumGothic, the Korean font the set-up installs: its Latin letters are
    // about as wide as Tahoma's, so "Saveinfo:" and "Lord:" end before the values beside them, which the common sans
    // fonts' wider letters overrun. Hangul beside Tahoma comes from the first Korean font installed: on Windows the
    // system's own (Malgun Gothic since Windows Vista, then the older Gulim, Dotum and Batang), then NanumGothic.
    const QStringList wanted = {
        QStringLiteral("Tahoma"),
#ifdef Q_OS_WIN
        // A Korean Windows may list them under their Korean names alone.
        QStringLiteral("Malgun Gothic"),
        QStringLiteral("맑은 고딕"),
        QStringLiteral("Gulim"),
        QStringLiteral("굴림"),
        QStringLiteral("Dotum"),
        QStringLiteral("돋움"),
        QStringLiteral("Batang"),
        QStringLiteral("바탕"),
#endif
        QStringLiteral("NanumGothic"),
    };
    QStringList chosen;
    for (const QString& family : wanted) {
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        chosen << family;
        // One Korean font is enough for the Hangul: the next ones would only cost searches.
        if (family != QLatin1String("Tahoma"))
            break;
    }
    return chosen;
}

QFont windowFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(windowFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void applyWindowFonts(const WindowFontTargets& targets)
{
    const QFont window = windowFont(WindowFontSize, false);
    const QFont label = windowFont(19, true);
    const QFont value = windowFont(16, true);
    const QFont name = windowFont(21, true);
    targets.notice->setFont(window);
    for (QWidget* page : targets.pages) {
        for (QLabel* text : page->findChildren<QLabel*>())
            text->setFont(label);
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            // The editable drop-downs' own line edits keep the window's font.
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                edit->setFont(value);
        }
    }
    for (QLabel* caption : targets.captions)
        caption->setFont(window);
    for (QLabel* shown : targets.names)
        shown->setFont(name);
    targets.month->setFont(windowFont(16, false));
}
