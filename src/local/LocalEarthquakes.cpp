/*
 * Builds a USGS event query around a point and turns its GeoJSON reply into earthquake alerts,
 * filtered by distance and by the user's scope. earthquakes() forms the URL from the shared
 * clock's present moment, fetches it with a 60-second timeout and hands the features to
 * earthquakeAlerts. parseEarthquakes does the same for a body already fetched. A feature needs a
 * numeric, in-range magnitude. Its coordinates, place, time and url are optional and only shape
 * the filters and the text.
 */
#include "local/LocalAlertsPrivate.h"

#include "model/PhysicalRange.h"
#include "model/TextScan.h"
#include "network/Endpoints.h"
#include "network/Http.h"
#include "network/QueryText.h"
#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace LocalAlerts {

namespace {

constexpr auto earthquakeTimeout = 60s;
// The query's start time is now minus 172 800 seconds, which is 48 hours.
constexpr qint64 lookBackSeconds = 48 * 3600;

// GeoJSON order: longitude first, then latitude (then depth, unused). A
// coordinate off the globe is missing.
void readCoordinates(const QJsonObject &feature, std::optional<double> &qlat,
                     std::optional<double> &qlon)
{
    const QJsonValue coordinates = feature.value("geometry"_L1).toObject().value("coordinates"_L1);
    if (!coordinates.isArray())
        return;
    const QJsonArray numbers = coordinates.toArray();
    // One non-number element leaves both coordinates missing, even when the first two entries are
    // numbers.
    for (const QJsonValue &number : numbers) {
        if (!number.isDouble())
            return;
    }
    if (!numbers.isEmpty())
        qlon = PhysicalRange::within(numbers[0].toDouble(), PhysicalRange::longitude);
    if (numbers.size() >= 2)
        qlat = PhysicalRange::within(numbers[1].toDouble(), PhysicalRange::latitude);
}

// For "continent", the event's inferred country decides. Failing that, the bounding box of the
// user's continent decides. An event with no latitude passes. Every other scope needs the same
// country, and "province" also needs the same admin1.
bool passesScope(const QString &scope, const QString &cc, const std::optional<QString> &admin1,
                 const std::optional<QString> &place, std::optional<double> qlat,
                 std::optional<double> qlon)
{
    if (scope == u"continent") {
        const QString userContinent = continent(cc);
        if (userContinent == u"global")
            return true;
        if (const std::optional<QString> inferred = inferCountry(place, qlat, qlon))
            return continent(*inferred) == userContinent;
        if (qlat) {
            // Without a longitude the point lies in no box.
            return qlon && continentBBox().value(userContinent).contains(*qlat, *qlon);
        }
        return true;
    }
    if (!sameCountry(cc, place, qlat, qlon))
        return false;
    if (scope == u"province")
        return sameAdmin1(admin1, cc, place);
    return true;
}

std::optional<QString> isoTimeFromMilliseconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The value is in milliseconds and is floored to whole seconds, so 1 700 000 000 999 ms gives
    // 1 700 000 000 s and -1 500 ms gives -2 s.
    const double seconds = std::floor(value.toDouble() / 1000.0);
    // Beyond the years QDateTime can write there is no time to show.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e14)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toString(Qt::ISODate);
}

} // namespace

QUrl earthquakeQueryUrl(double lat, double lon, const QString &scope, const QDateTime &now)
{
    QUrl url = Endpoints::resolve(Endpoints::usgs(), u"/fdsnws/event/1/query"_s);
    // An endpoint that does not resolve comes back as this empty URL, with no query attached.
    if (url.isEmpty())
        return url;
    const QDateTime start = now.toUTC().addSecs(-lookBackSeconds);
    // The scope's radius is cut toward zero to whole kilometres, so 250.9 becomes 250.
    const qint64 radius = qint64(fetchRadiusKm().value(scope));
    QUrlQuery query;
    query.addQueryItem(u"format"_s, u"geojson"_s);
    // Rebuilding the start from whole seconds drops any milliseconds from the ISO text.
    query.addQueryItem(
        u"starttime"_s,
        QDateTime::fromSecsSinceEpoch(start.toSecsSinceEpoch(), Qt::UTC).toString(Qt::ISODate));
    query.addQueryItem(u"latitude"_s, QueryText::number(lat));
    query.addQueryItem(u"longitude"_s, QueryText::number(lon));
    query.addQueryItem(u"maxradiuskm"_s, QString::number(radius));
    query.addQueryItem(u"minmagnitude"_s, u"4.5"_s);
    query.addQueryItem(u"orderby"_s, u"time"_s);
    query.addQueryItem(u"limit"_s, u"40"_s);
    url.setQuery(query);
    return url;
}

