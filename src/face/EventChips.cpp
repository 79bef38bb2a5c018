/*
 * Builds each upcoming-date chip's texts and the arithmetic of the strip's cycling and centring;
 * the functions keep no state.
 */
#include "face/EventChips.h"

#include "face/FaceFormat.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace EventChips {

QString detail(const Event &event, const DayTextFormat &days)
{
    // The Gregorian part goes through DayTextFormat, so a date text that is not yyyy-MM-dd appears
    // as it stands.
    return QString::number(event.hijriDay) + u' ' + event.hijriMonthName + u" \u00B7 "_s
           + days.format(event.gregorian, u"MMM d"_s);
}

QString countdown(const Event &event, const ClockBundle &bundle)
{
    if (event.inDays == 0)
        return bundle.label(u"today"_s);
    return QString::number(event.inDays) + u' ' + bundle.label(u"days_short"_s);
}

int nextIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    // Folding into 0..count-1 first covers stale and negative indices: -1 of 3 gives 2, next 0; 7
    // of 3 gives 1, next 2.
    const int within = ((index % count) + count) % count;
    return (within + 1) % count;
}

qreal scrollTarget(qreal chipX, qreal chipWidth, qreal viewWidth, qreal contentWidth)
{
    const qreal farthest = std::max<qreal>(0, contentWidth - viewWidth);
    const qreal centred = chipX + chipWidth / 2 - viewWidth / 2;
    // Non-finite measures give 0 rather than reaching the clamp.
    if (!std::isfinite(centred) || !std::isfinite(farthest))
        return 0;
    // A chip at 300, 100 wide, in a 200 view of 1000 content: centred 250, within 0..800, so 250.
    return std::clamp<qreal>(centred, 0, farthest);
}

} // namespace EventChips
