/*
 * Prefixes every key with "net." and keeps one cache-store entry per key, holding the bytes and
 * the seconds since 1970 at which they were stored or touched. Freshness compares that stamp with
 * the clock, and canReuse combines it with the hours setting and a force flag. Also holds the
 * static tables the settings offer.
 */
#include "network/NetworkDiscipline.h"

#include "platform/Clock.h"
#include "platform/CacheStore.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace NetworkDiscipline {

const QList<WeatherProvider> &weatherProviders()
{
    static const QList<WeatherProvider> table{
        {u"openmeteo"_s, u"Open-Meteo (auto best)"_s, std::nullopt},
        {u"openmeteo_best"_s, u"Open-Meteo best match"_s, u"best_match"_s},
        {u"openmeteo_gfs"_s, u"Open-Meteo GFS"_s, u"gfs_seamless"_s},
        {u"openmeteo_ecmwf"_s, u"Open-Meteo ECMWF"_s, u"ecmwf_ifs025"_s},
        {u"openmeteo_icon"_s, u"Open-Meteo DWD ICON"_s, u"icon_seamless"_s},
    };
    return table;
}

const QList<IntervalChoice> &intervalChoices()
{
    static const QList<IntervalChoice> table{
        {1, u"Every 1 hour"_s},
        {2, u"Every 2 hours"_s},
        {3, u"Every 3 hours"_s},
        {4, u"Every 4 hours"_s},
        {6, u"Every 6 hours"_s},
        {8, u"Every 8 hours"_s},
        {12, u"Every 12 hours (\u22482\u00D7/day)"_s},
        {24, u"Once a day"_s},
    };
    return table;
}

QString placeKey(double lat, double lon)
{
    // Rounded before formatting: 48.85649 becomes 48.856.
    const auto toThousandths = [](double degrees) { return std::round(degrees * 1000.0) / 1000.0; };
    return QString::asprintf("%.3f,%.3f", toThousandths(lat), toThousandths(lon));
}

QString entryKey(const QString &key)
{
    return u"net."_s + key;
}

double stamp(const QString &key)
{
    return CacheStore::shared().stamp(entryKey(key));
}

bool isFresh(const QString &key, double maxAge)
{
    const double stored = stamp(key);
    // Catches both 0, which means never stored, and NaN.
    if (!(stored > 0))
        return false;
    // With maxAge 3600, a stamp 3599 seconds old is fresh and one 3600 seconds old is not.
    return Clock::shared().secondsSince1970() - stored < maxAge;
}

double maxAge(qint64 hours)
{
    // A setting of 0 or below gives 3600, so the window is never shorter than an hour.
    return hours >= 1 ? double(hours) * 3600.0 : 3600.0;
}

bool canReuse(const QString &key, qint64 hours, bool force)
{
    // force short-circuits, so a forced call never reads the stamp.
    return !force && isFresh(key, maxAge(hours));
}

std::optional<QByteArray> loadData(const QString &key)
{
    return CacheStore::shared().data(entryKey(key));
}

void storeData(const QByteArray &data, const QString &key)
{
    // Data and stamp are one file, so a stamp never vouches for missing data.
    CacheStore::shared().store(entryKey(key), {data, Clock::shared().secondsSince1970()});
}

void touch(const QString &key)
{
    CacheStore::shared().touch(entryKey(key), Clock::shared().secondsSince1970());
}

void remove(const QString &key)
{
    CacheStore::shared().remove(entryKey(key));
}

} // namespace NetworkDiscipline
