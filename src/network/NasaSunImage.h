#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <atomic>
#include <optional>

// The live picture of the sun from NASA SDO (or from an address the theme
// gives). The last picture is kept in one file in the caches folder,
// "nasa_sdo_sun_latest.jpg", with the UTC day it was stored on in the
// cache store's entry "nasaSun.cachedDay"; it stays fresh for the user's refresh
// interval and never past the end of its UTC day. The file's modification
// time is the moment it was stored, on our clock.
namespace NasaSunImage {

// Hours a cached picture stays fresh, as last set (12 until the first build).
// Written by the builder and read by the picture's own checks, hence atomic.
extern std::atomic<int> preferredMaxAgeHours;

// preferredMaxAgeHours clamped to 1…24, as every reader takes it.
int maxAgeHours();

// The sun service's host: the one whose "/latest/" pictures carry a day query.
QString serviceHost();
// The service's 256-pixel picture.
QUrl defaultUrl();

// The address to use for a given text: the default one for nothing, empty
// text, text that is no address or has no scheme, or a scheme other than
// http and https; http becomes https.
QUrl resolvedURL(const std::optional<QString> &text);
// resolvedURL, and for the service's "latest" pictures every "d" query item
// replaced by one with today's UTC day stamp, so each day asks anew.
QUrl fetchURL(const std::optional<QString> &text);
// The UTC day of a moment, "yyyyMMdd".
QString dayStamp(const QDateTime &moment);

QString cacheFilePath();
// The cache store's entry naming the UTC day of the stored picture (earlier
// builds: the same key in the settings file).
inline const QString cachedDayKey = QStringLiteral("nasaSun.cachedDay");
// The stored picture when it is of today (UTC), younger than maxAgeHours and
// not empty.
std::optional<QByteArray> cachedDataIfFresh();
// The stored picture whatever its age; none when missing or empty.
std::optional<QByteArray> cachedDataAnyAge();
// Stores a picture and, once it is on disk, today's day stamp.
bool storeCache(const QByteArray &data);
// Seconds until the stored picture stops being fresh; 0 when it is not.
double secondsUntilRefreshNeeded();
// How long the view waits before looking again, given secondsUntilRefreshNeeded:
// a minute while nothing fresh can be had, else until it expires, at most an hour.
double refreshDelaySeconds(double secondsUntilRefresh);

// The picture for an address: the fresh stored one without a request; else
// the network's (stored) when the answer is a picture; else the stored one of
// any age; else nothing.
QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);

} // namespace NasaSunImage
