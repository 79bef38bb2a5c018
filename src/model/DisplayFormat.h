#pragma once

#include <QLocale>
#include <QString>

// The bundle holds metric values and "HH:mm" times; these turn them into what
// the face shows, in the user's units and clock style. "The current locale" is
// QLocale(), the process default.
namespace DisplayFormat {

// "imperial" and "metric" (exact case) decide; anything else follows the
// locale, where only the US system is not metric.
bool effectiveMetric(const QString &unitsMode, const QLocale &locale = QLocale());

// Kilometres or miles with at most one decimal in the current locale: "12.3 km", "5 km".
QString distance(double km, bool metric);

// "20°C" or "68°F"; the Fahrenheit value is rounded half away from zero.
QString temperature(qint64 celsius, bool metric);

// "12 km/h" or "6 mph".
QString wind(qint64 kmh, bool metric);

// "05:07" in 24-hour form, else the locale's "h:mm a" ("5:30 PM"). "--:--"
// and anything that is not two whole numbers around a colon come back unchanged.
QString prayerTime(const QString &text, bool use24Hour, const QLocale &locale);

} // namespace DisplayFormat
