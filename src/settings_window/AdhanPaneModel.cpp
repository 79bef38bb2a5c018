/*
 * Backs the Adhan settings tab. The constructor builds four pickers, each bound to one settings
 * key, and the other controls read and write the settings object the pane holds, falling back to
 * off or empty while there is none. attach forwards the settings' change signals and emits each
 * once. The adhan switch drives the notification scheduler. A custom recording goes through
 * chooseCustomAdhan, which asks the view for a dialog, then fileChosen, then an install coroutine
 * that ends in customAdhanTouched. Both coroutines take a guarded pointer, so an answer that
 * arrives after the pane is gone is dropped.
 */
#include "settings_window/AdhanPaneModel.h"

#include "adhan/AdhanAudioCache.h"
#include "adhan/AdhanPlayer.h"
#include "adhan/NotificationScheduler.h"
#include "platform/DesktopSettings.h"
#include "quran/QuranLibrary.h"
#include "settings/AppSettings.h"
#include "settings/QuranTextSize.h"
#include "settings_window/SettingsStyle.h"
#include "settings_window/SettingsText.h"
#include "tools/LearnAdhanVideo.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Choice = SettingsChoiceList::Choice;

// These are notify-mode values as stored in the settings. "off" is the only value the switch reads
// as off, and "adhan" is what the switch stores when turned on.
const QString offMode = u"off"_s;
const QString adhanMode = u"adhan"_s;
// resetButtonName stores this text. The video link, by contrast, is reset by clearing it.
const QString defaultButtonTitle = u"Learn Prayer"_s;

// Adds one row per translation edition, shown by its native name and stored by its code.
QList<Choice> translationRows()
{
    QList<Choice> rows;
    for (const QuranLibrary::Edition &edition : QuranLibrary::translations())
        rows.append({edition.native, edition.code, {}});
    return rows;
}

QList<Choice> textSizeRows()
{
    QList<Choice> rows;
    // Each size is called by its name: "small" reads "Small".
    for (const QuranTextSize size : QuranTextSizes::allCases()) {
        const QString raw = QuranTextSizes::rawValue(size);
        rows.append({raw.left(1).toUpper() + raw.mid(1), raw, {}});
    }
    return rows;
}

// The build counts as having a server when its host text is non-empty. This only decides whether
// the site-related help lines appear.
bool hasServer()
{
    return !SettingsText::serverHost().isEmpty();
}

} // namespace

// The last string of each picker names the setting it stores. Play length stores seconds, with 0
// for the full recording. The status line reads "Checking…" until the first permission read
// answers.
AdhanPaneModel::AdhanPaneModel(QObject *parent)
    : SettingsPaneModel(parent)
    , m_playLength(new SettingsPicker(
          u"Play length"_s, {{u"Full"_s, 0, {}}, {u"30 sec"_s, 30, {}}, {u"15 sec"_s, 15, {}}},
          "adhanLength", this))
    , m_notification(new SettingsPicker(u"Notification"_s,
                                        {{u"Adhan sound"_s, adhanMode, {}},
                                         {u"Beep"_s, u"beep"_s, {}},
                                         {u"Silent (banner)"_s, u"silent"_s, {}},
                                         {u"Off"_s, offMode, {}}},
                                        "notifyMode", this))
    , m_translation(new SettingsPicker(u"Translation language"_s, translationRows(),
                                       "quranTranslationLang", this))
    , m_textSize(new SettingsPicker(u"Reading size"_s, textSizeRows(), "quranTextSize", this))
    , m_customAdhanRows(new CustomAdhanList(this))
    , m_notificationStatus(u"Checking…"_s)
{
    // Run once here so showsSystemSettings is right before the window first shows. windowShown
    // runs it again.
    findSystemSettings();
}

AdhanPaneModel::~AdhanPaneModel() = default;

