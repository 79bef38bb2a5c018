#include "PaneFixture.h"

#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanNotificationDelegate.h"
#include "adhan/AdhanPlayer.h"
#include "adhan/MacPrayerAlarmService.h"
#include "adhan/NotificationScheduler.h"
#include "adhan/PrayerEvents.h"
#include "quran/QuranLibrary.h"
#include "settings_window/AdhanPaneModel.h"
#include "support/FakeAppWindows.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FakeSound.h"
#include "tools/LearnAdhanVideo.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString offFooter = u"Prayer times still show. Nothing rings on this computer, not even as "
                          u"a notification. Play adhan still works."_s;
const QString onFooter = u"Each prayer time plays the adhan once, then it stops. Sorvane has to be "
                         u"running for this (its window may be closed); clicking the notification "
                         u"plays the full adhan. Play adhan still works."_s;

QStringList identifiers(const QList<NotificationRequest> &requests)
{
    QStringList ids;
    for (const NotificationRequest &r : requests)
        ids.append(r.identifier);
    return ids;
}

class AdhanPaneTest : public PaneTest
{
protected:
    AdhanPaneTest() { adhan.setSettings(settings.get()); }
    ~AdhanPaneTest() override
    {
        AdhanPlayer::shared().stop();
        // The last schedule job ends before the center it works on goes: a
        // cancel queued behind it has run once the alarm reads "off" again.
        MacPrayerAlarmService::shared().setMode(u"adhan"_s);
        NotificationScheduler::cancelScheduledPrayerAdhan();
        eventually([&] { return MacPrayerAlarmService::shared().mode() == u"off"_s; });
        settle();
    }

    QList<NotificationRequest> pending() { return rig.center().pendingNotificationRequests(); }
    bool anyPrayerPending()
    {
        const QStringList ids = identifiers(pending());
        return std::any_of(ids.cbegin(), ids.cend(),
                           [](const QString &id) { return id.startsWith(u"adhan."_s); });
    }

    void ringAdhan() const
    {
        AdhanPlayer::shared().play(u"regular"_s, u"Adhan"_s, u"Allahu Akbar"_s, u"Isha"_s, {}, {},
                                   0, false, {}, {}, {});
    }

    // A file of `size` bytes of one kind, to be picked.
    QUrl recording(const QString &name, qsizetype size, char fill = 'a') const
    {
        const QString path = picks.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(size, fill));
        return QUrl::fromLocalFile(path);
    }
    static QByteArray installed(const QString &kind)
    {
        QFile file(AdhanAudioCache::storageDir() + u'/' + kind + u".mp3"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList rowStatuses() const
    {
        const CustomAdhanList &rows = *adhan.customAdhanRows();
        return {rows.statusAt(0), rows.statusAt(1)};
    }

    TestNotificationCenter rig;
    FakeAppWindows windows;
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    PostedEvents posted;
    QTemporaryDir picks;
    AdhanPaneModel adhan;
};

} // namespace

// ---- The adhan at prayer time -------------------------------------------------------------

TEST_F(AdhanPaneTest, TheSwitchIsOnForEveryModeButOffAndTheFooterFollows)
{
    QSignalSpy changed(&adhan, &AdhanPaneModel::notifyModeChanged);
    const std::pair<QString, bool> modes[]
        = {{u"beep"_s, true}, {u"silent"_s, true}, {u"off"_s, false}, {u"adhan"_s, true}};
    for (const auto &[mode, on] : modes) {
        changed.clear();
        settings->setNotifyMode(mode);
        EXPECT_EQ(changed.count(), 1) << mode.toStdString();
        EXPECT_EQ(adhan.adhanAtPrayerTime(), on) << mode.toStdString();
        EXPECT_EQ(adhan.adhanFooter(), on ? onFooter : offFooter) << mode.toStdString();
    }
}

