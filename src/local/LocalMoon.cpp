/*
 * Computes a Moon record for one instant from arithmetic and built-in tables alone. info() turns
 * an invalid instant into the start of 2000 and picks the month for the moon's name from a zone,
 * then hands both to infoForMonth. That converts the instant to a Julian Day and takes the moon's
 * age as its distance from a reference new moon, modulo the synodic month. Phase key, lit fraction
 * and waxing flag all come from that age, the distance from a short cosine series, and each
 * eclipse from the first row of a date-sorted list that is not before the UTC day. Display texts
 * are looked up by key, and the key itself is used when the lookup yields nothing.
 */
#include "local/LocalMoon.h"

#include "model/LocalLabels.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace LocalMoon {

namespace {

// Mean length of a lunation in days; every age below is taken modulo this.
constexpr double synodicMonth = 29.53058867;
// Day zero of the cycle. Instants before it give a negative remainder, which infoForMonth brings
// back into [0, synodicMonth) by adding one month.
constexpr double referenceNewMoon = 2451550.1; // Julian Day
constexpr double radPerDeg = std::numbers::pi / 180.0;

// Phase keys in cycle order from new moon, so index k covers the eighth of the month centred on
// phase k/8.
const std::array<QString, 8> &phaseNames()
{
    static const std::array<QString, 8> names{
        u"new_moon"_s,  u"waxing_crescent"_s, u"first_quarter"_s, u"waxing_gibbous"_s,
        u"full_moon"_s, u"waning_gibbous"_s,  u"last_quarter"_s,  u"waning_crescent"_s};
    return names;
}

// Moon-name keys: index 0 belongs to month 1. The array is built once, on the first call.
const std::array<QString, 12> &monthKeys()
{
    static const std::array<QString, 12> keys{
        u"moon_wolf"_s,    u"moon_snow"_s,       u"moon_worm"_s,   u"moon_pink"_s,
        u"moon_flower"_s,  u"moon_strawberry"_s, u"moon_buck"_s,   u"moon_sturgeon"_s,
        u"moon_harvest"_s, u"moon_hunter"_s,     u"moon_beaver"_s, u"moon_cold"_s};
    return keys;
}

// One eclipse as UTF-16 literals. The date is yyyy-MM-dd, so comparing the strings orders them as
// the dates themselves.
struct EclipseRow {
    const char16_t *date;
    const char16_t *type;
    const char16_t *region;
};

// Ascending by date, so the first row on or after a day is the next eclipse.
constexpr EclipseRow lunarEclipses[] = {
    {u"2026-03-03", u"Total", u"Asia, Australia, Americas"},
    {u"2026-08-28", u"Partial", u"Americas, Europe, Africa"},
    {u"2027-02-20", u"Penumbral", u"Americas, Europe, Africa"},
    {u"2027-07-18", u"Penumbral", u"Asia, Australia"},
    {u"2027-08-17", u"Penumbral", u"Americas, Pacific"},
    {u"2028-01-12", u"Partial", u"Americas, Europe, Africa"},
    {u"2028-07-06", u"Partial", u"Asia, Australia, Africa"},
    {u"2028-12-31", u"Total", u"Europe, Africa, Asia"},
    {u"2029-06-26", u"Total", u"Americas, Europe, Africa"},
    {u"2029-12-20", u"Total", u"Americas, Europe, Africa"},
    {u"2030-06-15", u"Partial", u"Europe, Africa, Asia, Australia"},
    {u"2030-12-09", u"Penumbral", u"Americas, Europe, Africa, Asia"},
};

// Kept in ascending date order like lunarEclipses, so next() can stop at the first row on or after
// the day.
constexpr EclipseRow solarEclipses[] = {
    {u"2026-02-17", u"Annular", u"Antarctica"},
    {u"2026-08-12", u"Total", u"Greenland, Iceland, Spain"},
    {u"2027-02-06", u"Annular", u"Chile, Argentina, Atlantic, Africa"},
    {u"2027-08-02", u"Total", u"Morocco, Spain, Egypt, Saudi Arabia"},
    {u"2028-01-26", u"Annular", u"Ecuador, Peru, Brazil"},
    {u"2028-07-22", u"Total", u"Australia, New Zealand"},
    {u"2029-01-14", u"Partial", u"North America"},
    {u"2029-06-12", u"Partial", u"Arctic, Scandinavia, Alaska, Northern Asia, Canada"},
    {u"2029-07-11", u"Partial", u"Southern Chile, Southern Argentina"},
    {u"2029-12-05", u"Partial", u"Southern Argentina, Antarctica"},
    {u"2030-06-01", u"Annular", u"Europe, North Africa, Middle East, Asia, Arctic, Alaska"},
    {u"2030-11-25", u"Total", u"Southern Africa, Australia"},
};

// Integer multipliers of the angles d, m, mPrime and f computed in moonDistanceKm. Each term adds
// its coefficient times the cosine of their weighted sum.
struct DistanceTerm {
    int d;
    int m;
    int mPrime;
    int f;
    double coefficient; // metres
};

// The leading terms of the distance column of the lunar theory's main table.
constexpr DistanceTerm distanceTerms[] = {
    {0, 0, 1, 0, -20905355}, {2, 0, -1, 0, -3699111}, {2, 0, 0, 0, -2955968},
    {0, 0, 2, 0, -569925},   {0, 1, 0, 0, 48888},     {0, 0, 0, 2, -3149},
    {2, 0, -2, 0, 246158},   {2, -1, -1, 0, -152138}, {2, 0, 1, 0, -170733},
    {2, -1, 0, 0, -204586},  {0, 1, -1, 0, -129620},  {1, 0, 0, 0, 108743},
    {0, 1, 1, 0, 104755},    {0, 0, 1, -2, 79661},
};

// Julian Day of the instant in UTC, using the Gregorian formula where b corrects for the century
// leap-year rule. An invalid date reads as 1 January 2000 and an invalid time as midnight;
// milliseconds are dropped.
double julianDay(const QDateTime &at)
{
    const QDateTime utc = at.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    int y = date.isValid() ? date.year() : 2000;
    int m = date.isValid() ? date.month() : 1;
    const int d = date.isValid() ? date.day() : 1;
    const double hours
        = time.isValid() ? time.hour() + time.minute() / 60.0 + time.second() / 3600.0 : 0.0;
    // January and February count as months 13 and 14 of the year before, so the leap day falls at
    // the end of the counted year.
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    const double a = std::floor(y / 100.0);
    const double b = 2.0 - a + std::floor(a / 4.0);
    // Example, 2000-01-01 12:00 UTC: y=1999, m=13, a=19, b=-13, which gives 2452653 + 428 + 1 +
    // 0.5 - 13 - 1524.5 = 2451545.
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + hours / 24.0 + b
           - 1524.5;
}

// Earth-moon distance in km: the mean 385000.56 km plus the series sum, whose coefficients are in
// metres, hence the division by 1000. Angles are reduced with fmod before conversion; a negative
// remainder for earlier dates does not change the cosine.
double moonDistanceKm(double jd)
{
    // Julian centuries since JD 2451545.0, which is 2000-01-01 12:00 UTC as traced in julianDay.
    const double t = (jd - 2451545.0) / 36525.0;
    const double d = std::fmod(297.8501921 + 445267.1114034 * t, 360.0) * radPerDeg;
    const double m = std::fmod(357.5291092 + 35999.0502909 * t, 360.0) * radPerDeg;
    const double mPrime = std::fmod(134.9633964 + 477198.8675055 * t, 360.0) * radPerDeg;
    const double f = std::fmod(93.272095 + 483202.0175233 * t, 360.0) * radPerDeg;
    double sum = 0;
    for (const DistanceTerm &term : distanceTerms)
        sum += term.coefficient
               * std::cos(term.d * d + term.m * m + term.mPrime * mPrime + term.f * f);
    return 385000.56 + sum / 1000.0;
}

// Returns the first row whose date is on or after the UTC day of `at`, relying on the table's
// ascending order. An eclipse on that same day still counts; once every listed date has passed
// there is nothing.
template<std::size_t N>
std::optional<Eclipse> next(const EclipseRow (&rows)[N], const QDateTime &at)
{
    const QString day = at.toUTC().date().toString(u"yyyy-MM-dd"_s);
    for (const EclipseRow &row : rows) {
        if (QStringView(row.date).compare(day) >= 0)
            return Eclipse{QString::fromUtf16(row.date), QString::fromUtf16(row.type),
                           QString::fromUtf16(row.region)};
    }
    return std::nullopt;
}

// "waning_gibbous" -> "Waning Gibbous".
double roundHalfAway(double v)
{
    // std::round sends halves away from zero: 12.5 gives 13 and -12.5 gives -13.
    return std::round(v);
}

// localMonth picks the moon name and must be 1..12; anything else falls back to month 1.
// Everything else comes from the instant alone.
Moon infoForMonth(const QDateTime &at, const QMap<QString, QString> &labels, int localMonth)
{
    const double jd = julianDay(at);
    // Age in days since the last new moon. fmod keeps the sign of a negative difference, which the
    // next step wraps.
    double age = std::fmod(jd - referenceNewMoon, synodicMonth);
    if (age < 0)
        age += synodicMonth;
    const double phase = age / synodicMonth;
    // Rounds phase × 8 to the nearest eighth, and the last half-eighth wraps to new moon. Age 14.8
    // gives phase 0.501, and 4.01 + 0.5 gives 4, full_moon; age 29.0 gives 7.86 + 0.5, so 8 % 8 =
    // 0, new_moon.
    const int index = static_cast<int>(phase * 8.0 + 0.5) % 8;
    const QString &phaseKey = phaseNames()[index];
    const int monthIndex = (localMonth >= 1 && localMonth <= 12 ? localMonth : 1) - 1;
    const QString &monthKey = monthKeys()[monthIndex];
    // Lit fraction from the phase angle: 0 at phase 0, 1 at phase 0.5 and 0.5 at the quarters.
    const double lit = (1.0 - std::cos(2.0 * std::numbers::pi * phase)) / 2.0;

    Moon moon;
    moon.phase = phaseKey;
    moon.phaseName = LocalLabels::lookup(labels, phaseKey).value_or(phaseKey);
    // Age to one decimal: 14.76 becomes 147.6, then 148, then 14.8.
    moon.ageDays = roundHalfAway(age * 10.0) / 10.0;
    moon.cycleDays = 29;
    moon.illuminationPct = static_cast<qint64>(roundHalfAway(lit * 100.0));
    // Only the first half of the cycle is waxing, so phase exactly 0.5 counts as waning.
    moon.waxing = phase < 0.5;
    moon.distanceKm = static_cast<qint64>(roundHalfAway(moonDistanceKm(jd)));
    moon.name = LocalLabels::lookup(labels, monthKey).value_or(monthKey);
    moon.nameKey = monthKey;
    // Both eclipse searches use the UTC day of the instant, not the zone that chose the month
    // name.
    moon.nextEclipse = next(lunarEclipses, at);
    moon.nextSolarEclipse = next(solarEclipses, at);
    return moon;
}

// An instant that is not one reads as the start of 2000, as every missing part
// of a date does here.
QDateTime usable(const QDateTime &at)
{
    return at.isValid() ? at : QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

// The month of the name is read in the process's local time zone through toLocalTime.
Moon info(const QDateTime &at, const QMap<QString, QString> &labels)
{
    const QDateTime moment = usable(at);
    return infoForMonth(moment, labels, moment.toLocalTime().date().month());
}

Moon info(const QDateTime &at, const QMap<QString, QString> &labels, const QTimeZone &deviceZone)
{
    const QDateTime moment = usable(at);
    // An invalid deviceZone reads the month at UTC. The astronomy runs on the same instant
    // whichever zone is used.
    const QDateTime local = deviceZone.isValid() ? moment.toTimeZone(deviceZone) : moment.toUTC();
    return infoForMonth(moment, labels, local.date().month());
}

} // namespace LocalMoon
