/*
 * Draws the analog dial with QPainter and supplies the numbers a view needs to animate it.
 * clockFace paints a whole frame by calling dial for the parts that stand still and hands for the
 * moving ones. Both work in the square from dialRect, with the origin moved to the dial centre and
 * every measure a fraction of its side S. Time reaches the hands by one path: Calendar turns an
 * instant into wall time, handComps into continuous hours, minutes and seconds, and angles into
 * degrees. paintHand, handReach, paintCap and capDiameter let a caller draw each hand apart and
 * know its extent, and frameInterval and visibleTurn say how often those parts need redrawing.
 */
#include "face/AnalogClock.h"

#include "model/Theme.h"
#include "ui/Symbols.h"
#include "ui/TextStyles.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AnalogClock {

namespace {

// The hands' shadow strength, blur and downward shift; handReach adds the same blur and shift, so
// a hand's bounds leave room for its shadow.
constexpr qreal handShadowOpacity = 0.4;
constexpr qreal handShadowBlur = 1;
constexpr qreal handShadowOffset = 1;

QColor grey(double g, double alpha = 1)
{
    return QColor::fromRgbF(float(g), float(g), float(g), float(alpha));
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

// A blurred shadow made of a few copies of the outline, each a little wider
// than the one before, whose opacities add up to `alpha` inside the outline.
// `grown(spread)` gives the outline grown by `spread` on every side.
template<typename Grown>
void softShadow(QPainter &painter, Grown grown, qreal alpha, qreal blur, QPointF offset)
{
    constexpr int layers = 4;
    // Each layer's opacity is chosen so that four stacked layers compose to alpha, since 1 − (1 −
    // each)^4 = alpha; for alpha 0.5, each is about 0.159.
    const qreal each = 1 - std::pow(1 - alpha, 1.0 / layers);
    painter.save();
    painter.translate(offset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(each)));
    // Layer i is grown by blur × (3 − i) / 3, so the widest layer comes first and the last is the
    // bare outline; only inside the outline do all four overlap at full strength.
    for (int i = 0; i < layers; ++i)
        painter.drawPath(grown(blur * (layers - 1 - i) / (layers - 1)));
    painter.restore();
}

void circle(QPainter &painter, qreal radius, const QBrush &brush)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
}

void markers(QPainter &painter, qreal side)
{
    painter.setPen(Qt::NoPen);
    // Each tick is drawn upright in a frame turned by its angle, centred centreDistance above the
    // origin (y grows downwards), so one rectangle serves all 60 places.
    for (int i = 0; i < 60; ++i) {
        const Tick t = tick(i, side);
        painter.save();
        painter.rotate(t.angle);
        painter.fillRect(QRectF(-t.width / 2, -t.centreDistance - t.height / 2, t.width, t.height),
                         white(t.opacity));
        painter.restore();
    }
    painter.setBrush(Qt::white);
    // The hour dots sit 0.335 S from the centre, inside the ticks, whose centres are 0.4 S out.
    const qreal dot = 0.022 * side;
    for (int i = 0; i < 12; ++i) {
        painter.save();
        painter.rotate(i * 30.0);
        painter.drawEllipse(QPointF(0, -0.335 * side), dot / 2, dot / 2);
        painter.restore();
    }
    // Drawn at twelve only, centred 0.385 S above the centre, with its apex towards the centre.
    const QSizeF marker(0.05 * side, 0.045 * side);
    painter.drawPath(triangle(
        QRectF(QPointF(-marker.width() / 2, -0.385 * side - marker.height() / 2), marker)));
}

