#pragma once

#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/SettingsTestHome.h"
#include "support/FakeHttpServer.h"
#include "support/FakeUrlOpener.h"
#include "support/ScopedEnvironment.h"
#include "support/VirtualClock.h"

#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A private home whose settings are those of one device with a clock
// identifier, a fake server standing in for the maker's server and the maps
// service, and a maps key in force unless a test takes it away.
class PaneTest : public ::testing::Test
{
protected:
    static inline const QString device = QStringLiteral("DEVICE-A");
    static inline const QString ownClockId = QStringLiteral("clk-0a1b2c3d");

    PaneTest()
    {
        server.serveAs("SERVER");
        server.serveAs("GOOGLEMAPS");
        home.markCleanupDone();
        prefs().setString(AppSettings::deviceIdKey(), device);
        prefs().setString(key(QStringLiteral("clockId")), ownClockId);
        // The user agreed to the terms, so the maker's server may be asked.
        prefs().setBool(key(QStringLiteral("acceptedPrivacy")), true);
        settings = makeSettings();
    }
    ~PaneTest() override
    {
        // Whatever still sleeps on the virtual clock wakes and ends.
        clock.advance(std::chrono::hours(1));
    }

    static Preferences &prefs() { return Preferences::standard(); }
    static QString key(const QString &name) { return scopedKey(device, name); }

    static std::unique_ptr<AppSettings> makeSettings()
    {
        return std::make_unique<AppSettings>(testHost(), keptIdentity());
    }
    // Another start of the clock: the settings are read afresh from the file.
    void restart()
    {
        settings.reset();
        home.restart();
        settings = makeSettings();
    }

    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }
    static void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // Waits (on real time, generously) for something the event loop brings.
    static bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 30'000);
    }
    // Lets everything already due on the event loop run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    SettingsHome home;
    VirtualClock clock;
    FakeHttpServer server;
    FakeUrlOpener opener;
    ScopedEnv environmentKey{"SORVANE_GOOGLE_MAPS_KEY", QByteArray("test-maps-key")};
    std::unique_ptr<AppSettings> settings;
};