void AdhanPaneModel::attach()
{
    AppSettings *settings = m_settings;
    connect(settings, &AppSettings::notifyModeChanged, this, &AdhanPaneModel::notifyModeChanged);
    connect(settings, &AppSettings::vibrateChanged, this, &AdhanPaneModel::vibrateChanged);
    connect(settings, &AppSettings::showBlessingsSplashChanged, this,
            &AdhanPaneModel::showBlessingsSplashChanged);
    connect(settings, &AppSettings::learnAdhanButtonTitleChanged, this,
            &AdhanPaneModel::learnAdhanButtonTitleChanged);
    connect(settings, &AppSettings::learnAdhanVideoURLChanged, this,
            &AdhanPaneModel::learnAdhanVideoURLChanged);
    // Before attach the getters read off or empty. Emitting every change once makes bound views
    // read the real values.
    Q_EMIT notifyModeChanged();
    Q_EMIT vibrateChanged();
    Q_EMIT showBlessingsSplashChanged();
    Q_EMIT learnAdhanButtonTitleChanged();
    Q_EMIT learnAdhanVideoURLChanged();
}

// Each showing rereads whether a notification settings program exists and refreshes the recording
// rows.
void AdhanPaneModel::windowShown()
{
    findSystemSettings();
    m_customAdhanRows->refresh();
}

void AdhanPaneModel::setPrayerBundle(const BundleRef &bundle)
{
    // An equal bundle is ignored, so prayerBundleChanged fires only on a real change.
    if (bundle == m_prayerBundle)
        return;
    m_prayerBundle = bundle;
    Q_EMIT prayerBundleChanged();
}

// ---- Adhan

QString AdhanPaneModel::adhanTitle() const
{
    return u"Adhan"_s;
}

QString AdhanPaneModel::adhanSwitchLabel() const
{
    return u"Adhan at prayer time"_s;
}

bool AdhanPaneModel::adhanAtPrayerTime() const
{
    // Any mode but "off", including beep or silent, counts as on. With no settings the switch
    // reads off.
    return m_settings && m_settings->notifyMode() != offMode;
}

void AdhanPaneModel::setAdhanAtPrayerTime(bool on)
{
    // Writing the current state does nothing. A view echoing the value back therefore neither
    // reschedules nor cancels.
    if (!m_settings || on == adhanAtPrayerTime())
        return;
    if (!on) {
        m_settings->setNotifyMode(offMode);
        // Turning off stops any adhan now playing, then cancels what was scheduled. The scheduler
        // is configured before use on both paths.
        AdhanPlayer::shared().stop();
        NotificationScheduler::configure();
        NotificationScheduler::cancelScheduledPrayerAdhan();
        return;
    }
    // Switching on always means the adhan itself, not an earlier beep or banner.
    m_settings->setNotifyMode(adhanMode);
    NotificationScheduler::configure();
    NotificationScheduler::requestAuthorization();
    // Before the clock's first load there is no bundle. Only the mode and the permission request
    // happen then, and nothing is scheduled.
    if (!m_prayerBundle.isValid())
        return;
    // Rescheduling passes the stored high-latitude setting along with the bundle and the "adhan"
    // mode.
    const QString highLat = m_settings->highLat();
    NotificationScheduler::configure();
    NotificationScheduler::reschedule(m_prayerBundle, adhanMode, highLat);
}

QString AdhanPaneModel::adhanFooter() const
{
    // The footer follows the switch, so it changes with notifyModeChanged.
    if (!adhanAtPrayerTime())
        return u"Prayer times still show. Nothing rings on this computer, not even as a "
               u"notification. Play adhan still works."_s;
    return u"Each prayer time plays the adhan once, then it stops. Sorvane has to be running for "
           u"this (its window may be closed); clicking the notification plays the full adhan. "
           u"Play adhan still works."_s;
}

QString AdhanPaneModel::vibrateLabel() const
{
    return u"Vibrate"_s;
}

bool AdhanPaneModel::vibrate() const
{
    return m_settings && m_settings->vibrate();
}

void AdhanPaneModel::setVibrate(bool vibrate)
{
    if (m_settings)
        m_settings->setVibrate(vibrate);
}

QString AdhanPaneModel::splashLabel() const
{
    return u"Blessings splash"_s;
}

bool AdhanPaneModel::showBlessingsSplash() const
{
    return m_settings && m_settings->showBlessingsSplash();
}

