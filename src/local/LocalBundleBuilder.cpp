/*
 * Assembles one ClockBundle for a place from a single settings snapshot and a single moment.
 * resolveGeo supplies the place, its zone and Street View availability, either from the cache or
 * from three lookups. The place's zone then gives the day's offset, and that offset sets the date,
 * the prayer cache key, the next prayer and the Hijri date. Weather is started right after the
 * place is known and awaited only at the end, while Qibla images and alerts are awaited in
 * between. The NetworkDiscipline cache is shared with other code, and every build also writes
 * NasaSunImage::preferredMaxAgeHours.
 */
#include "local/LocalBundleBuilder.h"

#include "local/FixedZone.h"
#include "local/LocalAlerts.h"
#include "local/LocalHijri.h"
#include "local/LocalMoon.h"
#include "local/LocalPrayerTimes.h"
#include "local/LocalQibla.h"
#include "model/AdhanTexts.h"
#include "model/LocalLabels.h"
#include "model/ZoneName.h"
#include "network/GoogleMapsClient.h"
#include "network/NasaSunImage.h"
#include "network/QueryText.h"
#include "network/ThemeCache.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace LocalBundleBuilder {

namespace {

// A plain decimal integer with an optional sign, nothing around it.
std::optional<int> decimal(QStringView text)
{
    // The sign is dropped only to check that the rest is digits; toInt then parses the whole text,
    // sign included. "+07" gives 7, "--5" fails the digit check, and a value past int range fails
    // through ok.
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Minutes since midnight of an "HH:mm" text (further pieces ignored).
std::optional<qint64> clockMinutes(const QString &text)
{
    // "05:30" gives 330 and "05:30:00" also gives 330. Empty pieces are skipped, so "::5:30" reads
    // as 330. Hours and minutes are not range-checked, so "25:99" gives 1599.
    if (!text.contains(u':'))
        return std::nullopt;
    const QList<QStringView> pieces = QStringView(text).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    const auto hour = decimal(pieces[0]);
    const auto minute = decimal(pieces[1]);
    if (!hour || !minute)
        return std::nullopt;
    return qint64(*hour) * 60 + *minute;
}

// A key with no label is shown as the key itself.
QString labelOr(const QMap<QString, QString> &labels, const QString &key)
{
    return labels.value(key, key);
}

} // namespace

NextPrayer computeNext(const QMap<QString, QString> &prayers, const QDateTime &now,
                       double tzOffsetHours, const QMap<QString, QString> &labels)
{
    static const std::array<QString, 5> order{u"fajr"_s, u"dhuhr"_s, u"asr"_s, u"maghrib"_s,
                                              u"isha"_s};
    // An invalid `now` counts as minute 0, so the first readable prayer after midnight is chosen.
    const qint64 nowMinutes
        = now.isValid() ? FixedZone::fromHours(tzOffsetHours).minuteOfDay(now) : 0;

    for (const QString &key : order) {
        const auto it = prayers.constFind(key);
        if (it == prayers.constEnd())
            continue;
        const auto minutes = clockMinutes(*it);
        // The comparison is strict: at 05:30 exactly, a fajr of "05:30" has passed. At 13:00 (780)
        // with dhuhr "12:15" (735) and asr "15:40" (940), asr is returned.
        if (minutes && nowMinutes < *minutes)
            return NextPrayer{key, labelOr(labels, key), *it};
    }

    const QString fajr = u"fajr"_s;
    // A missing fajr still yields an entry, with the text "--:--".
    return NextPrayer{fajr, labelOr(labels, fajr), prayers.value(fajr, u"--:--"_s)};
}

Settings Settings::of(AppSettings &settings)
{
    Settings snapshot;
    snapshot.lang = settings.lang();
    snapshot.method = settings.method();
    snapshot.asr = settings.asr();
    snapshot.highLat = settings.highLat();
    snapshot.adhanLang = settings.adhanLang();
    snapshot.alertsScope = settings.alertsScope();
    snapshot.prayerRefreshHours = settings.prayerRefreshHours();
    snapshot.alertsRefreshHours = settings.alertsRefreshHours();
    snapshot.geoRefreshHours = settings.geoRefreshHours();
    snapshot.nasaRefreshHours = settings.nasaRefreshHours();
    snapshot.manualCity = settings.manualCity();
    snapshot.useManualLocation = settings.useManualLocation();
    snapshot.manualTzOffsetHours = settings.manualTzOffsetHours();
    snapshot.hasManualTimezone = settings.hasManualTimezone();
    snapshot.manualTimeZoneId = settings.manualTimeZoneId();
    snapshot.weather = WeatherFetcher::Source::of(settings);
    return snapshot;
}

QString geoKey(double lat, double lon)
{
    return u"geo."_s + NetworkDiscipline::placeKey(lat, lon);
}

QString prayersKey(const Settings &settings, double tzOffsetHours, const QString &day, double lat,
                   double lon)
{
    // The offset and the high-latitude rule change the times as much as the
    // method does, so they are part of the key: a changed offset or rule
    // never serves the times computed for the old one.
    return u"prayers."_s + settings.method + u".a"_s + QString::number(settings.asr) + u".h"_s
           + settings.highLat + u".tz"_s + QueryText::number(tzOffsetHours) + u'.' + day + u'.'
           + NetworkDiscipline::placeKey(lat, lon);
}

QCoro::Task<CachedGeo> resolveGeo(double lat, double lon, Settings settings, bool force)
{
    const QString key = geoKey(lat, lon);
    const std::optional<CachedGeo> stored = NetworkDiscipline::loadCodable<CachedGeo>(key);
    // A stored entry is served only when canReuse accepts it for the geo refresh interval and the
    // force flag; otherwise all three lookups run.
    if (stored && NetworkDiscipline::canReuse(key, settings.geoRefreshHours, force))
        co_return *stored;

    // Started together, awaited in order.
    auto zoneLookup = GoogleMapsClient::timeZone(lat, lon, Clock::shared().now());
    auto placeLookup = GoogleMapsClient::reverseGeocode(lat, lon);
    auto streetViewLookup = GoogleMapsClient::streetViewAvailable(lat, lon);
    // Since all three lookups are already running, awaiting them in sequence takes about as long
    // as the slowest one.
    const GoogleMapsClient::TimeZone zone = co_await std::move(zoneLookup);
    const GoogleMapsClient::ReverseGeocode place = co_await std::move(placeLookup);
    const bool streetViewOK = co_await std::move(streetViewLookup);

    // Offline, an error page or no key leave no city or country and only the
    // device's offset: nothing to keep for a day. The last entry stands (it
    // knew the place), and the next build asks again.
    const bool answered = zone.answered && (place.city || place.country || place.admin1);
    // Without an answer and without a stored entry, the partial result is still built and returned
    // below, but it is not stored.
    if (!answered && stored)
        co_return *stored;
    // The zone lookup's offset is the starting point; it stays unless a manual offset applies.
    double tz = zone.offsetHours;

    std::optional<QString> city = place.city;
    const QString manual = settings.manualCity.trimmed();
    // The manual city only fills in a city the lookup did not find; it never replaces one.
    if (!city && settings.useManualLocation && !manual.isEmpty())
        city = manual;

    // The fixed address's own offset counts only while the fixed address is
    // in use (elsewhere the device's place has its own zone), and only as
    // long as no zone is known: a zone gives each day its own offset.
    if (settings.useManualLocation && settings.hasManualTimezone
        && std::fabs(settings.manualTzOffsetHours) > 0.01)
        tz = settings.manualTzOffsetHours;

    CachedGeo geo;
    geo.city = city;
    geo.country = place.country;
    geo.admin1 = place.admin1;
    geo.tzOffsetHours = tz;
    geo.streetViewOK = streetViewOK;
    geo.timeZoneId = zone.zoneId;
    // Only an answered lookup is written, so a failed lookup never overwrites a good entry or
    // refreshes its age.
    if (answered) {
        if (const auto encoded = Json::encode(geo))
            NetworkDiscipline::storeData(*encoded, key);
    }
    co_return geo;
}

std::optional<QTimeZone> placeZone(const CachedGeo &geo, const Settings &settings)
{
    if (settings.useManualLocation) {
        // A manual zone id the system does not know falls through to the looked-up zone.
        if (auto fixed = ZoneName::zone(settings.manualTimeZoneId))
            return fixed;
    }
    return geo.timeZoneId ? ZoneName::zone(*geo.timeZoneId) : std::nullopt;
}

double dayOffsetHours(const QTimeZone &zone, const QDateTime &now)
{
    // Suppose a zone goes from +3 to +2 at midnight when clocks go back. At 21:30 UTC it is 23:30
    // on day D at +2, but noon of D was +3, and +3 would put that moment at 00:30 on D+1. So the
    // check fails and +2 is used.
    const QDate day = now.toTimeZone(zone).date();
    const QDateTime noon(day, QTime(12, 0), zone);
    // If noon does not exist in the zone, the offset at `now` is used.
    if (noon.isValid()) {
        const double noonHours = zone.offsetFromUtc(noon) / 3600.0;
        if (FixedZone::fromHours(noonHours).date(now) == day)
            return noonHours;
    }
    return zone.offsetFromUtc(now) / 3600.0;
}

QCoro::Task<ClockBundle> build(double lat, double lon, AppSettings &settings,
                               std::optional<QString> cityOverride,
                               std::optional<QString> countryOverride, bool forceNetwork)
{
    // The argument is evaluated before the coroutine runs, so the snapshot is taken at call time
    // on the caller's thread.
    return build(lat, lon, Settings::of(settings), std::move(cityOverride),
                 std::move(countryOverride), forceNetwork);
}

QCoro::Task<ClockBundle> build(double lat, double lon, Settings settings,
                               std::optional<QString> cityOverride,
                               std::optional<QString> countryOverride, bool forceNetwork)
{
    const bool force = forceNetwork;
    const QMap<QString, QString> &labels = LocalLabels::en();
    // One moment for the whole build, taken before any lookup, so a build
    // that straddles the place's midnight stays on one day.
    const QDateTime now = Clock::shared().now();

    const CachedGeo geo = co_await resolveGeo(lat, lon, settings, force);

    // Started here and awaited near the end, so weather runs while prayers, Qibla images and
    // alerts are worked out.
    auto weatherChild = WeatherFetcher::fetch(lat, lon, settings.weather, force);

    // An empty city override falls back to the looked-up city, but a country override replaces the
    // country even when empty.
    const std::optional<QString> city
        = (cityOverride && !cityOverride->isEmpty()) ? cityOverride : geo.city;
    const std::optional<QString> country = countryOverride ? countryOverride : geo.country;
    const std::optional<QString> admin1 = geo.admin1;
    // A zone's offset is worked out for the day being built, so summer time
    // neither lingers into winter nor waits for the cached place to expire.
    const std::optional<QTimeZone> placeTimeZone = placeZone(geo, settings);
    // Without a known zone, the offset stored with the place is used unchanged.
    const double tz = placeTimeZone ? dayOffsetHours(*placeTimeZone, now) : geo.tzOffsetHours;

    const FixedZone zone = FixedZone::fromHours(tz);
    // The day is the ISO yyyy-MM-dd date at that offset; the prayer key, the cache check and the
    // bundle's Gregorian date all use it.
    const QString day = zone.date(now).toString(Qt::ISODate);

    // Prayer times, from the day's cache entry when it is for this very day.
    const QString prayerKey = prayersKey(settings, tz, day, lat, lon);
    std::optional<QMap<QString, QString>> prayers;
    if (NetworkDiscipline::canReuse(prayerKey, settings.prayerRefreshHours, force)) {
        const auto cached = NetworkDiscipline::loadCodable<CachedPrayers>(prayerKey);
        // The key already contains the day, and this check also rejects an entry whose stored day
        // does not match.
        if (cached && cached->day == day)
            prayers = cached->prayers;
    }
    if (!prayers) {
        // Freshly computed times are cached under the key even when encoding fails; in that case
        // nothing is stored and the times are still used.
        prayers = LocalPrayerTimes::times(now, lat, lon, tz, settings.method, int(settings.asr),
                                          settings.highLat, 0);
        CachedPrayers entry;
        entry.day = day;
        entry.prayers = *prayers;
        if (const auto encoded = Json::encode(entry))
            NetworkDiscipline::storeData(*encoded, prayerKey);
    }

    const double bearing = LocalQibla::bearing(lat, lon);
    Qibla qibla;
    qibla.bearing = bearing;
    qibla.compass = LocalQibla::compassPoint(bearing);
    // Street View availability from the place decides which Qibla images are asked for.
    qibla.images = co_await GoogleMapsClient::qiblaImages(lat, lon, bearing, geo.streetViewOK);

    LocalHijri::Location place;
    place.latitude = lat;
    place.longitude = lon;
    place.tzOffsetHours = tz;
    const LocalHijri::YMD hijri = LocalHijri::displayYMD(now, place, now);

    // The next prayer uses the same offset as the times themselves, so both read the same clock.
    const NextPrayer nextPrayer = computeNext(*prayers, now, tz, labels);
    const Moon moon = LocalMoon::info(now, labels);
    const QList<Event> events = LocalHijri::upcomingEvents(now, 6, labels, place);

    // The raw scope setting is passed; normalizeScope is applied only to the value reported in the
    // bundle.
    const QList<Alert> alerts = co_await LocalAlerts::fetch(
        lat, lon, country, admin1, settings.alertsScope, settings.alertsRefreshHours, force);

    // What answered: a lookup is kept only when its services answered, so a
    // fresh entry is an answer within the user's interval.
    SourceAnswers answered;
    // This reads the state fetch just left, so it is true only when every alert service answered
    // within the interval.
    answered.alerts
        = LocalAlerts::answeredWithin(lat, lon, settings.alertsScope, settings.alertsRefreshHours);
    answered.geo = NetworkDiscipline::isFresh(geoKey(lat, lon),
                                              NetworkDiscipline::maxAge(settings.geoRefreshHours));

    WeatherFetcher::Result weather = co_await std::move(weatherChild);
    if (weather.weather) {
        // A condition without a label leaves its localized text as it was.
        auto localise = [&labels](const QString &condition, std::optional<QString> &localized) {
            if (const auto it = labels.constFind(condition); it != labels.constEnd())
                localized = *it;
        };
        localise(weather.weather->current.condition, weather.weather->current.conditionLocalized);
        for (DailyWeather &daily : weather.weather->daily)
            localise(daily.condition, daily.conditionLocalized);
    }

    // The refresh setting is clamped into int range, so 5000000000 becomes INT_MAX. This writes a
    // global that later NASA image requests read.
    NasaSunImage::preferredMaxAgeHours
        = int(std::clamp<qint64>(settings.nasaRefreshHours, std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max()));

    ClockBundle bundle;
    bundle.generatedAt = now.toUTC().toString(Qt::ISODate);
    bundle.location.lat = lat;
    bundle.location.lon = lon;
    bundle.location.city = city;
    bundle.location.countryCode = country;
    bundle.location.tzOffsetHours = tz;
    if (placeTimeZone)
        bundle.location.timeZoneId = QString::fromUtf8(placeTimeZone->id());
    bundle.lang = settings.lang;
    // Only "ar", "ur" and "fa" are treated as right-to-left.
    bundle.rtl = settings.lang == u"ar" || settings.lang == u"ur" || settings.lang == u"fa";
    bundle.date.gregorian = day;
    bundle.date.hijri.year = hijri.year;
    bundle.date.hijri.month = hijri.month;
    bundle.date.hijri.day = hijri.day;
    bundle.date.hijri.monthName = LocalHijri::monthName(hijri.month, labels);
    bundle.prayers = *prayers;
    bundle.nextPrayer = nextPrayer;

    MethodInfo method;
    method.key = settings.method;
    const auto &methods = LocalPrayerTimes::methods();
    const auto known = methods.constFind(settings.method);
    // An unknown method key doubles as its own name.
    method.name = known != methods.constEnd() ? known->name : settings.method;
    method.asr = settings.asr;
    bundle.method = method;

    bundle.qibla = qibla;
    bundle.weather = weather.weather;
    bundle.alerts = alerts;
    bundle.alertsScope = LocalAlerts::normalizeScope(settings.alertsScope);
    bundle.moon = moon;
    bundle.events = events;

    const AdhanTexts::Table texts = AdhanTexts::table(settings.adhanLang);
    AdhanBundle adhan;
    adhan.fajr
        = {true, u"bundle://adhan_fajr.mp3"_s, u"local-fajr-v1"_s, texts.fajrTitle, texts.fajr};
    adhan.regular = {true, u"bundle://adhan_regular.mp3"_s, u"local-regular-v1"_s,
                     texts.regularTitle, texts.regular};
    bundle.adhan = adhan;

    Sources sources;
    sources.network = {u"local"_s, u"On-device"_s, u"\u2014"_s};
    // The weather source is marked as answered only when weather data came back.
    sources.weather = {weather.providerLabel, weather.providerLabel, weather.weather.has_value()};
    sources.alerts = {u"NWS/EC/USGS"_s, u"Local alerts"_s, true};
    sources.prayer = {u"PrayTimes"_s, u"Local prayer"_s, true};
    sources.moon = SourceItem{u"NASA tables"_s, u"Local moon"_s, true};
    bundle.sources = sources;

    // Without a cached theme, the defaults are used.
    bundle.theme = ThemeCache::cached().value_or(ThemeCache::defaults());
    bundle.labels = labels;
    bundle.answered = answered;
    co_return bundle;
}

} // namespace LocalBundleBuilder
