#include "face/MarqueeModel.h"

#include "face/MarqueeScroll.h"
#include "platform/Clock.h"
#include "ui/OnScreen.h"

#include <QQuickItem>
#include <QQuickWindow>

MarqueeModel::MarqueeModel(QObject *parent)
    : QObject(parent)
    , m_startDate(Clock::shared().now())
{
    connect(this, &MarqueeModel::inputsChanged, this, &MarqueeModel::refresh);
}

void MarqueeModel::setStrip(QQuickItem *strip)
{
    if (strip == m_strip)
        return;
    delete m_onScreen;
    m_onScreen = nullptr;
    m_strip = strip;
    if (strip) {
        m_onScreen = new OnScreen(strip, this);
        connect(m_onScreen, &OnScreen::shownChanged, this, &MarqueeModel::refresh);
        connect(strip, &QQuickItem::windowChanged, this, &MarqueeModel::refresh);
    }
    Q_EMIT stripChanged();
    refresh();
}

void MarqueeModel::setForceScroll(bool force)
{
    if (force == m_forceScroll)
        return;
    m_forceScroll = force;
    Q_EMIT inputsChanged();
}

void MarqueeModel::setSpeed(qreal speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    Q_EMIT inputsChanged();
}

void MarqueeModel::setGap(qreal gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    Q_EMIT inputsChanged();
}

void MarqueeModel::setTextWidth(qreal width)
{
    if (width == m_textWidth)
        return;
    m_textWidth = width;
    Q_EMIT inputsChanged();
}

void MarqueeModel::setContainerWidth(qreal width)
{
    if (width == m_containerWidth)
        return;
    m_containerWidth = width;
    Q_EMIT inputsChanged();
}

void MarqueeModel::step()
{
    const qreal offset
        = m_scrolls ? MarqueeScroll::offset(m_startDate.msecsTo(Clock::shared().now()) / 1000.0,
                                            m_speed, m_textWidth, m_gap)
                    : 0;
    if (offset != m_offset) {
        m_offset = offset;
        Q_EMIT offsetChanged();
    }
    if (m_animating && m_strip && m_strip->window())
        m_strip->window()->update();
}

void MarqueeModel::refresh()
{
    const bool scrolls = MarqueeScroll::scrolls(m_forceScroll, m_textWidth, m_containerWidth);
    if (scrolls != m_scrolls) {
        m_scrolls = scrolls;
        Q_EMIT scrollsChanged();
    }

    QQuickWindow *window = m_strip ? m_strip->window() : nullptr;
    const bool animating = m_scrolls && m_onScreen && m_onScreen->shown() && window;
    disconnect(m_frames);
    if (animating)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &MarqueeModel::step);
    if (animating != m_animating) {
        m_animating = animating;
        Q_EMIT animatingChanged();
    }
    step();
}
