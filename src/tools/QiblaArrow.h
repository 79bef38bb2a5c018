#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// The Qibla arrow: a head as wide as its frame over a narrow shaft, tip at
// the top. Drawn filled in `color` over the item's whole frame.
class QiblaArrow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit QiblaArrow(QQuickItem *parent = nullptr);

    // The closed outline in `rect`: the head takes the top 22 % of the
    // height, the shaft the middle 32 % of the width.
    static QPainterPath path(const QRectF &rect);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor m_color = Qt::white;
};
