#pragma once

#include <QMutex>

#include <functional>
#include <memory>

// The replaceable maker behind an interface's create(): the system's
// implementation unless a test has installed its own.
template<typename Interface>
class FactorySlot
{
public:
    using Factory = std::function<std::unique_ptr<Interface>()>;

    // The installed factory's product, else `fallback()`'s.
    template<typename Fallback>
    std::unique_ptr<Interface> make(Fallback fallback)
    {
        Factory factory;
        {
            const QMutexLocker lock(&m_mutex);
            factory = m_factory;
        }
        if (factory)
            return factory();
        return fallback();
    }

    // An empty factory restores the system's.
    void install(Factory factory)
    {
        const QMutexLocker lock(&m_mutex);
        m_factory = std::move(factory);
    }

private:
    QMutex m_mutex;
    Factory m_factory;
};