void logoLayer(QPainter &painter, qreal side, const Logo &logo)
{
    // The logo is centred 0.2 S above the dial centre.
    const QPointF centre(0, -0.4 * side / 2);
    const auto emblem = [&](qreal textSize) {
        const qreal s = Symbols::side(textSize);
        Symbols::paint(painter, QRectF(centre - QPointF(s / 2, s / 2), QSizeF(s, s)),
                       QStringLiteral("moon.stars.fill"), Theme::gold());
    };
    switch (logo.kind) {
    case Logo::Kind::Emblem:
        emblem(0.07 * side);
        break;
    // The fallback emblem takes its size from the body text style, not from S, so it does not grow
    // with the dial.
    case Logo::Kind::Failed:
        emblem(TextStyles::metrics(TextStyles::Style::Body).pixelSize);
        break;
    // Nothing is drawn while a picture loads.
    case Logo::Kind::Loading:
        break;
    case Logo::Kind::Picture: {
        if (logo.picture.isNull())
            break;
        const qreal box = 0.14 * side;
        // Fitted into a 0.14 S square with its aspect kept: a 400×200 image on a 200-point dial
        // (box 28) becomes 28×14.
        const QSizeF fitted = QSizeF(logo.picture.size()).scaled(box, box, Qt::KeepAspectRatio);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                          logo.picture);
        painter.restore();
        break;
    }
    }
}

void dateMagnifier(QPainter &painter, qreal side, int day)
{
    // For S = 200 the window is 30 wide and 23.4 high, centred 60 right of the centre: x from 45
    // to 75, y from −11.7 to 11.7.
    const QRectF box = dateWindow(side);
    const qreal radius = 0.18 * box.width();
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    // Each shadow layer grows the rectangle and its corner radius by the same spread, so the
    // corners stay concentric.
    softShadow(painter,
               [&](qreal spread) {
                   QPainterPath grown;
                   grown.addRoundedRect(box.adjusted(-spread, -spread, spread, spread),
                                        radius + spread, radius + spread);
                   return grown;
               },
               0.5, 3, {0, 1});

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, grey(0.98));
    fill.setColorAt(1, grey(0.78));
    painter.setBrush(fill);
    painter.setPen(QPen(grey(0.50), 1));
    painter.drawPath(shape);

    // The digits are centred by their own outline, so they sit exactly in
    // the middle of the window whatever the font's ascent and descent.
    constexpr int drawnAt = 100;
    QPainterPath digits;
    digits.addText(0, 0, TextStyles::font(drawnAt, QFont::Bold), QString::number(day));
    // The outline drawn at size 100 is shrunk by 0.62 × width / 100: 0.186 for a 30-wide window.
    const qreal scale = 0.62 * box.width() / drawnAt;
    const QRectF bounds = digits.boundingRect();
    QTransform place;
    // Read from the bottom up, a point p of the outline lands at the box centre + scale × (p −
    // outline centre).
    place.translate(box.center().x(), box.center().y());
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(place.map(digits));

    // Painted over the digits, fading from 55% white at the top-left corner to nothing at the
    // centre.
    QLinearGradient gloss(box.topLeft(), box.center());
    gloss.setColorAt(0, white(0.55));
    gloss.setColorAt(1, white(0));
    painter.setBrush(gloss);
    painter.drawPath(shape);
}

void drawHand(QPainter &painter, const Hand &hand, double angle)
{
    painter.save();
    painter.rotate(angle);
    paintHand(painter, hand);
    painter.restore();
}

} // namespace

Calendar Calendar::forOffset(double tzOffsetHours)
{
    Calendar calendar;
    calendar.m_fixed = FixedZone::forHours(tzOffsetHours);
    return calendar;
}

QDateTime Calendar::wall(const QDateTime &instant) const
{
    // The UTC time shifted by the zone's seconds keeps the UTC mark, but its date and time fields
    // read as the place's wall clock.
    if (m_fixed)
        return instant.toUTC().addSecs(m_fixed->secondsFromUtc());
    return instant.toLocalTime();
}

QDate Calendar::date(const QDateTime &instant) const
{
    return wall(instant).date();
}

QTime Calendar::time(const QDateTime &instant) const
{
    return wall(instant).time();
}

