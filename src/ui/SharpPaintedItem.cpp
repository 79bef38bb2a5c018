#include "ui/SharpPaintedItem.h"

#include <QQuickWindow>
#include <QQmlListProperty>

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Fine enough that the picture covers its pixels one to one (a 1/1024 step
// moves the edge of a 500-pixel picture by half a pixel at most), coarse
// enough that rounding noise repaints nothing.
qreal quantised(qreal scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return 1;
    return std::clamp(std::round(scale * 1024) / 1024, 1.0 / 16, 16.0);
}

// Whether the item stands turned on screen by other than quarter turns.
bool turned(const QQuickItem *item)
{
    qreal degrees = 0;
    for (const QQuickItem *step = item; step; step = step->parentItem())
        degrees += step->rotation();
    return std::remainder(degrees, 90.0) != 0;
}

} // namespace

SharpPaintedItem::SharpPaintedItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{}

void SharpPaintedItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        watchScale();
}

void SharpPaintedItem::watchScale()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    if (window()) {
        // The scale is the product of this item's and its ancestors' own, so
        // it moves only when one of theirs does or the line of parents
        // changes. A transform list may scale too, and tells nothing: where
        // there is one, the check runs before each frame.
        bool transformed = false;
        for (QQuickItem *step = this; step; step = step->parentItem()) {
            m_watches.append(connect(step, &QQuickItem::scaleChanged, this,
                                     &SharpPaintedItem::followScale));
            m_watches.append(connect(step, &QQuickItem::rotationChanged, this,
                                     &SharpPaintedItem::followScale));
            if (step != this)
                m_watches.append(connect(step, &QQuickItem::parentChanged, this,
                                         &SharpPaintedItem::watchScale));
            QQmlListProperty<QQuickTransform> transforms = step->transform();
            transformed = transformed || (transforms.count && transforms.count(&transforms) > 0);
        }
        if (transformed)
            m_watches.append(connect(window(), &QQuickWindow::afterAnimating, this,
                                     &SharpPaintedItem::followScale));
    }
    followScale();
}

void SharpPaintedItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        applyTextureSize();
}

qreal SharpPaintedItem::sceneScaleOf(const QQuickItem *item)
{
    if (!item)
        return 1;
    // Turning and moving keep lengths, so the scales along the way multiply;
    // only a transform list (a Scale per axis, say) needs the mapping.
    qreal product = 1;
    for (const QQuickItem *step = item; step; step = step->parentItem()) {
        QQmlListProperty<QQuickTransform> transforms = const_cast<QQuickItem *>(step)->transform();
        if (transforms.count && transforms.count(&transforms) > 0) {
            const QPointF origin = item->mapToScene({0, 0});
            return std::max(QLineF(origin, item->mapToScene({1, 0})).length(),
                            QLineF(origin, item->mapToScene({0, 1})).length());
        }
        product *= std::abs(step->scale());
    }
    return product;
}

void SharpPaintedItem::followScale()
{
    // The picture covers its pixels one to one, so it is copied as it is,
    // unless the item stands turned: then it is filtered as it turns.
    setSmooth(turned(this));
    const qreal scale = quantised(sceneScaleOf(this));
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    applyTextureSize();
    update();
    sceneScaleChanged();
}

void SharpPaintedItem::applyTextureSize()
{
    if (qFuzzyCompare(m_scale, 1.0)) {
        setTextureSize({});
        return;
    }
    setTextureSize(QSize(int(std::ceil(width() * m_scale)), int(std::ceil(height() * m_scale))));
}
