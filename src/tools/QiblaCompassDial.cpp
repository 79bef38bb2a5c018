/*
 * Paints the compass dial in three layers: the disc and rings, then the rose, then the facing mark
 * and hub. The rose holds ticks, cardinal letters and, when a bearing exists, the arrow and the
 * Kaaba mark. Bearing and rose heading arrive from QML as variants and are reduced to finite
 * numbers or nothing. Every setter goes through inputChanged(), which emits inputsChanged and
 * schedules a repaint. Positions and sizes come from QiblaDialGeometry for the current diameter,
 * and the dial is drawn at that diameter centred in the item.
 */
#include "tools/QiblaCompassDial.h"

#include "model/Theme.h"
#include "tools/OptionalNumber.h"
#include "tools/QiblaArrow.h"
#include "tools/QiblaDialGeometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;
namespace Geometry = QiblaDialGeometry;

namespace {

// Angles that are not numbers would turn the rose into nothing: no value.
std::optional<double> angleFrom(const QVariant &value)
{
    const auto number = OptionalNumber::fromVariant(value);
    // NaN, infinity or a string all become no value; an int 90 becomes 90.0.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Replaces the colour's alpha rather than multiplying it.
    color.setAlphaF(float(opacity));
    return color;
}

// Moves the painter's origin to `centre` and turns it by `angle` degrees
// clockwise: what is then drawn around (0, 0) points along the angle.
void placeAt(QPainter &painter, QPointF centre, qreal angle)
{
    // Translating before rotating makes the rotation turn about the new centre.
    painter.translate(centre);
    painter.rotate(angle);
}

QRectF centredRect(QSizeF size)
{
    // Centred on the origin, so after placeAt() a shape sits on the target point, turned with it.
    return {-size.width() / 2, -size.height() / 2, size.width(), size.height()};
}

} // namespace

QiblaCompassDial::QiblaCompassDial(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The implicit size follows the diameter, so a layout that leaves the size alone gets the
    // whole dial.
    setImplicitSize(m_diameter, m_diameter);
}

void QiblaCompassDial::setBearing(const QVariant &bearing)
{
    const auto value = angleFrom(bearing);
    // Two empty optionals compare equal, so repeated nulls emit nothing.
    if (m_bearing == value)
        return;
    m_bearing = value;
    inputChanged();
}

void QiblaCompassDial::setRoseHeading(const QVariant &roseHeading)
{
    const auto value = angleFrom(roseHeading);
    if (m_roseHeading == value)
        return;
    m_roseHeading = value;
    inputChanged();
}

void QiblaCompassDial::setDiameter(qreal diameter)
{
    // !(diameter > 0) also rejects NaN, which fails every comparison, along with zero and negative
    // values.
    if (m_diameter == diameter || !(diameter > 0))
        return;
    m_diameter = diameter;
    setImplicitSize(diameter, diameter);
    inputChanged();
}

void QiblaCompassDial::setAimed(bool aimed)
{
    if (m_aimed == aimed)
        return;
    m_aimed = aimed;
    inputChanged();
}

QString QiblaCompassDial::accessibleName() const
{
    // The name depends only on whether a heading is set.
    return m_roseHeading ? u"Qibla compass following device heading"_s
                         : u"Qibla compass, north up"_s;
}

QVariant QiblaCompassDial::bearingOrNull() const
{
    return OptionalNumber::toVariant(m_bearing);
}

QVariant QiblaCompassDial::roseHeadingOrNull() const
{
    return OptionalNumber::toVariant(m_roseHeading);
}

void QiblaCompassDial::inputChanged()
{
    Q_EMIT inputsChanged();
    update();
}

void QiblaCompassDial::paint(QPainter *painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The dial keeps its diameter, centred in whatever frame it is given.
    painter->translate((width() - m_diameter) / 2, (height() - m_diameter) / 2);
    paintDisc(*painter);
    paintRose(*painter);
    paintFacingMarkAndHub(*painter);
}

void QiblaCompassDial::paintDisc(QPainter &painter) const
{
    const qreal d = m_diameter;
    const QPointF centre(d / 2, d / 2);

    QRadialGradient glow(centre, 0.55 * d);
    // The gradient reaches 0.55·d, so this stop puts panelHi at 0.1·d from the centre, and the
    // disc's edge at 0.5·d never quite reaches pure bg.
    glow.setColorAt(0.1 / 0.55, Theme::panelHi());
    glow.setColorAt(1, Theme::bg());
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, d / 2, d / 2);

    // The outer ring lies just inside the frame, so none of it is cut off.
    const qreal ring = Geometry::outerRingWidth(m_aimed);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_aimed ? Theme::green() : withOpacity(Theme::gold(), 0.9), ring));
    // The pen straddles the path, so radius (d−ring)/2 puts the stroke's outer edge at d/2. With d
    // 200 and ring 4, the radius is 98 and the stroke spans 96 to 100.
    painter.drawEllipse(centre, (d - ring) / 2, (d - ring) / 2);

    painter.setPen(QPen(withOpacity(Qt::white, 0.12), 1));
    // A faint hairline 10 px inside the edge.
    painter.drawEllipse(centre, d / 2 - 10, d / 2 - 10);
}

