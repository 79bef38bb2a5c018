#pragma once

#include <QList>
#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// An item drawn with a QPainter into a picture of its own, which paints as
// many pixels as it covers on screen, also when an ancestor scales it (the
// desktop face scales as a whole to its window), so its drawing is as sharp
// at twice the size as at the size it was laid out for.
//
// Standing straight, the picture lies on whole pixels of the window, with
// what the item covers drawn at its place between them, and is copied pixel
// for pixel rather than filtered (the software renderer's costliest step).
// A QQuickPaintedItem cannot: its picture is drawn from the item's corner
// over its size rounded to whole points, so where the face is scaled by a
// fraction the copy drops or doubles a row or a column of pixels, and the
// one it drops may be an outline's.
class SharpPaintedItem : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit SharpPaintedItem(QQuickItem *parent = nullptr);

    // Draws the item in its own units, over (0, 0, width, height). Called on
    // the scene graph's thread while the interface thread waits, as a
    // QQuickPaintedItem's is: after update(), a change of size and a change
    // of scale.
    virtual void paint(QPainter *painter) = 0;

    // How many pixels of the window one unit of this item covers, before the
    // screen's own device pixel ratio; as last applied.
    qreal sceneScale() const { return m_scale; }
    // How many window units one unit of `item` covers, as it stands now.
    static qreal sceneScaleOf(const QQuickItem *item);

protected:
    // Told after the scene scale moved and the picture followed it.
    virtual void sceneScaleChanged() {}

    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void watchScale();
    void followScale();

    QList<QMetaObject::Connection> m_watches;
    qreal m_scale = 1;
};
