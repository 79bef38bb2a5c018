#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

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

// Several variables set one after another and put back in reverse order, so
// one name set twice ends as it began.
class ScopedEnvStack
{
public:
    ScopedEnvStack() = default;
    ~ScopedEnvStack() { restore(); }
    ScopedEnvStack(const ScopedEnvStack &) = delete;
    ScopedEnvStack &operator=(const ScopedEnvStack &) = delete;

    void set(const char *name, const QByteArray &value)
    {
        m_set.push_back(std::make_unique<ScopedEnv>(name, value));
    }
    void restore()
    {
        while (!m_set.empty())
            m_set.pop_back();
    }

private:
    std::vector<std::unique_ptr<ScopedEnv>> m_set;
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
