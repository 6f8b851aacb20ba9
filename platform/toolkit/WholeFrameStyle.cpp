#include "platform/toolkit/WholeFrameStyle.h"

#include <QAbstractScrollArea>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionFrame>

#include <cmath>

void WholeFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const bool entry = element == PE_PanelLineEdit || element == PE_FrameLineEdit;
    // The frame of a list or a table (the backups dialog's lists): the same picture, the same lost lines.
    const bool listFrame = element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    if (!(entry || listFrame) || ratio == std::floor(ratio)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    painter->save();
    if (element == PE_PanelLineEdit)
        painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
    if (element == PE_FrameLineEdit || listFrame || (frame && frame->lineWidth > 0)) {
        const bool focused = entry && (option->state & State_HasFocus);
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
