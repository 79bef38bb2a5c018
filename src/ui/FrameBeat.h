#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>

class QQuickItem;

// One beat for everything that moves on the face. The beat's frames divide
// every second evenly, as finely as the most eager moving part needs and no
// finer; each part steps on every n-th frame, the coarsest n that keeps it
// within the interval it asked for, so the parts that move share the frames
// the window draws instead of each bringing its own. Every part steps on the
// whole second, where the clock's one-second tick falls too. Time is the
// injectable clock's, and the beat runs only while some part wants it.
class FrameBeat : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void()>;

    static FrameBeat &shared();

    // From the next frame on, `step` runs at least every `interval` until
    // leave(who) or until `who` is destroyed. Asked again, the new interval
    // and step replace the old; the same interval again costs nothing.
    void want(const QObject *who, std::chrono::milliseconds interval, Step step);
    void leave(const QObject *who);

    bool running() const { return !m_parts.isEmpty(); }
    // The shortest interval a part asks for; zero when none does.
    std::chrono::milliseconds interval() const;
    // Frames in each second, counted from the whole second; zero when idle.
    int framesPerSecond() const { return m_framesPerSecond; }
    // Every how many frames `who` steps; zero when it does not.
    int framesPerStep(const QObject *who) const;

    // How many window pixels one unit of `item` covers, with the screen's own
    // pixel ratio: what decides how often something moving there must step.
    static qreal pixelScale(const QQuickItem *item);

    // The plan itself. Frames in a second for a shortest wish of `shortest`
    // (at most 60, the display's own rate); every how many of those frames a
    // part that asks for `interval` steps; and where frame `index` of a
    // second falls, in milliseconds after the whole second.
    static int framesPerSecondFor(std::chrono::milliseconds shortest);
    static int framesPerStepFor(std::chrono::milliseconds interval, int framesPerSecond);
    static qint64 frameOffset(int index, int framesPerSecond);

private:
    struct Part {
        std::chrono::milliseconds interval{0};
        int every = 1;
        // The frame it steps at next, counted from the epoch.
        qint64 due = 0;
        Step step;
        QMetaObject::Connection watch;
    };

    FrameBeat() = default;
    void replan();
    void schedule();
    void wake(quint64 generation);

    qint64 frameAtOrBefore(qint64 msecs) const;
    qint64 frameAtOrAfter(qint64 msecs) const;
    qint64 timeOf(qint64 frame) const;
    qint64 nextOnPattern(qint64 frame, int every) const;

    QHash<const QObject *, Part> m_parts;
    int m_framesPerSecond = 0;
    // The moment of the last frame served, so an early wake serves none twice.
    qint64 m_servedAt = -1;
    // A wake armed before the plan last changed finds a newer number here.
    quint64 m_generation = 0;
};
