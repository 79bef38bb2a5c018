#pragma once

#include <QString>

// The direction of the Kaaba and the 16-point compass words.
namespace LocalQibla {

// Initial great-circle bearing from the place to the Kaaba, degrees clockwise
// from true north in [0, 360).
double bearing(double lat, double lon);

// "N", "NNE", ... "NNW" for any finite bearing, also negative or past 360. Each
// word covers 22.5° centred on its direction; a bearing exactly on a boundary
// takes the word clockwise of it.
QString compassPoint(double bearing);

} // namespace LocalQibla