TEST_F(AdhanPaneTest, SwitchingOffStoresOffStopsTheAdhanAndCancelsThePrayerNotifications)
{
    settings->setNotifyMode(u"beep"_s);
    NotificationScheduler::reschedule(bundleFor(21.4225, 39.8262, 3), u"beep"_s, u"angle"_s);
    ASSERT_TRUE(eventually([&] { return anyPrayerPending(); }));
    NotificationRequest storm;
    storm.identifier = u"emergency.storm"_s;
    storm.trigger = NotificationTrigger::after(std::chrono::hours(5));
    rig.center().add(storm);
    ringAdhan();
    ASSERT_TRUE(AdhanPlayer::shared().ringing());

    adhan.setAdhanAtPrayerTime(false);
    EXPECT_EQ(settings->notifyMode(), u"off"_s);
    EXPECT_EQ(prefs().string(key(u"notifyMode"_s)), u"off"_s);
    EXPECT_FALSE(adhan.adhanAtPrayerTime());
    EXPECT_FALSE(AdhanPlayer::shared().ringing()) << "stopped at once";
    EXPECT_EQ(recordings.sounding(), std::nullopt);
    EXPECT_EQ(rig.center().notificationCategories().size(), 1) << "configured";

    ASSERT_TRUE(eventually([&] { return !anyPrayerPending(); }));
    EXPECT_EQ(identifiers(pending()), QStringList{u"emergency.storm"_s});
    EXPECT_EQ(MacPrayerAlarmService::shared().mode(), u"off"_s);
    EXPECT_EQ(posted.count(AppEvents::notificationAuthChanged), 0) << "nothing asked";
}

TEST_F(AdhanPaneTest, SwitchingOnStoresAdhanAsksForPermissionAndSchedulesTheWeekFromTheBundle)
{
    settings->setNotifyMode(u"off"_s);
    settings->setHighLat(u"seventh"_s);
    const ClockBundle makkah = bundleFor(21.4225, 39.8262, 3);
    adhan.setPrayerBundle(BundleRef(makkah));

    adhan.setAdhanAtPrayerTime(true);
    EXPECT_EQ(settings->notifyMode(), u"adhan"_s);
    EXPECT_EQ(prefs().string(key(u"notifyMode"_s)), u"adhan"_s);
    EXPECT_TRUE(adhan.adhanAtPrayerTime());
    EXPECT_EQ(rig.center().delegate(), &AdhanNotificationDelegate::shared());

    ASSERT_TRUE(eventually([&] { return posted.count(AppEvents::notificationAuthChanged) == 1; }));
    ASSERT_TRUE(eventually([&] { return pending().size() >= 30; }));
    settle();
    EXPECT_LE(pending().size(), 35);
    for (const NotificationRequest &request : pending())
        EXPECT_TRUE(request.identifier.startsWith(u"adhan."_s)) << request.identifier.toStdString();
    MacPrayerAlarmService &alarm = MacPrayerAlarmService::shared();
    EXPECT_EQ(alarm.mode(), u"adhan"_s);
    EXPECT_EQ(alarm.highLat(), u"seventh"_s) << "the settings' rule";
    EXPECT_EQ(alarm.tzOffsetHours(), 3);
}

TEST_F(AdhanPaneTest, SwitchingOnAfterBeepSelectsTheAdhanAndBeforeAnyBundleSchedulesNothing)
{
    settings->setNotifyMode(u"beep"_s);
    MacPrayerAlarmService::shared().setMode(u"beep"_s);
    adhan.setAdhanAtPrayerTime(false);
    ASSERT_TRUE(eventually([&] { return MacPrayerAlarmService::shared().mode() == u"off"_s; }));

    adhan.setAdhanAtPrayerTime(true);
    EXPECT_EQ(settings->notifyMode(), u"adhan"_s) << "not back to beep";
    ASSERT_TRUE(eventually([&] { return posted.count(AppEvents::notificationAuthChanged) == 1; }));
    settle();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_EQ(MacPrayerAlarmService::shared().mode(), u"off"_s) << "no schedule was rebuilt";
}

