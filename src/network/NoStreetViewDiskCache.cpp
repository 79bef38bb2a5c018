/*
 * Keeps one server-provided PNG shown where no Street View picture exists, with its version in a
 * manifest beside it, and a built-in vector picture for when no valid file is on disk.
 * displayImage and sync go through m_queue, so a display read waits for a sync queued before it. A
 * sync reuses the file while the network stamp is fresh. Otherwise it learns the server's version
 * from its metadata or, failing that, from the picture's headers, downloads only when that version
 * differs from the manifest's, and clears everything when the server has no picture.
 */
#include "network/NoStreetViewDiskCache.h"

#include "network/APIClient.h"
#include "network/CachedAsset.h"
#include "network/Http.h"
#include "network/NetworkDiscipline.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto metaTimeout = 12s;
// The same rule reads versions in fetchMeta, changedOnServer and download, so they compare alike.
constexpr auto VersionRule = CachedAsset::VersionHeaders::AssetVersionFirst;

// Our own picture is drawn as a vector; it is handed out at twice the size of
// the Street View pictures it stands in for.
const QString builtInPicture = u":/resources/no_streetview.svg"_s;
constexpr QSize builtInSize(1200, 800);

QUrl remoteUrl()
{
    return APIClient::serverUrl(QString::fromLatin1(NoStreetViewDiskCache::remotePath));
}

} // namespace

NoStreetViewDiskCache &NoStreetViewDiskCache::shared()
{
    static NoStreetViewDiskCache cache;
    return cache;
}

QString NoStreetViewDiskCache::directoryURL() const
{
    return AppPaths::applicationSupport() + u"/NoStreetView"_s;
}

void NoStreetViewDiskCache::ensureDirectory() const
{
    QDir().mkpath(directoryURL());
}

QString NoStreetViewDiskCache::filePath() const
{
    return directoryURL() + u"/no_streetview.png"_s;
}

QString NoStreetViewDiskCache::manifestPath() const
{
    return directoryURL() + u"/manifest.json"_s;
}

bool NoStreetViewDiskCache::hasCachedFile() const
{
    // Existence only; cachedData is what checks the bytes.
    return QFile::exists(filePath());
}

std::optional<NoStreetViewDiskCache::Manifest> NoStreetViewDiskCache::loadManifest() const
{
    return CachedAsset::readRecord<Manifest>(manifestPath());
}

bool NoStreetViewDiskCache::saveManifest(const Manifest &manifest) const
{
    // The folder may not exist yet on the first save.
    ensureDirectory();
    return CachedAsset::writeRecord(manifestPath(), manifest);
}

