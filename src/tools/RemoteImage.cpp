/*
 * Draws a picture that covers its item, cut to a rounded rectangle, and loads that picture by
 * address through the shared MapsPictureStore. setAddress clears the old picture, works out the
 * store key and calls load(). load() shows a kept picture at once, or else asks the store for it.
 * Each item hears the store's finished signal and arrived() keeps only answers whose key matches
 * its own. A keyChanged from the store makes failed items try again.
 */
#include "tools/RemoteImage.h"

#include "tools/MapsPictureStore.h"

#include <QPainter>
#include <QPainterPath>

// Antialiasing smooths the rounded clip's edge.
PictureFill::PictureFill(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
}

void PictureFill::setImage(const QImage &image)
{
    // An equal image returns early, so no repaint or signal follows.
    if (image == m_image)
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void PictureFill::setRadius(qreal radius)
{
    // A fuzzy comparison means a radius that differs only by rounding noise causes no repaint.
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

// Scales the picture until both sides cover the box, then centres it. For example, a 200×100
// picture in a 100×100 box becomes 200×100 at (-50, 0), and the clip cuts the 50 points on each
// side. An empty size on either side gives an empty rect.
QRectF PictureFill::coverRect(QSizeF picture, QSizeF box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const QSizeF drawn = picture.scaled(box, Qt::KeepAspectRatioByExpanding);
    return {(box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2, drawn.width(),
            drawn.height()};
}

void PictureFill::paint(QPainter *painter)
{
    // With no image nothing is drawn and the item stays transparent.
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height());
    QPainterPath corner;
    corner.addRoundedRect(box, m_radius, m_radius);
    // The clip both rounds the corners and cuts the part of the picture that overflows the box.
    painter->setClipPath(corner);
    painter->drawImage(coverRect(m_image.size(), box.size()), m_image);
}

RemoteImage::RemoteImage(QQuickItem *parent)
    : PictureFill(parent)
{
    MapsPictureStore &store = MapsPictureStore::shared();
    // The store announces every fetch to every item, and arrived() filters the answers by key.
    connect(&store, &MapsPictureStore::finished, this, &RemoteImage::arrived);
    // A corrected key: what failed may load now.
    connect(&store, &MapsPictureStore::keyChanged, this, [this] {
        // Only a failed item that has an address retries. Loading and ready items are left alone.
        if (m_phase == Failed && !m_address.isEmpty())
            load();
    });
}

void RemoteImage::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void RemoteImage::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    // The key is worked out once per address, so it can be matched against the store's answers.
    m_key = address.isEmpty() ? QString() : MapsPictureStore::storeKey(address);
    Q_EMIT addressChanged();
    // The old picture is cleared at once, so another address's picture never shows while this one
    // loads.
    setImage(QImage());
    if (address.isEmpty()) {
        // An empty address goes straight to Failed and asks the store for nothing.
        setPhase(Failed);
        return;
    }
    load();
}

void RemoteImage::load()
{
    MapsPictureStore &store = MapsPictureStore::shared();
    // A picture the store already keeps is shown at once, with no request and no count in m_loads.
    const QImage kept = store.kept(m_address);
    if (!kept.isNull()) {
        setImage(kept);
        setPhase(Ready);
        return;
    }
    setPhase(Loading);
    // Only real requests are counted, which makes loadsStarted the number of fetches asked for.
    ++m_loads;
    store.request(m_address);
}

void RemoteImage::arrived(const QString &key, const QImage &picture)
{
    // Another address's picture, or this one's again.
    if (key != m_key || m_phase == Ready)
        return;
    // A null picture means the fetch brought nothing. Only a loading item becomes Failed, and one
    // already failed stays as it is.
    if (picture.isNull()) {
        if (m_phase == Loading)
            setPhase(Failed);
        return;
    }
    // Also where this item had given up: another item's fetch succeeded.
    setImage(picture);
    // The image is set before the phase, so anything reacting to ready already finds the picture
    // in place.
    setPhase(Ready);
}
