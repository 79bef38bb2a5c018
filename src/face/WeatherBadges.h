#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>

// The two small weather badges: a blue drop before the humidity, and a wind
// symbol that rocks in the wind with three streaks drifting behind it.
namespace WeatherBadges {

// The humidity as it stands, sign and all, with a percent sign: "64%",
// "150%", "-5%".
QString humidityText(qint64 pct);

// The drop keeps its own blue whatever colour the text around it has.
QColor dropColour();
constexpr qreal dropSize = 9;
constexpr qreal humiditySpacing = 3;

// Wind: the symbol and its streaks share a frame; the text follows after a
// gap, shrinking down to this share of its size before it is cut off.
constexpr QSizeF windIconFrame = {26, 16};
constexpr qreal windSpacing = 4;
constexpr qreal windTextMinimumScale = 0.8;

// One streak, placed from the icon frame's leading edge and its middle, that
// fades from `restOpacity` to `movedOpacity` and back for as long as the
// badge is shown, starting after `delayMs`.
struct Streak {
    QRectF rect;
    qreal restOpacity = 0.55;
    qreal movedOpacity = 0.15;
    int durationMs = 0;
    int delayMs = 0;
};
QList<Streak> streaks();
// Where the wind text starts: after the frame and after the longest streak,
// which reaches past the frame, so a streak never runs into the first letter.
qreal windTextX();
// The streaks' own colour under their changing opacity.
QColor streakColour();

// The wind symbol swings between two poses, turned about its centre
// (clockwise positive) and shifted (down positive).
struct Pose {
    qreal rotation = 0;
    QPointF shift;
};
Pose windRest();
Pose windMoved();
constexpr int windSwingMs = 1400;

// The motion, `elapsed` after the badge was first shown: each part eases in
// and out from its resting value to its moved one and back, for ever, the
// streaks each after their own delay.
// The swing of the symbol: 0 at rest, 1 at the moved pose.
qreal swingAt(std::chrono::milliseconds elapsed);
qreal streakOpacityAt(const Streak &streak, std::chrono::milliseconds elapsed);
// Nothing in the badge moves more than a tenth of a point in this time.
constexpr std::chrono::milliseconds motionStep{50};

} // namespace WeatherBadges
