#pragma once

#include "ui/SharpPaintedItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// The soft glow around a round picture `disc` points across. The item is as
// much larger than the disc as the glow reaches, so centre it on the picture.
class DiscGlowView : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal disc READ disc WRITE setDisc NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY changed)

public:
    explicit DiscGlowView(QQuickItem *parent = nullptr);

    qreal disc() const { return m_disc; }
    void setDisc(qreal disc);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    void resize();

    qreal m_disc = 0;
    QColor m_color = Qt::transparent;
    qreal m_blurRadius = 0;
};
