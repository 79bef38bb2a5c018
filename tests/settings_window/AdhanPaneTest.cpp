/*
 * Tests AdhanPaneModel: its switch for the adhan at prayer time, which is tied to the notification
 * mode, its pickers, its Learn Prayer fields, the two rows for the user's own recordings, and the
 * notification permission status. The fixture builds a fake notification center, windows, speaker,
 * audio players and an event recorder before the model. Checks on asynchronous work wait with
 * eventually() and settle(). The destructor stops the player and waits until the shared alarm
 * service reads off, so no scheduling job outlives the fake center it uses. Picks are simulated by
 * writing files into a temporary folder and passing their URL to fileChosen as the dialog's
 * answer.
 */
#include "PaneFixture.h"

#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanNotificationDelegate.h"
#include "adhan/AdhanPlayer.h"
#include "adhan/MacPrayerAlarmService.h"
#include "adhan/NotificationScheduler.h"
#include "adhan/PrayerEvents.h"
#include "quran/QuranLibrary.h"
#include "settings_window/AdhanPaneModel.h"
#include "settings_window/SettingsStyle.h"
#include "support/FakeAppWindows.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FakeSound.h"
#include "support/ToneRecording.h"
#include "tools/LearnAdhanVideo.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The footer expected while the mode is off; every other mode expects onFooter.
const QString offFooter = u"Prayer times still show. Nothing rings on this computer, not even as "
                          u"a notification. Play adhan still works."_s;
const QString onFooter = u"Each prayer time plays the adhan once, then it stops. Sorvane has to be "
                         u"running for this (its window may be closed); clicking the notification "
                         u"plays the full adhan. Play adhan still works."_s;

