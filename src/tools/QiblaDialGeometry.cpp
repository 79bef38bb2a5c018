#include "tools/QiblaDialGeometry.h"

#include <QtMath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace QiblaDialGeometry {

Tick tick(int i, qreal d)
{
    const bool major = i % 6 == 0;
    return {.major = major,
            .width = major ? 2.0 : 1.0,
            .length = (major ? 0.055 : 0.03) * d,
            .centreDistance = 0.5 * d - (major ? 16 : 14),
            .opacity = major ? 0.9 : 0.35,
            .angle = 5.0 * i};
}

QColor northRed()
{
    return QColor::fromRgbF(0.92f, 0.29f, 0.27f);
}

QColor kaabaBlack()
{
    return QColor::fromRgbF(0.06f, 0.06f, 0.07f);
}

QList<Cardinal> cardinals()
{
    return {{u"N"_s, 0, northRed()},
            {u"E"_s, 90, Qt::white},
            {u"S"_s, 180, Qt::white},
            {u"W"_s, 270, Qt::white}};
}

qreal letterSize(qreal d)
{
    return std::max(0.065 * d, 12.0);
}

qreal letterDistance(qreal d)
{
    return 0.5 * d - 0.14 * d;
}

QSizeF facingMarkSize(qreal d)
{
    return {3, std::max(0.045 * d, 10.0)};
}

qreal facingMarkDistance(qreal d)
{
    return 0.46 * d;
}

qreal hubDiameter(qreal d)
{
    return 0.16 * d;
}

QSizeF arrowSize(qreal d)
{
    return {0.07 * d, 0.46 * d};
}

qreal arrowCentreDistance(qreal d)
{
    return 0.16 * d;
}

qreal kaabaDistance(qreal d)
{
    return 0.34 * d;
}

qreal outerRingWidth(bool aimed)
{
    return aimed ? 4 : 3;
}

qreal roseTurn(std::optional<double> roseHeading)
{
    return roseHeading ? -*roseHeading : 0.0;
}

QPointF pointOnDial(qreal d, qreal distance, qreal angle)
{
    const qreal radians = qDegreesToRadians(angle);
    return {d / 2 + distance * qSin(radians), d / 2 - distance * qCos(radians)};
}

QPointF letterCentre(qreal d, qreal angle, std::optional<double> roseHeading)
{
    return pointOnDial(d, letterDistance(d), angle + roseTurn(roseHeading));
}

qreal letterTilt(qreal angle, std::optional<double> roseHeading)
{
    const qreal spin = roseHeading.value_or(0.0);
    return spin + angle + roseTurn(roseHeading);
}

} // namespace QiblaDialGeometry
