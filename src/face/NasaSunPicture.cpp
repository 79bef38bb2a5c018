/*
 * NasaSunPicture paints whatever phase it is given. Ready shows the picture filling the item,
 * cropped to keep its shape; Loading shows black; Failed shows a drawn sun over a gradient. Any
 * phase can be cut to a centred circle when `round` is set. Every setter repaints only on a
 * change. LoadingArc draws a spinner ring in its colour and line width: three quarters of a circle
 * from the top, running clockwise. The quarter left open makes turning visible.
 */
#include "face/NasaSunPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

NasaSunPicture::NasaSunPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NasaSunPicture::setPhase(NasaSunImageModel::Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    update();
}

void NasaSunPicture::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void NasaSunPicture::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    Q_EMIT sizeChanged();
    update();
}

// Fixed colours for the placeholder; the glow's edge is the only one partly transparent.
QColor NasaSunPicture::glowCentre()
{
    return QColor(0xFF, 0x9F, 0x0A);
}

QColor NasaSunPicture::glowEdge()
{
    QColor red(0xFF, 0x45, 0x3A);
    red.setAlphaF(0.7f);
    return red;
}

QColor NasaSunPicture::sunColour()
{
    return QColor(0xFF, 0xD6, 0x0A);
}

void NasaSunPicture::setRound(bool round)
{
    if (round == m_round)
        return;
    m_round = round;
    Q_EMIT roundChanged();
    update();
}

void NasaSunPicture::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_round) {
        // For example, a 200 × 100 item clips to the circle (50, 0, 100, 100).
        const qreal side = std::min(width(), height());
        QPainterPath circle;
        circle.addEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
        painter->setClipPath(circle);
    }
    switch (m_phase) {
    case NasaSunImageModel::Ready:
        paintPicture(painter);
        break;
    case NasaSunImageModel::Loading:
        painter->fillRect(QRectF(0, 0, width(), height()), Qt::black);
        break;
    case NasaSunImageModel::Failed:
        paintPlaceholder(painter);
        break;
    }
}

void NasaSunPicture::paintPicture(QPainter *painter) const
{
    if (m_image.isNull())
        return;
    const QSizeF box(width(), height());
    // The image expands until both sides cover the box. For example, 400 × 300 in 200 × 200
    // becomes 266.7 × 200, placed at x = −33.3 so it stays centred.
    QSizeF drawn = QSizeF(m_image.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
    const QRectF target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    // IntersectClip keeps any round clip already set while cutting overflow to the item.
    painter->setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
    painter->drawImage(target, m_image);
}

void NasaSunPicture::paintPlaceholder(QPainter *painter) const
{
    const QPointF centre(width() / 2, height() / 2);
    // The gradient spreads over the model's size rather than the item's width, with a focal radius
    // of 2. The max keeps its radius from shrinking below 2 for tiny sizes.
    QRadialGradient glow(centre, std::max<qreal>(m_size, 2.0), centre, 2.0);
    glow.setColorAt(0, glowCentre());
    glow.setColorAt(1, glowEdge());
    painter->fillRect(QRectF(0, 0, width(), height()), glow);

    // The sun: a disc and eight rays, half the view across.
    const qreal span = m_size * 0.5;
    const qreal core = span * 0.26;
    const qreal rayFrom = span * 0.36;
    const qreal rayTo = span * 0.5;
    painter->setPen(Qt::NoPen);
    painter->setBrush(sunColour());
    painter->drawEllipse(centre, core, core);
    QPen ray(sunColour(), span * 0.085, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(ray);
    for (int i = 0; i < 8; ++i) {
        // Eight rays at multiples of 45°, the first pointing right.
        const double angle = i * std::numbers::pi / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter->drawLine(centre + direction * rayFrom, centre + direction * rayTo);
    }
}

LoadingArc::LoadingArc(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LoadingArc::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void LoadingArc::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    Q_EMIT lineWidthChanged();
    update();
}

void LoadingArc::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    // Half the line width inward keeps the whole stroke inside the item. For example, 40 wide with
    // a 4-unit line gives a ring from 2 to 38.
    const qreal inset = m_lineWidth / 2;
    const QRectF ring(inset, inset, width() - 2 * inset, height() - 2 * inset);
    // Qt counts arcs in sixteenths of a degree.
    painter->drawArc(ring, 90 * 16, -270 * 16);
}
