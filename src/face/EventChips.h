#pragma once

#include "model/BundleModels.h"

#include <QString>

#include <chrono>

class DayTextFormat;

// The chips of the coming Islamic dates and how the strip moves from one to
// the next.
namespace EventChips {

// The strip moves on to the next chip this often.
constexpr std::chrono::milliseconds tickInterval{3500};
// And takes this long to get there.
constexpr int scrollMilliseconds = 600;
constexpr qreal stripHeight = 52;

// "1 Shawwal · Mar 20": the Hijri day and month, then the Gregorian day.
QString detail(const Event &event, const DayTextFormat &days);
// "today", or "6 days" (no singular form).
QString countdown(const Event &event, const ClockBundle &bundle);

// The chip after `index` in a list of `count`, from the start again after
// the last; 0 for an empty list. An index left over from a longer list
// never points past the end.
int nextIndex(int index, int count);

// Where the strip's left edge stands so that a chip at `chipX` (from the
// content's left) that is `chipWidth` wide is centred in a view of
// `viewWidth`, without scrolling past either end of content `contentWidth` wide.
qreal scrollTarget(qreal chipX, qreal chipWidth, qreal viewWidth, qreal contentWidth);

} // namespace EventChips
