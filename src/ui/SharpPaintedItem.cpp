#include "ui/SharpPaintedItem.h"

#include <QQuickWindow>

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Steps of a sixteenth keep a scale that is animating from repainting at
// every frame for changes no one can see.
qreal quantised(qreal scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return 1;
    return std::clamp(std::round(scale * 16) / 16, 1.0 / 16, 16.0);
}

} // namespace

SharpPaintedItem::SharpPaintedItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{}

void SharpPaintedItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        disconnect(m_frames);
        // No signal tells an item that an ancestor's scale moved; the check
        // before each frame is a few multiplications.
        if (value.window)
            m_frames = connect(value.window, &QQuickWindow::afterAnimating, this,
                               &SharpPaintedItem::followScale);
    }
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange)
        followScale();
}

void SharpPaintedItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        applyTextureSize();
}

void SharpPaintedItem::followScale()
{
    const QPointF origin = mapToScene({0, 0});
    const qreal across = QLineF(origin, mapToScene({1, 0})).length();
    const qreal down = QLineF(origin, mapToScene({0, 1})).length();
    const qreal scale = quantised(std::max(across, down));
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
