#pragma once

#include <atomic>

// The one process-wide instance behind an interface's shared(): the system's
// own `System` unless a test has installed another. An installed instance
// that goes away takes itself out again, so shared() never hands out a
// destroyed one.
template<typename Interface, typename System>
class SharedSlot
{
public:
    Interface &get()
    {
        if (Interface *installed = m_installed.load())
            return *installed;
        static System system;
        return system;
    }

    // nullptr restores the system's own.
    void install(Interface *instance) { m_installed.store(instance); }

    // Called by every instance as it goes: a no-op unless it is the installed one.
    void forget(Interface *instance) { m_installed.compare_exchange_strong(instance, nullptr); }

private:
    std::atomic<Interface *> m_installed = nullptr;
};
