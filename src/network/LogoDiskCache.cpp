/*
 * Keeps the dial logos on disk, one PNG file per numbered slot in the DialLogos folder, beside a
 * JSON manifest that holds the last branding and the version each slot's file was downloaded at.
 * The public calls cachedBranding, dialFileURL and sync each hand their work to m_queue. The sync
 * fetches the branding, deletes files for slots the server no longer lists, downloads new or
 * changed pictures, rewrites the manifest and touches the reuse stamp. The pick then chooses which
 * stored file the dial shows.
 */
#include "network/LogoDiskCache.h"

#include "network/APIClient.h"
#include "network/CachedAsset.h"
#include "network/NetworkDiscipline.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A file counts only if it can be read, starts as a PNG and fully decodes, so a truncated or
// corrupted file fails here.
bool holdsPicture(const QString &file)
{
    const std::optional<QByteArray> bytes = CachedAsset::readFile(file);
    return bytes && CachedAsset::isPNG(*bytes) && CachedAsset::decodesAsPicture(*bytes);
}

} // namespace

LogoDiskCache &LogoDiskCache::shared()
{
    static LogoDiskCache cache;
    return cache;
}

QString LogoDiskCache::directoryURL() const
{
    return AppPaths::applicationSupport() + u"/DialLogos"_s;
}

void LogoDiskCache::ensureDirectory() const
{
    QDir().mkpath(directoryURL());
}

std::optional<QString> LogoDiskCache::fileURL(qint64 slot) const
{
    // A slot outside firstSlot..lastSlot has no file name and is treated as absent everywhere;
    // slot 3, for example, maps to logo_03.png.
    if (slot < firstSlot || slot > lastSlot)
        return std::nullopt;
    return directoryURL() + QString::asprintf("/logo_%02d.png", int(slot));
}

bool LogoDiskCache::hasFile(qint64 slot) const
{
    const std::optional<QString> file = fileURL(slot);
    return file && QFile::exists(*file);
}

QString LogoDiskCache::manifestPath() const
{
    return directoryURL() + u"/manifest.json"_s;
}

std::optional<LogoDiskCache::Manifest> LogoDiskCache::loadManifest() const
{
    return CachedAsset::readRecord<Manifest>(manifestPath());
}

bool LogoDiskCache::saveManifest(const Manifest &manifest) const
{
    ensureDirectory();
    return CachedAsset::writeRecord(manifestPath(), manifest);
}

std::optional<QString> LogoDiskCache::localURL(qint64 slot) const
{
    return hasFile(slot) ? fileURL(slot) : std::nullopt;
}

QUrl LogoDiskCache::slotAddress(const QString &path)
{
    // The server named the address, so it stays behind the server's gate.
    if (!APIClient::termsAccepted())
        return {};
    const QUrl given(path, QUrl::StrictMode);
    if (given.isValid() && !given.scheme().isEmpty())
        return Http::isSendable(given) ? given : QUrl();
    return APIClient::serverUrl(path);
}

bool LogoDiskCache::isPNG(const QByteArray &bytes)
{
    return CachedAsset::isPNG(bytes);
}

QString LogoDiskCache::stableHash(const QByteArray &bytes)
{
    return CachedAsset::stableHash(bytes);
}

QCoro::Task<std::optional<Branding>> LogoDiskCache::cachedBranding()
{
    return m_queue.run(
        [this]() -> QCoro::Task<std::optional<Branding>> { co_return cachedBrandingNow(); });
}

QCoro::Task<std::optional<LogoDiskCache::DialPick>> LogoDiskCache::dialFileURL(Branding branding,
                                                                               qint64 rotateIndex)
{
    return m_queue.run([this, branding, rotateIndex]() -> QCoro::Task<std::optional<DialPick>> {
        co_return pick(branding, rotateIndex);
    });
}

QCoro::Task<std::optional<Branding>> LogoDiskCache::sync(bool force, qint64 maxAgeHours)
{
    return m_queue.run([this, force, maxAgeHours] { return syncNow(force, maxAgeHours); });
}

// The manifest is trusted only when it says a logo is available and a listed slot or the active
// logo still has its file on disk.
std::optional<Branding> LogoDiskCache::cachedBrandingNow() const
{
    const std::optional<Manifest> manifest = loadManifest();
    if (!manifest || !manifest->branding.logoAvailable)
        return std::nullopt;
    const Branding &branding = manifest->branding;
    for (const LogoSlot &slot : branding.logos.value_or(QList<LogoSlot>{})) {
        if (hasFile(slot.slot))
            return branding;
    }
    if (branding.activeLogo && hasFile(*branding.activeLogo))
        return branding;
    return std::nullopt;
}

