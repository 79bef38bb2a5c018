#pragma once

#include <QMetaObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A painted item that paints as many pixels as it covers on screen, also when
// an ancestor scales it (the desktop face scales as a whole to its window),
// so its drawing is as sharp at twice the size as at the size it was laid
// out for.
class SharpPaintedItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit SharpPaintedItem(QQuickItem *parent = nullptr);

    // How many pixels of the window one unit of this item covers, before the
    // screen's own device pixel ratio; as last applied.
    qreal sceneScale() const { return m_scale; }

protected:
    // Told after the scene scale moved and the texture followed it.
    virtual void sceneScaleChanged() {}

    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void followScale();
    void applyTextureSize();

    QMetaObject::Connection m_frames;
    qreal m_scale = 1;
};
