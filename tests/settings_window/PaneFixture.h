#pragma once

#include "platform/Preferences.h"
#include "settings/AppSettings.h"
#include "settings/SettingsTestHome.h"
#include "settings_window/SettingsPicker.h"
#include "support/FakeHttpServer.h"
#include "support/FakeUrlOpener.h"
#include "support/ScopedEnvironment.h"
#include "support/VirtualClock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The seven calculation methods the clock hands the window, in its order.
inline const QVariantList sevenMethods{
    QVariantList{QStringLiteral("ISNA"), QStringLiteral("Islamic Society of N. America")},
    QVariantList{QStringLiteral("MWL"), QStringLiteral("Muslim World League")},
    QVariantList{QStringLiteral("Egypt"), QStringLiteral("Egyptian Authority")},
    QVariantList{QStringLiteral("Makkah"), QStringLiteral("Umm al-Qura (Makkah)")},
    QVariantList{QStringLiteral("Karachi"), QStringLiteral("Karachi")},
    QVariantList{QStringLiteral("Tehran"), QStringLiteral("Tehran")},
    QVariantList{QStringLiteral("Jafari"), QStringLiteral("Jafari (Shia)")},
};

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

    // One picker of a pane, as a table row: the setting it edits, its title,
    // and its rows' labels and values.
    struct PickerRows {
        const char *setting;
        SettingsPicker *picker;
        QString label;
        QStringList rows;
        QVariantList values;
    };

    // The picker offers exactly its rows; choosing each (last first, so each
    // is a change) stores its value at once and selects its row; a row
    // outside the list changes nothing.
    void expectPickerStoresEachRow(const PickerRows &p) const
    {
        QAbstractItemModelTester tester(p.picker->choices(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(p.picker->label(), p.label);
        QStringList labels;
        for (int row = 0; row < p.picker->choices()->count(); ++row)
            labels.append(p.picker->choices()->labelAt(row));
        EXPECT_EQ(labels, p.rows) << p.setting;
        QSignalSpy moved(p.picker, &SettingsPicker::currentIndexChanged);
        for (int row = int(p.values.size()) - 1; row >= 0; --row) {
            p.picker->choose(row);
            EXPECT_EQ(settings->property(p.setting), p.values[row]) << p.setting << row;
            EXPECT_EQ(prefs().object(key(QString::fromLatin1(p.setting))).toString(),
                      p.values[row].toString())
                << "stored at once: " << p.setting;
            EXPECT_EQ(p.picker->currentIndex(), row) << p.setting;
        }
        EXPECT_GE(moved.count(), int(p.values.size()) - 1) << p.setting;
        p.picker->choose(int(p.values.size()));
        p.picker->choose(-1);
        EXPECT_EQ(settings->property(p.setting), p.values[0]) << "no such row: " << p.setting;
    }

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
