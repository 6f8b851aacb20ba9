// Not a test of its own: tst_windowfont runs it under a chosen set of fonts and reads which families the window's
// controls are drawn in, one line each:
//   window FAMILY / label FAMILY / hangul FAMILY / system FAMILY
// (the window's own font, a bold label's, the font that draws a label's Hangul, and the system's sans font).

#include "editor/Unit1.h"
#include "platform/system/SystemFileServices.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <cstdio>

namespace {

QString drawnIn(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns(0, 1);
    return runs.isEmpty() ? QStringLiteral("-") : runs.first().rawFont().familyName();
}

void print(const char* what, const QString& family)
{
    std::printf("%s %s\n", what, qPrintable(family));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SystemFileServices files;
    TForm1 window(files);
    const auto* label = window.findChild<QLabel*>(QStringLiteral("StaticText18")); // "현재날짜:"
    print("window", QFontInfo(window.font()).family());
    print("label", QFontInfo(label->font()).family());
    print("hangul", drawnIn(label->font(), label->text()));
    print("system", QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family());
    return 0;
}
