#pragma once

#include "platform/CacheStore.h"
#include "platform/FileWriter.h"
#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/InstallCleanup.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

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

    // Another process start: what the last one handed the writer is on the
    // disk, as its quit leaves it, and the preferences are read afresh.
    void restart() const
    {
        FileWriter::shared().waitUntilIdle();
        Preferences::resetStandard();
        CacheStore::resetShared();
    }

private:
    ScopedEnv m_noForcedDevice{"HALVORO_DEVICE_ID", std::nullopt};
};

inline AppSettings::HostInfo testHost()
{
    return {.preferredLanguages = {"ar-SA", "en-GB"},
            .accountFullName = "Amina Rahman",
            .computerName = "studio"};
}

// What the keychain holds now, as the start-up reads it before building the settings.
inline AppSettings::KeychainIdentity keptIdentity()
{
    return QCoro::waitFor(AppSettings::KeychainIdentity::read());
}

inline std::optional<QString> keychainItem(const QString &account)
{
    return QCoro::waitFor(KeychainStore::shared().copyMatching(account));
}

inline void putInKeychain(const QString &account, const QString &value)
{
    QCoro::waitFor(KeychainStore::shared().upsert(account, value.toUtf8()));
}

inline QString scopedKey(const QString &deviceId, const QString &name)
{
    return "profile." + deviceId + "." + name;
}
