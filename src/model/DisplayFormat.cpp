/*
 * Turns raw values into display text. Distance, temperature and wind come out in metric or
 * imperial, as effectiveMetric decides; prayer times come out in 24-hour form or the locale's
 * 12-hour form. ICU does the locale-aware number and time formatting, and a plain Qt or
 * unchanged-text result stands in when it fails.
 */
#include "model/DisplayFormat.h"

#include "model/Icu.h"

#include <QRegularExpression>
#include <QStringList>

#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace DisplayFormat {

namespace {

// Multiplying kilometres by this gives miles: 10 km is 6.21371 mi.
constexpr double kmPerMile = 0.621371;

// llround sends halves away from zero: 2.5 gives 3, -2.5 gives -3.
qint64 roundHalfAway(double v)
{
    return static_cast<qint64>(std::llround(v));
}

std::optional<int> wholeNumber(const QString &text)
{
    // The pattern rejects spaces and any other characters; a number too large for int fails toInt
    // and gives nullopt.
    static const QRegularExpression digits(u"^[+-]?[0-9]+$"_s);
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

bool effectiveMetric(const QString &unitsMode, const QLocale &locale)
{
    if (unitsMode == u"imperial")
        return false;
    if (unitsMode == u"metric")
        return true;
    // Any other mode follows the locale, and only the US imperial system counts as imperial, so a
    // UK locale gets metric.
    return locale.measurementSystem() != QLocale::ImperialUSSystem;
}

QString distance(double km, bool metric)
{
    const double value = metric ? km : km * kmPerMile;
    const QString suffix = metric ? u" km"_s : u" mi"_s;

    UErrorCode status = U_ZERO_ERROR;
    // Zero or one fraction digit: 10 km in imperial is 6.21371, shown as "6.2 mi" in an English
    // locale, while exactly 5 km shows "5 km".
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(Icu::locale(QLocale()))
                                        .precision(icu::number::Precision::minMaxFraction(0, 1))
                                        .formatDouble(value, status)
                                        .toString(status);
    if (U_FAILURE(status))
        return QLocale().toString(value, 'f', 1) + suffix;
    return Icu::toQString(text) + suffix;
}

// E.g. 21 °C becomes 69.8 and shows "70°F".
QString temperature(qint64 celsius, bool metric)
{
    if (metric)
        return QString::number(celsius) + u"°C"_s;
    // Through an integer, so -0.4 shows as "0°F", never "-0°F".
    return QString::number(roundHalfAway(double(celsius) * 9.0 / 5.0 + 32.0)) + u"°F"_s;
}

QString wind(qint64 kmh, bool metric)
{
    if (metric)
        return QString::number(kmh) + u" km/h"_s;
    // E.g. 10 km/h is 6.21 and shows "6 mph".
    return QString::number(roundHalfAway(double(kmh) * kmPerMile)) + u" mph"_s;
}

QString prayerTime(const QString &text, bool use24Hour, const QLocale &locale)
{
    if (text == u"--:--")
        return text;
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    // Anything that is not two numeric parts comes back unchanged; empty parts are skipped, so
    // "5::30" still reads as 5 and 30, and neither part is range-checked.
    if (pieces.size() != 2)
        return text;
    const auto h = wholeNumber(pieces[0]);
    const auto m = wholeNumber(pieces[1]);
    if (!h || !m)
        return text;

    if (use24Hour)
        return QString::asprintf("%02d:%02d", *h, *m);

    // Formatted at a moment in GMT with the formatter in GMT too, so the shown
    // hour and minute are h and m whatever the device's zone or its DST gaps.
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"h:mm a"), Icu::locale(locale), status);
    if (U_FAILURE(status))
        return text;
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"GMT")));
    // Milliseconds past midnight of the epoch day: 13:05 is 47,100,000 ms, shown as "1:05 PM" in
    // an English locale.
    const UDate moment = (double(*h) * 3600.0 + double(*m) * 60.0) * 1000.0;
    icu::UnicodeString out;
    formatter.format(moment, out);
    return Icu::toQString(out);
}

} // namespace DisplayFormat
