/*
 * Works out the geometry, colours and timed motion of the humidity and wind badges. streaks() lays
 * out three streak rectangles, and windTextX() places the text past the furthest of them. swingAt
 * and streakOpacityAt turn elapsed time into a value through backAndForth: a triangle wave over
 * twice the duration, eased by a cubic Bézier curve.
 */
#include "face/WeatherBadges.h"

#include "model/Theme.h"

#include <QEasingCurve>

#include <algorithm>

namespace WeatherBadges {

namespace {

// Eased progress of a motion that goes out in `duration` and back in as long,
// for ever: 0 at the start, 1 at the far end.
qreal backAndForth(std::chrono::milliseconds elapsed, int duration)
{
    // Before the start, including a streak still inside its delay, the motion sits at rest. A
    // duration of zero would otherwise divide by zero.
    if (elapsed.count() <= 0 || duration <= 0)
        return 0;
    // The usual ease in and out: a cubic Bézier through (0.42, 0) and (0.58, 1).
    static const QEasingCurve ease = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment({0.42, 0}, {0.58, 1}, {1, 1});
        return curve;
    }();
    // One full cycle lasts 2·duration. With a duration of 1400 and 2000 ms elapsed, the phase is
    // 2000, so out = 2 − 2000/1400 ≈ 0.571, on the way back.
    const qint64 phase = elapsed.count() % (2 * qint64(duration));
    const qreal out = phase < duration ? qreal(phase) / duration : 2 - qreal(phase) / duration;
    return ease.valueForProgress(out);
}

} // namespace

QString humidityText(qint64 pct)
{
    return QString::number(pct) + u'%';
}

QColor dropColour()
{
    return QColor::fromRgbF(0.45f, 0.78f, 0.95f);
}

QList<Streak> streaks()
{
    QList<Streak> list;
    for (int i = 0; i < 3; ++i) {
        constexpr qreal height = 1.2;
        const QSizeF size(5 + 3 * i, height);
        // For i = 0, 1, 2 the streaks are 5, 8 and 11 wide, start at x = 12, 16 and 20, and are
        // centred at y = 5.5, 8 and 10.5 in the 16-high frame.
        const QPointF centreLine(12 + 4 * i, windIconFrame.height() / 2 + 2.5 * (i - 1));
        list.append({.rect = QRectF(QPointF(centreLine.x(), centreLine.y() - height / 2), size),
                     .durationMs = 900 + 150 * i,
                     .delayMs = 120 * i});
    }
    return list;
}

qreal windTextX()
{
    qreal reach = windIconFrame.width();
    // The last streak reaches 20 + 11 = 31, past the frame's 26, so the text starts at 35.
    for (const Streak &s : streaks())
        reach = std::max(reach, s.rect.right());
    return reach + windSpacing;
}

QColor streakColour()
{
    QColor c = Theme::textMuted();
    c.setAlphaF(0.25f);
    return c;
}

Pose windRest()
{
    return {-10, {-1.5, 0.5}};
}

Pose windMoved()
{
    return {14, {1.5, -0.5}};
}

} // namespace WeatherBadges

namespace WeatherBadges {

qreal swingAt(std::chrono::milliseconds elapsed)
{
    return backAndForth(elapsed, windSwingMs);
}

qreal streakOpacityAt(const Streak &streak, std::chrono::milliseconds elapsed)
{
    // Subtracting the delay starts streak i 120·i ms later and keeps it at rest until then.
    const qreal progress
        = backAndForth(elapsed - std::chrono::milliseconds(streak.delayMs), streak.durationMs);
    // A linear blend: progress 0 gives 0.55, progress 1 gives 0.15.
    return streak.restOpacity + progress * (streak.movedOpacity - streak.restOpacity);
}

} // namespace WeatherBadges