TEST_F(AdhanPaneTest, ChoosingOffInThePickerTurnsTheSwitchOffWithoutItsSteps)
{
    ringAdhan();
    QSignalSpy changed(&adhan, &AdhanPaneModel::notifyModeChanged);
    adhan.notification()->choose(3);
    EXPECT_EQ(settings->notifyMode(), u"off"_s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(adhan.adhanAtPrayerTime());
    EXPECT_TRUE(AdhanPlayer::shared().ringing())
        << "the clock's own reaction stops it, not the pane";
    adhan.setAdhanAtPrayerTime(false);
    EXPECT_TRUE(AdhanPlayer::shared().ringing()) << "already off: no change, no steps";
}

TEST_F(AdhanPaneTest, ThePickersOfferTheirRowsAndStoreAChoiceAtOnce)
{
    const PickerRows pickers[] = {
        {"adhanLength",
         adhan.playLength(),
         u"Play length"_s,
         {u"Full"_s, u"30 sec"_s, u"15 sec"_s},
         {0, 30, 15}},
        {"notifyMode",
         adhan.notification(),
         u"Notification"_s,
         {u"Adhan sound"_s, u"Beep"_s, u"Silent (banner)"_s, u"Off"_s},
         {u"adhan"_s, u"beep"_s, u"silent"_s, u"off"_s}},
        {"quranTextSize",
         adhan.textSize(),
         u"Reading size"_s,
         {u"Small"_s, u"Normal"_s, u"Large"_s, u"Huge"_s},
         {u"small"_s, u"normal"_s, u"large"_s, u"huge"_s}},
    };
    for (const PickerRows &p : pickers)
        expectPickerStoresEachRow(p);

    SettingsPicker &translation = *adhan.translation();
    const QList<QuranLibrary::Edition> &editions = QuranLibrary::translations();
    ASSERT_EQ(translation.choices()->count(), editions.size());
    for (int row = 0; row < editions.size(); ++row) {
        EXPECT_EQ(translation.choices()->labelAt(row), editions[row].native);
        EXPECT_EQ(translation.choices()->valueAt(row), editions[row].code);
    }
    EXPECT_EQ(translation.currentIndex(), 0) << "English by default";
    translation.choose(1);
    EXPECT_EQ(settings->quranTranslationLang(), editions[1].code);

    settings->setQuranTextSize(u"Huge"_s);
    settings->setQuranTranslationLang(u"xx"_s);
    EXPECT_EQ(adhan.textSize()->currentIndex(), -1) << "letter case counts";
    EXPECT_EQ(translation.currentIndex(), -1);
    EXPECT_EQ(settings->quranTextSize(), u"Huge"_s) << "not rewritten";
}

TEST_F(AdhanPaneTest, TheSwitchesStoreTheirSettings)
{
    adhan.setVibrate(false);
    adhan.setShowBlessingsSplash(false);
    EXPECT_FALSE(settings->vibrate());
    EXPECT_FALSE(settings->showBlessingsSplash());
    restart();
    adhan.setSettings(settings.get());
    EXPECT_FALSE(adhan.vibrate());
    EXPECT_FALSE(adhan.showBlessingsSplash());
    adhan.setVibrate(true);
    EXPECT_TRUE(settings->vibrate());
}

// ---- Learn Prayer ---------------------------------------------------------------------------

TEST_F(AdhanPaneTest, TheLearnPrayerFieldsStoreAsTypedAndTheResetsPutBackTheDefaults)
{
    adhan.setLearnAdhanButtonTitle(u"  Salah  "_s);
    adhan.setLearnAdhanVideoURL(u"youtu.be/abc "_s);
    EXPECT_EQ(prefs().string(key(u"learnAdhanButtonTitle"_s)), u"  Salah  "_s);
    EXPECT_EQ(prefs().string(key(u"learnAdhanVideoURL"_s)), u"youtu.be/abc "_s);

    adhan.setLearnAdhanButtonTitle(QString());
    EXPECT_EQ(settings->learnAdhanButtonTitle(), QString()) << "no default put back while open";

    adhan.resetButtonName();
    EXPECT_EQ(prefs().string(key(u"learnAdhanButtonTitle"_s)), u"Learn Prayer"_s);
    adhan.resetVideoLink();
    EXPECT_EQ(prefs().string(key(u"learnAdhanVideoURL"_s)), QString());
    EXPECT_TRUE(adhan.videoLinkHelp().endsWith(LearnAdhanVideo::defaultURLString))
        << "the built-in link is still shown";
}

// ---- The user's own recordings ------------------------------------------------------------

TEST_F(AdhanPaneTest, WithoutOwnFilesBothRowsSayTheBuiltInSoundAndAFajrFileChangesOnlyItsRow)
{
    QAbstractItemModelTester tester(adhan.customAdhanRows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const CustomAdhanList &rows = *adhan.customAdhanRows();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.labelAt(0), u"Fajr Adhan"_s);
    EXPECT_EQ(rows.labelAt(1), u"Regular Adhan"_s);
    EXPECT_EQ(rowStatuses(), (QStringList{u"Bundled default"_s, u"Bundled default"_s}));
    EXPECT_FALSE(rows.hasCustomAt(0) || rows.hasCustomAt(1)) << "only Choose… is offered";

    QSignalSpy refreshed(adhan.customAdhanRows(), &QAbstractItemModel::dataChanged);
    adhan.chooseCustomAdhan(0);
    EXPECT_EQ(adhan.fileDialogTitle(), u"Choose the Fajr Adhan"_s);
    const QUrl fajr = recording(u"dawn call.ogg"_s, 5000);
    adhan.fileChosen(fajr);
    EXPECT_EQ(adhan.customAdhanTick(), 1);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(rowStatuses(), (QStringList{u"Using your MP3"_s, u"Bundled default"_s}));
    EXPECT_TRUE(rows.hasCustomAt(0));
    EXPECT_FALSE(rows.hasCustomAt(1));
    EXPECT_EQ(installed(u"fajr"_s), QByteArray(5000, 'a')) << "kept as fajr.mp3, any format";
    EXPECT_TRUE(adhan.customAdhanMessage().isEmpty());

    adhan.clearCustomAdhan(0);
    EXPECT_EQ(adhan.customAdhanTick(), 2);
    EXPECT_EQ(rowStatuses(), (QStringList{u"Bundled default"_s, u"Bundled default"_s}));
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"fajr"_s));
}

