#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>

class QQuickItem;

// One beat for everything that moves on the face. Each moving part asks for a
// beat at least as often as it needs one, and all of them move on the same
// beat, so the window draws one frame for all of them instead of one for each.
// The beat runs only while someone wants it.
class FrameBeat : public QObject
{
    Q_OBJECT

public:
    static FrameBeat &shared();

    // `who` wants a beat at least every `interval`; asked again, the new
    // interval replaces the old. Until leave(who), or until `who` is destroyed.
    void want(const QObject *who, std::chrono::milliseconds interval);
    void leave(const QObject *who);

    bool running() const { return m_timer.isActive(); }
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }

    // How many window pixels one unit of `item` covers, with the screen's own
    // pixel ratio: what decides how often something moving there must step.
    static qreal pixelScale(const QQuickItem *item);

Q_SIGNALS:
    void beat();

private:
    FrameBeat();
    void retime();

    QTimer m_timer;
    QHash<const QObject *, std::chrono::milliseconds> m_wanted;
    QHash<const QObject *, QMetaObject::Connection> m_watches;
};
