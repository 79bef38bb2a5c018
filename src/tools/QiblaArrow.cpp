/*
 * Paints a filled arrow in its colour over the whole item frame. path() is static so other
 * painters, such as the compass dial, reuse the same outline.
 */
#include "tools/QiblaArrow.h"

#include <QPainter>

QiblaArrow::QiblaArrow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QPainterPath QiblaArrow::path(const QRectF &rect)
{
    // For a 50 wide, 100 tall rect, the head is 22 deep and the shaft half-width is 8, running
    // from midX−8 to midX+8.
    const qreal head = 0.22 * rect.height();
    const qreal shaft = 0.16 * rect.width();
    const qreal midX = rect.center().x();
    QPainterPath outline;
    outline.moveTo(midX, rect.top());
    outline.lineTo(rect.right(), rect.top() + head);
    outline.lineTo(midX + shaft, rect.top() + head);
    outline.lineTo(midX + shaft, rect.bottom());
    outline.lineTo(midX - shaft, rect.bottom());
    outline.lineTo(midX - shaft, rect.top() + head);
    outline.lineTo(rect.left(), rect.top() + head);
    outline.closeSubpath();
    return outline;
}

void QiblaArrow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    // Schedules a repaint with the new colour.
    update();
}

void QiblaArrow::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path(boundingRect()), m_color);
}