// Collects the identifiers in the order given, for comparing pending requests.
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
    // True while any pending request is a prayer notification, whose identifier starts with
    // "adhan."; other requests, such as an emergency, do not count.
    bool anyPrayerPending()
    {
        const QStringList ids = identifiers(pending());
        return std::any_of(ids.cbegin(), ids.cend(),
                           [](const QString &id) { return id.startsWith(u"adhan."_s); });
    }

    // Starts a regular adhan on the shared player, so ringing() is true for the stop checks.
    void ringAdhan() const
    {
        AdhanPlayer::shared().play(u"regular"_s, u"Adhan"_s, u"Allahu Akbar"_s, u"Isha"_s, {}, {},
                                   0, false, {}, {}, {});
    }

    // A file of these bytes, to be picked.
    QUrl pickable(const QString &name, const QByteArray &content) const
    {
        const QString path = picks.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return QUrl::fromLocalFile(path);
    }
    // The dialog's answer, and the pane once it has dealt with it.
    void pick(const QUrl &file)
    {
        adhan.fileChosen(file);
        // A pick is checked asynchronously. Waiting here lets every test read the outcome right
        // after pick().
        EXPECT_TRUE(eventually([&] { return !adhan.customAdhanChecking(); }));
    }
    // The installed recording for "fajr" or "regular" read from the cache folder, or empty when
    // there is none.
    static QByteArray installed(const QString &kind)
    {
        QFile file(AdhanAudioCache::storageDir() + u'/' + kind + u".mp3"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The status texts of both rows, the Fajr row first.
    QStringList rowStatuses() const
    {
        const CustomAdhanList &rows = *adhan.customAdhanRows();
        return {rows.statusAt(0), rows.statusAt(1)};
    }

    // Declared before adhan, so each fake exists when the model is built and is destroyed after
    // it.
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
    // Each mode is set through the settings, not the pane, and the pane still emits
    // notifyModeChanged once per change; only off turns the switch off.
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
    // Prayer notifications scheduled from a bundle at UTC+3, so switching off has something to
    // cancel.
    NotificationScheduler::reschedule(bundleFor(21.4225, 39.8262, 3), u"beep"_s, u"angle"_s);
    ASSERT_TRUE(eventually([&] { return anyPrayerPending(); }));
    // A notification five hours away that is not a prayer, which switching off must leave pending.
    NotificationRequest storm;
    storm.identifier = u"emergency.storm"_s;
    storm.trigger = NotificationTrigger::after(std::chrono::hours(5));
    rig.center().add(storm);
    ringAdhan();
    ASSERT_TRUE(AdhanPlayer::shared().ringing());

    // Switching off does more than store "off": it stops the ringing player at once and cancels
    // only the prayer notifications, which the checks below tell apart.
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
    // A high-latitude rule set beforehand, to show that the alarm service takes it from the
    // settings.
    settings->setHighLat(u"seventh"_s);
    const ClockBundle makkah = bundleFor(21.4225, 39.8262, 3);
    // The bundle given to the pane is what scheduling reads. The next test shows that without one
    // nothing is scheduled.
    adhan.setPrayerBundle(BundleRef(makkah));

    // Switching on installs the shared delegate on the center, asks for permission once and
    // schedules from the bundle.
    adhan.setAdhanAtPrayerTime(true);
    EXPECT_EQ(settings->notifyMode(), u"adhan"_s);
    EXPECT_EQ(prefs().string(key(u"notifyMode"_s)), u"adhan"_s);
    EXPECT_TRUE(adhan.adhanAtPrayerTime());
    EXPECT_EQ(rig.center().delegate(), &AdhanNotificationDelegate::shared());

    ASSERT_TRUE(eventually([&] { return posted.count(AppEvents::notificationAuthChanged) == 1; }));
    // About a week: five prayers a day for seven days gives at most 35 requests, and at least 30
    // must arrive.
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
    // The alarm service is put in beep, so its reaching off proves that switching off ran through
    // it.
    MacPrayerAlarmService::shared().setMode(u"beep"_s);
    adhan.setAdhanAtPrayerTime(false);
    ASSERT_TRUE(eventually([&] { return MacPrayerAlarmService::shared().mode() == u"off"_s; }));

    // Switching back on chooses adhan, not the earlier beep. With no bundle given, permission is
    // still asked but no schedule is built.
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
    // Row 3 of the notification picker is Off, as the picker table below lists.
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
    // Each entry gives the setting, its picker, the title, the row labels and the value stored for
    // each row, and is passed to expectPickerStoresEachRow.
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
    // The translation picker's rows come from the library's editions, labelled with their native
    // names and storing their codes.
    const QList<QuranLibrary::Edition> &editions = QuranLibrary::translations();
    ASSERT_EQ(translation.choices()->count(), editions.size());
    for (int row = 0; row < editions.size(); ++row) {
        EXPECT_EQ(translation.choices()->labelAt(row), editions[row].native);
        EXPECT_EQ(translation.choices()->valueAt(row), editions[row].code);
    }
    EXPECT_EQ(translation.currentIndex(), 0) << "English by default";
    translation.choose(1);
    EXPECT_EQ(settings->quranTranslationLang(), editions[1].code);

    // Values that match no row put the pickers at -1 without rewriting what is stored; "Huge"
    // misses "huge" only by its letter case.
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
    // After restart() the pane is given settings again before the switches are read back, so the
    // values read come from storage.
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
    // Surrounding spaces are stored as typed, not trimmed.
    adhan.setLearnAdhanButtonTitle(u"  Salah  "_s);
    adhan.setLearnAdhanVideoURL(u"youtu.be/abc "_s);
    EXPECT_EQ(prefs().string(key(u"learnAdhanButtonTitle"_s)), u"  Salah  "_s);
    EXPECT_EQ(prefs().string(key(u"learnAdhanVideoURL"_s)), u"youtu.be/abc "_s);

    adhan.setLearnAdhanButtonTitle(QString());
    EXPECT_EQ(settings->learnAdhanButtonTitle(), QString()) << "no default put back while open";

    // Resetting the title stores the default text. Resetting the link clears the stored value, and
    // the help still ends with the built-in link.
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
    // The tester checks the row model's consistency for the rest of the test and stops at the
    // first fault.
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
    const QByteArray dawn = toneRecording(300, 440);
    pick(pickable(u"dawn call.ogg"_s, dawn));
    // customAdhanTick counts finished changes: 1 after this install and 2 after the clear below.
    EXPECT_EQ(adhan.customAdhanTick(), 1);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(rowStatuses(), (QStringList{u"Using your MP3"_s, u"Bundled default"_s}));
    EXPECT_TRUE(rows.hasCustomAt(0));
    EXPECT_FALSE(rows.hasCustomAt(1));
    EXPECT_EQ(installed(u"fajr"_s), dawn) << "kept as fajr.mp3, any format";
    EXPECT_TRUE(adhan.customAdhanMessage().isEmpty());

    // Clearing deletes the installed file and puts the row back to the built-in status.
    adhan.clearCustomAdhan(0);
    EXPECT_EQ(adhan.customAdhanTick(), 2);
    EXPECT_EQ(rowStatuses(), (QStringList{u"Bundled default"_s, u"Bundled default"_s}));
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"fajr"_s));
}

