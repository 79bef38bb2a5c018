/*
 * Computes the six daily prayer times for a date, a place and a method in one pass. computeHours
 * takes the date's Julian Day, moved by longitude to local mean midnight, and reads the sun's
 * declination and equation of time at a fixed guessed hour for each event. Each event is solar
 * transit plus or minus an hour angle for the altitude it needs. An event that never happens is
 * NaN, and a high-latitude rule may replace fajr and isha with a share of the night. Results are
 * then shifted from local mean time to the offset's clock. Calculator holds the chosen method and
 * options: its times() returns raw hours, while the free times() formats them through clockText.
 */
#include "local/LocalPrayerTimes.h"

#include "local/FixedZone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

using namespace Qt::StringLiterals;

namespace LocalPrayerTimes {

namespace {

// Marks an event that does not happen. NaN survives fixHour and the shift unchanged, and clockText
// prints it as --:--.
constexpr double noTime = std::numeric_limits<double>::quiet_NaN();
constexpr double radPerDeg = std::numbers::pi / 180.0;

// Every angle in this file is in degrees: these helpers take degrees, and dacos returns them.
double dsin(double degrees)
{
    return std::sin(degrees * radPerDeg);
}

double dcos(double degrees)
{
    return std::cos(degrees * radPerDeg);
}

double dtan(double degrees)
{
    return std::tan(degrees * radPerDeg);
}

double dacos(double x)
{
    return std::acos(x) / radPerDeg;
}

// Wraps any hour into [0, 24): -1.5 gives 22.5 and 25 gives 1. NaN stays NaN.
double fixHour(double hours)
{
    return hours - 24.0 * std::floor(hours / 24.0);
}

// Julian Day of 00:00 UT of a Gregorian date, which is why it ends in .5; 2000-01-01 gives
// 2451544.5.
double julian(int year, int month, int day)
{
    // In doubles, so no year, month or day an int holds can overflow the sums.
    double y = year;
    double m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const double a = std::floor(y / 100.0);
    const double b = 2.0 - a + std::floor(a * 0.25);
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + day + b - 1524.5;
}

// Declination in degrees and equation of time in hours at one instant. noon() is the local mean
// time of transit: eqt 0.05 h puts it at 11.95.
struct SunPosition {
    double decl; // degrees
    double eqt;  // hours

