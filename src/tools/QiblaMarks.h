#pragma once

#include "ui/SharpPaintedItem.h"

#include <QColor>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The small compass disc over the Qibla pictures: a dark disc, the red north
// arrow and an "N" on a circle around the centre, both turned by `turn`
// degrees clockwise (negative: anticlockwise). The item is the disc's square.
class NorthIndicator : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal turn READ turn WRITE setTurn NOTIFY turnChanged)

public:
    explicit NorthIndicator(QQuickItem *parent = nullptr);

    qreal turn() const { return m_turn; }
    void setTurn(qreal turn);

    static constexpr qreal diameter = 34;
    static constexpr qreal arrowTextSize = 14;
    static constexpr qreal letterSize = 8;
    // How far the "N" stands from the centre, on the side of north.
    static constexpr qreal letterDistance = 12;
    static QColor discColour();
    static QColor arrowColour();
    // Where the "N" sits, from the disc's centre, for a turn.
    static QPointF letterOffset(qreal turn);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void turnChanged();

private:
    qreal m_turn = 0;
};

// The map's Qibla arrow: the north arrow symbol in green, turned clockwise
// by the bearing about its own centre, over a soft shadow. The item is the
// symbol's square and room for the shadow around it.
class QiblaMapArrow : public SharpPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal bearing READ bearing WRITE setBearing NOTIFY bearingChanged)

public:
    explicit QiblaMapArrow(QQuickItem *parent = nullptr);

    qreal bearing() const { return m_bearing; }
    void setBearing(qreal bearing);

    static constexpr qreal textSize = 34;
    static constexpr qreal shadowRadius = 4;
    static QColor colour();
    static QColor shadowColour();
    // The item's side: the symbol's square and the shadow's reach both ways.
    static qreal side();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void bearingChanged();

private:
    qreal m_bearing = 0;
};

// The system red of a dark appearance, which both north arrows share.
namespace QiblaMarks {
QColor red();
}