Calendar cal(double tzOffsetHours)
{
    return Calendar::forOffset(tzOffsetHours);
}

HandComps handComps(const QDateTime &instant, const Calendar &calendar)
{
    const QTime t = calendar.time(instant);
    // An invalid time leaves every component zero, so all hands point at twelve.
    if (!t.isValid())
        return {};
    HandComps comps;
    // Example: 14:30:15.500 gives s = 15.5, m = 30.258 and h = 2.504, which angles turns into 93°,
    // 181.6° and 75.1°.
    comps.s = t.second() + t.msec() / 1000.0;
    comps.m = t.minute() + comps.s / 60;
    comps.h = (t.hour() % 12) + comps.m / 60;
    return comps;
}

HandAngles angles(const HandComps &comps)
{
    return {comps.h / 12 * 360, comps.m / 60 * 360, comps.s / 60 * 360};
}

QRectF dialRect(const QSizeF &offered)
{
    // A negative size gives a zero side; 300×200 gives the square (50, 0, 200, 200).
    const qreal side = std::max<qreal>(0, std::min(offered.width(), offered.height()));
    return {(offered.width() - side) / 2, (offered.height() - side) / 2, side, side};
}

Hand hourHand(qreal side)
{
    // Hour hand: 0.25 S to the tip, 0.028 S wide, a tail of 0.06 S.
    return {0.50 * side / 2, 0.028 * side, Qt::white, 0.12 * side / 2};
}

Hand minuteHand(qreal side)
{
    return {0.72 * side / 2, 0.020 * side, Qt::white, 0.14 * side / 2};
}

Hand secondHand(qreal side)
{
    return {0.78 * side / 2, 0.007 * side, Theme::green(), 0.20 * side / 2};
}

QPainterPath handPath(const Hand &hand)
{
    QPainterPath path;
    // Corners of half the width turn both ends into semicircles, so the capsule runs from −length
    // to +tail.
    path.addRoundedRect(QRectF(-hand.width / 2, -hand.length, hand.width, hand.length + hand.tail),
                        hand.width / 2, hand.width / 2);
    return path;
}

QPainterPath triangle(const QRectF &box)
{
    QPainterPath path(QPointF(box.center().x(), box.bottom()));
    path.lineTo(box.topLeft());
    path.lineTo(box.topRight());
    path.closeSubpath();
    return path;
}

Tick tick(int i, qreal side)
{
    const bool major = i % 5 == 0;
    return {major ? 2.5 : 1.0, (major ? 0.04 : 0.02) * side, major ? 0.9 : 0.25, 0.4 * side,
            i * 6.0};
}

QRectF dateWindow(qreal side)
{
    const qreal w = 0.15 * side;
    const qreal h = 0.78 * w;
    return {0.6 * side / 2 - w / 2, -h / 2, w, h};
}

void clockFace(QPainter &painter, const QSizeF &size, const QDateTime &instant,
               const Calendar &calendar, const Logo &logo)
{
    // The date window shows the day of the month in the place's calendar, not the device's.
    dial(painter, size, calendar.date(instant).day(), logo);
    hands(painter, size, angles(handComps(instant, calendar)));
}

void dial(QPainter &painter, const QSizeF &size, int day, const Logo &logo)
{
    const QRectF square = dialRect(size);
    const qreal side = square.width();
    // An empty offered size draws nothing.
    if (side <= 0)
        return;
    const qreal r = side / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.center());

    // Angles of a conical gradient run anticlockwise from three o'clock;
    // the bezel's colours are listed clockwise, so they go in from the end.
    QConicalGradient bezel(QPointF(0, 0), 0);
    bezel.setColorAt(0.00, grey(0.85));
    bezel.setColorAt(0.25, grey(0.40));
    bezel.setColorAt(0.50, grey(0.95));
    bezel.setColorAt(0.75, grey(0.45));
    bezel.setColorAt(1.00, grey(0.85));
    // The bezel keeps a 0.045 S band at the rim, the dark ring inside it 0.025 S more, and the
    // face fills the rest.
    circle(painter, r, bezel);
    circle(painter, r - 0.045 * side, grey(0.12));
    QRadialGradient face(QPointF(0, 0), r);
    face.setColorAt(0, grey(0.10));
    face.setColorAt(1, Qt::black);
    circle(painter, r - 0.07 * side, face);

    // Markers, logo and date window go over the face in this order.
    markers(painter, side);
    logoLayer(painter, side, logo);
    dateMagnifier(painter, side, day);
    painter.restore();
}

