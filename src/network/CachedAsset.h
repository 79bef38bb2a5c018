#pragma once

#include "model/Json.h"
#include "network/Http.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// What the on-disk picture caches (dial logos, the "no Street View" picture,
// the live sun picture) share: whole-file reads and atomic writes, the tests a
// downloaded body must pass before it may replace a picture, and the version
// text a picture is known by.
namespace CachedAsset {

// ---- Files ------------------------------------------------------------

// The whole file; none when it is missing or cannot be read.
std::optional<QByteArray> readFile(const QString &path);
// Replaces the file through AtomicFile, creating the folder first. On any
// failure (a full disk included) the old file stays as it was.
bool writeAtomically(const QString &path, const QByteArray &bytes);
// A record kept as a JSON file; none when the file is missing or does not
// decode (a damaged file reads as nothing stored).
template<typename T>
std::optional<T> readRecord(const QString &path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return Json::decode<T>(*bytes);
}
template<typename T>
bool writeRecord(const QString &path, const T &record)
{
    const std::optional<QByteArray> bytes = Json::encode(record);
    return bytes && writeAtomically(path, *bytes);
}
// Seconds since 1 January 2001 00:00 UTC, with fraction: the time form of the
// caches' manifests.
double secondsSince2001(const QDateTime &moment);

// ---- Acceptance --------------------------------------------------------

// The picture test of the caches: a PNG signature; else not when the first 32
// bytes are UTF-8 text holding "error" in double quotes (a small JSON error
// reply); else anything longer than 256 bytes.
bool isPNG(const QByteArray &bytes);
// Whether the bytes decode as a picture. A captive portal's page, an error
// page or a truncated download does not.
bool decodesAsPicture(const QByteArray &bytes);

// ---- Versions ------------------------------------------------------------

// djb2 over the bytes (64 bits, wrapping), in lower-case hexadecimal.
QString stableHash(const QByteArray &bytes);

enum class VersionHeaders {
    // The entity tag without its surrounding quotes, else the length (with
    // the modification date when there is one).
    Standard,
    // "X-Asset-Version" as it stands when it is set, else as Standard.
    AssetVersionFirst,
};

// The version a server's answer gives its picture; none without the headers.
std::optional<QString> versionFromHeaders(const Http::Response &response, VersionHeaders rule);

// ---- Requests ------------------------------------------------------------

struct Download {
    QByteArray bytes;
    QString version;
};

// Whether the picture at `url` differs from the one stored as `localVersion`:
// a HEAD whose headers give another version. Without a local version or an
// address it counts as changed; a failed or unclear answer as unchanged.
QCoro::Task<bool> changedOnServer(QUrl url, std::optional<QString> localVersion,
                                  VersionHeaders rule);
// The picture at `url`: only a 200 whose body passes isPNG and decodes as a
// picture. Its version is `preferredVersion`, else the headers', else
// "sha-" and the body's stableHash.
QCoro::Task<std::optional<Download>> download(QUrl url, std::optional<QString> preferredVersion,
                                              VersionHeaders rule);

} // namespace CachedAsset
