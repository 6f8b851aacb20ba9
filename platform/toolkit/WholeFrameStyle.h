#pragma once

#include <QProxyStyle>

// The system's style, but with the frames of the number entries, and of the lists and tables, drawn whole at any
// display scale. Windows' own
// theme draws an entry's 1-pixel frame through a picture of the frame scaled to the entry's size; at 125% or 150%,
// where an entry's edges fall between device pixels, its right or bottom line can land on the pixel just past the
// entry and be lost (for a list, its top or left line). At such scales the frame is drawn here, on the entry's own
// outermost device pixels.
// An editable drop-down's text field, too, is given the box's whole height inside its frame where the theme's field
// is shorter than a line of the box's font (as at 150%, where the font grows by whole device pixels): a line edit
// puts a line that does not fit at its top, and the text sat high in its box.
class WholeFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
};