    double noon() const { return fixHour(12.0 - eqt); }
};

// Low-precision solar position from days since JD 2451545.0. l adds two sine corrections of g to
// q, and e is a slowly drifting tilt used to turn l into right ascension and declination.
SunPosition sunPosition(double jd)
{
    const double d = jd - 2451545.0;
    const double g = std::fmod(d * 0.98560028 + 357.529, 360.0);
    const double q = std::fmod(d * 0.98564736 + 280.459, 360.0);
    const double l = std::fmod(q + 1.915 * dsin(g) + 0.02 * dsin(2.0 * g), 360.0);
    const double e = d * -0.00000036 + 23.439;
    const double ra = fixHour(std::atan2(dcos(e) * dsin(l), dcos(l)) / radPerDeg / 15.0);
    // clamp keeps asin defined when rounding pushes the product a hair past ±1.
    const double decl = std::asin(std::clamp(dsin(e) * dsin(l), -1.0, 1.0)) / radPerDeg;
    // eqt can be off by a whole 24 h when q/15 and ra fall on either side of 0 h (23.99 and 0.01
    // give 23.98). noon() absorbs this: fixHour(12 - 23.98) = 12.02.
    return {decl, q / 15.0 - ra};
}

// In the order of the result keys.
enum Event { Fajr, Sunrise, Dhuhr, Asr, Maghrib, Isha, EventCount };
using DayHours = std::array<double, EventCount>;

// Indexed by Event, so hours[i] and eventKeys()[i] pair by position.
const std::array<QString, EventCount> &eventKeys()
{
    static const std::array<QString, EventCount> keys{u"fajr"_s, u"sunrise"_s, u"dhuhr"_s,
                                                      u"asr"_s,  u"maghrib"_s, u"isha"_s};
    return keys;
}

// Hours of the six events on the tzOffsetHours clock. Since jd is the place's mean midnight, jd +
// h/24 is h o'clock local mean time, and that is where each first guess is taken. For lon 45, jd
// moves back 0.125 days.
DayHours computeHours(const Calculator &calc, int year, int month, int day, double lat, double lon,
                      double tzOffsetHours, double elevation)
{
    const MethodAngles &m = calc.m;
    const double jd = julian(year, month, day) - lon / 360.0;
    // Horizon depression for sunrise and sunset: 0.833° plus 0.0347 times the square root of
    // elevation, where negative elevation counts as zero. Elevation 100 gives 0.833 + 0.347 =
    // 1.18°.
    const double riseDepression = 0.833 + 0.0347 * std::sqrt(elevation > 0 ? elevation : 0.0);

    // One sun position per first guess; the evening events share theirs.
    const SunPosition atFajr = sunPosition(jd + 5.0 / 24.0);
    const SunPosition atSunrise = sunPosition(jd + 6.0 / 24.0);
    const SunPosition atNoon = sunPosition(jd + 0.5);
    const SunPosition atAsr = sunPosition(jd + 13.0 / 24.0);
    const SunPosition atEvening = sunPosition(jd + 18.0 / 24.0);

    const double sinLat = dsin(lat);
    const double cosLat = dcos(lat);
    // Hours from transit until the sun's altitude has the given sine: acos of the usual ratio, in
    // degrees, divided by 15. At a pole cosLat is zero, so the ratio is infinite or NaN and the
    // result is noTime.
    const auto hourAngle = [&](double sinAltitude, const SunPosition &sun) {
        const double x = (sinAltitude - sinLat * dsin(sun.decl)) / (cosLat * dcos(sun.decl));
        // Also false for NaN: the sun never gets there today.
        if (!(std::fabs(x) <= 1.0))
            return noTime;
        return dacos(x) / 15.0;
    };
    // A depression below the horizon is a negative altitude, hence -sin(depression).
    const auto morning = [&](double depression, const SunPosition &sun) {
        return sun.noon() - hourAngle(-dsin(depression), sun);
    };
    const auto evening = [&](double depression, const SunPosition &sun) {
        return sun.noon() + hourAngle(-dsin(depression), sun);
    };

    double fajr = morning(m.fajr, atFajr);
    const double sunrise = morning(riseDepression, atSunrise);
    const double sunset = evening(riseDepression, atEvening);

    // Asr falls when a shadow equals its noon length plus calc.asr object lengths, which means
    // altitude = atan(1 / (asr + tan|lat - decl|)). With asr 1 and the noon sun overhead, that is
    // 45°.
    const double shadowAltitude
        = std::atan2(1.0, calc.asr + dtan(std::fabs(lat - atAsr.decl))) / radPerDeg;
    const double asr = atAsr.noon() + hourAngle(dsin(shadowAltitude), atAsr);

    // Methods with maghribAngle put maghrib at that depression; all others use sunset.
    const double maghrib = m.maghribAngle ? evening(*m.maghribAngle, atEvening) : sunset;
    // A fixed isha counts minutes from maghrib: 90 after maghrib 18.25 gives 19.75. Otherwise isha
    // comes from the depression m.isha.
    double isha = m.ishaMinutes ? maghrib + *m.ishaMinutes / 60.0 : evening(m.isha, atEvening);

    // High-latitude limits: fajr may be no earlier than sunrise minus a share of the night, and
    // isha no later than sunset plus one. A missing time takes its bound. The shares are "seventh"
    // a seventh, "middle" half, and any other value except "none" angle/60 of the night.
    if (calc.highLat != u"none") {
        // Night from sunset to the next sunrise: sunset 20.0 and sunrise 4.0 give 4 - 20 + 24 = 8
        // h.
        const double night = sunrise - sunset + 24.0;
        const auto portion = [&](double angle) {
            if (calc.highLat == u"seventh")
                return night / 7.0;
            if (calc.highLat == u"middle")
                return night * 0.5;
            // For fajr 18° and an 8 h night, the share is 18/60 × 8 = 2.4 h.
            return angle / 60.0 * night;
        };
        // Without a sunrise or a sunset there is no night to share out.
        if (std::isfinite(night)) {
            const double fajrPortion = portion(m.fajr);
            if (std::isnan(fajr) || sunrise - fajr > fajrPortion)
                fajr = sunrise - fajrPortion;
            // An isha set in minutes after maghrib is never moved by this rule.
            if (!m.ishaMinutes) {
                const double ishaPortion = portion(m.isha);
                if (std::isnan(isha) || isha - sunset > ishaPortion)
                    isha = sunset + ishaPortion;
            }
        }
    }

    // Dhuhr is placed one minute after transit.
    const double dhuhr = atNoon.noon() + 1.0 / 60.0;

    DayHours hours{fajr, sunrise, dhuhr, asr, maghrib, isha};
    // Local mean time to the zone clock: add the offset and subtract longitude's own lon/15 hours.
    // lon 30 at UTC+3 shifts everything by +1 h.
    const double shift = tzOffsetHours - lon / 15.0;
    for (double &h : hours)
        h = fixHour(h + shift);
    return hours;
}

// Formats hours as HH:mm on a 24-hour clock, rounding to the nearest minute and wrapping at
// midnight: 23.995 becomes 00:00. Non-finite input gives --:--.
QString clockText(double hours)
{
    static const QString none = u"--:--"_s;
    if (!std::isfinite(hours))
        return none;
    // The half minute turns the cut below into rounding to the nearest minute.
    double v = hours + 1.0 / 120.0;
    v -= 24.0 * std::floor(v / 24.0);
    // A hair below midnight reduces to exactly 24 in floating point.
    if (v >= 24.0)
        v -= 24.0;
    if (!(v >= 0.0 && v < 24.0))
        return none;
    const int hour = static_cast<int>(v);
    // min stops a fraction that rounds up in floating point from printing minute 60.
    const int minute = std::min(59, static_cast<int>((v - hour) * 60.0));
    const QChar text[5] = {QChar(u'0' + hour / 10), QChar(u'0' + hour % 10), QChar(u':'),
                           QChar(u'0' + minute / 10), QChar(u'0' + minute % 10)};
    return QString(text, 5);
}

} // namespace

// Rows follow MethodAngles field order: name, fajr angle, isha angle, ishaMinutes, maghribAngle.
// So Makkah has isha 90 minutes after maghrib and Tehran has maghrib at 4.5°. The table is built
// once, on the first call.
const QMap<QString, MethodAngles> &methods()
{
    static const QMap<QString, MethodAngles> table{
        {u"MWL"_s, {u"Muslim World League"_s, 18, 17, std::nullopt, std::nullopt}},
        {u"ISNA"_s, {u"Islamic Society of N. America"_s, 15, 15, std::nullopt, std::nullopt}},
        {u"Egypt"_s, {u"Egyptian General Authority"_s, 19.5, 17.5, std::nullopt, std::nullopt}},
        // Isha a fixed time after maghrib; its angle is never read.
        {u"Makkah"_s, {u"Umm al-Qura, Makkah"_s, 18.5, 0, 90, std::nullopt}},
        {u"Karachi"_s,
         {u"Univ. of Islamic Sciences, Karachi"_s, 18, 18, std::nullopt, std::nullopt}},
        {u"Tehran"_s, {u"Inst. of Geophysics, Tehran"_s, 17.7, 14, std::nullopt, 4.5}},
        {u"Jafari"_s, {u"Shia Ithna-Ashari"_s, 16, 14, std::nullopt, 4.0}},
    };
    return table;
}

// An unknown method key falls back to the MWL row, and methodKey records the key actually used.
Calculator::Calculator(const QString &method, int asr, const QString &highLat)
    : asr(asr)
    , highLat(highLat)
{
    const auto &table = methods();
    auto row = table.constFind(method);
    if (row == table.constEnd())
        row = table.constFind(u"MWL"_s);
    methodKey = row.key();
    m = row.value();
}

// Raw hours keyed by event, with NaN kept, for callers that format or compare the values
// themselves.
QMap<QString, double> Calculator::times(int year, int month, int day, double lat, double lon,
                                        double tzOffsetHours, double elevation) const
{
    const DayHours hours
        = computeHours(*this, year, month, day, lat, lon, tzOffsetHours, elevation);
    QMap<QString, double> result;
    for (int i = 0; i < EventCount; ++i)
        result.insert(eventKeys()[i], hours[i]);
    return result;
}

// The day is the civil date of `date` at the fixed offset: 22:00 UTC at +3 h computes the times of
// the next day.
QMap<QString, QString> times(const QDateTime &date, double lat, double lon, double tzOffsetHours,
                             const QString &method, int asr, const QString &highLat,
                             double elevation)
{
    int year = 0;
    int month = 0;
    int day = 0;
    FixedZone::fromHours(tzOffsetHours).date(date).getDate(&year, &month, &day);

    const Calculator calculator(method, asr, highLat);
    const DayHours hours
        = computeHours(calculator, year, month, day, lat, lon, tzOffsetHours, elevation);
    QMap<QString, QString> result;
    for (int i = 0; i < EventCount; ++i)
        result.insert(eventKeys()[i], clockText(hours[i]));
    return result;
}

} // namespace LocalPrayerTimes
