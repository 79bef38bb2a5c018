/*
 * A Quick item that paints DiscGlow around a disc: the disc and blur setters size the item to the
 * disc plus the glow's margin on each side, and paint finds the disc again by insetting by that
 * same margin.
 */
#include "face/DiscGlowView.h"

#include "face/DiscGlow.h"

#include <QPainter>

DiscGlowView::DiscGlowView(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
}

void DiscGlowView::setDisc(qreal disc)
{
    // An unchanged value returns early, so nothing is emitted or repainted.
    if (disc == m_disc)
        return;
    m_disc = disc;
    resize();
}

void DiscGlowView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    // Colour leaves the size alone, so it only notifies and repaints.
    Q_EMIT changed();
    update();
}

void DiscGlowView::setBlurRadius(qreal radius)
{
    if (radius == m_blurRadius)
        return;
    m_blurRadius = radius;
    resize();
}

void DiscGlowView::resize()
{
    // A disc of 100 with blur radius 8 has margin 12, so the item asks for 124 by 124; a negative
    // disc counts as 0.
    const qreal side = std::max<qreal>(m_disc, 0) + 2 * DiscGlow::margin(m_blurRadius);
    setImplicitSize(side, side);
    Q_EMIT changed();
    update();
}

void DiscGlowView::paint(QPainter *painter)
{
    const qreal margin = DiscGlow::margin(m_blurRadius);
    const QRectF disc(margin, margin, width() - 2 * margin, height() - 2 * margin);
    DiscGlow::paint(*painter, disc, m_color, m_blurRadius);
}
