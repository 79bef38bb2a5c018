#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

// The Qibla panel's two pictures are billed by the maps service, so each is
// fetched once and kept in memory while the clock runs, by its address
// without the key: a panel built again (a switch between the wide and the
// narrow layout, a bundle published again) shows the kept picture and asks
// nothing. Panels that ask for the same address while it loads share the one
// request. A failed fetch is not kept: a panel asks again when it is built
// anew, and every panel still without its picture asks again when the maps
// key changes (a wrong key corrected leaves the keyless address as it was).
// The least recently asked-for picture goes once more than `capacity` are
// kept. Main thread only.
class MapsPictureStore : public QObject
{
    Q_OBJECT

public:
    // A place's two pictures and those of a few places before it.
    static constexpr qsizetype capacity = 8;

    static MapsPictureStore &shared();

    // What the store knows an address by: the address without its key.
    static QString storeKey(const QString &address);

    // The picture kept for the address, or a null image (then `request` it).
    QImage kept(const QString &address);
    // Fetches the picture unless it is kept or already on its way; the answer
    // comes through `finished`.
    void request(const QString &address);

    // Fetches started since the store was last cleared, for the record.
    int fetchesStarted() const { return m_fetches; }
    // Drops every kept picture and forgets the fetches under way (a test
    // starts from an empty store).
    void clear();

Q_SIGNALS:
    // The fetch for the address known by `key` (storeKey) ended: the
    // picture, or a null image when it failed.
    void finished(const QString &key, const QImage &picture);
    // The maps key changed: what failed may load now.
    void keyChanged();

private:
    explicit MapsPictureStore(QObject *parent = nullptr);
    void keep(const QString &key, const QImage &picture);
    void onKeyChanged();
    static QCoro::Task<> fetch(MapsPictureStore *store, QString key, quint64 keyGeneration,
                               quint64 epoch);

    QHash<QString, QImage> m_pictures;
    // Most recently asked for last.
    QList<QString> m_order;
    // Keys of the fetches under way.
    QSet<QString> m_loading;
    quint64 m_keyGeneration = 0;
    // Moves on at every clear(): what a fetch from before brings is dropped.
    quint64 m_epoch = 0;
    int m_fetches = 0;
};
