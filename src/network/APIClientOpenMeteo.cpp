/*
 * Asks Open-Meteo for current weather and a daily forecast, and turns the JSON into a Weather.
 * directWeather builds the query and parseOpenMeteoWeather fetches it; readOpenMeteoWeather checks
 * the shape, then reads each daily list and the current values through lenient number readers.
 * These readers accept numbers or numeric text and treat anything else as missing or zero. This
 * request is not behind the terms gate: its address comes from Endpoints::openMeteo().
 */
#include "network/APIClient.h"

#include "model/PhysicalRange.h"
#include "network/Endpoints.h"
#include "network/Http.h"
#include "network/QueryText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto forecastTimeout = 60s;

// The field lists sent as the "current" and "daily" items; readOpenMeteoWeather reads these same
// names back.
const QString currentFields = u"temperature_2m,relative_humidity_2m,apparent_temperature,"
                              "weather_code,wind_speed_10m,wind_direction_10m,is_day"_s;
const QString dailyFields = u"weather_code,temperature_2m_max,temperature_2m_min,"
                            "precipitation_probability_max,wind_speed_10m_max,"
                            "relative_humidity_2m_mean"_s;

// WMO weather codes as the condition keys the weather views know.
QString conditionKey(qint64 code)
{
    // Codes that are not listed fall back to "unknown". Some pairs share a key, such as 56 and 57.
    static const QHash<qint64, QString> keys{
        {0, u"clear"_s},
        {1, u"mainly_clear"_s},
        {2, u"partly_cloudy"_s},
        {3, u"overcast"_s},
        {45, u"fog"_s},
        {48, u"rime_fog"_s},
        {51, u"light_drizzle"_s},
        {53, u"drizzle"_s},
        {55, u"dense_drizzle"_s},
        {56, u"freezing_drizzle"_s},
        {57, u"freezing_drizzle"_s},
        {61, u"light_rain"_s},
        {63, u"rain"_s},
        {65, u"heavy_rain"_s},
        {66, u"freezing_rain"_s},
        {67, u"freezing_rain"_s},
        {71, u"light_snow"_s},
        {73, u"snow"_s},
        {75, u"heavy_snow"_s},
        {77, u"snow_grains"_s},
        {80, u"rain_showers"_s},
        {81, u"rain_showers"_s},
        {82, u"violent_rain_showers"_s},
        {85, u"snow_showers"_s},
        {86, u"snow_showers"_s},
        {95, u"thunderstorm"_s},
        {96, u"thunderstorm_hail"_s},
        {99, u"thunderstorm_hail"_s},
    };
    return keys.value(code, u"unknown"_s);
}

// A whole number only when it fits 64 bits; a value beyond that counts as missing.
std::optional<qint64> whole(double value)
{
    // 2^63 is exact as a double. The top bound is exclusive because the largest qint64 is 2^63 −
    // 1, while −2^63 itself fits.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(value) || value < -limit || value >= limit)
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> roundedAwayFromZero(double value)
{
    // std::round takes halves away from zero: 2.5 gives 3 and −2.5 gives −3.
    return whole(std::round(value));
}

double scalarNumber(const QJsonValue &value)
{
    // Strings, null and absent values all read as 0.
    return value.isDouble() ? value.toDouble() : 0.0;
}

qint64 scalarInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    // Truncation goes toward zero: 3.9 gives 3 and −3.9 gives −3.
    return whole(std::trunc(value.toDouble())).value_or(0);
}

// Patterns are per thread: forecasts are read on whichever thread fetched
// them. Each must match the whole text: "$" alone would let a final line
// break through ("21\n").
std::optional<double> decimalNumber(const QString &text)
{
    // Accepts "21", "-.5", "3." and "1e3"; rejects " 21", "0x10" and "inf".
    thread_local const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        u"[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?"_s));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<qint64> decimalInteger(const QString &text)
{
    thread_local const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"_s));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A daily list of measurements; an element that is no number is missing.
QList<std::optional<double>> numberList(const QJsonValue &value)
{
    QList<std::optional<double>> numbers;
    // A value that is not an array reads as an empty list, so every day then finds its value
    // missing.
    const QJsonArray array = value.toArray();
    numbers.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (element.isDouble())
            numbers.append(element.toDouble());
        else if (element.isString())
            numbers.append(decimalNumber(element.toString()));
        else
            numbers.append(std::nullopt);
    }
    return numbers;
}

// A daily list of codes or percentages. An all-number list is cut to whole
// numbers; a mixed one is read element by element, rounding fractions and
// reading integer texts, with 0 for everything else.
QList<qint64> integerList(const QJsonValue &value)
{
    QList<qint64> integers;
    const QJsonArray array = value.toArray();
    integers.reserve(array.size());
    // An empty array counts as all numbers, which changes nothing because there is nothing to
    // read.
    const bool allNumbers
        = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isDouble(); });
    for (const QJsonValue &element : array) {
        // [1.6, 2.4] gives [1, 2] by truncation, but the mixed ["3", 1.6] gives [3, 2] by
        // rounding.
        if (allNumbers) {
            integers.append(whole(std::trunc(element.toDouble())).value_or(0));
        } else if (element.isDouble()) {
            integers.append(roundedAwayFromZero(element.toDouble()).value_or(0));
        } else if (element.isString()) {
            integers.append(decimalInteger(element.toString()).value_or(0));
        } else {
            integers.append(0);
        }
    }
    return integers;
}

