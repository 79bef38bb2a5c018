/*
 * Fetches and parses active weather alerts from the US National Weather Service and Environment
 * Canada into Alert records. Each source has a URL builder, a parser over the features that
 * featureObjects extracts from the body, and a coroutine that sends through weatherAlertFeatures
 * and then parses. The coroutines yield nothing when the request or the feature extraction fails;
 * the parse functions turn the same failure into an empty list. US alerts are narrowed to one
 * state afterwards by filterWeatherByScope. Canadian alerts are narrowed to a province,
 * de-duplicated and given severities inside their parser. Texts are cut to the shared headline,
 * description and place limits.
 */
#include "local/LocalAlertsPrivate.h"

#include "model/TextScan.h"
#include "network/Endpoints.h"
#include "network/Http.h"
#include "network/QueryText.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace LocalAlerts {

namespace {

// Time limit for one alert request, passed in each Http::Request.
constexpr auto weatherAlertTimeout = 8s;

// A string property, or nothing when the key is absent or holds any other JSON type; a number is
// not read as text.
std::optional<QString> text(const QJsonObject &props, QLatin1StringView key)
{
    const QJsonValue value = props.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// A text of the answer cut to `limit` characters.
std::optional<QString> text(const QJsonObject &props, QLatin1StringView key, int limit)
{
    const std::optional<QString> whole = text(props, key);
    return whole ? std::optional(TextScan::firstCharacters(*whole, limit)) : std::nullopt;
}

// Each state code as a whole word: "ok" in "tulsa, ok" but not in "okay".
// Alerts are gathered off the main thread, so each thread compiles its own.
const QHash<QString, QRegularExpression> &stateCodeWords()
{
    // Keys are the lower-cased codes from usStateAbbrevs, which matches the lower-cased alert text
    // they are tested against in filterWeatherByScope.
    thread_local const QHash<QString, QRegularExpression> words = [] {
        QHash<QString, QRegularExpression> patterns;
        for (const QString &code : usStateAbbrevs()) {
            const QString lower = code.toLower();
            patterns.insert(lower,
                            QRegularExpression(u"\\b"_s + lower + u"\\b"_s,
                                               QRegularExpression::UseUnicodePropertiesOption));
        }
        return patterns;
    }();
    return words;
}

// Keyed by Environment Canada's lower-cased alert_type; types missing here read as Moderate where
// this is used.
const QMap<QString, QString> &environmentCanadaSeverity()
{
    static const QMap<QString, QString> severities{{u"warning"_s, u"Severe"_s},
                                                   {u"watch"_s, u"Moderate"_s},
                                                   {u"advisory"_s, u"Moderate"_s},
                                                   {u"statement"_s, u"Minor"_s}};
    return severities;
}

// The features of the service's answer; nothing when it could not be asked
// or did not answer with a feature collection.
QCoro::Task<std::optional<QList<QJsonObject>>>
weatherAlertFeatures(QUrl url, QList<QPair<QByteArray, QByteArray>> headers)
{
    // The URL is checked before any request is made. A rejected URL yields nothing, as does a
    // response that is not HTTP, and a body without a feature collection does too.
    if (!Http::isSendable(url))
        co_return std::nullopt;
    Http::Request request;
    request.url = std::move(url);
    request.timeout = weatherAlertTimeout;
    request.headers = std::move(headers);
    const Http::Response response = co_await Http::send(std::move(request));
    if (!response.isHttp())
        co_return std::nullopt;
    co_return featureObjects(response.body);
}

} // namespace

// The contact macro joins the surrounding literals at compile time, giving one User-Agent string.
QByteArray nwsUserAgent()
{
    return QByteArray("Sorvane/1.0 (local; " SORVANE_CONTACT_EMAIL ")");
}

QByteArray environmentCanadaUserAgent()
{
    return QByteArrayLiteral("Sorvane/1.0");
}

// --- US National Weather Service ---------------------------------------------------

QUrl nwsUrl(double lat, double lon)
{
    // When the endpoint cannot be resolved, the empty URL is returned as it is and is later
    // refused or fails in weatherAlertFeatures.
    QUrl url = Endpoints::resolve(Endpoints::weatherGov(), u"/alerts/active"_s);
    if (url.isEmpty())
        return url;
    QUrlQuery query;
    query.addQueryItem(u"point"_s, QueryText::number(lat) + u',' + QueryText::number(lon));
    url.setQuery(query);
    return url;
}

namespace {

// One Alert per feature, in the answer's order. Absent properties stay empty; texts are cut to
// their limits, while severity, onset and id are kept whole.
QList<Alert> nwsAlerts(const QList<QJsonObject> &features)
{
    QList<Alert> alerts;
    alerts.reserve(features.size());
    for (const QJsonObject &feature : features) {
        const QJsonObject props = feature.value("properties"_L1).toObject();
        Alert alert;
        alert.type = u"weather"_s;
        alert.event = text(props, "event"_L1, headlineLimit);
        alert.severity = text(props, "severity"_L1);
        alert.headline = text(props, "headline"_L1, headlineLimit);
        alert.description = text(props, "description"_L1, descriptionLimit);
        alert.place = text(props, "areaDesc"_L1, placeLimit);
        alert.time = text(props, "onset"_L1);
        alert.url = text(props, "@id"_L1);
        // The service's own capitalisation: "severe" is not one of its levels.
        alert.emergency = alert.severity == u"Severe"_s || alert.severity == u"Extreme"_s;
        alerts.append(alert);
    }
    return alerts;
}

} // namespace

// For a given body: no features gives an empty list, whereas nws() reports the same case as
// nothing.
QList<Alert> parseNws(const QByteArray &body)
{
    const std::optional<QList<QJsonObject>> features = featureObjects(body);
    return features ? nwsAlerts(*features) : QList<Alert>{};
}

// Nothing means the request or the extraction failed. An empty list means the service answered
// with no alerts.
QCoro::Task<std::optional<QList<Alert>>> nws(double lat, double lon)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"User-Agent", nwsUserAgent()},
                                                 {"Accept", "application/geo+json"}};
    QUrl url = nwsUrl(lat, lon);
    const std::optional<QList<QJsonObject>> features
        = co_await weatherAlertFeatures(std::move(url), std::move(headers));
    if (!features)
        co_return std::nullopt;
    co_return nwsAlerts(*features);
}

