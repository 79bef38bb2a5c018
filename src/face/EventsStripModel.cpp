/*
 * Feeds EventsStrip.qml: refresh rebuilds the chip rows from the shown bundle, and an OnScreen
 * watcher on the strip item decides, with the event count, whether a self-rearming timer on the
 * shared Clock beats. Each beat advances m_index and raises stepping for one scroll duration so
 * the view glides only on real beats. Generation and step counters make callbacks from an earlier
 * arming or beat return without effect.
 */
#include "face/EventsStripModel.h"

#include "face/EventChips.h"
#include "face/FaceFormat.h"
#include "model/Theme.h"
#include "platform/Clock.h"
#include "ui/OnScreen.h"
#include "ui/TextStyles.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;
using TextStyles::Style;

EventsStripModel::EventsStripModel(QObject *parent)
    : BundleView(parent)
    , m_onScreen(new OnScreen(nullptr, this))
    , m_events({"id", "name", "detail", "countdown"})
{
    // A change in the strip's visibility can start or stop the beats.
    connect(m_onScreen, &OnScreen::shownChanged, this, &EventsStripModel::updateMoving);
}

EventsStripModel::~EventsStripModel() = default;

QQuickItem *EventsStripModel::strip() const
{
    return m_onScreen->item();
}

void EventsStripModel::setStrip(QQuickItem *strip)
{
    // The same item returns early, so stripChanged is not emitted and moving is not recomputed.
    if (strip == m_onScreen->item())
        return;
    m_onScreen->watch(strip);
    Q_EMIT stripChanged();
    // A new strip may differ in visibility, so moving is worked out again.
    updateMoving();
}

void EventsStripModel::refresh()
{
    const ClockBundle &bundle = shown();
    const DayTextFormat days(bundle.lang);
    QList<QVariantList> rows;
    for (const Event &event : bundle.events) {
        rows.append({event.id(), event.name, EventChips::detail(event, days),
                     EventChips::countdown(event, bundle)});
    }
    m_events.setRows(rows);
    Q_EMIT contentChanged();
    // m_index is kept across bundles and index() takes it modulo the new count: 4 in a list shrunk
    // from 5 to 3 now centres chip 1.
    Q_EMIT indexChanged();
    // A bundle with fewer than two events stops the beats here.
    updateMoving();
}

int EventsStripModel::index() const
{
    const int count = int(shown().events.size());
    return count > 0 ? m_index % count : 0;
}

QString EventsStripModel::title() const
{
    return shown().label(u"upcoming_dates"_s);
}

qreal EventsStripModel::stripHeight() const
{
    return EventChips::stripHeight;
}

int EventsStripModel::scrollDuration() const
{
    return EventChips::scrollMilliseconds;
}

QVariantMap EventsStripModel::look() const
{
    return forScript({
        {u"rowSpacing"_s, 10.0},
        {u"sideMargin"_s, 4.0},
        {u"chipSpacing"_s, 8.0},
        {u"chipHPadding"_s, 12.0},
        {u"chipVPadding"_s, 8.0},
        {u"chipRadius"_s, 12.0},
        {u"chipColor"_s, Theme::panelHi()},
        {u"lineSpacing"_s, 1.0},
        {u"symbolSize"_s, TextStyles::metrics(Style::Caption).pixelSize},
        {u"nameFont"_s, TextStyles::font(Style::Caption, QFont::Bold)},
        {u"nameMaximumWidth"_s, 240.0},
        {u"detailFont"_s, TextStyles::font(10)},
        {u"countdownFont"_s, TextStyles::font(10, QFont::Bold)},
    });
}

qreal EventsStripModel::scrollTarget(qreal chipX, qreal chipWidth, qreal viewWidth,
                                     qreal contentWidth) const
{
    return EventChips::scrollTarget(chipX, chipWidth, viewWidth, contentWidth);
}

void EventsStripModel::tick()
{
    const int count = int(shown().events.size());
    // With no chip or one there is nothing to move to, so index and stepping stay as they are.
    if (count < 2)
        return;
    m_index = EventChips::nextIndex(m_index, count);
    // Each beat takes a fresh step number; the callback below ends stepping only if no newer beat
    // came meanwhile, so two close beats keep stepping true until the second's move ends.
    const quint64 step = ++m_step;
    if (!m_stepping) {
        m_stepping = true;
        Q_EMIT steppingChanged();
    }
    Q_EMIT indexChanged();
    // Stepping is held for exactly the scroll animation's length.
    Clock::shared().callAfter(std::chrono::milliseconds(scrollDuration()), this, [this, step] {
        if (step != m_step || !m_stepping)
            return;
        m_stepping = false;
        Q_EMIT steppingChanged();
    });
}

void EventsStripModel::updateMoving()
{
    const bool moving = m_onScreen->shown() && shown().events.size() >= 2;
    if (moving == m_moving)
        return;
    m_moving = moving;
    // The generation is bumped on every change, on or off, so any pending beat of the old arming
    // does nothing; turning on starts a fresh chain.
    ++m_generation;
    if (moving)
        arm();
    Q_EMIT movingChanged();
}

void EventsStripModel::arm()
{
    const quint64 generation = m_generation;
    // Each beat rearms after ticking, so beats repeat every tickInterval until moving turns false
    // or the generation moves on.
    Clock::shared().callAfter(EventChips::tickInterval, this, [this, generation] {
        if (generation != m_generation || !m_moving)
            return;
        tick();
        arm();
    });
}
