#pragma once

// The scopes, geography tables and per-service steps behind LocalAlerts::fetch.
// Not for use outside LocalAlerts (and its tests).

#include "local/LocalAlerts.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace LocalAlerts {

// A latitude/longitude box, bounds inclusive; none crosses the 180° meridian.
struct BBox {
    double minLat = 0;
    double maxLat = 0;
    double minLon = 0;
    double maxLon = 0;

    bool contains(double lat, double lon) const
    {
        return minLat <= lat && lat <= maxLat && minLon <= lon && lon <= maxLon;
    }
    double area() const { return (maxLat - minLat) * (maxLon - minLon); }
};

// --- Scopes ---------------------------------------------------------------

// Earthquake query radius per scope, in km.
const QMap<QString, double> &fetchRadiusKm();
// Half the side of the Environment Canada box per scope, in degrees.
const QMap<QString, double> &ecBBoxDeg();
// How far an earthquake may be, in km; none for the wide scopes.
std::optional<double> displayRadiusKm(const QString &scope);
// Whether an earthquake at `distanceKm` (none when unknown) is close enough for the scope.
bool withinDisplayRadius(const QString &scope, std::optional<double> distanceKm);

// The cache key of a scope and place: "alerts.city.40.713,-74.006".
QString cacheKey(const QString &normalizedScope, double lat, double lon);

// --- Geography --------------------------------------------------------------

// Lowercase country code → box, in table order.
const QList<QPair<QString, BBox>> &countryBBox();
const QMap<QString, BBox> &continentBBox();
// Continent key → lowercase country codes, in the order they are tried.
const QList<QPair<QString, QStringList>> &continentCountries();
// Lowercase country code → texts that name the country in a quake's place, in the order tried.
const QList<QPair<QString, QStringList>> &countryPlaceNames();
// Uppercase USPS codes: the states, DC and five territories.
const QSet<QString> &usStateAbbrevs();
// Lowercase state name → uppercase code, and back.
const QMap<QString, QString> &usStateToAbbrev();
const QMap<QString, QString> &usAbbrevToState();
// The state names and every code in lowercase.
const QStringList &usStateNamesAndAbbrevs();
// Lowercase province or territory name → uppercase code.
const QMap<QString, QString> &caProvinceToAbbrev();
const QStringList &caProvinceNames();

// The continent key of a country code, "global" when it is in no list.
QString continent(const QString &countryCode);
// The country an earthquake's place text names, else the smallest country box
// holding its point.
std::optional<QString> inferCountry(const std::optional<QString> &place, std::optional<double> qlat,
                                    std::optional<double> qlon);
bool sameCountry(const QString &countryCode, const std::optional<QString> &place,
                 std::optional<double> qlat, std::optional<double> qlon);
// The lowercase texts by which a state or province may be named in alert text.
QStringList admin1MatchKeys(const QString &admin1, const QString &countryCode = {});
bool sameAdmin1(const std::optional<QString> &admin1, const QString &countryCode,
                const std::optional<QString> &place);
// Great-circle distance in km on a sphere of radius 6371 km.
double haversineKm(double lat1, double lon1, double lat2, double lon2);

// Outside texts are kept to these lengths, in characters.
inline constexpr int headlineLimit = 200;
inline constexpr int placeLimit = 400;
inline constexpr int descriptionLimit = 400;

// --- Earthquakes (USGS) -----------------------------------------------------

QUrl earthquakeQueryUrl(double lat, double lon, const QString &scope, const QDateTime &now);
QList<Alert> parseEarthquakes(const QByteArray &body, double lat, double lon,
                              const std::optional<QString> &countryCode,
                              const std::optional<QString> &admin1, const QString &scope);
// Nothing when the service could not be asked or its answer was no feature
// collection; a list, maybe empty, when it answered.
QCoro::Task<std::optional<QList<Alert>>> earthquakes(double lat, double lon,
                                                     std::optional<QString> countryCode,
                                                     std::optional<QString> admin1, QString scope);

// --- Weather alerts (US National Weather Service, Environment Canada) -------

// The product token first, as both services ask of their callers.
QByteArray nwsUserAgent();
QByteArray environmentCanadaUserAgent();

QUrl nwsUrl(double lat, double lon);
QList<Alert> parseNws(const QByteArray &body);
// Nothing when the service could not be asked or read, as for earthquakes.
QCoro::Task<std::optional<QList<Alert>>> nws(double lat, double lon);
// Only "province" narrows the list: alerts that name another state go.
QList<Alert> filterWeatherByScope(const QList<Alert> &alerts, const QString &scope,
                                  const std::optional<QString> &admin1,
                                  const std::optional<QString> &countryCode);

QUrl environmentCanadaUrl(double lat, double lon, const QString &scope);
QList<Alert> parseEnvironmentCanada(const QByteArray &body, const std::optional<QString> &admin1,
                                    const QString &scope);
QCoro::Task<std::optional<QList<Alert>>>
environmentCanada(double lat, double lon, std::optional<QString> admin1, QString scope);

// The objects of a GeoJSON-like answer's "features" array; none when the body
// is not a JSON object with an array made only of objects there.
std::optional<QList<QJsonObject>> featureObjects(const QByteArray &body);

} // namespace LocalAlerts
