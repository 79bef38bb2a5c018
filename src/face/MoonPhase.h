#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The moon as it looks tonight: a dark disc, the lit part bounded by the limb
// and an elliptical terminator, shallow craters that show only where the sun
// falls, and a soft glow of the moon's colour behind it.
namespace MoonPhase {

// A crater's centre and radius as fractions of the disc radius, from the
// disc centre (x to the right, y downwards).
struct Crater {
    qreal x = 0;
    qreal y = 0;
    qreal r = 0;
};
QList<Crater> defaultCraters();

// The disc fits the smaller side of the frame, 2 units inside it, centred.
struct Disc {
    QPointF centre;
    qreal radius = 0;
};
Disc disc(const QSizeF &size);

// The lit fraction, 0 (new) to 1 (full); anything else is brought into that
// range, and a value that is not a number counts as new.
double litFraction(double illumination);

// The terminator's signed horizontal semi-axis: R at new moon (on the lit
// limb), 0 at half, -R at full (on the far limb).
qreal terminatorSemiAxis(qreal radius, double illumination);

// The lit part: 73 points along the limb from the top through the lit side
// to the bottom, then 73 along the terminator back to the top. The lit limb
// is on the right while waxing, on the left while waning.
QPolygonF litPolygon(const QSizeF &size, double illumination, bool waxing);

// The disc, the lit part and the craters (not the glow).
void paint(QPainter &painter, const QSizeF &size, double illumination, bool waxing,
           const QColor &tint, const QList<Crater> &craters = defaultCraters());

// The glow is a disc as wide as the frame's smaller side, softened well past
// it, so it needs this much room around the frame.
qreal glowMargin();
// Draws the glow for a frame placed at `frame`.
void paintGlow(QPainter &painter, const QRectF &frame, const QColor &tint);

} // namespace MoonPhase

// Each named full moon of the year has its own hue.
namespace MoonColors {

// Exact keys ("moon_wolf", …); no key, or one the table does not hold,
// gives the warm default.
QColor tint(const std::optional<QString> &nameKey);

} // namespace MoonColors
