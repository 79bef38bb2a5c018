/*
 * Picks the bytes of the "no Street View" picture, the stored file when it passes the PNG test and
 * otherwise the bundled copy, and decodes them. read() runs that choice and decode on a
 * QtConcurrent worker, queued through the cache's inTurn so it cannot overlap the cache's own
 * work.
 */
#include "tools/NoStreetViewPicture.h"

#include "network/CachedAsset.h"
#include "network/NoStreetViewDiskCache.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace NoStreetViewPicture {

namespace {

QImage decodedChoice(const QString &storedFile)
{
    const std::optional<QByteArray> bytes = chosenData(storedFile);
    // Bytes that fail to decode, or no bytes, give a null image.
    return bytes ? QImage::fromData(*bytes) : QImage();
}

QCoro::Task<QImage> readOnWorker(QString storedFile)
{
    co_return co_await QtConcurrent::run(&decodedChoice, storedFile);
}

} // namespace

std::optional<QByteArray> chosenData(const QString &storedFile)
{
    std::optional<QByteArray> stored = CachedAsset::readFile(storedFile);
    // A file that fails to read and one that fails the PNG test both fall through to the bundled
    // data.
    if (stored && NoStreetViewDiskCache::isPNG(*stored))
        return stored;
    return NoStreetViewDiskCache::bundledData();
}

QCoro::Task<QImage> read()
{
    NoStreetViewDiskCache &cache = NoStreetViewDiskCache::shared();
    // The path is taken when the job's turn comes.
    auto job = [&cache] { return readOnWorker(cache.filePath()); };
    co_return co_await cache.inTurn(job);
}

} // namespace NoStreetViewPicture
