/*
 * Drives a wind badge's animation from an OnScreen watcher on the badge item. The constructor
 * seeds each streak's opacity with its rest value, so the badge starts still. follow() joins the
 * shared FrameBeat when the badge is shown and leaves it when hidden. step() recomputes the swing
 * and streak opacities from the time since the badge was first shown, then emits moved. The
 * rotation and shift getters blend between the rest and moved poses by that swing.
 */
#include "face/WindMotion.h"

#include "face/WeatherBadges.h"
#include "platform/Clock.h"
#include "ui/FrameBeat.h"
#include "ui/OnScreen.h"

#include <QQuickItem>

WindMotion::WindMotion(QObject *parent)
    : QObject(parent)
    , m_onScreen(new OnScreen(nullptr, this))
{
    // follow() runs on every visibility change, but it compares against m_moving, so a repeated
    // state does nothing.
    connect(m_onScreen, &OnScreen::shownChanged, this, &WindMotion::follow);
    for (const WeatherBadges::Streak &s : WeatherBadges::streaks())
        m_streakOpacities.append(s.restOpacity);
}

QQuickItem *WindMotion::badge() const
{
    return m_onScreen->item();
}

void WindMotion::setBadge(QQuickItem *badge)
{
    if (badge == m_onScreen->item())
        return;
    m_onScreen->watch(badge);
    Q_EMIT badgeChanged();
    // The new item may already be on screen, so follow() runs now instead of waiting for
    // shownChanged.
    follow();
}

void WindMotion::follow()
{
    const bool moving = m_onScreen->shown();
    if (moving == m_moving)
        return;
    m_moving = moving;
    if (moving) {
        // The moment is stamped only once, so a later showing continues the motion instead of
        // restarting it at zero.
        if (!m_firstShown)
            m_firstShown = Clock::shared().now();
        FrameBeat::shared().want(this, WeatherBadges::motionStep, [this] { step(); });
    } else {
        FrameBeat::shared().leave(this);
    }
    Q_EMIT movingChanged();
    // Runs on both edges, so the values match the current time even right after the badge leaves
    // the beat.
    step();
}

qreal WindMotion::symbolRotation() const
{
    const qreal rest = WeatherBadges::windRest().rotation;
    // Linear blend: swing 0 gives the rest angle and 1 the moved angle, e.g. rest 0, moved 10,
    // swing 0.5 gives 5.
    return rest + m_swing * (WeatherBadges::windMoved().rotation - rest);
}

QPointF WindMotion::symbolShift() const
{
    const QPointF rest = WeatherBadges::windRest().shift;
    return rest + m_swing * (WeatherBadges::windMoved().shift - rest);
}

void WindMotion::step()
{
    // Before the first showing there is no time base, so the constructor's rest opacities and a
    // zero swing stand.
    if (!m_firstShown)
        return;
    const std::chrono::milliseconds elapsed(m_firstShown->msecsTo(Clock::shared().now()));
    m_swing = WeatherBadges::swingAt(elapsed);
    const QList<WeatherBadges::Streak> streaks = WeatherBadges::streaks();
    m_streakOpacities.clear();
    for (const WeatherBadges::Streak &s : streaks)
        m_streakOpacities.append(WeatherBadges::streakOpacityAt(s, elapsed));
    Q_EMIT moved();
}
