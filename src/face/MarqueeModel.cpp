/*
 * Turns the ticker's inputs into its scroll state and offset. Every input setter emits
 * inputsChanged, which runs refresh. Only setKey skips refresh: it restarts the clock and calls
 * step directly. refresh decides whether the line scrolls and whether frames are needed, which
 * requires both scrolling and a shown strip, then calls step. step derives the offset from time
 * since m_startDate, tracks the strip's pixel scale and keeps the shared beat's request in line
 * with them.
 */
#include "face/MarqueeModel.h"

#include "face/MarqueeScroll.h"
#include "platform/Clock.h"
#include "ui/FrameBeat.h"
#include "ui/OnScreen.h"

#include <QQuickItem>

MarqueeModel::MarqueeModel(QObject *parent)
    : QObject(parent)
    , m_onScreen(new OnScreen(nullptr, this))
    , m_startDate(Clock::shared().now())
{
    connect(this, &MarqueeModel::inputsChanged, this, &MarqueeModel::refresh);
    // Showing or hiding the strip can start or stop animating without any input changing.
    connect(m_onScreen, &OnScreen::shownChanged, this, &MarqueeModel::refresh);
}

QQuickItem *MarqueeModel::strip() const
{
    return m_onScreen->item();
}

void MarqueeModel::setStrip(QQuickItem *strip)
{
    if (strip == m_onScreen->item())
        return;
    // The new strip may be shown or hidden differently from the old one, so refresh runs after the
    // watch.
    m_onScreen->watch(strip);
    Q_EMIT stripChanged();
    refresh();
}

void MarqueeModel::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    // Elapsed time restarts near zero, so the next offset is back at the start of a cycle. Whether
    // the line scrolls is unchanged, so step suffices.
    m_startDate = Clock::shared().now();
    Q_EMIT keyChanged();
    step();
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
    // For example, with speed 40, textWidth 200 and gap 50, seven seconds give 280 travelled,
    // which wraps to 30 in a cycle of 250. A line that does not scroll always stands at 0.
    const qreal offset
        = m_scrolls ? MarqueeScroll::offset(m_startDate.msecsTo(Clock::shared().now()) / 1000.0,
                                            m_speed, m_textWidth, m_gap)
                    : 0;
    if (offset != m_offset) {
        m_offset = offset;
        Q_EMIT offsetChanged();
    }
    // The strip's scale on screen may have moved with the window's.
    const qreal pixelScale = FrameBeat::pixelScale(m_onScreen->item());
    // The scale is read before the interval so that frameInterval below sees the new scale.
    if (pixelScale != m_pixelScale) {
        m_pixelScale = pixelScale;
        Q_EMIT pixelScaleChanged();
    }
    if (m_animating) {
        const int interval = frameInterval();
        // The beat is asked again only when the interval differs from the last request. For
        // example, speed 20 at scale 1 is 50 ms; the same speed at scale 2 becomes 25 ms.
        if (interval != m_askedInterval) {
            m_askedInterval = interval;
            FrameBeat::shared().want(this, std::chrono::milliseconds(interval), [this] { step(); });
        }
    }
}

int MarqueeModel::frameInterval() const
{
    return MarqueeScroll::frameInterval(m_speed, m_pixelScale);
}

void MarqueeModel::refresh()
{
    const bool scrolls = MarqueeScroll::scrolls(m_forceScroll, m_textWidth, m_containerWidth);
    if (scrolls != m_scrolls) {
        m_scrolls = scrolls;
        Q_EMIT scrollsChanged();
    }

    const bool animating = m_scrolls && m_onScreen->shown();
    if (!animating) {
        // Zeroing the record makes the next start ask the beat again, even for an unchanged
        // interval.
        m_askedInterval = 0;
        FrameBeat::shared().leave(this);
    }
    if (animating != m_animating) {
        m_animating = animating;
        Q_EMIT animatingChanged();
    }
    // Runs even when not animating, so a line that stops scrolling drops back to offset 0.
    step();
}