void AdhanPaneModel::setShowBlessingsSplash(bool show)
{
    if (m_settings)
        m_settings->setShowBlessingsSplash(show);
}

QString AdhanPaneModel::splashHelp() const
{
    const QString shows = u"When on, Learn Prayer shows Alhamdulillah → Mashallah → Fi sabilillah "
                          u"before opening YouTube."_s;
    // The site-wide note is added only when the build has a server.
    if (!hasServer())
        return shows;
    return shows + u" Admin can also turn the sequence off site-wide."_s;
}

QString AdhanPaneModel::blessingsSiteNote() const
{
    if (!hasServer())
        return {};
    return u"Editable on the site (Admin → Blessings). Apps refresh when the version changes."_s;
}

// ---- Learn Prayer

QString AdhanPaneModel::learnTitle() const
{
    return u"Learn Prayer (YouTube)"_s;
}

QString AdhanPaneModel::buttonNameLabel() const
{
    return u"Button name"_s;
}

QString AdhanPaneModel::learnAdhanButtonTitle() const
{
    return m_settings ? m_settings->learnAdhanButtonTitle() : QString();
}

void AdhanPaneModel::setLearnAdhanButtonTitle(const QString &title)
{
    if (m_settings)
        m_settings->setLearnAdhanButtonTitle(title);
}

QString AdhanPaneModel::buttonNameHelp() const
{
    return u"Shown on the clock — e.g. Learn Prayer."_s;
}

QString AdhanPaneModel::videoLinkLabel() const
{
    return u"YouTube link"_s;
}

QString AdhanPaneModel::learnAdhanVideoURL() const
{
    return m_settings ? m_settings->learnAdhanVideoURL() : QString();
}

void AdhanPaneModel::setLearnAdhanVideoURL(const QString &url)
{
    if (m_settings)
        m_settings->setLearnAdhanVideoURL(url);
}

QString AdhanPaneModel::videoLinkHelp() const
{
    return u"Opens in your browser. Leave empty to use the built-in default: "_s
           + LearnAdhanVideo::defaultURLString;
}

QString AdhanPaneModel::resetVideoLinkLabel() const
{
    return u"Reset to default YouTube link"_s;
}

QString AdhanPaneModel::resetButtonNameLabel() const
{
    return u"Reset button name"_s;
}

void AdhanPaneModel::resetVideoLink()
{
    // An empty link means the built-in default named in videoLinkHelp, so resetting clears it.
    setLearnAdhanVideoURL(QString());
}

void AdhanPaneModel::resetButtonName()
{
    setLearnAdhanButtonTitle(defaultButtonTitle);
}

// ---- Custom adhan recordings

QString AdhanPaneModel::customTitle() const
{
    return u"Custom Adhan MP3 (on this device)"_s;
}

QString AdhanPaneModel::customNote() const
{
    return u"Defaults ship inside the app. Optionally replace Fajr or regular Adhan with your own "
           u"local MP3 — never downloaded from the server."_s;
}

QString AdhanPaneModel::clearLabel() const
{
    return u"Clear"_s;
}

QString AdhanPaneModel::chooseLabel() const
{
    return u"Choose…"_s;
}

QString AdhanPaneModel::fileDialogTitle() const
{
    // The label is set by chooseCustomAdhan before the dialog opens. Before any choice the title
    // is just "Choose the ".
    return u"Choose the "_s + m_pickingLabel;
}

QStringList AdhanPaneModel::fileDialogFilters() const
{
    // What GStreamer plays; MP3 first, as most recordings come.
    const QStringList extensions{u"mp3"_s,  u"m4a"_s,  u"aac"_s, u"ogg"_s,  u"oga"_s,
                                 u"opus"_s, u"flac"_s, u"wav"_s, u"aiff"_s, u"aif"_s};
    // Each extension is listed in lower and upper case, giving "Audio files (*.mp3 *.MP3 *.m4a
    // …)", so names like SONG.MP3 match too.
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << u"*."_s + extension << u"*."_s + extension.toUpper();
    return {u"Audio files ("_s + patterns.join(u' ') + u')'};
}

