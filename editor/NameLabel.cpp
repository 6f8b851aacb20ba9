#include "editor/NameLabel.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

NameLabel::NameLabel(QWidget* parent)
    : QLabel(parent)
{
}

QFont NameLabel::shownFont() const
{
    QFont shown = font();
    const qreal room = contentsRect().width();
    const QString name = text();
    const auto fits = [&] {
        return QFontMetricsF(shown).horizontalAdvance(name) <= room;
    };
    if (fits())
        return shown;
    // One pixel smaller at a time: glyphs do not scale in proportion to the size, hinted as they are.
    for (int size = QFontInfo(font()).pixelSize() - 1; size >= 1; --size) {
        shown.setPixelSize(size);
        if (fits())
            break;
    }
    return shown;
}

void NameLabel::paintEvent(QPaintEvent* event)
{
    const QFont shown = shownFont();
    if (shown == font()) {
        QLabel::paintEvent(event);
        return;
    }
    // What QLabel draws for one line of plain text, in the smaller font.
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(shown);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
}
