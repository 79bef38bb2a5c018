#include "ui/FrameBeat.h"

#include <QLineF>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

FrameBeat::FrameBeat()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameBeat::beat);
}

FrameBeat &FrameBeat::shared()
{
    static FrameBeat *beat = new FrameBeat;
    return *beat;
}

void FrameBeat::want(const QObject *who, std::chrono::milliseconds interval)
{
    if (!who)
        return;
    if (!m_watches.contains(who))
        m_watches.insert(who, connect(who, &QObject::destroyed, this, [this, who] { leave(who); }));
    m_wanted.insert(who, std::max(interval, std::chrono::milliseconds(1)));
    retime();
}

void FrameBeat::leave(const QObject *who)
{
    disconnect(m_watches.take(who));
    m_wanted.remove(who);
    retime();
}

void FrameBeat::retime()
{
    if (m_wanted.isEmpty()) {
        m_timer.stop();
        return;
    }
    const auto shortest = *std::min_element(m_wanted.cbegin(), m_wanted.cend());
    if (!m_timer.isActive() || m_timer.intervalAsDuration() != shortest)
        m_timer.start(shortest);
}

qreal FrameBeat::pixelScale(const QQuickItem *item)
{
    if (!item)
        return 1;
    const QPointF origin = item->mapToScene({0, 0});
    const qreal scene = std::max(QLineF(origin, item->mapToScene({1, 0})).length(),
                                 QLineF(origin, item->mapToScene({0, 1})).length());
    const qreal device = item->window() ? item->window()->effectiveDevicePixelRatio() : 1;
    return scene * device;
}
