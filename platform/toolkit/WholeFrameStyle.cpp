#include "platform/toolkit/WholeFrameStyle.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionFrame>

#include <cmath>

void WholeFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const bool entry = element == PE_PanelLineEdit || element == PE_FrameLineEdit;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    if (!entry || ratio == std::floor(ratio)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    painter->save();
    if (element == PE_PanelLineEdit)
        painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
    if (element == PE_FrameLineEdit || (frame && frame->lineWidth > 0)) {
        const bool focused = option->state & State_HasFocus;
        painter->setRenderHint(QPainter::Antialiasing, false);
        // A cosmetic pen: one device pixel wide. The rectangle's lines lie half a device pixel inside the entry's
        // first device pixel and one and a half inside its last, so that rounding cannot put them past it.
        painter->setPen(QPen(option->palette.color(focused ? QPalette::Highlight : QPalette::Dark), 0));
        painter->setBrush(Qt::NoBrush);
        const qreal pixel = 1.0 / ratio;
        painter->drawRect(QRectF(option->rect).adjusted(pixel / 2, pixel / 2, -1.5 * pixel, -1.5 * pixel));
    }
    painter->restore();
}