TEST_F(AdhanPaneTest, ACancelledDialogChangesNothing)
{
    adhan.chooseCustomAdhan(1);
    adhan.fileChosen(recording(u"regular.mp3"_s, 4000));
    ASSERT_EQ(adhan.customAdhanTick(), 1);
    QSignalSpy changed(&adhan, &AdhanPaneModel::customAdhanChanged);

    adhan.chooseCustomAdhan(0);
    adhan.fileDialogCancelled();
    adhan.fileChosen(recording(u"late.mp3"_s, 4000)) /* an answer nobody asked for */;
    adhan.chooseCustomAdhan(0);
    adhan.fileChosen(QUrl()) /* OK without a file */;
    EXPECT_EQ(adhan.customAdhanTick(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"fajr"_s));
    EXPECT_EQ(installed(u"regular"_s), QByteArray(4000, 'a'));
    EXPECT_EQ(rowStatuses(), (QStringList{u"Bundled default"_s, u"Using your MP3"_s}));
}

TEST_F(AdhanPaneTest, ABadPickKeepsTheRecordingBeforeItAndSaysSo)
{
    adhan.chooseCustomAdhan(0);
    adhan.fileChosen(recording(u"good.mp3"_s, 3000, 'g'));
    ASSERT_EQ(installed(u"fajr"_s), QByteArray(3000, 'g'));

    const struct {
        const char *name;
        QUrl pick;
    } bad[] = {
        {"a file of 1000 bytes", recording(u"clip.mp3"_s, 1000, 'b')},
        {"an empty file", recording(u"empty.mp3"_s, 0)},
        {"a file that is gone", QUrl::fromLocalFile(picks.filePath(u"gone.mp3"_s))},
        {"a folder", QUrl::fromLocalFile(picks.path())},
        {"no local file", QUrl(u"https://example.org/adhan.mp3"_s)},
    };
    int tick = adhan.customAdhanTick();
    for (const auto &b : bad) {
        adhan.chooseCustomAdhan(0);
        adhan.fileChosen(b.pick);
        EXPECT_EQ(adhan.customAdhanTick(), ++tick) << b.name;
        EXPECT_EQ(installed(u"fajr"_s), QByteArray(3000, 'g')) << b.name;
        EXPECT_EQ(rowStatuses()[0], u"Using your MP3"_s) << b.name;
        EXPECT_FALSE(adhan.customAdhanMessage().isEmpty()) << b.name;
    }
    const QDir folder(AdhanAudioCache::storageDir());
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{u"fajr.mp3"_s}) << "no leftovers";

    adhan.chooseCustomAdhan(0);
    adhan.fileChosen(recording(u"better.mp3"_s, 2000, 'n'));
    EXPECT_EQ(installed(u"fajr"_s), QByteArray(2000, 'n')) << "a good pick replaces it";
    EXPECT_TRUE(adhan.customAdhanMessage().isEmpty());
}

