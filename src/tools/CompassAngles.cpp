/*
 * Helpers that wrap degrees into one turn, find the shortest signed turn and write degree text.
 */
#include "tools/CompassAngles.h"

#include <cmath>

namespace CompassAngles {

double normalised(double degrees)
{
    // fmod keeps the sign of its input, so -10 stays -10 and is lifted to 350.
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

double shortestTurn(double from, double to)
{
    double d = normalised(to) - normalised(from);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

QString degreesText(double degrees)
{
    return QString::number(std::llround(degrees)) + u'\u00B0';
}

} // namespace CompassAngles
