#pragma once

#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/InstallCleanup.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Sets (or, with nothing, removes) one environment variable until it goes away.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_previous)
            qputenv(m_name.constData(), *m_previous);
        else
            qunsetenv(m_name.constData());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};

// A private home in which no identity is forced from outside.
class SettingsHome : public TempHome
{
public:
    Preferences &prefs() const { return Preferences::standard(); }

    // The clean-up counts as done for this build, so what a test stores
    // before constructing the settings is what they load.
    void markCleanupDone() const
    {
        prefs().setString("sorvane.lastLocalWipeBuild", InstallCleanup::currentBuildNumber());
        prefs().setString("sorvane.lastLocalWipeServerHost", InstallCleanup::currentServerHost());
    }

    // Another process start: the preferences are read afresh from disk.
    void restart() const { Preferences::resetStandard(); }

private:
    ScopedEnv m_noForcedDevice{"HALVORO_DEVICE_ID", std::nullopt};
};

inline AppSettings::HostInfo testHost()
{
    return {.preferredLanguages = {"ar-SA", "en-GB"},
            .accountFullName = "Amina Rahman",
            .computerName = "studio"};
}

inline QString scopedKey(const QString &deviceId, const QString &name)
{
    return "profile." + deviceId + "." + name;
}