std::optional<QByteArray> NoStreetViewDiskCache::cachedData() const
{
    std::optional<QByteArray> bytes = CachedAsset::readFile(filePath());
    // A damaged file counts as none: it is never shown, and a sync replaces it.
    if (!bytes || !isPNG(*bytes) || !CachedAsset::decodesAsPicture(*bytes))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> NoStreetViewDiskCache::preferredData() const
{
    if (auto bytes = cachedData())
        return bytes;
    return bundledData();
}

bool NoStreetViewDiskCache::isPNG(const QByteArray &bytes)
{
    return CachedAsset::isPNG(bytes);
}

std::optional<QByteArray> NoStreetViewDiskCache::bundledData()
{
    QImageReader reader(builtInPicture);
    reader.setScaledSize(builtInSize);
    const QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed render or encode gives none, and displayImage then yields a null image.
    if (!picture.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

QCoro::Task<QImage> NoStreetViewDiskCache::displayImage()
{
    return m_queue.run([this]() -> QCoro::Task<QImage> {
        const std::optional<QByteArray> bytes = preferredData();
        co_return bytes ? QImage::fromData(*bytes) : QImage();
    });
}

QCoro::Task<bool> NoStreetViewDiskCache::sync(bool force, qint64 maxAgeHours)
{
    return m_queue.run([this, force, maxAgeHours] { return syncNow(force, maxAgeHours); });
}

void NoStreetViewDiskCache::clearCachedFile() const
{
    // With the manifest gone too, the next sync finds no local version and downloads.
    QFile::remove(filePath());
    QFile::remove(manifestPath());
}

void NoStreetViewDiskCache::touchStamp() const
{
    NetworkDiscipline::touch(QString::fromLatin1(stampKey));
}

QCoro::Task<std::optional<NoStreetViewDiskCache::NosvMeta>> NoStreetViewDiskCache::fetchMeta() const
{
    const QUrl metaUrl = APIClient::serverUrl(QString::fromLatin1(metaPath));
    const Http::Response reply = co_await Http::get(metaUrl, metaTimeout);
    // A failed request, or a body that does not decode, falls through to the HEAD check.
    if (reply.isOk()) {
        if (auto meta = Json::decode<NosvMeta>(reply.body))
            co_return meta;
    }

    // No usable metadata: the picture's own headers tell.
    const QUrl pictureUrl = remoteUrl();
    const Http::Response head = co_await Http::head(pictureUrl, metaTimeout);
    const QString path = QString::fromLatin1(remotePath);
    // Only a 404 means the server has no picture; any other failure gives none, an unknown state.
    if (head.status == 404)
        co_return NosvMeta{.available = false, .url = path};
    if (head.isOk())
        co_return NosvMeta{.available = true,
                           .version = CachedAsset::versionFromHeaders(head, VersionRule),
                           .url = path};
    co_return std::nullopt;
}

QCoro::Task<bool> NoStreetViewDiskCache::syncNow(bool force, qint64 maxAgeHours)
{
    // A fresh stamp is not enough: a damaged or missing file forces a sync.
    if (NetworkDiscipline::canReuse(QString::fromLatin1(stampKey), maxAgeHours, force)
        && cachedData())
        co_return true;

    const std::optional<NosvMeta> meta = co_await fetchMeta();
    if (meta && !meta->available) {
        clearCachedFile();
        // The stamp is set so the absence is trusted until it goes stale.
        touchStamp();
        co_return false;
    }

    const std::optional<QString> remote = meta ? meta->version : std::nullopt;
    const std::optional<Manifest> manifest = loadManifest();
    const std::optional<QString> local = manifest ? std::optional(manifest->version) : std::nullopt;

    // Without a valid file or a manifest there is nothing to compare, so it downloads.
    if (!cachedData() || !local)
        co_return co_await store(remote);
    if (!remote) {
        const QUrl pictureUrl = remoteUrl();
        // With no server version, the server is asked whether the picture differs from the local
        // version.
        if (co_await CachedAsset::changedOnServer(pictureUrl, local, VersionRule))
            co_return co_await store(remote);
        touchStamp();
        co_return true;
    }
    if (*remote != *local)
        co_return co_await store(remote);

    // Same version: the manifest is rewritten only to renew its updatedAt.
    saveManifest(Manifest{*local, CachedAsset::secondsSince2001(Clock::shared().now())});
    touchStamp();
    co_return true;
}

QCoro::Task<bool> NoStreetViewDiskCache::store(std::optional<QString> remoteVersion)
{
    const QUrl pictureUrl = remoteUrl();
    const auto downloaded = co_await CachedAsset::download(pictureUrl, remoteVersion, VersionRule);
    // The manifest names a version only once its picture is on disk.
    if (downloaded && CachedAsset::writeAtomically(filePath(), downloaded->bytes)) {
        saveManifest(
            Manifest{downloaded->version, CachedAsset::secondsSince2001(Clock::shared().now())});
        touchStamp();
        co_return true;
    }
    // The picture on disk, if any, stays.
    if (cachedData()) {
        touchStamp();
        co_return true;
    }
    // False only when there is neither a new nor an old valid picture.
    co_return false;
}
