/*
 * Keeps one sun picture on disk and judges its freshness from two marks: the UTC day written to
 * the cache store and the file's modification time, set on the app clock. fetch answers from the
 * file while both marks hold; otherwise it asks the network, stores only a body that decodes as a
 * picture, and falls back to the file of any age. storeCache runs its steps in order (file, then
 * time, then day), so the day never names a file that failed to write. secondsUntilRefreshNeeded
 * and refreshDelaySeconds turn the same marks into the view's next wait.
 */
#include "network/NasaSunImage.h"

#include "network/CachedAsset.h"
#include "network/Endpoints.h"
#include "network/Http.h"
#include "platform/AppPaths.h"
#include "platform/CacheStore.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace NasaSunImage {

namespace {

constexpr auto requestTimeout = 20s;

bool isTodaysPicture()
{
    const std::optional<QByteArray> day = CacheStore::shared().data(cachedDayKey);
    // A picture stored late in a UTC day stops matching at midnight UTC, however young the file
    // is.
    return day && QString::fromUtf8(*day) == dayStamp(Clock::shared().now());
}

// How long ago the stored picture was written; none without a file.
std::optional<double> storedAgeSeconds()
{
    const QFileInfo info(cacheFilePath());
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    // Milliseconds become seconds: a file written 90 minutes ago gives 5400.
    return double(modified.msecsTo(Clock::shared().now())) / 1000.0;
}

// The file carries the moment it was stored on our clock, which is the one
// its age is measured against.
void stampModificationTime(const QString &path)
{
    QFile file(path);
    // Opened for append so the bytes stay as written; if it cannot open, the time the write left
    // on the file stays.
    if (file.open(QIODevice::Append))
        file.setFileTime(Clock::shared().now(), QFileDevice::FileModificationTime);
}

} // namespace

std::atomic<int> preferredMaxAgeHours{12};

int maxAgeHours()
{
    // An odd setting still gives a usable window: 0 becomes 1, and 48 becomes 24.
    return std::clamp(preferredMaxAgeHours.load(), 1, 24);
}

QString serviceHost()
{
    return Endpoints::nasaSdo().host();
}

QUrl defaultUrl()
{
    return Endpoints::resolve(Endpoints::nasaSdo(), u"/assets/img/latest/latest_256_0193.jpg"_s);
}

QUrl resolvedURL(const std::optional<QString> &text)
{
    if (!text)
        return defaultUrl();
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return defaultUrl();
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return defaultUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return url;
    if (scheme == u"http") {
        QUrl secure = url;
        secure.setScheme(u"https"_s);
        // If the https form is not valid, the http address is kept as given.
        return secure.isValid() ? secure : url;
    }
    return defaultUrl();
}

QUrl fetchURL(const std::optional<QString> &text)
{
    const QUrl resolved = resolvedURL(text);
    const QString host = serviceHost().toLower();
    const QString whole = resolved.toString().toLower();
    // The host is searched for anywhere in the lowercased address; any other address is used
    // unchanged.
    if (host.isEmpty() || !whole.contains(host) || !whole.contains(u"/latest/"))
        return resolved;
    QUrlQuery query(resolved);
    // Removing first leaves exactly one d item, today's.
    query.removeAllQueryItems(u"d"_s);
    query.addQueryItem(u"d"_s, dayStamp(Clock::shared().now()));
    QUrl rebuilt = resolved;
    rebuilt.setQuery(query);
    return rebuilt.isValid() ? rebuilt : resolved;
}

QString dayStamp(const QDateTime &moment)
{
    // The C locale keeps the digits ASCII whatever the user's locale.
    return QLocale::c().toString(moment.toUTC().date(), u"yyyyMMdd"_s);
}

QString cacheFilePath()
{
    return AppPaths::caches() + u"/nasa_sdo_sun_latest.jpg"_s;
}

std::optional<QByteArray> cachedDataIfFresh()
{
    if (!isTodaysPicture())
        return std::nullopt;
    const std::optional<double> age = storedAgeSeconds();
    // The limit is strict: with 12 hours, an age of exactly 43200 seconds is stale.
    if (!age || *age >= maxAgeHours() * 3600.0)
        return std::nullopt;
    return cachedDataAnyAge();
}

std::optional<QByteArray> cachedDataAnyAge()
{
    std::optional<QByteArray> bytes = CachedAsset::readFile(cacheFilePath());
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}

bool storeCache(const QByteArray &data)
{
    const QString path = cacheFilePath();
    // A picture that never reached the disk leaves the day alone, so the
    // next look fetches again instead of trusting an older file.
    if (!CachedAsset::writeAtomically(path, data))
        return false;
    stampModificationTime(path);
    CacheStore::shared().store(cachedDayKey, {dayStamp(Clock::shared().now()).toUtf8(),
                                              Clock::shared().secondsSince1970()});
    return true;
}

double secondsUntilRefreshNeeded()
{
    if (!isTodaysPicture())
        return 0;
    const std::optional<double> age = storedAgeSeconds();
    if (!age)
        return 0;
    // With 12 hours and a file 11 hours old, 3600 seconds remain.
    return std::max(0.0, maxAgeHours() * 3600.0 - *age);
}

double refreshDelaySeconds(double secondsUntilRefresh)
{
    if (secondsUntilRefresh < 60)
        return 60;
    // 30 seconds becomes 60, 600 stays 600, and 7200 becomes 3600.
    return std::min(secondsUntilRefresh, 3600.0);
}

QCoro::Task<std::optional<QByteArray>> fetch(QUrl url)
{
    // The stored picture is returned without comparing it to url.
    if (auto fresh = cachedDataIfFresh())
        co_return fresh;

    const Http::Response response
        = co_await Http::get(url, requestTimeout);
    // Only a picture may replace the stored one: a captive portal's page or
    // an error page answered with 200 never does.
    if (response.status >= 200 && response.status <= 299 && !response.body.isEmpty()
        && CachedAsset::decodesAsPicture(response.body)) {
        // The body is returned even when storing it fails.
        storeCache(response.body);
        co_return response.body;
    }
    co_return cachedDataAnyAge();
}

} // namespace NasaSunImage
