#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The day's bundle as last shown, one per device identity, so the next start
// shows the face at once; and the place it was built for, kept beside it so a
// bundle this build can no longer read still tells where to load. Both are
// entries of the cache store (earlier builds kept them in the settings file as
// "cachedBundle.<id>", "cachedBundleLat.<id>" and "cachedBundleLon.<id>").
namespace BundleCache {

struct Place {
    double lat = 0;
    double lon = 0;

    friend bool operator==(const Place &, const Place &) = default;
};

QString bundleKey(const QString &deviceId);
QString placeKey(const QString &deviceId);

// The bundle's JSON as stored; none when there is none or its file is damaged.
std::optional<QByteArray> bundle(const QString &deviceId);
std::optional<Place> place(const QString &deviceId);
// The place first: a bundle is never on disk without the place it was built for.
void store(const QByteArray &bundleJson, Place place, const QString &deviceId);
void storePlace(Place place, const QString &deviceId);
void clear(const QString &deviceId);

} // namespace BundleCache
