#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// The soft shadow an outline casts: the outline filled in the shadow's
// colour, moved by an offset and blurred. A blur radius is taken as twice
// the Gaussian's spread, as the design's shadows give it.
namespace BlurredShadow {

// How far past the outline the blur reaches (three spreads).
qreal margin(qreal radius);
// Draws the shadow of `path` (in the painter's coordinates) under whatever
// is drawn next, at the painter's own resolution.
void paint(QPainter &painter, const QPainterPath &path, const QColor &colour, qreal radius,
           QPointF offset);

} // namespace BlurredShadow