QUrl AdhanPaneModel::fileDialogFolder() const
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Falls back to the home folder when the music folder does not exist.
    return QUrl::fromLocalFile(QDir(music).exists() ? music : QDir::homePath());
}

void AdhanPaneModel::clearCustomAdhan(int row)
{
    // An empty kind for the row, or an install still being checked, ends the call with nothing
    // cleared.
    const QString kind = m_customAdhanRows->kindAt(row);
    if (kind.isEmpty() || m_customAdhanChecking)
        return;
    AdhanAudioCache::clearCustom(kind);
    // A clear shows no message but still bumps the tick and refreshes the rows, like an install.
    customAdhanTouched({});
}

void AdhanPaneModel::chooseCustomAdhan(int row)
{
    const QString kind = m_customAdhanRows->kindAt(row);
    if (kind.isEmpty() || m_customAdhanChecking)
        return;
    // The kind is kept until fileChosen or fileDialogCancelled takes it.
    m_pickingKind = kind;
    m_pickingLabel = m_customAdhanRows->labelAt(row);
    // The dialog takes its title when it opens.
    Q_EMIT fileDialogTitleChanged();
    Q_EMIT fileDialogRequested();
}

void AdhanPaneModel::fileChosen(const QUrl &file)
{
    // The kind is taken out first, so each dialog answer is used at most once. A second answer, or
    // one after a cancel, finds no kind and is ignored. An answer refused while checking still
    // uses up the kind.
    const std::optional<QString> kind = std::exchange(m_pickingKind, std::nullopt);
    if (!kind || file.isEmpty() || m_customAdhanChecking)
        return;
    // Set before the install starts, so clear and choose are refused until the install ends.
    m_customAdhanChecking = true;
    m_customAdhanMessage = u"Checking that file…"_s;
    Q_EMIT customAdhanChanged();
    // The task is not awaited here. The coroutine finishes the install and updates the pane on its
    // own.
    install(this, *kind, file);
}

// Kind and file are taken by value so they stay alive across the suspension. The guarded pointer
// tells the coroutine whether the pane still exists afterwards.
QCoro::Task<> AdhanPaneModel::install(QPointer<AdhanPaneModel> model, QString kind, QUrl file)
{
    // Copying and decoding a recording of tens of megabytes takes a moment;
    // the install still ends if the window closes meanwhile.
    QCoro::Task<AdhanAudioCache::Install> installing
        = AdhanAudioCache::installCustomInBackground(std::move(kind), std::move(file));
    const AdhanAudioCache::Install outcome = co_await std::move(installing);
    // A destroyed pane leaves nothing to update.
    if (!model)
        co_return;
    // Cleared before customAdhanTouched, so its customAdhanChanged already reports checking as
    // false and the message in the error colour.
    model->m_customAdhanChecking = false;
    model->customAdhanTouched(installMessage(outcome));
}

QColor AdhanPaneModel::customAdhanMessageColor() const
{
    // Only the checking message is shown while checking. Otherwise the message is either empty or
    // a refusal, so the error colour fits.
    return m_customAdhanChecking ? SettingsStyle::secondaryText() : SettingsStyle::errorText();
}

QString AdhanPaneModel::installMessage(AdhanAudioCache::Install outcome)
{
    using Install = AdhanAudioCache::Install;
    const QString kept = u" The sound before it stays."_s;
    switch (outcome) {
    case Install::Installed:
        return {};
    case Install::Unreadable:
        return u"That file could not be read."_s + kept;
    case Install::TooSmall:
        return u"That file is too small to be a recording (1000 bytes or less)."_s + kept;
    case Install::TooLarge:
        // The limit is shown in whole megabytes, rounded down. For example, 52,428,800 bytes would
        // read 50 MB.
        return u"That file is too large for an adhan recording (the limit is %1 MB)."_s.arg(
                   AdhanAudioCache::largestRecordingBytes / (1024 * 1024))
               + kept;
    case Install::NotAudio:
        return u"That file is not a sound this computer can play."_s + kept;
    case Install::Unchecked:
        return u"That file could not be checked just now (the sound system did not answer). "
               u"Try again in a moment."_s
               + kept;
    case Install::NotSaved:
        return u"Your recording could not be saved (is the disk full?)."_s + kept;
    }
    // Reached only for a value outside the listed cases.
    return {};
}