void QiblaCompassDial::paintRose(QPainter &painter) const
{
    const qreal d = m_diameter;
    // Tick angles and the bearing both add this turn, so the rose and the arrow rotate together.
    const qreal turn = Geometry::roseTurn(m_roseHeading);

    for (int i = 0; i < Geometry::tickCount; ++i) {
        const Geometry::Tick tick = Geometry::tick(i, d);
        // Each tick saves and restores, so its translation and rotation do not pile onto the next.
        painter.save();
        placeAt(painter, Geometry::pointOnDial(d, tick.centreDistance, tick.angle + turn),
                tick.angle + turn);
        painter.fillRect(centredRect({tick.width, tick.length}),
                         withOpacity(Qt::white, tick.opacity));
        painter.restore();
    }

    // Drawn at a large size and scaled down, so a letter gets its exact
    // fractional size whatever the device's resolution.
    constexpr qreal drawnSize = 100;
    QFont font(u"Noto Sans"_s);
    font.setPixelSize(int(drawnSize));
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // If letterSize gave 16, the scale would be 0.16 and turn the 100 px glyph into a 16 px one.
    const qreal scale = Geometry::letterSize(d) / drawnSize;
    painter.setFont(font);
    for (const Geometry::Cardinal &cardinal : Geometry::cardinals()) {
        painter.save();
        placeAt(painter, Geometry::letterCentre(d, cardinal.angle, m_roseHeading),
                Geometry::letterTilt(cardinal.angle, m_roseHeading));
        painter.scale(scale, scale);
        painter.setPen(cardinal.color);
        // Centred on the line box, the way a text view centres its text.
        const qreal advance = metrics.horizontalAdvance(cardinal.letter);
        const qreal lineHeight = metrics.ascent() + metrics.descent();
        // A baseline at −lineHeight/2 + ascent puts the middle of the line box on the origin,
        // whatever the font's ascent and descent.
        painter.drawText(QPointF(-advance / 2, -lineHeight / 2 + metrics.ascent()),
                         cardinal.letter);
        painter.restore();
    }

    // With no bearing, the rose and letters still show but the arrow and Kaaba mark are left out.
    if (!m_bearing)
        return;
    // The bearing gets the same turn as the rose, so the arrow keeps pointing at the same rose
    // angle.
    const qreal along = *m_bearing + turn;
    painter.save();
    placeAt(painter, Geometry::pointOnDial(d, Geometry::arrowCentreDistance(d), along), along);
    painter.fillPath(QiblaArrow::path(centredRect(Geometry::arrowSize(d))),
                     m_aimed ? Theme::green() : Theme::gold());
    painter.restore();

    painter.save();
    // The Kaaba mark sits on the arrow's line at its own distance and is rotated the same way.
    placeAt(painter, Geometry::pointOnDial(d, Geometry::kaabaDistance(d), along), along);
    paintKaaba(painter);
    painter.restore();
}

void QiblaCompassDial::paintKaaba(QPainter &painter) const
{
    const QRectF block = centredRect(Geometry::kaabaSize);
    constexpr qreal corner = 2;

    // A soft shadow just below: rings of faint black that add up towards the block.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::black, 0.14));
    // Four overlapping rects at 0.14 alpha, shifted down by 1, stack up darkest under the block
    // and fade outward.
    for (const qreal spread : {2.0, 4.0 / 3.0, 2.0 / 3.0, 0.0})
        painter.drawRoundedRect(block.translated(0, 1).adjusted(-spread, -spread, spread, spread),
                                corner + spread, corner + spread);

    painter.setBrush(Geometry::kaabaBlack());
    painter.drawRoundedRect(block, corner, corner);
    // A 3 tall gold band centred at y −3, then a 1.5 tall fainter band centred at y 5.
    painter.fillRect(QRectF(block.left(), -3 - 1.5, block.width(), 3), Theme::gold());
    painter.fillRect(QRectF(block.left(), 5 - 0.75, block.width(), 1.5),
                     withOpacity(Theme::gold(), 0.85));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::gold(), 1));
    // The outline goes on last, over the fill and both bands.
    painter.drawRoundedRect(block, corner, corner);
}

void QiblaCompassDial::paintFacingMarkAndHub(QPainter &painter) const
{
    const qreal d = m_diameter;
    const QPointF centre(d / 2, d / 2);

    const QSizeF mark = Geometry::facingMarkSize(d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::white, 0.9));
    // Placed at angle 0 with no rose turn, so it stays put while the rose turns. A corner radius
    // of half the width rounds the ends fully.
    painter.drawRoundedRect(
        centredRect(mark).translated(Geometry::pointOnDial(d, Geometry::facingMarkDistance(d), 0)),
        mark.width() / 2, mark.width() / 2);

    const qreal hub = Geometry::hubDiameter(d) / 2;
    // Filled with the background before its outline, so the hub covers anything drawn at the
    // centre.
    painter.setBrush(Theme::bg());
    painter.drawEllipse(centre, hub, hub);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_aimed ? Theme::green() : withOpacity(Theme::gold(), 0.7), 2));
    painter.drawEllipse(centre, hub, hub);
}
