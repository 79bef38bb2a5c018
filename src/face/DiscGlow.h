#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The soft light around a round picture: the disc itself blurred by a
// Gaussian, as a shadow without offset falls around a circle. A blur radius
// is taken as twice the Gaussian's spread.
namespace DiscGlow {

// How far past the disc the glow reaches (three spreads).
qreal margin(qreal blurRadius);
// Draws the glow of the disc inscribed in `frame`, in `colour` (its alpha
// the glow's full strength, which it has well inside the disc).
void paint(QPainter &painter, const QRectF &frame, const QColor &colour, qreal blurRadius);

} // namespace DiscGlow
