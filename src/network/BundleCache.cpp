/*
 * Keeps, per device identity, the bundle's JSON bytes and the place it was built for as two
 * CacheStore entries, each keyed by a fixed prefix plus the device id and each written with the
 * current clock time. The place is stored as the text "lat,lon" and parsed back on read, so a
 * damaged entry reads as no place rather than a wrong one.
 */
#include "network/BundleCache.h"

#include "platform/CacheStore.h"
#include "platform/Clock.h"

#include <QList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace BundleCache {

QString bundleKey(const QString &deviceId)
{
    return u"cachedBundle."_s + deviceId;
}

QString placeKey(const QString &deviceId)
{
    return u"cachedBundlePlace."_s + deviceId;
}

std::optional<QByteArray> bundle(const QString &deviceId)
{
    return CacheStore::shared().data(bundleKey(deviceId));
}

std::optional<Place> place(const QString &deviceId)
{
    const std::optional<QByteArray> text = CacheStore::shared().data(placeKey(deviceId));
    if (!text)
        return std::nullopt;
    // There must be exactly two comma-separated parts: "51.5,-0.12" gives Place{51.5, -0.12},
    // while "51.5" or "1,2,3" gives none.
    const QList<QByteArray> parts = text->split(',');
    if (parts.size() != 2)
        return std::nullopt;
    bool latOk = false;
    bool lonOk = false;
    const Place found{parts[0].toDouble(&latOk), parts[1].toDouble(&lonOk)};
    if (!latOk || !lonOk || !std::isfinite(found.lat) || !std::isfinite(found.lon))
        return std::nullopt;
    return found;
}

void storePlace(Place place, const QString &deviceId)
{
    const QByteArray text = QByteArray::number(place.lat, 'g', 17) + ','
                            + QByteArray::number(place.lon, 'g', 17);
    CacheStore::shared().store(placeKey(deviceId), {text, Clock::shared().secondsSince1970()});
}

void store(const QByteArray &bundleJson, Place place, const QString &deviceId)
{
    storePlace(place, deviceId);
    CacheStore::shared().store(bundleKey(deviceId),
                               {bundleJson, Clock::shared().secondsSince1970()});
}

void clear(const QString &deviceId)
{
    CacheStore::shared().remove(bundleKey(deviceId));
    CacheStore::shared().remove(placeKey(deviceId));
}

} // namespace BundleCache
