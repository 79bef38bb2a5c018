#pragma once

#include <QList>
#include <QMetaObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A painted item that paints as many pixels as it covers on screen, also when
// an ancestor scales it (the desktop face scales as a whole to its window),
// so its drawing is as sharp at twice the size as at the size it was laid
// out for, and, standing straight, is copied to the window pixel for pixel
// rather than filtered (the software renderer's costliest step).
class SharpPaintedItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit SharpPaintedItem(QQuickItem *parent = nullptr);

    // How many pixels of the window one unit of this item covers, before the
    // screen's own device pixel ratio; as last applied.
    qreal sceneScale() const { return m_scale; }
    // How many window units one unit of `item` covers, as it stands now.
    static qreal sceneScaleOf(const QQuickItem *item);

protected:
    // Told after the scene scale moved and the texture followed it.
    virtual void sceneScaleChanged() {}

    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void watchScale();
    void followScale();
    void applyTextureSize();

    QList<QMetaObject::Connection> m_watches;
    qreal m_scale = 1;
};