TEST_F(AdhanPaneTest, TheDialogOffersAudioFilesOnlyWhateverTheCaseOfTheirNames)
{
    const QStringList filters = adhan.fileDialogFilters();
    ASSERT_EQ(filters.size(), 1);
    const QString &filter = filters[0];
    const QStringList patterns = filter.section(u'(', 1).chopped(1).split(u' ', Qt::SkipEmptyParts);
    for (const QString &pattern : {u"*.mp3"_s, u"*.MP3"_s, u"*.ogg"_s, u"*.m4a"_s, u"*.wav"_s})
        EXPECT_TRUE(patterns.contains(pattern)) << pattern.toStdString();
    for (const QString &pattern : patterns)
        EXPECT_TRUE(pattern.startsWith(u"*."_s) && pattern.size() > 3) << pattern.toStdString();
}

// ---- Notification permission ----------------------------------------------------------------

TEST_F(AdhanPaneTest, TheStatusLineSaysCheckingUntilThePermissionIsRead)
{
    EXPECT_EQ(adhan.notificationStatus(), u"Checking…"_s);
    adhan.refreshNotificationStatus();
    ASSERT_TRUE(eventually([&] { return adhan.notificationStatus() != u"Checking…"_s; }));
    EXPECT_EQ(adhan.notificationStatus(), u"Notifications: allowed"_s);

    rig.desktop().answers = false;
    adhan.refreshNotificationStatus();
    ASSERT_TRUE(
        eventually([&] { return adhan.notificationStatus() != u"Notifications: allowed"_s; }));
    EXPECT_EQ(adhan.notificationStatus(),
              u"Notifications: unavailable — no notification service found"_s);

    using Status = NotificationAuthorizationStatus;
    for (const Status allowed : {Status::Authorized, Status::Provisional, Status::Ephemeral})
        EXPECT_EQ(AdhanPaneModel::notificationStatusText(allowed), u"Notifications: allowed"_s);
    EXPECT_EQ(AdhanPaneModel::notificationStatusText(Status::Denied), u"Notifications: denied"_s);
    EXPECT_EQ(AdhanPaneModel::notificationStatusText(Status(42)), u"Notifications: unknown"_s);
}

TEST_F(AdhanPaneTest, AllowNotificationsRegistersAsksAndReadsTheStatus)
{
    adhan.allowNotifications();
    EXPECT_EQ(rig.center().notificationCategories().size(), 1);
    ASSERT_TRUE(eventually([&] {
        return posted.count(AppEvents::notificationAuthChanged) == 1
               && adhan.notificationStatus() == u"Notifications: allowed"_s;
    }));
}

TEST_F(AdhanPaneTest, OpenSystemSettingsShowsOnlyWhereTheDesktopsSettingsAreKnown)
{
    QTemporaryDir bin;
    QFile program(bin.filePath(u"gnome-control-center"_s));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const ScopedEnv path("PATH", bin.path().toLocal8Bit());

    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {std::nullopt, false},
        {QByteArray("Hyprland"), false},
        {QByteArray("KDE"), false}, // Plasma's program is not installed
        {QByteArray("ubuntu:GNOME"), true},
    };
    for (const auto &[desktop, shows] : cases) {
        const ScopedEnv current("XDG_CURRENT_DESKTOP", desktop);
        adhan.windowShown();
        EXPECT_EQ(adhan.showsSystemSettings(), shows) << desktop.value_or("(none)").constData();
    }
}
