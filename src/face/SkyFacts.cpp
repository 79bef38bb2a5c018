#include "face/SkyFacts.h"

#include "face/FaceFormat.h"
#include "model/DisplayFormat.h"

#include <QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;

namespace SkyFacts {

namespace {

// A line that wraps starts again with the dot, never ends with it: the dot
// keeps to what follows it.
const QString dot = u" \u00B7\u00A0"_s;

} // namespace

std::optional<QString> moonName(const Moon &moon)
{
    if (!moon.name || moon.name->isEmpty())
        return std::nullopt;
    return moon.name;
}

QString percent(const Moon &moon)
{
    return QString::number(moon.illuminationPct) + u'%';
}

QString phaseLine(const Moon &moon, const ClockBundle &bundle)
{
    return moon.phaseName + dot + percent(moon) + u' ' + bundle.label(u"moon_lit"_s);
}

std::optional<QString> distance(const Moon &moon, bool metric)
{
    if (!moon.distanceKm)
        return std::nullopt;
    return DisplayFormat::distance(double(*moon.distanceKm), metric);
}

QString dayLine(const Moon &moon, const ClockBundle &bundle)
{
    // A broken age (not a number, or beyond any whole number) reads as day 0.
    const double age = std::trunc(moon.ageDays);
    const qint64 day = std::isfinite(age) && std::fabs(age) < 1e15 ? qint64(age) : 0;
    return bundle.label(u"moon_day_of"_s) + u' ' + QString::number(day) + u' '
           + bundle.label(u"of"_s) + u' ' + QString::number(moon.cycleDays.value_or(29));
}

QString eclipseDate(const Eclipse &eclipse, const DayTextFormat &days)
{
    return days.format(eclipse.date, u"d MMM yyyy"_s);
}

QString eclipseHeading(const QString &title, const Eclipse &eclipse)
{
    return title + dot + eclipse.type;
}

QString eclipseHeading(const QString &title, const Eclipse &eclipse, const QFont &font, qreal width)
{
    const QString line = eclipseHeading(title, eclipse);
    // Not laid out yet: nothing to break for. The line takes whole points.
    if (!(width > 0) || std::ceil(QFontMetricsF(font).horizontalAdvance(line)) <= width)
        return line;
    return title + u'\n' + eclipse.type;
}

QString eclipseDetail(const Eclipse &eclipse, const ClockBundle &bundle, const DayTextFormat &days)
{
    QString text = eclipseDate(eclipse, days);
    if (eclipse.region)
        text += dot + bundle.label(u"visible_in"_s) + u' ' + *eclipse.region;
    return text;
}

QString sunSource()
{
    return u"NASA SDO"_s;
}

} // namespace SkyFacts