// Drops NWS alerts that name only some other state. It acts only for scope "province" with a
// non-empty admin1 that yields match keys; otherwise the list returns whole. An alert stays when
// its place and headline are blank, contain an own key, or match no other state's code as a whole
// word. With own keys "oklahoma" and "ok", "Tulsa, OK" stays, "Dallas, TX" goes and a bare "Heat
// advisory" stays.
QList<Alert> filterWeatherByScope(const QList<Alert> &alerts, const QString &scope,
                                  const std::optional<QString> &admin1,
                                  const std::optional<QString> &countryCode)
{
    if (scope != u"province" || !admin1 || admin1->isEmpty())
        return alerts;
    const QStringList keys = admin1MatchKeys(*admin1, countryCode.value_or(QString()));
    if (keys.isEmpty())
        return alerts;

    // A code found among the own keys is never treated as another state.
    QList<QRegularExpression> otherStates;
    for (auto it = stateCodeWords().begin(); it != stateCodeWords().end(); ++it) {
        if (!keys.contains(it.key()))
            otherStates.append(it.value());
    }

    QList<Alert> kept;
    for (const Alert &alert : alerts) {
        // Place and headline together, lower-cased like the state patterns. The space keeps the
        // last word of one from running into the first of the other.
        const QString text
            = (alert.place.value_or(QString()) + u' ' + alert.headline.value_or(QString()))
                  .toLower();
        const bool blank = text.trimmed().isEmpty();
        const bool namesOwnState = std::any_of(
            keys.begin(), keys.end(), [&](const QString &key) { return text.contains(key); });
        const bool namesOtherState = std::any_of(
            otherStates.begin(), otherStates.end(),
            [&](const QRegularExpression &word) { return word.match(text).hasMatch(); });
        if (blank || namesOwnState || !namesOtherState)
            kept.append(alert);
    }
    return kept;
}

// --- Environment Canada ------------------------------------------------------------

QUrl environmentCanadaUrl(double lat, double lon, const QString &scope)
{
    // The box runs ecBBoxDeg()'s half-width for the scope in degrees around the point; lat 45, lon
    // -75 and 0.5 give -75.5,44.5,-74.5,45.5. A scope absent there yields the value type's
    // default.
    QUrl url = Endpoints::resolve(Endpoints::environmentCanada(),
                                  u"/collections/weather-alerts/items"_s);
    if (url.isEmpty())
        return url;
    const double h = ecBBoxDeg().value(scope);
    // West, south, east, north: the box order of the OGC API.
    const QStringList box{QueryText::number(lon - h), QueryText::number(lat - h),
                          QueryText::number(lon + h), QueryText::number(lat + h)};
    QUrlQuery query;
    query.addQueryItem(u"f"_s, u"json"_s);
    query.addQueryItem(u"lang"_s, u"en"_s);
    query.addQueryItem(u"limit"_s, u"60"_s);
    query.addQueryItem(u"bbox"_s, box.join(u','));
    url.setQuery(query);
    return url;
}

