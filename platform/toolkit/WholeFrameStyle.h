#pragma once

#include <QProxyStyle>

// The system's style, but with the frames of the number entries, and of the lists and tables, drawn whole at any
// display scale. Windows' own
// theme draws an entry's 1-pixel frame through a picture of the frame scaled to the entry's size; at 125% or 150%,
// where an entry's edges fall between device pixels, its right or bottom line can land on the pixel just past the
// entry and be lost (for a list, its top or left line). At such scales the frame is drawn here, on the entry's own
// outermost device pixels.
class WholeFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
