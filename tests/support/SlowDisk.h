#pragma once

#include "platform/AtomicFile.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

// A disk so busy that the first fsync of a file written while it lives does
// not return until the test releases it; every later one goes through. It
// also counts the fsyncs (one per file written) and notes one made on the
// thread that created it, which a slow disk would have held up: that thread
// is never held, so code that still writes on it fails the test instead of
// hanging it.
class SlowDisk
{
public:
    SlowDisk()
        : m_state(std::make_shared<State>())
        , m_calls({.write = {}, .sync = [state = m_state](int fd) { return state->sync(fd); }})
    {}
    // Released: a write still held goes on (its thread keeps the state alive).
    ~SlowDisk() { release(); }
    SlowDisk(const SlowDisk &) = delete;
    SlowDisk &operator=(const SlowDisk &) = delete;

    // Waits until a write is held; false when the fsync ran on the creating
    // thread instead (the caller would have waited for the disk).
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait(lock, [this] { return m_state->held || m_state->onCaller; });
        return m_state->held;
    }
    void release()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    int syncs() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->syncs;
    }
    bool syncedOnCaller() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->onCaller;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        const std::thread::id caller = std::this_thread::get_id();
        int syncs = 0;
        bool held = false;
        bool onCaller = false;
        bool released = false;

        int sync(int fd)
        {
            {
                std::unique_lock lock(mutex);
                ++syncs;
                if (std::this_thread::get_id() == caller) {
                    onCaller = true;
                    changed.notify_all();
                } else if (!held) {
                    held = true;
                    changed.notify_all();
                    changed.wait(lock, [this] { return released; });
                }
            }
            return ::fsync(fd);
        }
    };

    std::shared_ptr<State> m_state;
    // Last: installed once everything it uses is ready.
    AtomicFile::ScopedSystemCalls m_calls;
};