std::optional<qint64> roundedAt(const QList<std::optional<double>> &numbers, qsizetype i)
{
    // An index past the end of a shorter list counts as missing, just like a null element.
    if (i >= numbers.size() || !numbers[i])
        return std::nullopt;
    return roundedAwayFromZero(*numbers[i]);
}

// Percentages beyond 0-100 are missing: a missing number, or 0 where the
// reading gives 0 for anything it cannot take.
QList<std::optional<double>> percentages(QList<std::optional<double>> numbers)
{
    for (std::optional<double> &number : numbers)
        number = PhysicalRange::within(number, PhysicalRange::percent);
    return numbers;
}

qint64 percentOrZero(qint64 integer)
{
    // within gives an empty optional out of range, so 150 falls to 0 while 0 and 100 stay.
    return PhysicalRange::within(double(integer), PhysicalRange::percent) ? integer : 0;
}

QList<qint64> percentages(QList<qint64> integers)
{
    for (qint64 &integer : integers)
        integer = percentOrZero(integer);
    return integers;
}

} // namespace

QCoro::Task<std::optional<Weather>> APIClient::directWeather(double lat, double lon, qint64 days,
                                                             std::optional<QString> models)
{
    QUrl url = Endpoints::resolve(Endpoints::openMeteo(), u"/v1/forecast"_s);
    // Without a configured Open-Meteo endpoint no request is made.
    if (!url.isValid() || url.isEmpty())
        co_return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(u"latitude"_s, QueryText::number(lat));
    query.addQueryItem(u"longitude"_s, QueryText::number(lon));
    query.addQueryItem(u"current"_s, currentFields);
    query.addQueryItem(u"daily"_s, dailyFields);
    query.addQueryItem(u"timezone"_s, u"auto"_s);
    // Days are clamped: 0 asks for 1 day, and 30 asks for 16.
    query.addQueryItem(u"forecast_days"_s, QString::number(std::clamp<qint64>(days, 1, 16)));
    if (models && !models->isEmpty())
        query.addQueryItem(u"models"_s, *models);
    url.setQuery(query);
    co_return co_await parseOpenMeteoWeather(url);
}

QCoro::Task<std::optional<Weather>> APIClient::parseOpenMeteoWeather(QUrl url)
{
    const Http::Response response = co_await Http::get(url, forecastTimeout);
    // Any HTTP answer is read whatever its status; only a transport failure ends here.
    if (!response.isHttp())
        co_return std::nullopt;
    co_return readOpenMeteoWeather(response.body);
}

std::optional<Weather> APIClient::readOpenMeteoWeather(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue currentValue = root.value("current"_L1);
    const QJsonValue dailyValue = root.value("daily"_L1);
    if (!currentValue.isObject() || !dailyValue.isObject())
        return std::nullopt;
    const QJsonObject daily = dailyValue.toObject();
    const QJsonValue timeValue = daily.value("time"_L1);
    if (!timeValue.isArray())
        return std::nullopt;
    const QJsonArray times = timeValue.toArray();
    // A single non-string date rejects the whole answer.
    for (const QJsonValue &time : times) {
        if (!time.isString())
            return std::nullopt;
    }

    const QList<qint64> codes = integerList(daily.value("weather_code"_L1));
    const QList<std::optional<double>> highs = numberList(daily.value("temperature_2m_max"_L1));
    const QList<std::optional<double>> lows = numberList(daily.value("temperature_2m_min"_L1));
    const QList<std::optional<double>> winds = numberList(daily.value("wind_speed_10m_max"_L1));
    const QList<qint64> precipitation
        = percentages(integerList(daily.value("precipitation_probability_max"_L1)));
    const QList<std::optional<double>> humidities
        = percentages(numberList(daily.value("relative_humidity_2m_mean"_L1)));

    Weather weather;
    weather.daily.reserve(times.size());
    // The number of days follows the "time" list. A shorter measurement list leaves later days at
    // defaults.
    for (qsizetype i = 0; i < times.size(); ++i) {
        DailyWeather day;
        day.date = times[i].toString();
        // A missing code reads as 0, so such a day shows "clear", not "unknown".
        day.condition = conditionKey(i < codes.size() ? codes[i] : 0);
        day.tmax = roundedAt(highs, i).value_or(0);
        day.tmin = roundedAt(lows, i).value_or(0);
        day.windMax = roundedAt(winds, i).value_or(0);
        // precipPct keeps its default when the list is shorter; humidity below stays optional.
        if (i < precipitation.size())
            day.precipPct = precipitation[i];
        day.humidity = roundedAt(humidities, i);
        weather.daily.append(day);
    }

    const QJsonObject current = currentValue.toObject();
    const auto roundedScalar = [&](QLatin1StringView key) {
        return roundedAwayFromZero(scalarNumber(current.value(key))).value_or(0);
    };
    weather.current.temp = roundedScalar("temperature_2m"_L1);
    weather.current.feelsLike = roundedScalar("apparent_temperature"_L1);
    weather.current.humidity
        = percentOrZero(scalarInteger(current.value("relative_humidity_2m"_L1)));
    weather.current.condition = conditionKey(scalarInteger(current.value("weather_code"_L1)));
    weather.current.wind = roundedScalar("wind_speed_10m"_L1);
    weather.current.windDir = scalarInteger(current.value("wind_direction_10m"_L1));
    // Only exactly 1 is day; a missing value reads 0 and means night.
    weather.current.isDay = scalarInteger(current.value("is_day"_L1)) == 1;
    return weather;
}
