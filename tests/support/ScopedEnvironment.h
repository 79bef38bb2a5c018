#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>
#include <optional>

// Sets (or, with nothing, removes) an environment variable while it lives.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        set(value);
    }
    ~ScopedEnv() { set(m_previous); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void set(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(m_name.constData(), *value);
        else
            qunsetenv(m_name.constData());
    }

    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};

// The device's zone (a TZ value) while it lives.
class DeviceZone
{
public:
    explicit DeviceZone(const QByteArray &tz)
        : m_tz("TZ", tz)
    {
        tzset();
    }

private:
    struct Reread {
        ~Reread() { tzset(); }
    };
    // Declared first, so it goes last: the C library rereads the zone once
    // the variable is back.
    Reread m_reread;
    ScopedEnv m_tz;
};
