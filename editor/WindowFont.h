#pragma once

#include <QFont>
#include <QStringList>

#include <vector>

class QLabel;
class QWidget;

// The window's fonts: the family the layout was drawn in, or the nearest the system has, at a pixel size.
QFont windowFont(int pixelSize, bool bold);

// The families the window's fonts name, of the `installed` ones: Tahoma and then one Korean font for the Hangul, in
// the order of preference; empty when none of them is installed.
QStringList windowFamilyChoice(const QStringList& installed);

// The pixel size of the window's own font.
constexpr int WindowFontSize = 11;

// The controls whose fonts are set one by one. The editor's window and the benchmark's plain window both hand theirs
// to applyWindowFonts, so that the two are drawn in the same fonts, chosen in one place.
struct WindowFontTargets
{
    // The usage notice above the file commands.
    QLabel* notice = nullptr;
    // The tab pages: their labels and their number entries.
    std::vector<QWidget*> pages;
    // The record pages' small captions beside the names, which keep the window's font.
    std::vector<QLabel*> captions;
    // The knight's and the city's name.
    std::vector<QLabel*> names;
    // The general page's month.
    QWidget* month = nullptr;
};

// Sets the fonts of the targets. The window itself is given windowFont(WindowFontSize, false) before its controls are
// made, so that they are created in it rather than changed to it afterwards.
void applyWindowFonts(const WindowFontTargets& targets);
