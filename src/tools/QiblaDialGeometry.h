#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where each part of the compass dial sits, for a dial of diameter d. Angles
// are degrees clockwise from the top of the dial; distances run from its
// centre. The rose turns against the device heading so that its north points
// to real north, and everything on the rose turns with it.
namespace QiblaDialGeometry {

struct Tick {
    bool major = false; // every 30 degrees
    qreal width = 0;
    qreal length = 0;
    qreal centreDistance = 0;
    qreal opacity = 0;
    qreal angle = 0; // on the rose
};

struct Cardinal {
    QString letter;
    qreal angle = 0; // on the rose
    QColor color;
};

constexpr int tickCount = 72;
constexpr QSizeF kaabaSize{18, 22};

// Tick i of 0 to 71, every 5 degrees.
Tick tick(int i, qreal d);
// N (red), E, S and W.
QList<Cardinal> cardinals();
QColor northRed();
QColor kaabaBlack();

qreal letterSize(qreal d);
qreal letterDistance(qreal d);
QSizeF facingMarkSize(qreal d);
qreal facingMarkDistance(qreal d);
qreal hubDiameter(qreal d);
// The arrow's frame; its centre sits arrowCentreDistance along the bearing.
QSizeF arrowSize(qreal d);
qreal arrowCentreDistance(qreal d);
qreal kaabaDistance(qreal d);
qreal outerRingWidth(bool aimed);

// How far the rose is turned on screen: against the heading, none without one.
qreal roseTurn(std::optional<double> roseHeading);

// A point `distance` from the centre of a d × d dial at `angle` on screen, in
// the dial's own coordinates.
QPointF pointOnDial(qreal d, qreal distance, qreal angle);
// Where a cardinal letter's centre is drawn, and how far it is turned on
// screen: its counter-turn undoes the rose's, so each letter keeps the
// orientation of its own angle (N upright, E on its side) wherever it is.
QPointF letterCentre(qreal d, qreal angle, std::optional<double> roseHeading);
qreal letterTilt(qreal angle, std::optional<double> roseHeading);

} // namespace QiblaDialGeometry
