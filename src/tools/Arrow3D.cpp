/*
 * Paints the arrow: path() lays a seven-point outline in a rectangle, and paint() shrinks the item
 * by inset() on every side, draws the outline's blurred shadow, then fills it with a vertical
 * green gradient and strokes it in white.
 */
#include "tools/Arrow3D.h"

#include "ui/BlurredShadow.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

Arrow3D::Arrow3D(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
}

QPainterPath Arrow3D::path(const QRectF &rect)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    QPainterPath outline;
    // The head spans the full width down to 45% of the height; the shaft starts at 28% to 72% of
    // the width and widens to 15% to 85% at the bottom. For 100 by 80: tip (50, 0), head corners
    // at y 36, shaft foot from x 15 to 85 at y 80.
    outline.moveTo(0.5 * w, 0);
    outline.lineTo(w, 0.45 * h);
    outline.lineTo(0.72 * w, 0.45 * h);
    outline.lineTo(0.85 * w, h);
    outline.lineTo(0.15 * w, h);
    outline.lineTo(0.28 * w, 0.45 * h);
    outline.lineTo(0, 0.45 * h);
    outline.closeSubpath();
    return outline;
}

qreal Arrow3D::inset()
{
    // Rounded up to whole pixels so the translated origin lands on a pixel boundary.
    return std::ceil(BlurredShadow::margin(shadowRadius) + shadowDrop);
}

QColor Arrow3D::topColour()
{
    return QColor::fromRgbF(0.4f, 1.0f, 0.5f);
}

QColor Arrow3D::bottomColour()
{
    return QColor::fromRgbF(0.12f, 0.6f, 0.3f);
}

QColor Arrow3D::strokeColour()
{
    return QColor::fromRgbF(1, 1, 1, 0.9f);
}

QColor Arrow3D::shadowColour()
{
    return QColor::fromRgbF(0, 0, 0, 0.6f);
}

void Arrow3D::paint(QPainter *painter)
{
    const qreal w = width() - 2 * inset();
    const qreal h = height() - 2 * inset();
    if (w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(inset(), inset());
    const QPainterPath outline = path(QRectF(0, 0, w, h));
    BlurredShadow::paint(*painter, outline, shadowColour(), shadowRadius, {0, shadowDrop});

    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, topColour());
    fill.setColorAt(1, bottomColour());
    painter->setBrush(fill);
    painter->setPen(QPen(strokeColour(), strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->drawPath(outline);
}
