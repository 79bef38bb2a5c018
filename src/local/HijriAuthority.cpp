/*
 * Implements the Hijri day-offset sync. A fresh stamp, or any failure in building the URL,
 * requesting, or decoding, returns storedOffset() unchanged. A decoded answer goes to
 * resolveOffset, which uses agrees() to test candidate shifts. agrees() shifts the civil day in
 * LocalHijri's zone and compares the on-device Hijri date with the server's. Only then are the
 * answer and the offset written to the cache.
 */
#include "local/HijriAuthority.h"

#include "local/LocalHijri.h"
#include "network/APIClient.h"
#include "network/Http.h"
#include "network/QueryText.h"
#include "platform/Clock.h"
#include "platform/CacheStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace HijriAuthority {

namespace {

constexpr auto requestTimeout = 15s;
// Smallest shifts come first, so when two shifts would both match, the smaller move wins.
constexpr std::array<qint64, 5> candidates{0, -1, 1, -2, 2};


QString isoDate(qint64 year, qint64 month, qint64 day)
{
    // Zero-padded year-month-day, e.g. (1446, 9, 1) gives "1446-09-01".
    return QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(year),
                             static_cast<long long>(month), static_cast<long long>(day));
}

bool agrees(const RemotePayload &remote, const QDateTime &date, qint64 days)
{
    const std::optional<QDateTime> shifted = LocalHijri::civilZone().addDays(date, days);
    // An instant that cannot be shifted counts as no agreement.
    if (!shifted)
        return false;
    const LocalHijri::YMD civil = LocalHijri::civilYMD(*shifted);
    return civil.year == remote.hijri.year && civil.month == remote.hijri.month
           && civil.day == remote.hijri.day;
}

} // namespace

std::optional<QUrl> makeURL(std::optional<double> lat, std::optional<double> lon,
                            const QDateTime &date)
{
    const QUrl base = APIClient::serverUrl(u"/v1/hijri_date"_s);
    // Without a configured server there is nothing to ask, and sync then keeps the stored offset.
    if (base.isEmpty())
        return std::nullopt;
    QueryText::Items items;
    const QDate civil = LocalHijri::civilZone().date(date);
    if (civil.isValid()) {
        // Day first: 5 March 2025 gives "05-03-2025". The parameter is left out when the civil
        // date is invalid.
        items.append({u"date"_s, QString::asprintf("%02d-%02d-%04d", civil.day(), civil.month(),
                                                   civil.year())});
    }
    if (lat)
        items.append({u"lat"_s, QueryText::number(*lat)});
    if (lon)
        items.append({u"lon"_s, QueryText::number(*lon)});
    return QueryText::withItems(base, items);
}

qint64 resolveOffset(const RemotePayload &remote, const QDateTime &date)
{
    // The server's figure is used only when it lies in −2…2 and shifting the civil day by it
    // really yields the server's Hijri date.
    if (remote.adjusted && *remote.adjusted >= -2 && *remote.adjusted <= 2
        && agrees(remote, date, *remote.adjusted))
        return *remote.adjusted;
    for (const qint64 days : candidates) {
        if (agrees(remote, date, days))
            return days;
    }
    // When no shift agrees, the server's figure is returned even outside −2…2; without one, 0.
    return remote.adjusted.value_or(0);
}

QCoro::Task<qint64> sync(std::optional<double> lat, std::optional<double> lon, QDateTime date,
                         bool force)
{
    if (!force) {
        // Zero or less means no confirmation is stored, so the server is asked.
        const double confirmed = syncedAt();
        // A stamp ahead of the clock counts as fresh too.
        if (confirmed > 0 && Clock::shared().secondsSince1970() - confirmed < freshSeconds)
            co_return storedOffset();
    }

    const std::optional<QUrl> url = makeURL(lat, lon, date);
    if (!url)
        co_return storedOffset();
    // The request is awaited with a 15-second limit; a non-OK response keeps the stored offset.
    const Http::Response response = co_await Http::get(*url, requestTimeout);
    if (!response.isOk())
        co_return storedOffset();
    const std::optional<RemotePayload> remote = Json::decode<RemotePayload>(response.body);
    if (!remote)
        co_return storedOffset();

    const qint64 offset = resolveOffset(*remote, date);
    const double now = Clock::shared().secondsSince1970();
    // The record keeps the Gregorian anchor and Hijri date in ISO form, with "aladhan" as the
    // source when the server gives none.
    const QJsonObject answer{
        {"anchorGregorian"_L1,
         isoDate(remote->gregorian.year, remote->gregorian.month, remote->gregorian.day)},
        {"hijriYMD"_L1, isoDate(remote->hijri.year, remote->hijri.month, remote->hijri.day)},
        {"source"_L1, remote->source.value_or(u"aladhan"_s)}};
    CacheStore::shared().store(answerKey,
                               {QJsonDocument(answer).toJson(QJsonDocument::Compact), now});
    // The offset and its stamp are written after the answer, both stamped with the same now.
    keepOffset(offset, now);
    co_return offset;
}

} // namespace HijriAuthority
