/*
 * Reads a bundle into a PrayerPlace, keeping the struct's defaults for whatever the bundle leaves
 * out, and answers the offset and day-stepping questions on the zone when one is known, otherwise
 * on the fixed offset.
 */
#include "adhan/PrayerPlace.h"

#include "local/LocalBundleBuilder.h"
#include "model/ZoneName.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

PrayerPlace PrayerPlace::of(const ClockBundle &bundle)
{
    PrayerPlace place;
    place.lat = bundle.location.lat;
    place.lon = bundle.location.lon;
    place.tzOffsetHours = bundle.location.tzOffsetHours;
    if (bundle.location.timeZoneId)
        place.zone = ZoneName::zone(*bundle.location.timeZoneId);
    if (bundle.method) {
        if (bundle.method->key)
            place.method = *bundle.method->key;
        // An Asr value outside int's range is clamped to the nearest int bound rather than
        // wrapping.
        if (bundle.method->asr)
            place.asr = int(std::clamp<qint64>(*bundle.method->asr, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
    }
    return place;
}

double PrayerPlace::offsetHoursOn(const QDateTime &instant) const
{
    return zone ? LocalBundleBuilder::dayOffsetHours(*zone, instant) : tzOffsetHours;
}

QDateTime PrayerPlace::daysLater(const QDateTime &instant, int days) const
{
    // Adding days on the place's zone keeps the wall-clock time across a daylight-saving change;
    // without a zone, whole 24-hour UTC days are added.
    if (zone)
        return instant.toTimeZone(*zone).addDays(days).toUTC();
    return instant.toUTC().addDays(days);
}
