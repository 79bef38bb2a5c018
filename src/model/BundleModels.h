/*
 * Declares the records of the day's bundle and how they nest. ClockBundle holds the place, the
 * Gregorian and Hijri date, prayer times, the Qibla with its pictures, the weather, alerts, the
 * moon with its eclipses, events and further records. Each record lists its JSON form in
 * jsonFields, a tuple of Json::field entries pairing a JSON key with a member, then invokes
 * SORVANE_JSON_RECORD. WeatherFetcher stores and reads Weather through Json::encode and
 * Json::decode.
 */
#pragma once

// The day's bundle: everything the clock shows for one place on one day,
// with its one JSON form (cached bundle, server reply, weather and alert caches).

#include "model/Json.h"
#include "model/SideRecords.h"

struct LocationInfo {
    double lat = 0;
    double lon = 0;
    std::optional<QString> city;
    std::optional<QString> countryCode;
    // A double, so a zone half an hour off the hour fits, e.g. 5.5 for five and a half hours.
    double tzOffsetHours = 0;
    // The zone tzOffsetHours was taken from for this day, when one is known.
    std::optional<QString> timeZoneId;

    // The quoted keys are the JSON names, in snake_case beside the camelCase members; changing a
    // key string changes the one JSON form that cached bundles and server replies share.
    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("lat", &LocationInfo::lat),
                          Json::field("lon", &LocationInfo::lon),
                          Json::field("city", &LocationInfo::city),
                          Json::field("country_code", &LocationInfo::countryCode),
                          Json::field("tz_offset_hours", &LocationInfo::tzOffsetHours),
                          Json::field("time_zone_id", &LocationInfo::timeZoneId)};
    }
    SORVANE_JSON_RECORD(LocationInfo)
};

struct Hijri {
    // The Hijri date as three whole numbers, with the month's name kept as text beside them.
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 0;
    QString monthName;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("year", &Hijri::year), Json::field("month", &Hijri::month),
                          Json::field("day", &Hijri::day),
                          Json::field("month_name", &Hijri::monthName)};
    }
    SORVANE_JSON_RECORD(Hijri)
};

struct DateInfo {
    // The Gregorian date is kept as text, not as a parsed date.
    QString gregorian;
    Hijri hijri;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("gregorian", &DateInfo::gregorian),
                          Json::field("hijri", &DateInfo::hijri)};
    }
    SORVANE_JSON_RECORD(DateInfo)
};

struct NextPrayer {
    QString key;
    QString name;
    QString time;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("key", &NextPrayer::key),
                          Json::field("name", &NextPrayer::name),
                          Json::field("time", &NextPrayer::time)};
    }
    SORVANE_JSON_RECORD(NextPrayer)
};

struct MethodInfo {
    std::optional<QString> key;
    std::optional<QString> name;
    std::optional<qint64> asr;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("key", &MethodInfo::key),
                          Json::field("name", &MethodInfo::name),
                          Json::field("asr", &MethodInfo::asr)};
    }
    SORVANE_JSON_RECORD(MethodInfo)
};

// The picture addresses are kept without the maps key: it is added only when
// a picture is fetched, so it never reaches a stored bundle or a log.
struct QiblaImages {
    double bearing = 0;
    QString streetviewUrl;
    QString mapUrl;
    std::optional<bool> streetviewAvailable;
    // When present this is also stripped of its key by jsonTidy, like the two required addresses.
    std::optional<QString> unavailableUrl;

    // The address with every query item named "key" left out, the rest as it stands.
    static QString withoutKey(const QString &address);
    // Rewrites the picture addresses in place through withoutKey.
    void jsonTidy();

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("bearing", &QiblaImages::bearing),
                          Json::field("streetview_url", &QiblaImages::streetviewUrl),
                          Json::field("map_url", &QiblaImages::mapUrl),
                          Json::field("streetview_available", &QiblaImages::streetviewAvailable),
                          Json::field("unavailable_url", &QiblaImages::unavailableUrl)};
    }
    SORVANE_JSON_RECORD(QiblaImages)
};

struct Qibla {
    double bearing = 0;
    QString compass;
    // Optional, so a bundle can carry a bearing and compass text with no pictures.
    std::optional<QiblaImages> images;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("bearing", &Qibla::bearing),
                          Json::field("compass", &Qibla::compass),
                          Json::field("images", &Qibla::images)};
    }
    SORVANE_JSON_RECORD(Qibla)
};

