#include "local/LocalQibla.h"

#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace LocalQibla {

namespace {

constexpr double kaabaLon = 39.8262;
// tan(21.4225°), the Kaaba's latitude: the formula only needs its tangent.
constexpr double tanKaabaLat = 0.39234879509296516;
constexpr double radPerDeg = std::numbers::pi / 180.0;

} // namespace

double bearing(double lat, double lon)
{
    const double phi = lat * radPerDeg;
    const double dLambda = (kaabaLon - lon) * radPerDeg;
    const double q = std::atan2(std::sin(dLambda),
                                std::cos(phi) * tanKaabaLat - std::sin(phi) * std::cos(dLambda));
    return std::fmod(q / radPerDeg + 360.0, 360.0);
}

QString compassPoint(double bearing)
{
    static const std::array<QString, 16> words{
        u"N"_s, u"NNE"_s, u"NE"_s, u"ENE"_s, u"E"_s, u"ESE"_s, u"SE"_s, u"SSE"_s,
        u"S"_s, u"SSW"_s, u"SW"_s, u"WSW"_s, u"W"_s, u"WNW"_s, u"NW"_s, u"NNW"_s};
    // Not a direction at all: north rather than an index out of nowhere.
    if (!std::isfinite(bearing))
        return words[0];
    double r = std::fmod(bearing, 360.0);
    if (r < 0)
        r += 360.0;
    const int index = static_cast<int>((r + 11.25) / 22.5);
    return words[index % 16];
}

} // namespace LocalQibla