namespace {

QList<Alert> earthquakeAlerts(const QList<QJsonObject> &features, double lat, double lon,
                              const std::optional<QString> &countryCode,
                              const std::optional<QString> &admin1, const QString &scope)
{
    const QString cc = countryCode.value_or(QString()).toLower();

    QList<Alert> alerts;
    for (const QJsonObject &feature : features) {
        const QJsonObject props = feature.value("properties"_L1).toObject();
        std::optional<double> qlat;
        std::optional<double> qlon;
        readCoordinates(feature, qlat, qlon);

        const QJsonValue magValue = props.value("mag"_L1);
        const std::optional<double> magnitude
            = magValue.isDouble()
                  ? PhysicalRange::within(magValue.toDouble(), PhysicalRange::earthquakeMagnitude)
                  : std::nullopt;
        // A feature with no magnitude, a non-numeric one, or one outside the allowed range yields
        // no alert.
        if (!magnitude)
            continue;
        const double m = *magnitude;
        const QJsonValue placeValue = props.value("place"_L1);
        const std::optional<QString> place
            = placeValue.isString()
                  ? std::optional(TextScan::firstCharacters(placeValue.toString(), placeLimit))
                  : std::nullopt;

        std::optional<double> distance;
        if (qlat && qlon)
            distance = haversineKm(lat, lon, *qlat, *qlon);
        // The distance is known only when both coordinates were read; an unknown distance is still
        // handed to the radius test.
        if (!withinDisplayRadius(scope, distance))
            continue;
        if (!passesScope(scope, cc, admin1, place, qlat, qlon))
            continue;

        Alert alert;
        alert.type = u"earthquake"_s;
        alert.event = QString::asprintf("M%.1f Earthquake", m);
        // A magnitude of 6.0 or more is Extreme, 4.5 up to 6.0 is Severe, and only magnitudes
        // under 4.5 are Minor.
        alert.severity = m >= 6.0 ? u"Extreme"_s : m >= 4.5 ? u"Severe"_s : u"Minor"_s;
        alert.headline = TextScan::firstCharacters(QString::asprintf("M%.1f", m) + u" \u2014 "_s
                                                       + place.value_or(QString()),
                                                   headlineLimit);
        QString description = QString::asprintf("Magnitude %.1f earthquake", m);
        if (distance) // the text cuts the distance, the field rounds it
            description += u' ' + QString::number(qint64(std::trunc(*distance))) + u" km away"_s;
        if (place)
            description += u", "_s + *place;
        alert.description = description;
        // The magnitude is rounded to one decimal, so 5.27 becomes 5.3, matching the %.1f text.
        alert.magnitude = std::round(m * 10.0) / 10.0;
        alert.place = place;
        if (distance)
            alert.distanceKm = std::round(*distance);
        alert.time = isoTimeFromMilliseconds(props.value("time"_L1));
        const QJsonValue url = props.value("url"_L1);
        if (url.isString())
            alert.url = url.toString();
        // The emergency threshold is the same 4.5 as Severe.
        alert.emergency = m >= 4.5;
        alerts.append(alert);
    }
    return alerts;
}

} // namespace

QList<Alert> parseEarthquakes(const QByteArray &body, double lat, double lon,
                              const std::optional<QString> &countryCode,
                              const std::optional<QString> &admin1, const QString &scope)
{
    // An unreadable body gives an empty list here, whereas earthquakes() returns nullopt so
    // callers can tell a failed fetch from a quiet one.
    const std::optional<QList<QJsonObject>> features = featureObjects(body);
    if (!features)
        return {};
    return earthquakeAlerts(*features, lat, lon, countryCode, admin1, scope);
}

QCoro::Task<std::optional<QList<Alert>>> earthquakes(double lat, double lon,
                                                     std::optional<QString> countryCode,
                                                     std::optional<QString> admin1, QString scope)
{
    const QUrl url = earthquakeQueryUrl(lat, lon, scope, Clock::shared().now());
    if (!Http::isSendable(url))
        co_return std::nullopt;
    const Http::Response response = co_await Http::get(url, earthquakeTimeout);
    const std::optional<QList<QJsonObject>> features = featureObjects(response.body);
    // A non-HTTP response and an unreadable body both end in nullopt.
    if (!response.isHttp() || !features)
        co_return std::nullopt;
    co_return earthquakeAlerts(*features, lat, lon, countryCode, admin1, scope);
}

} // namespace LocalAlerts
