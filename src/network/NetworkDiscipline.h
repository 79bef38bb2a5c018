#pragma once

#include "model/BundleModels.h"
#include "model/Json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The place of a coordinate as the bundle builder caches it. Its JSON keys are
// the field names themselves.
struct CachedGeo {
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> admin1;
    double tzOffsetHours = 0;
    bool streetViewOK = false;
    // The place's zone, when the lookup named one: it gives each day's offset.
    std::optional<QString> timeZoneId;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("city", &CachedGeo::city),
                          Json::field("country", &CachedGeo::country),
                          Json::field("admin1", &CachedGeo::admin1),
                          Json::field("tzOffsetHours", &CachedGeo::tzOffsetHours),
                          Json::field("streetViewOK", &CachedGeo::streetViewOK),
                          Json::field("timeZoneId", &CachedGeo::timeZoneId)};
    }
    SORVANE_JSON_RECORD(CachedGeo)
};

// The alerts of one scope and place as the bundle builder caches them.
struct CachedAlerts {
    QList<Alert> items;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("items", &CachedAlerts::items)};
    }
    SORVANE_JSON_RECORD(CachedAlerts)
};

// Outside answers kept with the moment they were stored, so the clock works
// offline and does not ask again while an answer is fresh. For a cache key K
// (used verbatim) the data and its time stamp (seconds since 1970) are one
// entry of the cache store, "net.K" (earlier builds kept them in the settings
// file as "netCache.v1.data.K" and "netCache.v1.ts.K"). Each caller chooses
// its maximum age. Callable from any thread.
namespace NetworkDiscipline {

struct WeatherProvider {
    QString id;
    QString title;
    // The forecast request's "models" value; none leaves the parameter out.
    std::optional<QString> models;
};

struct IntervalChoice {
    int hours = 0;
    QString label;
};

// The weather sources offered by the settings and used by the weather fetch, in order.
const QList<WeatherProvider> &weatherProviders();
// The refresh intervals offered by the settings, in order.
const QList<IntervalChoice> &intervalChoices();

// The place part of a cache key: latitude and longitude each rounded to three
// decimals (halves away from zero) and written "%.3f,%.3f", so nearby
// positions share an entry.
QString placeKey(double lat, double lon);

// The cache store's entry for the key.
QString entryKey(const QString &key);
// When the key was stored or stamped, seconds since 1970; 0 when never.
double stamp(const QString &key);

// Whether the key's time stamp is set (above 0) and younger than maxAge
// seconds, strictly. Does not look at the data.
bool isFresh(const QString &key, double maxAge);
// The maximum age for an hours setting: hours × 3600 seconds, one hour when below 1.
double maxAge(qint64 hours);
// The callers' rule in one place: a forced refresh never reuses an entry;
// otherwise the entry is reused while fresh for the hours setting.
bool canReuse(const QString &key, qint64 hours, bool force);

// The stored bytes; none when absent, only stamped, or damaged on disk.
std::optional<QByteArray> loadData(const QString &key);
// Stores the bytes, then stamps the key with the current time.
void storeData(const QByteArray &data, const QString &key);
// Stamps the key with the current time and leaves its data alone.
void touch(const QString &key);
// Forgets the key's data and stamp.
void remove(const QString &key);

// The stored bytes decoded as T; none when absent or undecodable.
template<typename T>
std::optional<T> loadCodable(const QString &key)
{
    const std::optional<QByteArray> bytes = loadData(key);
    if (!bytes)
        return std::nullopt;
    return Json::decode<T>(*bytes);
}

} // namespace NetworkDiscipline