void AdhanPaneModel::fileDialogCancelled()
{
    // Dropping the kind makes a late fileChosen do nothing.
    m_pickingKind.reset();
}

void AdhanPaneModel::customAdhanTouched(const QString &message)
{
    // The tick changes on every install or clear, so views keyed on it reload even when the
    // message is unchanged.
    ++m_customAdhanTick;
    m_customAdhanMessage = message;
    m_customAdhanRows->refresh();
    Q_EMIT customAdhanChanged();
}

// ---- Qur'an

QString AdhanPaneModel::translationTitle() const
{
    return u"Qur’an translation"_s;
}

QString AdhanPaneModel::translationNote() const
{
    return u"Arabic text is always shown. Choose the translation under it (English, Urdu, and "
           u"more). Downloaded once, then works offline."_s;
}

QString AdhanPaneModel::textSizeTitle() const
{
    return u"Qur’an text size"_s;
}

QString AdhanPaneModel::textSizeNote() const
{
    return u"Controls Arabic and translation size in Read Qur’an. Huge is best for a large "
           u"window."_s;
}

// ---- Notifications while the window is closed

QString AdhanPaneModel::closedAppTitle() const
{
    return u"Closed-app prayer alerts"_s;
}

QString AdhanPaneModel::closedAppNote() const
{
    return u"Closing the window does not quit Sorvane: it keeps running and brings the window "
           u"back at each prayer. Turn on Launch at Login (Account tab) and allow notifications. "
           u"Once Sorvane is quit, nothing sounds at prayer time."_s;
}

QString AdhanPaneModel::allowNotificationsLabel() const
{
    return u"Allow notifications"_s;
}

QString AdhanPaneModel::systemSettingsLabel() const
{
    return u"Open System Settings"_s;
}

QString AdhanPaneModel::notificationStatusText(NotificationAuthorizationStatus status)
{
    switch (status) {
    case NotificationAuthorizationStatus::NotDetermined:
        // A desktop asks nobody: without a notification service answering,
        // there is nothing to allow.
        return u"Notifications: unavailable — no notification service found"_s;
    case NotificationAuthorizationStatus::Denied:
        return u"Notifications: denied"_s;
    case NotificationAuthorizationStatus::Authorized:
    case NotificationAuthorizationStatus::Provisional:
    case NotificationAuthorizationStatus::Ephemeral:
        return u"Notifications: allowed"_s;
    }
    // Fallback for a value outside the listed cases.
    return u"Notifications: unknown"_s;
}

void AdhanPaneModel::refreshNotificationStatus()
{
    // The read is started, not awaited. The status line updates when it answers.
    readNotificationStatus(QPointer(this));
}

QCoro::Task<> AdhanPaneModel::readNotificationStatus(QPointer<AdhanPaneModel> model)
{
    const NotificationAuthorizationStatus status
        = co_await NotificationScheduler::authorizationStatus();
    // An answer that arrives after the pane is gone is dropped.
    if (!model)
        co_return;
    model->m_notificationStatus = notificationStatusText(status);
    Q_EMIT model->notificationStatusChanged();
}

void AdhanPaneModel::allowNotifications()
{
    NotificationScheduler::configure();
    NotificationScheduler::requestAuthorization();
    // The status line is read again after the request is made.
    refreshNotificationStatus();
}

void AdhanPaneModel::openSystemSettings()
{
    // Does nothing where no notification settings program was found, which is also when the button
    // is hidden.
    if (m_showsSystemSettings)
        NotificationScheduler::openSystemSettings();
}

void AdhanPaneModel::findSystemSettings()
{
    // The button shows only when the desktop names a notification settings program. The signal
    // fires only when that answer changes.
    const bool shows = DesktopSettings::notificationSettingsProgram().has_value();
    if (shows == m_showsSystemSettings)
        return;
    m_showsSystemSettings = shows;
    Q_EMIT showsSystemSettingsChanged();
}
