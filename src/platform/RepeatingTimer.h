#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Calls its action every `interval` of Clock::shared(), on the thread that
// owns it, from start() until invalidate() or its end. Each call is armed
// anew once the previous one has come, so a slow action never piles calls up.
class RepeatingTimer : public QObject
{
    Q_OBJECT

public:
    RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> action,
                   QObject *parent = nullptr);

    void start();
    // Stops it for good.
    void invalidate();
    bool isValid() const { return m_valid; }
    std::chrono::milliseconds interval() const { return m_interval; }

private:
    void arm();

    std::chrono::milliseconds m_interval;
    std::function<void()> m_action;
    quint64 m_generation = 0;
    bool m_valid = true;
    bool m_started = false;
};
