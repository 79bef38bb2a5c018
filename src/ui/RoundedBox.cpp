#include "ui/RoundedBox.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

void RoundedBoxBorder::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT changed();
}

void RoundedBoxBorder::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    Q_EMIT changed();
}

RoundedBox::RoundedBox(QQuickItem *parent)
    : SharpPaintedItem(parent)
    , m_border(new RoundedBoxBorder(this))
{
    connect(m_border, &RoundedBoxBorder::changed, this, [this] { update(); });
}

void RoundedBox::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void RoundedBox::setBottomColor(const QColor &color)
{
    if (color == m_bottomColor)
        return;
    m_bottomColor = color;
    Q_EMIT colorChanged();
    update();
}

void RoundedBox::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RoundedBox::paint(QPainter *painter)
{
    const QRectF outer(0, 0, width(), height());
    if (outer.isEmpty())
        return;
    // As a Rectangle: the radius at most half the shorter side, the outline
    // inside the edge, at most half the shorter side thick.
    const qreal most = std::min(outer.width(), outer.height()) / 2;
    const qreal radius = std::clamp(std::isfinite(m_radius) ? m_radius : 0.0, 0.0, most);
    const qreal line
        = std::clamp(std::isfinite(m_border->width()) ? m_border->width() : 0.0, 0.0, most);

    QPainterPath outside;
    outside.addRoundedRect(outer, radius, radius);
    QPainterPath inside;
    inside.addRoundedRect(outer.adjusted(line, line, -line, -line), std::max(0.0, radius - line),
                          std::max(0.0, radius - line));

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QPainterPath &filled = line > 0 ? inside : outside;
    if (m_bottomColor.isValid()) {
        QLinearGradient fill(0, 0, 0, outer.height());
        fill.setColorAt(0, m_color);
        fill.setColorAt(1, m_bottomColor);
        painter->fillPath(filled, fill);
    } else if (m_color.alpha() > 0) {
        painter->fillPath(filled, m_color);
    }
    // The outline is added to the fill rather than laid over it: a pixel
    // the two share holds each by its share, where laid one over the other
    // the two shares would let what lies behind through between them, a
    // dark line between the outline and the fill.
    if (line > 0 && m_border->color().alpha() > 0) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Plus);
        painter->fillPath(outside.subtracted(inside), m_border->color());
        painter->restore();
    }
}
