#pragma once

#include "ui/SharpPaintedItem.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The upright arrow over the Street View picture: a head across the full
// width over a shaft that widens toward the bottom, so it seems to lie on
// the ground and point away from the viewer, into the picture. Filled with a
// green gradient, outlined in white, over a soft shadow. The item is larger
// than the arrow by `inset` on every side, room for the shadow.
class Arrow3D : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal inset READ inset CONSTANT)

public:
    explicit Arrow3D(QQuickItem *parent = nullptr);

    // The closed outline in a rectangle of that size, in its own coordinates
    // (origin at the top-left corner, y down; the rectangle's origin is not added).
    static QPainterPath path(const QRectF &rect);

    static qreal inset();
    static QColor topColour();
    static QColor bottomColour();
    static QColor strokeColour();
    static constexpr qreal strokeWidth = 1.5;
    static QColor shadowColour();
    static constexpr qreal shadowRadius = 3;
    static constexpr qreal shadowDrop = 2;

    void paint(QPainter *painter) override;
};
