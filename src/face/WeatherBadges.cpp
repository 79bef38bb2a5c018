#include "face/WeatherBadges.h"

#include "model/Theme.h"

#include <algorithm>

namespace WeatherBadges {

QString humidityText(qint64 pct)
{
    return QString::number(pct) + u'%';
}

QColor dropColour()
{
    return QColor::fromRgbF(0.45f, 0.78f, 0.95f);
}

QList<Streak> streaks()
{
    QList<Streak> list;
    for (int i = 0; i < 3; ++i) {
        constexpr qreal height = 1.2;
        const QSizeF size(5 + 3 * i, height);
        const QPointF centreLine(12 + 4 * i, windIconFrame.height() / 2 + 2.5 * (i - 1));
        list.append({.rect = QRectF(QPointF(centreLine.x(), centreLine.y() - height / 2), size),
                     .durationMs = 900 + 150 * i,
                     .delayMs = 120 * i});
    }
    return list;
}

qreal windTextX()
{
    qreal reach = windIconFrame.width();
    for (const Streak &s : streaks())
        reach = std::max(reach, s.rect.right());
    return reach + windSpacing;
}

QColor streakColour()
{
    QColor c = Theme::textMuted();
    c.setAlphaF(0.25f);
    return c;
}

Pose windRest()
{
    return {-10, {-1.5, 0.5}};
}

Pose windMoved()
{
    return {14, {1.5, -0.5}};
}

} // namespace WeatherBadges
