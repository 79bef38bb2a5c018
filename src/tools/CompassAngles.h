#pragma once

#include <QString>

// Angles in degrees clockwise from north, as the compass reads them.
namespace CompassAngles {

// Into [0, 360): 370 is 10, -10 is 350.
double normalised(double degrees);

// The shortest turn from `from` to `to`, in [-180, 180]; positive is
// clockwise. From 350 to 10 is +20.
double shortestTurn(double from, double to);

// A whole number of degrees, halves away from zero, then "°": 58.48 is "58°".
QString degreesText(double degrees);

} // namespace CompassAngles
