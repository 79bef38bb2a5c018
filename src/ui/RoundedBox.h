#pragma once

#include "ui/SharpPaintedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// The outline of a RoundedBox, set as a Rectangle's is: `border.color`,
// `border.width`.
class RoundedBoxBorder : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)

public:
    using QObject::QObject;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal width() const { return m_width; }
    void setWidth(qreal width);

Q_SIGNALS:
    void changed();

private:
    QColor m_color = Qt::black;
    qreal m_width = 0;
};

// A filled box with rounded corners and an outline inside its edge, as a
// Rectangle draws it, painted in one piece at the pixels it covers. Qt
// Quick's software renderer draws a rounded Rectangle in pieces (corners,
// edges, middle), each snapped to whole pixels on its own, and where the face
// is scaled by a fraction the pieces miss or overlap each other by a pixel: a
// line through a button or a pill, a notch at a panel's corner. Painted
// whole, it shows the same under either renderer. Every rounded box the face
// draws is one of these.
class RoundedBox : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The fill runs from `color` at the top to this at the bottom; unset, the
    // box is of one colour.
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY colorChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(RoundedBoxBorder *border READ border CONSTANT)

public:
    explicit RoundedBox(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor bottomColor() const { return m_bottomColor; }
    void setBottomColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    RoundedBoxBorder *border() const { return m_border; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void radiusChanged();

private:
    QColor m_color = Qt::white;
    QColor m_bottomColor;
    qreal m_radius = 0;
    RoundedBoxBorder *m_border = nullptr;
};
