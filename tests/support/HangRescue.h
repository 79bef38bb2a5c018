#pragma once

#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// For a test of a call that must not wait on something that hangs: should
// the call wait all the same, `release` frees what it waits on after
// `patience`, so the test fails instead of hanging. Made just before the
// call; asked right after it.
class HangRescue
{
public:
    explicit HangRescue(std::function<void()> release,
                        std::chrono::milliseconds patience = std::chrono::seconds(20))
        : m_thread([this, release = std::move(release), patience] {
            if (!m_returned.tryAcquire(1, int(patience.count()))) {
                m_needed = true;
                release();
            }
        })
    {}
    ~HangRescue() { returnedByItself(); }
    HangRescue(const HangRescue &) = delete;
    HangRescue &operator=(const HangRescue &) = delete;

    // Says the call has returned: true when it did without the rescue.
    bool returnedByItself()
    {
        if (m_thread.joinable()) {
            m_returned.release();
            m_thread.join();
        }
        return !m_needed;
    }

private:
    QSemaphore m_returned;
    std::atomic<bool> m_needed = false;
    // Last: it starts once the rest is made.
    std::thread m_thread;
};