std::optional<LogoDiskCache::DialPick> LogoDiskCache::pick(const Branding &branding,
                                                           qint64 rotateIndex) const
{
    if (!branding.logoAvailable)
        return std::nullopt;
    const QList<LogoSlot> logos = branding.logos.value_or(QList<LogoSlot>{});
    const qint64 n = logos.size();

    // Rotating mode with n = 3 and rotateIndex = -1 gives start = ((-1 % 3) + 3) % 3 = 2. It tries
    // slots at indexes 2, 0, 1 and returns the first file found together with the index after it,
    // for example (2 + 1) % 3 = 0.
    if (branding.rotateLogos.value_or(false) && n >= 2) {
        // A negative index counts back from the end of the list.
        const qint64 start = ((rotateIndex % n) + n) % n;
        for (qint64 k = 0; k < n; ++k) {
            const qint64 i = (start + k) % n;
            if (const auto file = localURL(logos[i].slot))
                return DialPick{*file, (i + 1) % n};
        }
        return std::nullopt;
    }

    // Otherwise the order is the active logo (slot 1 when unset), then the listed slots, then
    // every slot in range. The first file found wins, and the rotate index passes through
    // unchanged.
    QList<qint64> order{branding.activeLogo.value_or(1)};
    for (const LogoSlot &slot : logos)
        order.append(slot.slot);
    for (qint64 slot = firstSlot; slot <= lastSlot; ++slot)
        order.append(slot);
    for (const qint64 slot : std::as_const(order)) {
        if (const auto file = localURL(slot))
            return DialPick{*file, rotateIndex};
    }
    return std::nullopt;
}

QCoro::Task<std::optional<Branding>> LogoDiskCache::syncNow(bool force, qint64 maxAgeHours)
{
    const QString stamp = QString::fromLatin1(stampKey);
    if (NetworkDiscipline::canReuse(stamp, maxAgeHours, force)) {
        if (auto branding = cachedBrandingNow())
            co_return branding;
    }

    const std::optional<Branding> fetched = co_await APIClient::fetchBranding();
    // A failed fetch, or branding without a logo, leaves every file and the manifest untouched and
    // answers from what is already cached.
    if (!fetched || !fetched->logoAvailable)
        co_return cachedBrandingNow();

    ensureDirectory();
    QMap<QString, QString> versions;
    if (const auto manifest = loadManifest())
        versions = manifest->slotVersions;
    const QList<LogoSlot> listed = fetched->logos.value_or(QList<LogoSlot>{});

    QSet<qint64> listedSlots;
    for (const LogoSlot &slot : listed)
        listedSlots.insert(slot.slot);
    // Files for slots the server no longer lists are deleted and their versions dropped, so the
    // pick can never return a withdrawn logo.
    for (qint64 slot = firstSlot; slot <= lastSlot; ++slot) {
        if (listedSlots.contains(slot))
            continue;
        QFile::remove(*fileURL(slot));
        versions.remove(QString::number(slot));
    }

    for (const LogoSlot &slot : listed) {
        const std::optional<QString> file = fileURL(slot.slot);
        // A listed slot outside the valid range is skipped.
        if (!file)
            continue;
        const QString key = QString::number(slot.slot);
        const std::optional<QString> recorded
            = versions.contains(key) ? std::optional(versions.value(key)) : std::nullopt;
        const QUrl address = slotAddress(slot.url);

        // A damaged picture counts as missing, so the sync repairs it.
        bool wanted = true;
        // The file is fetched again when it has no recorded version, is missing or damaged, or its
        // version differs. Without a listed version, the server is asked whether the recorded
        // version has changed.
        if (recorded && holdsPicture(*file)) {
            if (slot.version)
                wanted = *slot.version != *recorded;
            else
                wanted = co_await CachedAsset::changedOnServer(
                    address, recorded, CachedAsset::VersionHeaders::Standard);
        }
        if (!wanted)
            continue;

        const auto downloaded = co_await CachedAsset::download(
            address, slot.version, CachedAsset::VersionHeaders::Standard);
        // The version is recorded only for a file that is really on disk.
        if (downloaded && CachedAsset::writeAtomically(*file, downloaded->bytes))
            versions.insert(key, downloaded->version);
    }

    // The manifest records the fetched branding even when some downloads failed, and its stamp is
    // counted in seconds since 2001.
    const bool saved
        = saveManifest(Manifest{.branding = *fetched,
                                .slotVersions = versions,
                                .updatedAt = CachedAsset::secondsSince2001(Clock::shared().now())});
    // Without a manifest the next call must look again.
    if (saved)
        NetworkDiscipline::touch(stamp);

    // The cached view is preferred once any file is on disk; if none is, the fetched branding
    // comes back anyway.
    if (auto branding = cachedBrandingNow())
        co_return branding;
    co_return fetched;
}