TEST_F(AdhanPaneTest, ACancelledDialogChangesNothing)
{
    // A regular recording is installed first, so the cancels below can be seen to leave it alone.
    adhan.chooseCustomAdhan(1);
    const QByteArray regular = toneRecording(250, 550);
    pick(pickable(u"regular.mp3"_s, regular));
    ASSERT_EQ(adhan.customAdhanTick(), 1);
    QSignalSpy changed(&adhan, &AdhanPaneModel::customAdhanChanged);

    adhan.chooseCustomAdhan(0);
    // Once cancelled, no choice is open and the late answer is dropped. A second open answered
    // with an empty URL is dropped as well.
    adhan.fileDialogCancelled();
    adhan.fileChosen(pickable(u"late.mp3"_s, toneRecording(250, 660))) /* an answer nobody asked for */;
    adhan.chooseCustomAdhan(0);
    adhan.fileChosen(QUrl()) /* OK without a file */;
    EXPECT_EQ(adhan.customAdhanTick(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"fajr"_s));
    EXPECT_EQ(installed(u"regular"_s), regular);
    EXPECT_EQ(rowStatuses(), (QStringList{u"Bundled default"_s, u"Using your MP3"_s}));
}

TEST_F(AdhanPaneTest, ABadPickKeepsTheRecordingBeforeItAndSaysWhy)
{
    adhan.chooseCustomAdhan(0);
    const QByteArray good = toneRecording(300, 440);
    pick(pickable(u"good.mp3"_s, good));
    ASSERT_EQ(installed(u"fajr"_s), good);

    // Larger than any adhan recording, without taking the disk space: sparse.
    const QUrl huge = pickable(u"huge.mp3"_s, toneRecording(300, 550));
    // Resizing extends the fresh file sparsely to one byte past largestRecordingBytes.
    ASSERT_TRUE(QFile(huge.toLocalFile()).resize(AdhanAudioCache::largestRecordingBytes + 1));
    const QString kept = u" The sound before it stays."_s;
    // Each bad pick must keep the earlier fajr recording, raise the tick by one and show its
    // reason in the error colour, ending with the same sentence. A file of exactly 1000 bytes
    // counts as too small, and a folder, a missing path and a URL that is not local all read as
    // unreadable.
    const struct {
        const char *name;
        QUrl pick;
        QString message;
    } bad[] = {
        {"a text file", pickable(u"notes.mp3"_s, QByteArray("not a recording\n").repeated(300)),
         u"That file is not a sound this computer can play."_s + kept},
        {"a file too large", huge,
         u"That file is too large for an adhan recording (the limit is 64 MB)."_s + kept},
        {"a file of 1000 bytes", pickable(u"clip.mp3"_s, toneRecordingOfSize(1000)),
         u"That file is too small to be a recording (1000 bytes or less)."_s + kept},
        {"an empty file", pickable(u"empty.mp3"_s, {}),
         u"That file is too small to be a recording (1000 bytes or less)."_s + kept},
        {"a file that is gone", QUrl::fromLocalFile(picks.filePath(u"gone.mp3"_s)),
         u"That file could not be read."_s + kept},
        {"a folder", QUrl::fromLocalFile(picks.path()), u"That file could not be read."_s + kept},
        {"no local file", QUrl(u"https://example.org/adhan.mp3"_s),
         u"That file could not be read."_s + kept},
    };
    int tick = adhan.customAdhanTick();
    for (const auto &b : bad) {
        adhan.chooseCustomAdhan(0);
        // A new spy for each case, so every pick is seen to signal on its own.
        QSignalSpy changed(&adhan, &AdhanPaneModel::customAdhanChanged);
        pick(b.pick);
        ASSERT_FALSE(changed.isEmpty()) << b.name;
        EXPECT_EQ(adhan.customAdhanTick(), ++tick) << b.name;
        EXPECT_EQ(installed(u"fajr"_s), good) << b.name;
        EXPECT_EQ(rowStatuses()[0], u"Using your MP3"_s) << b.name;
        EXPECT_EQ(adhan.customAdhanMessage(), b.message) << b.name;
        EXPECT_EQ(adhan.customAdhanMessageColor(), SettingsStyle::errorText()) << b.name;
    }
    // Failed picks leave no temporary or hidden file beside fajr.mp3.
    const QDir folder(AdhanAudioCache::storageDir());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{u"fajr.mp3"_s})
        << "no leftovers";

    adhan.chooseCustomAdhan(0);
    const QByteArray better = toneRecording(350, 880);
    pick(pickable(u"better.mp3"_s, better));
    EXPECT_EQ(installed(u"fajr"_s), better) << "a good pick replaces it";
    EXPECT_TRUE(adhan.customAdhanMessage().isEmpty());
}

