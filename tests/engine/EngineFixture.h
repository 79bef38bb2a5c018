#pragma once

#include "adhan/AdhanPlayer.h"
#include "engine/ClockViewModel.h"
#include "engine/EngineNotices.h"
#include "model/BundleModels.h"
#include "network/APIClient.h"
#include "settings/AppSettings.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkPath.h"
#include "support/FakeSound.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/UnansweredTimeOut.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

// Keeps what the engine hands to the notification side.
class FakeNotices final : public EngineNotices
{
public:
    struct Reschedule {
        ClockBundle bundle;
        QString mode;
        QString highLat;
    };

    void configure() override { ++configured; }
    void requestAuthorization() override { ++authorizationRequests; }
    void reschedule(const ClockBundle &bundle, const QString &mode, const QString &highLat) override
    {
        reschedules.append({bundle, mode, highLat});
    }
    void cancelScheduledPrayerAdhan() override { ++cancels; }
    void postEmergency(const EmergencyNotice &notice) override { posted.append(notice); }

    int configured = 0;
    int authorizationRequests = 0;
    int cancels = 0;
    QList<Reschedule> reschedules;
    QList<EmergencyNotice> posted;
};

// The place of the fixtures: New York, 4 hours behind UTC in March.
inline constexpr double nyLat = 40.71284;
inline constexpr double nyLon = -74.00597;

// A private home, a virtual clock, one fake server standing in for the
// maker's server and every outside service, an online network, silent sound,
// the settings and an engine of its own. The privacy terms are not accepted
// until a test accepts them.
class EngineTest : public ::testing::Test
{
protected:
    using Answer = FakeHttpServer::Answer;

    explicit EngineTest(const QDateTime &start
                        = QDateTime(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC))
        : clock(start)
    {
        for (const char *name :
             {"SERVER", "GOOGLEMAPS", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS", "NASASDO"})
            server.serveAs(name);
        server.onGet(QStringLiteral("/maps/api/timezone/json"),
                     fixture("network/maps/timezone.json"));
        server.onGet(QStringLiteral("/maps/api/geocode/json"),
                     fixture("local/builder/ny_reverse_geocode.json"));
        server.onGet(QStringLiteral("/maps/api/streetview/metadata"),
                     fixture("network/maps/streetview_metadata.json"));
        server.onGet(forecastPath, fixture("network/openmeteo_forecast.json"));
        server.onGet(QStringLiteral("/alerts/active"), fixture("local/nws_empty.json"));
        server.onGet(QStringLiteral("/fdsnws/event/1/query"), fixture("local/usgs_empty.json"));
        server.onGet(hijriPath, fixture("network/hijri_date.json"));
        server.onGet(QStringLiteral("/v1/theme"), fixture("network/theme.json"));
        server.onPost(checkinPath, Answer::json(R"({"ok": true})"));

        settings = std::make_unique<AppSettings>(
            AppSettings::HostInfo{.preferredLanguages = {QStringLiteral("en-US")},
                                  .accountFullName = QStringLiteral("Amina Rahman"),
                                  .computerName = QStringLiteral("studio")},
            AppSettings::KeychainIdentity{});
        engine.setNotices(notices);
    }

    ~EngineTest() override
    {
        engine.stopTicking();
        waitUntil([this] { return !engine.loading(); });
        // Let the loop wake once more and see it was stopped; let timers end.
        clock.advance(std::chrono::hours(1));
        AdhanPlayer::shared().stop();
        AdhanPlayer::shared().stopEmergency();
        clock.advance(std::chrono::hours(24));
        QCoreApplication::processEvents();
    }

    static Answer fixture(const char *path)
    {
        return Answer::json(Fixtures::read(QString::fromLatin1(path)));
    }

    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }
    static void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

    // Lets the event loop run until the condition holds; the limit matters
    // only when a test fails.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        QDeadlineTimer limit(std::chrono::seconds(30));
        while (!condition()) {
            if (limit.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    void acceptTerms() { settings->setAcceptedPrivacy(true); }

    // One turn of the loop: time moves on and the next tick runs.
    void tickAfter(std::chrono::milliseconds step = std::chrono::seconds(1))
    {
        clock.advance(step);
        QCoreApplication::processEvents();
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            tickAfter();
    }

    // Adhans started so far (each starts one recording).
    qsizetype adhansPlayed() const { return recordings.started().size(); }

    qsizetype checkins() const { return server.count(checkinPath, "POST"); }
    QJsonObject lastCheckinBody() const
    {
        QJsonObject body;
        for (const auto &request : server.received()) {
            if (request.path == checkinPath)
                body = QJsonDocument::fromJson(request.body).object();
        }
        return body;
    }

    // The full fixture bundle, at a place `tzOffsetHours` from UTC, dated
    // `gregorian`, with these prayer times.
    static ClockBundle bundleAt(double tzOffsetHours, const QString &gregorian,
                                const QMap<QString, QString> &prayers)
    {
        ClockBundle bundle
            = *Json::decode<ClockBundle>(Fixtures::read(QStringLiteral("model/bundle_full.json")));
        bundle.location.tzOffsetHours = tzOffsetHours;
        bundle.date.gregorian = gregorian;
        bundle.prayers = prayers;
        bundle.alerts.clear();
        return bundle;
    }

    inline static const QString forecastPath = QStringLiteral("/v1/forecast");
    inline static const QString hijriPath = QStringLiteral("/v1/hijri_date");
    inline static const QString checkinPath = QStringLiteral("/v1/checkin");

    TempHome home;
    ScopedEnv mapsKey{"SORVANE_GOOGLE_MAPS_KEY", QByteArray("test-key")};
    VirtualClock clock;
    FakeHttpServer server;
    UnansweredTimeOut timeOuts{server, clock};
    FakeNetworkPaths network{true};
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    FakeAlertSounds alertSounds;
    FakeNotices notices;
    std::unique_ptr<AppSettings> settings;
    ClockViewModel engine;
};
