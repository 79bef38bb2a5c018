/*
 * Exercises the D-Bus notification client against a fake notification daemon on a private session
 * bus. It covers no service at all, a service that answers, and signals from a sender that is not
 * the service. Each test gets its own bus from the fixture and stops early if that bus did not
 * start. Calls are driven to completion with QCoro::waitFor, and signals are observed through
 * QSignalSpy.
 */
#include "platform/FreedesktopNotifications.h"
#include "support/Eventually.h"
#include "support/FakeNotificationDaemon.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QSignalSpy>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FreedesktopNotificationsTest : public ::testing::Test
{
protected:
    // Asserting here lets every test body rely on a running bus.
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString(); }

    PrivateSessionBus bus;
};

} // namespace

TEST_F(FreedesktopNotificationsTest, WithoutAServiceOnTheBusNothingAnswers)
{
    // With no daemon registered, every call gives an empty result instead of failing.
    FreedesktopNotifications desktop(bus.connect(u"client"_s));
    EXPECT_EQ(QCoro::waitFor(desktop.serverInformation()), std::nullopt);
    EXPECT_TRUE(QCoro::waitFor(desktop.capabilities()).isEmpty());
    EXPECT_EQ(QCoro::waitFor(desktop.notify(DesktopNotification{})), std::nullopt);

    // No bus at all (no session bus in the environment) is the same.
    FreedesktopNotifications nowhere(QDBusConnection(u"no such connection"_s));
    EXPECT_EQ(QCoro::waitFor(nowhere.serverInformation()), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(nowhere.notify(DesktopNotification{})), std::nullopt);
    nowhere.close(1);
}

TEST_F(FreedesktopNotificationsTest, CallsReachTheServiceWithTheirTypes)
{
    FakeNotificationDaemon daemon(bus.connect(u"server"_s));
    ASSERT_TRUE(daemon.registered());
    FreedesktopNotifications desktop(bus.connect(u"client"_s));

    const auto information = QCoro::waitFor(desktop.serverInformation());
    ASSERT_TRUE(information);
    EXPECT_EQ(information->name, u"fake-notifications"_s);
    EXPECT_EQ(information->specVersion, u"1.2"_s);
    EXPECT_EQ(QCoro::waitFor(desktop.capabilities()), daemon.capabilityList);

    DesktopNotification n;
    n.appName = u"Sorvane"_s;
    n.summary = u"Fajr Adhan"_s;
    n.body = u"Time for Fajr \u2014 Makkah"_s;
    n.actions = {u"default"_s, u"Open"_s, u"PLAY_FULL_ADHAN"_s, u"Play Full Adhan"_s};
    // The urgency hint is sent as an unsigned byte; the daemon side checks that the type survived
    // the trip.
    n.hints = {{u"urgency"_s, QVariant::fromValue(uchar(2))}, {u"suppress-sound"_s, true}};
    const auto id = QCoro::waitFor(desktop.notify(n));
    ASSERT_TRUE(id);
    ASSERT_EQ(daemon.received().size(), 1);
    const FakeNotificationDaemon::Received got = daemon.received().constFirst();
    EXPECT_EQ(got.id, *id);
    EXPECT_EQ(got.appName, n.appName);
    EXPECT_EQ(got.summary, n.summary);
    EXPECT_EQ(got.body, n.body);
    EXPECT_EQ(got.actions, n.actions);
    EXPECT_EQ(got.hints.value(u"urgency"_s).typeId(), QMetaType::UChar);
    EXPECT_EQ(got.hints.value(u"urgency"_s).toInt(), 2);
    EXPECT_EQ(got.hints.value(u"suppress-sound"_s), true);
    // The notification sets no expiry, so -1 is what reaches the daemon.
    EXPECT_EQ(got.expireTimeout, -1);

    n.replacesId = *id;
    // Setting replacesId to the returned id makes the daemon answer with that same id.
    EXPECT_EQ(QCoro::waitFor(desktop.notify(n)), id);

    QSignalSpy closed(&desktop, &DesktopNotifications::notificationClosed);
    desktop.close(*id);
    ASSERT_TRUE(eventually([&] { return closed.size() == 1; }));
    EXPECT_EQ(daemon.closedByClient(), QList<uint>{*id});
    // The closed signal carries the id and reason 3, after the daemon recorded the close as
    // requested by the client.
    EXPECT_EQ(closed.constFirst(), (QVariantList{*id, 3u}));
}

TEST_F(FreedesktopNotificationsTest, OnlyTheServiceItselfCanAnswerANotification)
{
    FakeNotificationDaemon daemon(bus.connect(u"server"_s));
    ASSERT_TRUE(daemon.registered());
    FreedesktopNotifications desktop(bus.connect(u"client"_s));
    QSignalSpy actions(&desktop, &DesktopNotifications::actionInvoked);
    QSignalSpy closes(&desktop, &DesktopNotifications::notificationClosed);

    // Another program on the bus sends the service's signals for id 1.
    QDBusConnection impostor = bus.connect(u"impostor"_s);
    // The signals use the service's path and interface but are sent from another connection, so
    // only the sender differs.
    QDBusMessage fakeAction = QDBusMessage::createSignal(
        FreedesktopNotifications::path, FreedesktopNotifications::interface, u"ActionInvoked"_s);
    fakeAction << 1u << u"PLAY_FULL_ADHAN"_s;
    ASSERT_TRUE(impostor.send(fakeAction));
    QDBusMessage fakeClose
        = QDBusMessage::createSignal(FreedesktopNotifications::path,
                                     FreedesktopNotifications::interface, u"NotificationClosed"_s);
    fakeClose << 1u << 2u;
    ASSERT_TRUE(impostor.send(fakeClose));
    // The impostor's own call to the service and its reply make sure its
    // signals have been through the bus before the service's come.
    const QDBusPendingCall call = impostor.asyncCall(QDBusMessage::createMethodCall(
        FreedesktopNotifications::service, FreedesktopNotifications::path,
        FreedesktopNotifications::interface, u"GetCapabilities"_s));
    // Waiting for the impostor's reply ensures its signals went through the bus before the
    // daemon's.
    ASSERT_TRUE(eventually([&] { return call.isFinished(); }));
    ASSERT_FALSE(call.isError());

    // Id 7 differs from the impostor's id 1, so any signal carrying id 1 would reveal that a
    // forged one got through.
    Q_EMIT daemon.ActionInvoked(7, u"OPEN_APP"_s);
    Q_EMIT daemon.NotificationClosed(7, 2);
    ASSERT_TRUE(eventually([&] { return closes.size() >= 1; }));
    // Exactly one action and one close arrive, and both are the daemon's own.
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.constFirst(), (QVariantList{7u, u"OPEN_APP"_s}));
    EXPECT_EQ(closes.size(), 1);
    EXPECT_EQ(closes.constFirst(), (QVariantList{7u, 2u}));
}
