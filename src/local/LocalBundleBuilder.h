#pragma once

#include "local/WeatherFetcher.h"
#include "model/BundleModels.h"
#include "network/NetworkDiscipline.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>

#include <QCoro/QCoroTask>

#include <optional>

class AppSettings;

// Assembles the day's bundle on the device: place, prayer times, Qibla, dates,
// moon and Islamic dates computed here; weather and alerts from their services
// behind their caches. It never fails: what the outside cannot give is left
// out.
namespace LocalBundleBuilder {

// Everything a build reads of the settings, copied at once on the settings'
// own (main) thread, so a build sees one consistent set and never reads the
// live store while it waits on the network.
struct Settings {
    QString lang;
    QString method;
    qint64 asr = 1;
    QString highLat;
    QString adhanLang;
    QString alertsScope;
    qint64 prayerRefreshHours = 0;
    qint64 alertsRefreshHours = 0;
    qint64 geoRefreshHours = 0;
    qint64 nasaRefreshHours = 0;
    QString manualCity;
    bool useManualLocation = false;
    double manualTzOffsetHours = 0;
    bool hasManualTimezone = false;
    QString manualTimeZoneId;
    WeatherFetcher::Source weather;

    static Settings of(AppSettings &settings);
};

// The computed times of one day, cached per method, asr factor, high-latitude
// rule, offset, day and place.
struct CachedPrayers {
    QString day;
    QMap<QString, QString> prayers;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("day", &CachedPrayers::day),
                          Json::field("prayers", &CachedPrayers::prayers)};
    }
    SORVANE_JSON_RECORD(CachedPrayers)
};

// The whole bundle for the place at the present moment (Clock::shared()).
// `cityOverride` replaces the resolved city when not empty; `countryOverride`
// replaces the country whenever given. `forceNetwork` skips every freshness
// test.
QCoro::Task<ClockBundle> build(double lat, double lon, AppSettings &settings,
                               std::optional<QString> cityOverride,
                               std::optional<QString> countryOverride, bool forceNetwork);
QCoro::Task<ClockBundle> build(double lat, double lon, Settings settings,
                               std::optional<QString> cityOverride,
                               std::optional<QString> countryOverride, bool forceNetwork);

// The place's offset, zone, city, country, state and Street View, from the
// cache while fresh, else looked up. Only a lookup the services answered is
// cached; one they did not answer leaves the last entry in place and serves
// it, fresh or not.
QCoro::Task<CachedGeo> resolveGeo(double lat, double lon, Settings settings, bool force);

// The zone whose offsets the place keeps: the fixed address's own while it is
// in use and known, else the one the lookup found; nothing when neither is a
// zone the system knows.
std::optional<QTimeZone> placeZone(const CachedGeo &geo, const Settings &settings);
// The zone's offset for the day `now` falls on there: the one in force at
// that day's noon, so a day on which the clocks change keeps one offset for
// all its prayers; the offset at `now` itself when noon's would put `now` on
// another day (the hour before clocks go back at midnight).
double dayOffsetHours(const QTimeZone &zone, const QDateTime &now);

// The cache keys of a place's geography and of a day's prayer times.
QString geoKey(double lat, double lon);
QString prayersKey(const Settings &settings, double tzOffsetHours, const QString &day, double lat,
                   double lon);

// The first of fajr, dhuhr, asr, maghrib and isha whose "HH:mm" lies strictly
// after the minute of `now` on the place's clock; past isha (or with nothing
// readable) it wraps to fajr, whose text then stands for tomorrow's. Entries
// that do not read as hours and minutes, such as "--:--", are skipped.
NextPrayer computeNext(const QMap<QString, QString> &prayers, const QDateTime &now,
                       double tzOffsetHours, const QMap<QString, QString> &labels);

} // namespace LocalBundleBuilder
