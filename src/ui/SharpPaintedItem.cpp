#include "ui/SharpPaintedItem.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QQmlListProperty>
#include <QQuickWindow>
#include <QSGImageNode>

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

// The picture's room about what the item covers, in pixels: where the
// picture does not lie on whole pixels (a parent moved it since it was
// drawn), the copy may leave out its first row or column, and that is room.
constexpr int room = 1;

// No picture past this side, in pixels: an item that large is no view's.
constexpr qreal largestSide = 16384;

} // namespace

SharpPaintedItem::SharpPaintedItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void SharpPaintedItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged)
        watchScale();
    if (change == ItemDevicePixelRatioHasChanged)
        update();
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
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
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
    update();
    sceneScaleChanged();
}

QSGNode *SharpPaintedItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *shown = window();
    // Painted at the scale the item has on screen this moment, not the one
    // rounded for telling a change: one pixel of the picture is one of the
    // window's, to its far edge.
    const qreal ratio = shown ? shown->effectiveDevicePixelRatio() : 1;
    const qreal pixels = (smooth() ? m_scale : sceneScaleOf(this)) * ratio;
    const QSizeF covered(width() * pixels, height() * pixels);
    if (!shown || !(covered.width() > 0) || !(covered.height() > 0)
        || !(covered.width() < largestSide) || !(covered.height() < largestSide)) {
        delete old;
        return nullptr;
    }

    // Where the item's corner falls between the window's pixels: the drawing
    // is put there in the picture, and the picture on whole pixels. Turned,
    // it is filtered as it turns, on no pixels of its own.
    QPointF between(0, 0);
    if (!smooth()) {
        const QPointF corner = mapToScene(QPointF(0, 0)) * ratio;
        between = corner - QPointF(std::floor(corner.x()), std::floor(corner.y()));
    }
    const QPointF origin = between + QPointF(room, room);
    // The pixels the item touches, and the room about them.
    const QRect touched(QPoint(room, room),
                        QPoint(int(std::ceil(origin.x() + covered.width())) - 1,
                               int(std::ceil(origin.y() + covered.height())) - 1));
    QImage picture(touched.right() + 1 + room, touched.bottom() + 1 + room,
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        delete old;
        return nullptr;
    }
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        // As a QQuickPaintedItem's: nothing drawn past the item's pixels.
        painter.setClipRect(touched);
        if (antialiasing())
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                                   | QPainter::SmoothPixmapTransform);
        painter.translate(origin);
        painter.scale(pixels, pixels);
        paint(&painter);
    }

    auto *node = static_cast<QSGImageNode *>(old);
    if (!node) {
        node = shown->createImageNode();
        node->setOwnsTexture(true);
    }
    node->setTexture(shown->createTextureFromImage(picture, QQuickWindow::TextureHasAlphaChannel));
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
    node->setRect(QRectF(-origin / pixels, QSizeF(picture.size()) / pixels));
    return node;
}
