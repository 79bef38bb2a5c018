#pragma once

#include "ui/SharpPaintedItem.h"

#include <QImage>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A picture that fills its item: scaled to cover it and the overflow cut,
// never stretched, inside a rounded corner of `radius`.
class PictureFill : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit PictureFill(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // Where a picture of `picture` size lands to cover `box`, centred.
    static QRectF coverRect(QSizeF picture, QSizeF box);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();

private:
    QImage m_image;
    qreal m_radius = 0;
};

// A maps picture, loaded by its address through the shared MapsPictureStore,
// which keeps it while the clock runs: a new item for an address already
// fetched shows it at once. A new address starts a new load (an answer for
// an older one is dropped); the same address never loads again, and a failed
// load stays failed until the address changes, the maps key does, or another
// item's fetch of the same picture succeeds. An empty
// address loads nothing and counts as failed. The address is never logged: a
// maps picture's carries the key when it leaves.
class RemoteImage : public PictureFill
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY phaseChanged)

public:
    enum Phase { Loading, Ready, Failed };
    Q_ENUM(Phase)

    explicit RemoteImage(QQuickItem *parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString &address);
    Phase phase() const { return m_phase; }
    bool ready() const { return m_phase == Ready; }
    // Loads started so far, for the record.
    int loadsStarted() const { return m_loads; }

Q_SIGNALS:
    void addressChanged();
    void phaseChanged();

private:
    void load();
    void arrived(const QString &key, const QImage &picture);
    void setPhase(Phase phase);

    QString m_address;
    // The store's name for the address.
    QString m_key;
    Phase m_phase = Failed;
    int m_loads = 0;
};