TEST_F(AdhanPaneTest, WhileAPickIsCheckedThePaneSaysSoAndTakesNoOtherChoice)
{
    // Records the checking flag and the message at every signal, so the first and last states can
    // be compared.
    QList<std::pair<bool, QString>> seen;
    QObject::connect(&adhan, &AdhanPaneModel::customAdhanChanged, &adhan, [&] {
        seen.append({adhan.customAdhanChecking(), adhan.customAdhanMessage()});
    });
    adhan.chooseCustomAdhan(0);
    adhan.fileChosen(pickable(u"dawn.wav"_s, toneRecording(300, 440)));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), std::make_pair(true, u"Checking that file…"_s));
    // The check may already be over when fileChosen returns, so the in-progress checks run only
    // while it is still going.
    if (adhan.customAdhanChecking()) {
        EXPECT_EQ(adhan.customAdhanMessageColor(), SettingsStyle::secondaryText());
        QSignalSpy dialog(&adhan, &AdhanPaneModel::fileDialogRequested);
        adhan.chooseCustomAdhan(1);
        adhan.clearCustomAdhan(0);
        EXPECT_EQ(dialog.count(), 0) << "no second choice while one is checked";
    }
    ASSERT_TRUE(eventually([&] { return !adhan.customAdhanChecking(); }));
    EXPECT_EQ(seen.last(), std::make_pair(false, QString()));
    EXPECT_TRUE(AdhanAudioCache::hasCustom(u"fajr"_s));
    EXPECT_FALSE(AdhanAudioCache::hasCustom(u"regular"_s));
}

