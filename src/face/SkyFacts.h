#pragma once

#include "model/BundleModels.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class DayTextFormat;

// The words beside the drawn moon and the live sun, shared by the side
// panels, the narrow layout's sky card and the weather and moon panel.
namespace SkyFacts {

// The moon's own name, when it has one that is not empty: "Worm Moon".
std::optional<QString> moonName(const Moon &moon);
// "23%".
QString percent(const Moon &moon);
// "Waxing Crescent · 23% lit".
QString phaseLine(const Moon &moon, const ClockBundle &bundle);
// "384,400 km" or "238,855.3 mi"; nothing without a distance.
std::optional<QString> distance(const Moon &moon, bool metric);
// "Day 12 of 29": the age cut to whole days, the cycle 29 when unknown.
QString dayLine(const Moon &moon, const ClockBundle &bundle);

// "12 Aug 2026"; a text that is no date stays as it is.
QString eclipseDate(const Eclipse &eclipse, const DayTextFormat &days);
// "Solar Eclipse · Total".
QString eclipseHeading(const QString &title, const Eclipse &eclipse);
// The heading as a line `width` wide in `font` shows it: on one line when it
// fits; otherwise the two names on lines of their own, broken where the dot
// stands and without it, so no line starts or ends with the dot.
QString eclipseHeading(const QString &title, const Eclipse &eclipse, const QFont &font,
                       qreal width);
// "17 Aug 2026 · Visible in Europe", or the date alone without a region.
QString eclipseDetail(const Eclipse &eclipse, const ClockBundle &bundle, const DayTextFormat &days);

// "NASA SDO": where the live sun picture comes from.
QString sunSource();

} // namespace SkyFacts
