#pragma once

#include "platform/AtomicFile.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

// A disk so busy that the first fsync of a file written while it lives does
// not return until the test releases it; every later one goes through. It
// also counts the fsyncs (one per file written) and notes one made on the
// thread that created it, which a slow disk would have held up.
class SlowDisk
{
public:
    SlowDisk()
        : m_calls({.write = {}, .sync = [this](int fd) { return sync(fd); }})
    {}
    ~SlowDisk()
    {
        release();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_inside == 0; });
    }
    SlowDisk(const SlowDisk &) = delete;
    SlowDisk &operator=(const SlowDisk &) = delete;

    // Waits until a write is held; false when the fsync ran on the creating
    // thread instead (the caller would have waited for the disk).
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held || m_onCaller; });
        return m_held;
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int syncs() const
    {
        const std::lock_guard lock(m_mutex);
        return m_syncs;
    }
    bool syncedOnCaller() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onCaller;
    }

private:
    int sync(int fd)
    {
        {
            std::unique_lock lock(m_mutex);
            ++m_syncs;
            if (std::this_thread::get_id() == m_caller) {
                m_onCaller = true;
                m_changed.notify_all();
            } else if (!m_held) {
                m_held = true;
                ++m_inside;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
                --m_inside;
                m_changed.notify_all();
            }
        }
        return ::fsync(fd);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::thread::id m_caller = std::this_thread::get_id();
    int m_syncs = 0;
    int m_inside = 0;
    bool m_held = false;
    bool m_onCaller = false;
    bool m_released = false;
    // Last: installed once everything it uses is ready.
    AtomicFile::ScopedSystemCalls m_calls;
};