TEST_F(AdhanPaneTest, TheDialogOffersAudioFilesOnlyWhateverTheCaseOfTheirNames)
{
    const QStringList filters = adhan.fileDialogFilters();
    ASSERT_EQ(filters.size(), 1);
    const QString &filter = filters[0];
    // The single filter reads "label (patterns)": the text inside the parentheses is split on
    // spaces.
    const QStringList patterns = filter.section(u'(', 1).chopped(1).split(u' ', Qt::SkipEmptyParts);
    for (const QString &pattern : {u"*.mp3"_s, u"*.MP3"_s, u"*.ogg"_s, u"*.m4a"_s, u"*.wav"_s})
        EXPECT_TRUE(patterns.contains(pattern)) << pattern.toStdString();
    // Every pattern must be an extension glob with at least two characters after "*.".
    for (const QString &pattern : patterns)
        EXPECT_TRUE(pattern.startsWith(u"*."_s) && pattern.size() > 3) << pattern.toStdString();
}

// ---- Notification permission ----------------------------------------------------------------

TEST_F(AdhanPaneTest, TheStatusLineSaysCheckingUntilThePermissionIsRead)
{
    // Before any refresh the status shows the placeholder.
    EXPECT_EQ(adhan.notificationStatus(), u"Checking…"_s);
    adhan.refreshNotificationStatus();
    ASSERT_TRUE(eventually([&] { return adhan.notificationStatus() != u"Checking…"_s; }));
    EXPECT_EQ(adhan.notificationStatus(), u"Notifications: allowed"_s);

    // With the fake desktop service not answering, the text reports that no service was found, not
    // that permission was denied.
    rig.desktop().answers = false;
    adhan.refreshNotificationStatus();
    ASSERT_TRUE(
        eventually([&] { return adhan.notificationStatus() != u"Notifications: allowed"_s; }));
    EXPECT_EQ(adhan.notificationStatus(),
              u"Notifications: unavailable — no notification service found"_s);

    using Status = NotificationAuthorizationStatus;
    // Authorized, Provisional and Ephemeral all grant, so each reads as allowed.
    for (const Status allowed : {Status::Authorized, Status::Provisional, Status::Ephemeral})
        EXPECT_EQ(AdhanPaneModel::notificationStatusText(allowed), u"Notifications: allowed"_s);
    EXPECT_EQ(AdhanPaneModel::notificationStatusText(Status::Denied), u"Notifications: denied"_s);
    EXPECT_EQ(AdhanPaneModel::notificationStatusText(Status(42)), u"Notifications: unknown"_s);
}

TEST_F(AdhanPaneTest, AllowNotificationsRegistersAsksAndReadsTheStatus)
{
    // The category is registered at once, while the permission answer and the status that follows
    // it arrive later.
    adhan.allowNotifications();
    EXPECT_EQ(rig.center().notificationCategories().size(), 1);
    ASSERT_TRUE(eventually([&] {
        return posted.count(AppEvents::notificationAuthChanged) == 1
               && adhan.notificationStatus() == u"Notifications: allowed"_s;
    }));
}

TEST_F(AdhanPaneTest, OpenSystemSettingsShowsOnlyWhereTheDesktopsSettingsAreKnown)
{
    // A stub settings program on PATH that only exits with 0, so no real settings window is ever
    // opened.
    QTemporaryDir bin;
    QFile program(bin.filePath(u"gnome-control-center"_s));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    // Owner read and execute are enough for the program to be found and run through PATH.
    program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const ScopedEnv path("PATH", bin.path().toLocal8Bit());

    // Only the GNOME case shows the button, because its program is on the stubbed PATH. An unset
    // variable and Hyprland have no known program, and KDE's program is not on PATH.
    // "ubuntu:GNOME" is a colon-separated list that contains GNOME.
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {std::nullopt, false},
        {QByteArray("Hyprland"), false},
        {QByteArray("KDE"), false}, // Plasma's program is not installed
        {QByteArray("ubuntu:GNOME"), true},
    };
    for (const auto &[desktop, shows] : cases) {
        const ScopedEnv current("XDG_CURRENT_DESKTOP", desktop);
        // windowShown() reads the desktop again, so each case is judged afresh.
        adhan.windowShown();
        EXPECT_EQ(adhan.showsSystemSettings(), shows) << desktop.value_or("(none)").constData();
    }
}