struct CurrentWeather {
    // Whole numbers only; WeatherFetcher's hollow check compares temp with exactly 0.
    qint64 temp = 0;
    qint64 feelsLike = 0;
    std::optional<qint64> humidity;
    QString condition;
    std::optional<QString> conditionLocalized;
    qint64 wind = 0;
    std::optional<qint64> windDir;
    // Not optional and false by default, unlike humidity and windDir, which a bundle may leave
    // out.
    bool isDay = false;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("temp", &CurrentWeather::temp),
                          Json::field("feels_like", &CurrentWeather::feelsLike),
                          Json::field("humidity", &CurrentWeather::humidity),
                          Json::field("condition", &CurrentWeather::condition),
                          Json::field("condition_localized", &CurrentWeather::conditionLocalized),
                          Json::field("wind", &CurrentWeather::wind),
                          Json::field("wind_dir", &CurrentWeather::windDir),
                          Json::field("is_day", &CurrentWeather::isDay)};
    }
    SORVANE_JSON_RECORD(CurrentWeather)
};

struct DailyWeather {
    QString date;
    QString condition;
    std::optional<QString> conditionLocalized;
    // tmax, tmin and windMax are the three values WeatherFetcher tests for all-zero days when
    // judging a forecast hollow.
    qint64 tmax = 0;
    qint64 tmin = 0;
    std::optional<qint64> precipPct;
    qint64 windMax = 0; // 0 when the JSON has none
    std::optional<qint64> humidity;

    // The date text is the row identity, so two days with the same date text share one identity.
    QString id() const { return date; }

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("date", &DailyWeather::date),
                          Json::field("condition", &DailyWeather::condition),
                          Json::field("condition_localized", &DailyWeather::conditionLocalized),
                          Json::field("tmax", &DailyWeather::tmax),
                          Json::field("tmin", &DailyWeather::tmin),
                          Json::field("precip_pct", &DailyWeather::precipPct),
                          Json::fieldOr("wind_max", &DailyWeather::windMax, qint64(0)),
                          Json::field("humidity", &DailyWeather::humidity)};
    }
    SORVANE_JSON_RECORD(DailyWeather)
};

struct Weather {
    CurrentWeather current;
    // A Weather with an empty daily list is never judged hollow by WeatherFetcher, whatever
    // current holds.
    QList<DailyWeather> daily;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("current", &Weather::current),
                          Json::field("daily", &Weather::daily)};
    }
    SORVANE_JSON_RECORD(Weather)
};

// One record serves weather alerts and earthquakes.
struct Alert {
    // Every member is optional, so one record can carry either kind; id() draws only on type,
    // event, headline and time, so alerts that differ only in other fields share one identity.
    std::optional<QString> type;
    std::optional<QString> event;
    std::optional<QString> severity;
    std::optional<QString> headline;
    std::optional<QString> description;
    std::optional<double> magnitude;
    std::optional<QString> place;
    std::optional<double> distanceKm;
    std::optional<QString> time;
    std::optional<QString> url;
    std::optional<bool> emergency;

    // Tells alerts apart in lists and keys the emergencies already notified.
    QString id() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("type", &Alert::type),
                          Json::field("event", &Alert::event),
                          Json::field("severity", &Alert::severity),
                          Json::field("headline", &Alert::headline),
                          Json::field("description", &Alert::description),
                          Json::field("magnitude", &Alert::magnitude),
                          Json::field("place", &Alert::place),
                          Json::field("distance_km", &Alert::distanceKm),
                          Json::field("time", &Alert::time),
                          Json::field("url", &Alert::url),
                          Json::field("emergency", &Alert::emergency)};
    }
    SORVANE_JSON_RECORD(Alert)
};

struct Eclipse {
    // Used twice in Moon: once for the next eclipse and once for the next solar eclipse.
    QString date;
    QString type;
    std::optional<QString> region;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("date", &Eclipse::date), Json::field("type", &Eclipse::type),
                          Json::field("region", &Eclipse::region)};
    }
    SORVANE_JSON_RECORD(Eclipse)
};

