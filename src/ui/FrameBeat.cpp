#include "ui/FrameBeat.h"

#include "platform/Clock.h"
#include "ui/SharpPaintedItem.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

using std::chrono::milliseconds;

constexpr qint64 second = 1000;
// The display's own rate: no frame comes sooner.
constexpr int mostFramesPerSecond = 60;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

milliseconds bounded(milliseconds interval)
{
    // A part that asks for less than a step a second still steps every second.
    return std::clamp(interval, milliseconds(1), milliseconds(second));
}

qint64 nowMsecs()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

} // namespace

FrameBeat &FrameBeat::shared()
{
    static FrameBeat *beat = new FrameBeat;
    return *beat;
}

int FrameBeat::framesPerSecondFor(milliseconds shortest)
{
    const qint64 ms = bounded(shortest).count();
    return int(std::min<qint64>((second + ms - 1) / ms, mostFramesPerSecond));
}

int FrameBeat::framesPerStepFor(milliseconds interval, int framesPerSecond)
{
    if (framesPerSecond <= 0)
        return 0;
    // n frames span at most ceil(n × 1000 / fps) ms, which stays within the
    // (whole) interval as long as n × 1000 / fps does.
    const qint64 n = bounded(interval).count() * framesPerSecond / second;
    return int(std::clamp<qint64>(n, 1, framesPerSecond));
}

qint64 FrameBeat::frameOffset(int index, int framesPerSecond)
{
    return framesPerSecond > 0 ? qint64(index) * second / framesPerSecond : 0;
}

void FrameBeat::want(const QObject *who, milliseconds interval, Step step)
{
    if (!who || !step)
        return;
    interval = bounded(interval);
    auto found = m_parts.find(who);
    if (found != m_parts.end()) {
        found->step = std::move(step);
        if (found->interval == interval)
            return;
        found->interval = interval;
    } else {
        Part part;
        part.interval = interval;
        part.step = std::move(step);
        part.due = -1;
        part.watch = connect(who, &QObject::destroyed, this, [this, who] { leave(who); });
        m_parts.insert(who, std::move(part));
    }
    replan();
}

void FrameBeat::leave(const QObject *who)
{
    const auto found = m_parts.find(who);
    if (found == m_parts.end())
        return;
    disconnect(found->watch);
    m_parts.erase(found);
    replan();
}

milliseconds FrameBeat::interval() const
{
    milliseconds shortest{0};
    for (const Part &part : m_parts) {
        if (shortest.count() == 0 || part.interval < shortest)
            shortest = part.interval;
    }
    return shortest;
}

int FrameBeat::framesPerStep(const QObject *who) const
{
    const auto found = m_parts.constFind(who);
    return found == m_parts.constEnd() ? 0 : found->every;
}

qint64 FrameBeat::frameAtOrBefore(qint64 msecs) const
{
    const qint64 n = m_framesPerSecond;
    const qint64 whole = floorDiv(msecs, second);
    const qint64 rest = msecs - whole * second;
    // The last index whose offset, rest × n / 1000 rounded down, is not after `rest`.
    return whole * n + ((rest + 1) * n - 1) / second;
}

qint64 FrameBeat::frameAtOrAfter(qint64 msecs) const
{
    const qint64 frame = frameAtOrBefore(msecs);
    return timeOf(frame) < msecs ? frame + 1 : frame;
}

qint64 FrameBeat::timeOf(qint64 frame) const
{
    const qint64 n = m_framesPerSecond;
    const qint64 whole = floorDiv(frame, n);
    return whole * second + frameOffset(int(frame - whole * n), int(n));
}

qint64 FrameBeat::nextOnPattern(qint64 frame, int every) const
{
    const qint64 n = m_framesPerSecond;
    const qint64 whole = floorDiv(frame, n);
    const qint64 index = frame - whole * n;
    const qint64 next = (index / every + 1) * every;
    // Every part steps on the whole second, so the pattern starts again there.
    return next >= n ? (whole + 1) * n : whole * n + next;
}

void FrameBeat::replan()
{
    if (m_parts.isEmpty()) {
        m_framesPerSecond = 0;
        ++m_generation;
        return;
    }
    const qint64 now = nowMsecs();
    const int framesPerSecond = framesPerSecondFor(interval());
    m_framesPerSecond = framesPerSecond;
    const qint64 current = frameAtOrBefore(now);
    for (Part &part : m_parts) {
        part.every = framesPerStepFor(part.interval, framesPerSecond);
        const qint64 onPattern = timeOf(nextOnPattern(current, part.every));
        // A part keeps its place (moved onto the new frames) unless its new
        // pattern comes sooner; a new part starts with the next frame it has.
        part.due = part.due < 0 ? onPattern
                                : std::min(timeOf(frameAtOrAfter(part.due)), onPattern);
    }
    schedule();
}

void FrameBeat::schedule()
{
    const quint64 generation = ++m_generation;
    if (m_parts.isEmpty())
        return;
    qint64 earliest = -1;
    for (const Part &part : m_parts) {
        if (earliest < 0 || part.due < earliest)
            earliest = part.due;
    }
    // Never more than a second away, so a clock set back is noticed.
    const qint64 wait = std::clamp<qint64>(earliest - nowMsecs(), 0, second);
    Clock::shared().callAfter(milliseconds(wait), this,
                              [this, generation] { wake(generation); });
}

void FrameBeat::wake(quint64 generation)
{
    if (generation != m_generation || m_parts.isEmpty())
        return;
    const qint64 now = nowMsecs();
    const qint64 frame = frameAtOrBefore(now);
    const qint64 at = timeOf(frame);
    // Woken a little early: that frame was served already. Far earlier means
    // the clock was set back, and the frames start again from there.
    const bool served = at <= m_servedAt && at > m_servedAt - second;
    QList<const QObject *> due;
    if (!served) {
        m_servedAt = at;
        for (auto part = m_parts.begin(); part != m_parts.end(); ++part) {
            const bool setBack = part->due > now + 2 * second;
            if (part->due <= at || setBack) {
                part->due = timeOf(nextOnPattern(frame, part->every));
                if (!setBack)
                    due.append(part.key());
            }
        }
    }
    // A step may make or drop parts, this one included.
    for (const QObject *who : std::as_const(due)) {
        const auto part = m_parts.constFind(who);
        if (part != m_parts.constEnd()) {
            const Step step = part->step;
            step();
        }
    }
    if (generation == m_generation)
        schedule();
}

qreal FrameBeat::pixelScale(const QQuickItem *item)
{
    if (!item)
        return 1;
    const qreal device = item->window() ? item->window()->effectiveDevicePixelRatio() : 1;
    return SharpPaintedItem::sceneScaleOf(item) * device;
}
