/*
 * Hands QML the weather badges' measures by forwarding each read to WeatherBadges, so the values
 * live in one place and this object keeps no state of its own. Every call works its value out
 * afresh from WeatherBadges; nothing is cached here.
 */
#include "face/BadgeStyle.h"

#include "ui/FaceLook.h"
#include "face/WeatherBadges.h"

#include <QVariantMap>

#include <cmath>

QString BadgeStyle::humidityText(qint64 pct) const
{
    return WeatherBadges::humidityText(pct);
}

int BadgeStyle::windTextMinimumSize(int pixelSize) const
{
    return FaceLook::minimumPixelSize(pixelSize, WeatherBadges::windTextMinimumScale);
}

QColor BadgeStyle::dropColour() const
{
    return WeatherBadges::dropColour();
}

qreal BadgeStyle::dropSize() const
{
    return WeatherBadges::dropSize;
}

qreal BadgeStyle::humiditySpacing() const
{
    return WeatherBadges::humiditySpacing;
}

qreal BadgeStyle::windIconWidth() const
{
    return WeatherBadges::windIconFrame.width();
}

qreal BadgeStyle::windIconHeight() const
{
    return WeatherBadges::windIconFrame.height();
}

qreal BadgeStyle::windTextX() const
{
    return WeatherBadges::windTextX();
}

qreal BadgeStyle::windTextMinimumScale() const
{
    return WeatherBadges::windTextMinimumScale;
}

QVariantList BadgeStyle::streaks() const
{
    // Each streak becomes a map with x, y, width and height keys, in the order
    // WeatherBadges::streaks() gives them. An empty streak list gives an empty list.
    QVariantList list;
    for (const WeatherBadges::Streak &s : WeatherBadges::streaks()) {
        list.append(QVariantMap{{QStringLiteral("x"), s.rect.x()},
                                {QStringLiteral("y"), s.rect.y()},
                                {QStringLiteral("width"), s.rect.width()},
                                {QStringLiteral("height"), s.rect.height()}});
    }
    return list;
}

QColor BadgeStyle::streakColour() const
{
    return WeatherBadges::streakColour();
}
