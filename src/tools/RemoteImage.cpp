#include "tools/RemoteImage.h"

#include "tools/RemotePicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <QCoro/QCoroTask>

PictureFill::PictureFill(QQuickItem *parent)
    : SharpPaintedItem(parent)
{
    setAntialiasing(true);
}

void PictureFill::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void PictureFill::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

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
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height());
    QPainterPath corner;
    corner.addRoundedRect(box, m_radius, m_radius);
    painter->setClipPath(corner);
    painter->drawImage(coverRect(m_image.size(), box.size()), m_image);
}

RemoteImage::RemoteImage(QQuickItem *parent)
    : PictureFill(parent)
{}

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
    const quint64 generation = ++m_generation;
    Q_EMIT addressChanged();
    setImage(QImage());
    if (address.isEmpty()) {
        setPhase(Failed);
        return;
    }
    setPhase(Loading);
    ++m_loads;
    load(QPointer(this), generation, address);
}

QCoro::Task<> RemoteImage::load(QPointer<RemoteImage> item, quint64 generation, QString address)
{
    const QImage picture = co_await RemotePicture::fetch(address);
    if (!item || item->m_generation != generation)
        co_return;
    if (picture.isNull()) {
        item->setPhase(Failed);
        co_return;
    }
    item->setImage(picture);
    item->setPhase(Ready);
}
