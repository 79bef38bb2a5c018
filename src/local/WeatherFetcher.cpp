/*
 * Gets the current weather and forecast for a place from the source a Source snapshot names,
 * keeping one stored copy per source and place. fetch builds or takes that Source and hands it by
 * value to fetchWith. fetchWith serves a stored copy while NetworkDiscipline allows reuse, else
 * asks fetchFromSource, else falls back to a stored copy of any age. Custom addresses are
 * completed by customForecastUrl and parsed as Open-Meteo replies. isHollow keeps all-zero
 * forecasts out of the store and out of cache hits.
 */
#include "local/WeatherFetcher.h"

#include "network/APIClient.h"
#include "network/NetworkDiscipline.h"
#include "network/QueryText.h"
#include "settings/AppSettings.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WeatherFetcher {

namespace {

// Asked of every source: passed to directWeather, and added as forecast_days to custom addresses
// that lack it.
constexpr qint64 forecastDays = 16;

// What the fetch needs of the settings, read at once so that nothing reads
// the settings object after the first wait.
QString sourceId(const Source &source)
{
    // The id becomes part of the store key, so each source keeps its own copy: "custom", the
    // chosen provider id in list mode, and "openmeteo" for "auto" or any other mode.
    if (source.mode == u"custom")
        return u"custom"_s;
    if (source.mode == u"list")
        return source.providerId;
    return u"openmeteo"_s;
}

// Linear search by id, null when no listed provider matches; the pointer points into the list
// weatherProviders() returns by reference.
const NetworkDiscipline::WeatherProvider *provider(const QString &id)
{
    const QList<NetworkDiscipline::WeatherProvider> &providers
        = NetworkDiscipline::weatherProviders();
    const auto row = std::find_if(providers.begin(), providers.end(),
                                  [&](const auto &candidate) { return candidate.id == id; });
    return row == providers.end() ? nullptr : &*row;
}

QString label(const QString &id, const QString &mode)
{
    if (mode == u"custom")
        return u"Custom weather URL"_s;
    const NetworkDiscipline::WeatherProvider *row = provider(id);
    // An id that matches no listed provider gets the Open-Meteo label.
    return row ? row->title : u"Open-Meteo"_s;
}

// A forecast whose every day reads 0 for highs, lows and wind while the
// current temperature does not: the source answered without data.
bool isHollow(const Weather &weather)
{
    // An empty forecast or a current temperature of exactly 0 never counts as hollow. Example:
    // current 12 with every day at tmax 0, tmin 0, windMax 0 is hollow; one day with windMax 5
    // makes it real.
    if (weather.daily.isEmpty() || weather.current.temp == 0)
        return false;
    return std::all_of(weather.daily.begin(), weather.daily.end(), [](const DailyWeather &day) {
        return day.tmax == 0 && day.tmin == 0 && day.windMax == 0;
    });
}

std::optional<Weather> storedWeather(const QString &key)
{
    const std::optional<QByteArray> bytes = NetworkDiscipline::loadData(key);
    if (!bytes)
        return std::nullopt;
    std::optional<Weather> weather = Json::decode<Weather>(*bytes);
    // A stored entry that fails to decode or is hollow is treated as no entry at all.
    if (!weather || isHollow(*weather))
        return std::nullopt;
    return weather;
}

// The user's address with the place and the forecast length added, keeping
// every query item the user typed as typed. Only http and https are asked.
std::optional<QUrl> customForecastUrl(const QString &urlString, double lat, double lon)
{
    const QString trimmed = urlString.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;

    // Only names the user typed are checked, so a typed latitude=1 stays and the place's own
    // latitude is not added.
    QStringList typedNames;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        typedNames.append(name);
    QUrlQuery added;
    const auto addMissing = [&](const QString &name, const QString &value) {
        if (!typedNames.contains(name))
            added.addQueryItem(name, value);
    };
    addMissing(u"latitude"_s, QueryText::number(lat));
    addMissing(u"longitude"_s, QueryText::number(lon));
    addMissing(u"forecast_days"_s, QString::number(forecastDays));
    addMissing(u"timezone"_s, u"auto"_s);

    // The additions are joined onto the still-encoded typed query, so the user's items keep their
    // exact encoding; "&" goes in only between two non-empty parts.
    QString query = url.query(QUrl::FullyEncoded);
    const QString addition = added.query(QUrl::FullyEncoded);
    if (!addition.isEmpty())
        query += (query.isEmpty() ? QString() : u"&"_s) + addition;
    if (url.hasQuery() || !query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QCoro::Task<std::optional<Weather>> fetchCustom(QString urlString, double lat, double lon)
{
    const std::optional<QUrl> url = customForecastUrl(urlString, lat, lon);
    if (!url)
        co_return std::nullopt;
    co_return co_await APIClient::parseOpenMeteoWeather(*url);
}

QCoro::Task<std::optional<Weather>> fetchFromSource(Source source, QString id, double lat,
                                                    double lon)
{
    if (source.mode == u"custom") {
        // A rejected or failed custom address falls back to the default request without a model,
        // still stored under the "custom" key and label.
        if (auto weather = co_await fetchCustom(source.customUrl, lat, lon))
            co_return weather;
        co_return co_await APIClient::directWeather(lat, lon, forecastDays, std::nullopt);
    }
    // Stays empty for auto mode and for a list id matching no provider, so those ask without a
    // model.
    std::optional<QString> model;
    if (source.mode == u"list") {
        if (const NetworkDiscipline::WeatherProvider *row = provider(id))
            model = row->models;
    }
    co_return co_await APIClient::directWeather(lat, lon, forecastDays, model);
}

QCoro::Task<Result> fetchWith(Source source, double lat, double lon, bool force)
{
    const QString id = sourceId(source);
    const QString key = u"weather."_s + id + u'.' + NetworkDiscipline::placeKey(lat, lon);
    const QString plainLabel = label(id, source.mode);

    // A reusable entry that is unreadable or hollow falls through to the network.
    if (NetworkDiscipline::canReuse(key, source.refreshHours, force)) {
        if (std::optional<Weather> cached = storedWeather(key))
            co_return Result{std::move(cached), plainLabel};
    }

    std::optional<Weather> fetched = co_await fetchFromSource(source, id, lat, lon);
    if (fetched && !isHollow(*fetched)) {
        // If encoding fails the forecast is still returned, only not stored.
        if (const std::optional<QByteArray> encoded = Json::encode(*fetched))
            NetworkDiscipline::storeData(*encoded, key);
        co_return Result{std::move(fetched), plainLabel};
    }
    if (std::optional<Weather> stale = storedWeather(key))
        co_return Result{std::move(stale), plainLabel + u" (cached)"_s};
    // With neither a usable answer nor a stored copy, the fetched value goes back as it came,
    // possibly empty, under the plain label.
    co_return Result{std::move(fetched), plainLabel};
}

} // namespace

Source Source::of(const AppSettings &settings)
{
    Source source;
    // Lower-cased so "Custom" or "LIST" match the mode checks; any other text acts as auto.
    source.mode = settings.weatherSourceMode().toLower();
    source.providerId = settings.weatherProviderId();
    source.customUrl = settings.weatherCustomURL();
    source.refreshHours = settings.weatherRefreshHours();
    return source;
}

// Source::of runs before the coroutine starts and fetchWith takes the Source by value, so the
// settings are not read after a suspension.
QCoro::Task<Result> fetch(double lat, double lon, const AppSettings &settings, bool force)
{
    return fetchWith(Source::of(settings), lat, lon, force);
}

QCoro::Task<Result> fetch(double lat, double lon, Source source, bool force)
{
    return fetchWith(std::move(source), lat, lon, force);
}

} // namespace WeatherFetcher