void hands(QPainter &painter, const QSizeF &size, const HandAngles &angles)
{
    const QRectF square = dialRect(size);
    const qreal side = square.width();
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.center());
    // The hour hand goes first, so the minute and second hands and then the cap lie over it.
    drawHand(painter, hourHand(side), angles.hour);
    drawHand(painter, minuteHand(side), angles.minute);
    drawHand(painter, secondHand(side), angles.second);
    paintCap(painter, side);
    painter.restore();
}

void paintHand(QPainter &painter, const Hand &hand)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow turns with the hand: it falls towards the tail.
    softShadow(painter,
               [&](qreal spread) {
                   // The grown capsule is wider by 2 × spread and longer by spread at each end.
                   return handPath({hand.length + spread, hand.width + 2 * spread, hand.color,
                                    hand.tail + spread});
               },
               handShadowOpacity, handShadowBlur, {0, handShadowOffset});
    painter.setPen(Qt::NoPen);
    painter.setBrush(hand.color);
    painter.drawPath(handPath(hand));
    painter.restore();
}

QRectF handReach(const Hand &hand)
{
    // Example, hour hand at S = 200 (length 50, width 5.6, tail 12): x from −3.8 to 3.8, y from
    // −51 to 14.
    const qreal across = hand.width / 2 + handShadowBlur;
    return QRectF(QPointF(-across, -hand.length - handShadowBlur),
                  QPointF(across, hand.tail + handShadowBlur + handShadowOffset));
}

void paintCap(QPainter &painter, qreal side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    circle(painter, capDiameter(side) / 2, grey(0.85));
    circle(painter, 0.022 * side / 2, grey(0.20));
    painter.restore();
}

qreal capDiameter(qreal side)
{
    return 0.05 * side;
}

int frameInterval(qreal pixelSide)
{
    constexpr int fastest = 17; // a little over 1/60 s
    constexpr int slowest = 1000;
    // Written as a negated comparison so NaN also gets the slowest rate.
    if (!(pixelSide > 0))
        return slowest;
    // The tip runs round a circle of radius 0.39 × pixelSide once a minute; ms is the time it
    // takes to move half a pixel. For 400 pixels: radius 156, 16.3 px/s, 30.6 ms, rounded up to
    // 31; for 1000 pixels, 12.2 ms is clamped to 17.
    const double tipPixelsPerSecond = 2 * std::numbers::pi * (0.78 * pixelSide / 2) / 60;
    const double ms = 1000 * 0.5 / tipPixelsPerSecond;
    return int(std::clamp(std::ceil(ms), double(fastest), double(slowest)));
}

bool visibleTurn(double shown, double now, qreal tipPixels)
{
    // Without finite angles or a positive distance, any change counts.
    if (!std::isfinite(shown) || !std::isfinite(now) || !(tipPixels > 0))
        return shown != now;
    // remainder folds the difference into −180..180, so going from 359.9 to 0.1 counts as 0.2°,
    // not 359.8°.
    const double turn = std::remainder(now - shown, 360.0);
    // The tip's arc in pixels; with the tip 100 pixels out, the threshold is about 0.143°, which
    // the minute hand, at 0.1° a second, crosses about every 1.4 s.
    return std::fabs(turn) * std::numbers::pi / 180 * tipPixels >= 0.25;
}

} // namespace AnalogClock
