// Notices of severe alerts: once per alert, with the alarm when asked for.

#include "engine/EngineFixture.h"

#include "platform/CacheStore.h"
#include "platform/Preferences.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a weather alert with a fixed event and time. Severity and the emergency flag are left to
// each test, and an unset flag stays nullopt.
Alert alert(const QString &headline, std::optional<QString> severity,
            std::optional<bool> emergency = std::nullopt)
{
    Alert a;
    a.type = u"weather"_s;
    a.event = u"Tornado Warning"_s;
    a.severity = std::move(severity);
    a.headline = headline;
    a.time = u"2026-03-14T10:00:00Z"_s;
    a.emergency = emergency;
    return a;
}

class EmergencyNoticesTest : public EngineTest
{
protected:
    // bundleAt clears the fixture's own alerts first, so the bundle carries exactly the alerts
    // given.
    ClockBundle withAlerts(const QList<Alert> &alerts) const
    {
        ClockBundle bundle = bundleAt(-4, u"2026-03-14"_s, {});
        bundle.alerts = alerts;
        return bundle;
    }
    void handle(const QList<Alert> &alerts)
    {
        engine.handleEmergencyAlerts(withAlerts(alerts), *settings);
    }
    // The seen identifiers are stored under a key made from the device id, the same key the store
    // checks below use.
    QStringList seen() const { return ClockViewModel::seenEmergencyIds(settings->deviceId()); }
    bool alarmRang() const { return AdhanPlayer::shared().emergencyRinging(); }
};

} // namespace

TEST_F(EmergencyNoticesTest, TheSameAlertsTwiceNotifyOnce)
{
    const QList<Alert> alerts{alert(u"Take shelter now"_s, u"Extreme"_s),
                              alert(u"Flash flood"_s, u"Severe"_s)};
    handle(alerts);
    ASSERT_EQ(notices.posted.size(), 2);
    EXPECT_EQ(notices.posted[0].identifier, u"emergency."_s + alerts[0].id());
    EXPECT_EQ(notices.posted[0].title, u"Tornado Warning"_s);
    EXPECT_EQ(notices.posted[0].body, u"Take shelter now"_s);
    EXPECT_TRUE(notices.posted[0].sound);
    // Keeps the stored bytes so the second pass can show that handling the same alerts writes
    // nothing.
    const QByteArray stored
        = *CacheStore::shared().data(ClockViewModel::seenEmergencyKey(settings->deviceId()));
    EXPECT_FALSE(Preferences::standard().contains(
        ClockViewModel::seenEmergencyKey(settings->deviceId())))
        << "kept among the caches, not in the settings file";

    handle(alerts);
    EXPECT_EQ(notices.posted.size(), 2);
    EXPECT_EQ(*CacheStore::shared().data(ClockViewModel::seenEmergencyKey(settings->deviceId())),
              stored)
        << "nothing new, nothing written";
}

TEST_F(EmergencyNoticesTest, WhatQualifiesAndHowItReads)
{
    Alert quake;
    quake.type = u"earthquake"_s;
    quake.place = u"5 km SW of Somewhere"_s;
    quake.emergency = true;
    Alert unnamed;
    unnamed.type = u"weather"_s;
    unnamed.severity = u"Severe"_s;
    unnamed.description = u"Winds <b>100 km/h</b> & more"_s;

    // Per the expectations: an explicit false flag excludes an Extreme alert, Minor alone does not
    // qualify, lowercase "severe" does not match, and a true flag admits a Minor alert. The quake
    // is titled Earthquake with its place as the body. An alert with no event is titled Emergency
    // Alert and carries its description.
    handle({alert(u"Not an emergency"_s, u"Extreme"_s, false), alert(u"Minor"_s, u"Minor"_s),
            alert(u"Moderate"_s, u"severe"_s), alert(u"Flagged"_s, u"Minor"_s, true), quake,
            unnamed});
    ASSERT_EQ(notices.posted.size(), 3);
    EXPECT_EQ(notices.posted[0].body, u"Flagged"_s);
    EXPECT_EQ(notices.posted[1].title, u"Earthquake"_s);
    EXPECT_EQ(notices.posted[1].body, u"5 km SW of Somewhere"_s);
    EXPECT_EQ(notices.posted[2].title, u"Emergency Alert"_s);
    EXPECT_EQ(notices.posted[2].body, u"Winds <b>100 km/h</b> & more"_s)
        << "the text as the service wrote it; the desktop side escapes it";
    EXPECT_FALSE(alarmRang()) << "the alarm is off by default";
}