namespace {

// Drops ended, cleared and cancelled alerts, those of other provinces under scope "province", and
// repeats with the same name and area. Severity and emergency follow alert_type.
QList<Alert> environmentCanadaAlerts(const QList<QJsonObject> &features,
                                     const std::optional<QString> &admin1, const QString &scope)
{
    // Without admin1 there are no keys, and the province filter below is skipped.
    const QStringList keys = admin1 ? admin1MatchKeys(*admin1, u"ca"_s) : QStringList();
    QSet<QString> seen;

    QList<Alert> alerts;
    for (const QJsonObject &feature : features) {
        const QJsonObject props = feature.value("properties"_L1).toObject();
        const QString status = text(props, "status_en"_L1).value_or(QString()).toLower();
        if (status == u"ended" || status == u"cleared")
            continue;
        const QString kind = text(props, "alert_type"_L1).value_or(QString()).toLower();
        if (kind == u"ended" || kind == u"cancelled")
            continue;
        // Tries the full English name, then the short one, then a fixed text.
        const QString name
            = text(props, "alert_name_en"_L1)
                  .value_or(text(props, "alert_short_name_en"_L1).value_or(u"Weather alert"_s));
        const QString area = text(props, "feature_name_en"_L1).value_or(QString());
        const QString areaLower = area.toLower();

        // An alert is skipped only when its area names another province and none of the own keys;
        // an empty area, or one naming neither, is kept.
        if (scope == u"province" && !keys.isEmpty() && !areaLower.isEmpty()) {
            const bool namesOwn = std::any_of(keys.begin(), keys.end(), [&](const QString &key) {
                return areaLower.contains(key);
            });
            const QStringList &provinces = caProvinceNames();
            const bool namesOther
                = std::any_of(provinces.begin(), provinces.end(), [&](const QString &province) {
                      return !keys.contains(province) && areaLower.contains(province);
                  });
            if (!namesOwn && namesOther)
                continue;
        }

        // The same name for the same area is listed once, and the first such feature in the answer
        // is the one kept.
        const QString duplicateKey = name + u'|' + area;
        if (seen.contains(duplicateKey))
            continue;
        seen.insert(duplicateKey);

        QString description = text(props, "alert_text_en"_L1).value_or(QString());
        // Newlines become spaces so the description reads as one line.
        description.replace(u'\n', u' ');

        Alert alert;
        alert.type = u"weather"_s;
        alert.event = TextScan::firstCharacters(name, headlineLimit);
        // kind was lower-cased above to match the table's keys.
        alert.severity = environmentCanadaSeverity().value(kind, u"Moderate"_s);
        // The headline is "name — area", or just the name when there is no area, cut to
        // headlineLimit.
        alert.headline = TextScan::firstCharacters(
            area.isEmpty() ? name : name + u" \u2014 "_s + area, headlineLimit);
        alert.description = TextScan::firstCharacters(description, descriptionLimit);
        alert.place = TextScan::firstCharacters(area, placeLimit);
        alert.time = text(props, "validity_datetime"_L1);
        // Only warnings count as emergencies; watches, advisories and statements do not.
        alert.emergency = kind == u"warning";
        alerts.append(alert);
    }
    return alerts;
}

} // namespace

// Like parseNws: a body without features gives an empty list.
QList<Alert> parseEnvironmentCanada(const QByteArray &body, const std::optional<QString> &admin1,
                                    const QString &scope)
{
    const std::optional<QList<QJsonObject>> features = featureObjects(body);
    return features ? environmentCanadaAlerts(*features, admin1, scope) : QList<Alert>{};
}

// By-value parameters live in the coroutine frame, so admin1 and scope stay valid across the
// co_await.
QCoro::Task<std::optional<QList<Alert>>>
environmentCanada(double lat, double lon, std::optional<QString> admin1, QString scope)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"User-Agent", environmentCanadaUserAgent()}};
    QUrl url = environmentCanadaUrl(lat, lon, scope);
    const std::optional<QList<QJsonObject>> features
        = co_await weatherAlertFeatures(std::move(url), std::move(headers));
    if (!features)
        co_return std::nullopt;
    co_return environmentCanadaAlerts(*features, admin1, scope);
}

} // namespace LocalAlerts
