/*
 * Stateless rules; callers pass the time, widths and scale on each call.
 */
#include "face/MarqueeScroll.h"

#include <algorithm>
#include <cmath>

namespace MarqueeScroll {

bool scrolls(bool forceScroll, qreal textWidth, qreal containerWidth)
{
    if (forceScroll)
        return textWidth > 1;
    // An unmeasured strip (width 0) never scrolls. Text 300 wide in a 299.5 strip stays still too.
    return textWidth > containerWidth + 1 && containerWidth > 1;
}

qreal offset(double elapsedSeconds, qreal speed, qreal textWidth, qreal gap)
{
    const double cycle = double(textWidth) + gap;
    const double travelled = elapsedSeconds * speed;
    // `!(cycle > 0)` also rejects a NaN cycle.
    if (!(cycle > 0) || !std::isfinite(cycle) || !std::isfinite(travelled))
        return 0;
    // fmod keeps the sign of `travelled`. For example, -30 in a cycle of 250 becomes 220.
    double at = std::fmod(travelled, cycle);
    if (at < 0)
        at += cycle;
    // Adding a cycle to a tiny negative remainder can round up to the cycle itself.
    return at < cycle ? at : 0;
}

} // namespace MarqueeScroll

namespace MarqueeScroll {

int frameInterval(qreal speed, qreal pixelScale)
{
    constexpr double fastest = 17;
    constexpr double slowest = 1000;
    const double pixelsPerSecond = std::fabs(speed) * pixelScale;
    if (!(pixelsPerSecond > 0) || !std::isfinite(pixelsPerSecond))
        return int(slowest);
    // Speed 30 at scale 2 gives 60 pixels a second, so ceil(16.7) = 17 ms. Speed 5 at scale 1
    // gives 200 ms.
    return int(std::clamp(std::ceil(1000 / pixelsPerSecond), fastest, slowest));
}

} // namespace MarqueeScroll