TEST_F(EmergencyNoticesTest, TheModeDecidesTheSoundAndTheAlarmRingsForTheFirstAlone)
{
    // Silent mode posts without sound, while beep mode posts with sound.
    settings->setNotifyMode(u"silent"_s);
    handle({alert(u"One"_s, u"Severe"_s)});
    ASSERT_EQ(notices.posted.size(), 1);
    EXPECT_FALSE(notices.posted[0].sound);

    settings->setNotifyMode(u"beep"_s);
    handle({alert(u"Two"_s, u"Severe"_s)});
    EXPECT_TRUE(notices.posted.last().sound);

    // With the mode off nothing is posted, so the count stays at the earlier two. The alarm still
    // rings for the first alert alone, here the place-only quake, and its banner body is empty
    // because the place is not used for it.
    settings->setNotifyMode(u"off"_s);
    settings->setEmergencyAlarm(true);
    Alert placeOnly;
    placeOnly.type = u"earthquake"_s;
    placeOnly.place = u"Offshore"_s;
    placeOnly.emergency = true;
    handle({placeOnly, alert(u"Three"_s, u"Extreme"_s), alert(u"Four"_s, u"Extreme"_s)});
    EXPECT_EQ(notices.posted.size(), 2) << "mode off posts nothing";
    EXPECT_TRUE(alarmRang()) << "yet the alarm sounds";
    EXPECT_EQ(AdhanPlayer::shared().emergencyTitle(), u"Earthquake"_s);
    EXPECT_TRUE(AdhanPlayer::shared().emergencyBody().isEmpty()) << "the place is no banner";

    settings->setNotifyMode(u"adhan"_s);
    // Recorded while the mode was off, the quake is not posted again once the mode is on.
    handle({placeOnly});
    EXPECT_EQ(notices.posted.size(), 2) << "told about while off counts as told about";
}

TEST_F(EmergencyNoticesTest, TheSeenStoreKeepsTheNewest200InArrivalOrder)
{
    QList<Alert> old;
    // 199 identifiers fill the store to one below the limit.
    for (int i = 0; i < 199; ++i)
        old.append(alert(u"old %1"_s.arg(i), u"Severe"_s));
    handle(old);
    ASSERT_EQ(seen().size(), 199);
    notices.posted.clear();

    // Two new ones beside an old one that is still active.
    const Alert active = old[0];
    const Alert first = alert(u"new 1"_s, u"Severe"_s);
    const Alert second = alert(u"new 2"_s, u"Severe"_s);
    // Traced: old[0] moves to the end as an active alert, which leaves old[1]..old[198] followed
    // by active, first and second, 201 in all. Trimming the oldest one gives 200, with old[1]
    // dropped and the last three from mid(197) being this bundle's alerts.
    handle({active, first, second});
    EXPECT_EQ(notices.posted.size(), 2);
    QStringList ids = seen();
    ASSERT_EQ(ids.size(), ClockViewModel::seenEmergencyLimit);
    EXPECT_FALSE(ids.contains(old[1].id())) << "the oldest goes";
    EXPECT_TRUE(ids.contains(old[2].id()));
    EXPECT_EQ(ids.mid(197), (QStringList{active.id(), first.id(), second.id()}))
        << "the alerts of the latest bundle are the newest";

    handle({active});
    EXPECT_EQ(notices.posted.size(), 2) << "the active alert never comes back";

    // Bytes that are not a list read as an empty store, so the active alert is posted again and
    // the store then holds only its identifier.
    CacheStore::shared().store(ClockViewModel::seenEmergencyKey(settings->deviceId()),
                               {QByteArray("not a list"), 0});
    EXPECT_TRUE(seen().isEmpty());
    handle({active});
    EXPECT_EQ(notices.posted.size(), 3) << "a broken store reads as empty";
    EXPECT_EQ(seen(), QStringList{active.id()});
}
