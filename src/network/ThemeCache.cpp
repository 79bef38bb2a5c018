/*
 * Keeps the server's theme in the cache store with the time it was stored, and chooses between
 * that copy and a new fetch.
 */
#include "network/ThemeCache.h"

#include "network/Endpoints.h"

#include "network/APIClient.h"
#include "platform/CacheStore.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace ThemeCache {

ThemeConfig defaults()
{
    return ThemeConfig{
        .moonInClock = true,
        .sunInClock = true,
        .moonSize = 120,
        .sunSize = 120,
        // Through the service's base address, so a replaced one (a test's fake
        // server) is where the default sun picture comes from too.
        .sunImageUrl
        = Endpoints::resolve(Endpoints::nasaSdo(), u"/assets/img/latest/latest_256_0193.jpg"_s)
              .toString(QUrl::FullyEncoded),
    };
}

std::optional<ThemeConfig> cached()
{
    const std::optional<QByteArray> bytes = CacheStore::shared().data(entryKey);
    if (!bytes)
        return std::nullopt;
    // Undecodable bytes give none, just as a missing entry does.
    return Json::decode<ThemeConfig>(*bytes);
}

void store(const ThemeConfig &theme)
{
    const std::optional<QByteArray> bytes = Json::encode(theme);
    if (!bytes)
        return;
    CacheStore::shared().store(entryKey, {*bytes, Clock::shared().secondsSince1970()});
}

QCoro::Task<std::optional<ThemeConfig>> sync(bool force)
{
    if (!force) {
        const double stamp = CacheStore::shared().stamp(entryKey);
        // A stamp of 0 means nothing stored. One 600 seconds old (under 900) answers without a
        // request; at 1000 seconds, or when the stored bytes do not decode, the server is asked.
        if (stamp > 0 && Clock::shared().secondsSince1970() - stamp < freshSeconds) {
            if (auto theme = cached())
                co_return theme;
        }
    }
    if (auto theme = co_await APIClient::fetchTheme()) {
        store(*theme);
        co_return theme;
    }
    // A failed fetch falls back to the stored theme whatever its age.
    co_return cached();
}

} // namespace ThemeCache