struct Moon {
    QString phase;
    QString phaseName;
    // Age is fractional days while illumination is a whole percentage; cycleDays and distanceKm
    // are optional whole numbers.
    double ageDays = 0;
    std::optional<qint64> cycleDays;
    qint64 illuminationPct = 0;
    // Not optional and false by default.
    bool waxing = false;
    std::optional<qint64> distanceKm;
    std::optional<QString> name;
    std::optional<QString> nameKey;
    std::optional<Eclipse> nextEclipse;
    std::optional<Eclipse> nextSolarEclipse;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("phase", &Moon::phase),
                          Json::field("phase_name", &Moon::phaseName),
                          Json::field("age_days", &Moon::ageDays),
                          Json::field("cycle_days", &Moon::cycleDays),
                          Json::field("illumination_pct", &Moon::illuminationPct),
                          Json::field("waxing", &Moon::waxing),
                          Json::field("distance_km", &Moon::distanceKm),
                          Json::field("name", &Moon::name),
                          Json::field("name_key", &Moon::nameKey),
                          Json::field("next_eclipse", &Moon::nextEclipse),
                          Json::field("next_solar_eclipse", &Moon::nextSolarEclipse)};
    }
    SORVANE_JSON_RECORD(Moon)
};

struct Event {
    QString key;
    QString name;
    QString gregorian;
    // Whole numbers, 0 by default; together with gregorian they place the event in both calendars.
    qint64 inDays = 0;
    qint64 hijriDay = 0;
    QString hijriMonthName;

    // The row identity in the events strip: key then day, "ramadan_start2027-02-08".
    QString id() const { return key + gregorian; }

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("key", &Event::key),
                          Json::field("name", &Event::name),
                          Json::field("gregorian", &Event::gregorian),
                          Json::field("in_days", &Event::inDays),
                          Json::field("hijri_day", &Event::hijriDay),
                          Json::field("hijri_month_name", &Event::hijriMonthName)};
    }
    SORVANE_JSON_RECORD(Event)
};

struct ClockBundle {
    std::optional<QString> generatedAt;
    LocationInfo location;
    QString lang;
    bool rtl = false;
    DateInfo date;
    // A QMap, so the prayers iterate in key order, not in order of time.
    QMap<QString, QString> prayers;
    NextPrayer nextPrayer;
    std::optional<MethodInfo> method;
    Qibla qibla;
    std::optional<Weather> weather;
    // May be empty; alertsScope beside it names the range it was gathered for.
    QList<Alert> alerts;
    // The alert range `alerts` was gathered for ("city", "province", …);
    // bundles that do not say (older or served ones) leave it out.
    std::optional<QString> alertsScope;
    Moon moon;
    QList<Event> events;
    std::optional<AdhanBundle> adhan;
    std::optional<Branding> branding;
    std::optional<Sources> sources;
    std::optional<ThemeConfig> theme;
    std::optional<Monetization> monetization;
    // The bundle's own texts for label keys; label() passes this map to LocalLabels::lookup and
    // falls back to the key itself when that gives nothing.
    QMap<QString, QString> labels;
    std::optional<SourceAnswers> answered;

    // The display text of a label key: the bundle's own text (even an empty
    // one), else the English table, else the key itself.
    QString label(const QString &key) const;

    static constexpr auto jsonFields()
    {
        return std::tuple{Json::field("generated_at", &ClockBundle::generatedAt),
                          Json::field("location", &ClockBundle::location),
                          Json::field("lang", &ClockBundle::lang),
                          Json::field("rtl", &ClockBundle::rtl),
                          Json::field("date", &ClockBundle::date),
                          Json::field("prayers", &ClockBundle::prayers),
                          Json::field("next_prayer", &ClockBundle::nextPrayer),
                          Json::field("method", &ClockBundle::method),
                          Json::field("qibla", &ClockBundle::qibla),
                          Json::field("weather", &ClockBundle::weather),
                          Json::field("alerts", &ClockBundle::alerts),
                          Json::field("alerts_scope", &ClockBundle::alertsScope),
                          Json::field("moon", &ClockBundle::moon),
                          Json::field("events", &ClockBundle::events),
                          Json::field("adhan", &ClockBundle::adhan),
                          Json::field("branding", &ClockBundle::branding),
                          Json::field("sources", &ClockBundle::sources),
                          Json::field("theme", &ClockBundle::theme),
                          Json::field("monetization", &ClockBundle::monetization),
                          Json::field("labels", &ClockBundle::labels),
                          Json::field("answered", &ClockBundle::answered)};
    }
    SORVANE_JSON_RECORD(ClockBundle)
};
