/*
 * Keeps fetched map pictures in memory, least recently used first out, under their keyless
 * address. request() starts a fetch coroutine only when the key is neither kept nor in m_loading,
 * so simultaneous askers share one fetch. The coroutine records the key generation and epoch at
 * its start. On completion it drops the result if the store was cleared meanwhile, retries a
 * failure made under an older maps key, and otherwise keeps any picture and emits finished.
 */
#include "tools/MapsPictureStore.h"

#include "model/BundleModels.h"
#include "platform/AppEvents.h"
#include "tools/RemotePicture.h"

MapsPictureStore::MapsPictureStore(QObject *parent)
    : QObject(parent)
{
    // Every posted app event arrives here; only the maps key change matters.
    connect(&AppEvents::shared(), &AppEvents::posted, this, [this](const QString &name) {
        if (name == AppEvents::mapsKeyChanged)
            onKeyChanged();
    });
}

MapsPictureStore &MapsPictureStore::shared()
{
    // A function-local static is built on first use and lives to the program's end.
    static MapsPictureStore store;
    return store;
}

QString MapsPictureStore::storeKey(const QString &address)
{
    return QiblaImages::withoutKey(address);
}

QImage MapsPictureStore::kept(const QString &address)
{
    const QString key = storeKey(address);
    const auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd())
        return {};
    // A hit moves the key to the back of m_order, making it the last to be evicted; a miss leaves
    // the order alone.
    m_order.removeOne(key);
    m_order.append(key);
    return *it;
}

void MapsPictureStore::request(const QString &address)
{
    const QString key = storeKey(address);
    // An empty key is never fetched.
    if (key.isEmpty() || m_pictures.contains(key) || m_loading.contains(key))
        return;
    m_loading.insert(key);
    ++m_fetches;
    // The generation and epoch are captured now, so the completion can tell what changed while it
    // waited.
    fetch(this, key, m_keyGeneration, m_epoch);
}

void MapsPictureStore::keep(const QString &key, const QImage &picture)
{
    m_pictures.insert(key, picture);
    m_order.removeOne(key);
    m_order.append(key);
    // With capacity 8, keeping a ninth key removes the front key, the one least recently kept or
    // asked for.
    while (m_order.size() > capacity)
        m_pictures.remove(m_order.takeFirst());
}

void MapsPictureStore::clear()
{
    m_pictures.clear();
    m_order.clear();
    m_loading.clear();
    m_fetches = 0;
    // The new epoch makes every fetch still under way drop its result on return.
    ++m_epoch;
}

void MapsPictureStore::onKeyChanged()
{
    ++m_keyGeneration;
    Q_EMIT keyChanged();
}

QCoro::Task<> MapsPictureStore::fetch(MapsPictureStore *store, QString key,
                                      quint64 keyGeneration, quint64 epoch)
{
    // The store lives as long as the program.
    const QImage picture = co_await RemotePicture::fetch(key);
    // Cleared since this fetch began: m_loading was emptied already, and nothing is kept or
    // emitted.
    if (epoch != store->m_epoch)
        co_return;
    store->m_loading.remove(key);
    // A failure under an older key emits no finished; request() starts over with the current
    // generation.
    if (picture.isNull() && keyGeneration != store->m_keyGeneration) {
        // Asked with the key before the change: ask again with the new one.
        store->request(key);
        co_return;
    }
    // Failures are not kept, so a later request fetches again.
    if (!picture.isNull())
        store->keep(key, picture);
    Q_EMIT store->finished(key, picture);
}
