#pragma once

#include "adhan/AdhanAudioCache.h"
#include "model/BundleRef.h"
#include "platform/UserNotificationCenter.h"
#include "settings_window/CustomAdhanList.h"
#include "settings_window/SettingsPaneModel.h"
#include "settings_window/SettingsPicker.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// The Adhan tab: whether and how the clock calls to prayer, the blessings
// splash and the Learn Prayer link, the Qur'an translation and text size,
// the user's own recordings, and the permission to show notifications.
//
// Every control stores its setting at once. Only the "Adhan at prayer time"
// switch acts by itself: off stops the adhan and cancels the prayer
// notifications, on asks for notifications and schedules the week from the
// clock's bundle. The "Notification" picker only stores the mode; the clock
// reacts to the change itself.
class AdhanPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    // The bundle the clock shows now (none before its first load); switching
    // the adhan on schedules the notifications from it.
    Q_PROPERTY(
        BundleRef prayerBundle READ prayerBundle WRITE setPrayerBundle NOTIFY prayerBundleChanged)

    // ---- Adhan
    Q_PROPERTY(QString adhanTitle READ adhanTitle CONSTANT)
    Q_PROPERTY(QString adhanSwitchLabel READ adhanSwitchLabel CONSTANT)
    Q_PROPERTY(bool adhanAtPrayerTime READ adhanAtPrayerTime WRITE setAdhanAtPrayerTime NOTIFY
                   notifyModeChanged)
    Q_PROPERTY(QString adhanFooter READ adhanFooter NOTIFY notifyModeChanged)
    Q_PROPERTY(SettingsPicker *playLength READ playLength CONSTANT)
    Q_PROPERTY(SettingsPicker *notification READ notification CONSTANT)
    Q_PROPERTY(QString vibrateLabel READ vibrateLabel CONSTANT)
    Q_PROPERTY(bool vibrate READ vibrate WRITE setVibrate NOTIFY vibrateChanged)
    Q_PROPERTY(QString splashLabel READ splashLabel CONSTANT)
    Q_PROPERTY(bool showBlessingsSplash READ showBlessingsSplash WRITE setShowBlessingsSplash NOTIFY
                   showBlessingsSplashChanged)
    Q_PROPERTY(QString splashHelp READ splashHelp CONSTANT)
    // Empty (and not shown) while this build has no maker's server.
    Q_PROPERTY(QString blessingsSiteNote READ blessingsSiteNote CONSTANT)

    // ---- Learn Prayer
    Q_PROPERTY(QString learnTitle READ learnTitle CONSTANT)
    Q_PROPERTY(QString buttonNameLabel READ buttonNameLabel CONSTANT)
    Q_PROPERTY(QString learnAdhanButtonTitle READ learnAdhanButtonTitle WRITE
                   setLearnAdhanButtonTitle NOTIFY learnAdhanButtonTitleChanged)
    Q_PROPERTY(QString buttonNameHelp READ buttonNameHelp CONSTANT)
    Q_PROPERTY(QString videoLinkLabel READ videoLinkLabel CONSTANT)
    Q_PROPERTY(QString learnAdhanVideoURL READ learnAdhanVideoURL WRITE setLearnAdhanVideoURL NOTIFY
                   learnAdhanVideoURLChanged)
    Q_PROPERTY(QString videoLinkHelp READ videoLinkHelp CONSTANT)
    Q_PROPERTY(QString resetVideoLinkLabel READ resetVideoLinkLabel CONSTANT)
    Q_PROPERTY(QString resetButtonNameLabel READ resetButtonNameLabel CONSTANT)

    // ---- Custom adhan recordings
    Q_PROPERTY(QString customTitle READ customTitle CONSTANT)
    Q_PROPERTY(QString customNote READ customNote CONSTANT)
    Q_PROPERTY(CustomAdhanList *customAdhanRows READ customAdhanRows CONSTANT)
    Q_PROPERTY(QString clearLabel READ clearLabel CONSTANT)
    Q_PROPERTY(QString chooseLabel READ chooseLabel CONSTANT)
    // Raised after every install or clear made here.
    Q_PROPERTY(int customAdhanTick READ customAdhanTick NOTIFY customAdhanChanged)
    // While a chosen file is copied and checked: no other can be chosen or
    // cleared meanwhile, and the message says so.
    Q_PROPERTY(bool customAdhanChecking READ customAdhanChecking NOTIFY customAdhanChanged)
    // Why the last chosen file was not taken, or that it is being checked;
    // empty after any other outcome.
    Q_PROPERTY(QString customAdhanMessage READ customAdhanMessage NOTIFY customAdhanChanged)
    // Muted while checking, the error colour for a refusal.
    Q_PROPERTY(QColor customAdhanMessageColor READ customAdhanMessageColor NOTIFY customAdhanChanged)
    Q_PROPERTY(QString fileDialogTitle READ fileDialogTitle NOTIFY fileDialogTitleChanged)
    Q_PROPERTY(QStringList fileDialogFilters READ fileDialogFilters CONSTANT)
    Q_PROPERTY(QUrl fileDialogFolder READ fileDialogFolder CONSTANT)

    // ---- Qur'an
    Q_PROPERTY(QString translationTitle READ translationTitle CONSTANT)
    Q_PROPERTY(SettingsPicker *translation READ translation CONSTANT)
    Q_PROPERTY(QString translationNote READ translationNote CONSTANT)
    Q_PROPERTY(QString textSizeTitle READ textSizeTitle CONSTANT)
    Q_PROPERTY(SettingsPicker *textSize READ textSize CONSTANT)
    Q_PROPERTY(QString textSizeNote READ textSizeNote CONSTANT)

    // ---- Notifications while the window is closed
    Q_PROPERTY(QString closedAppTitle READ closedAppTitle CONSTANT)
    Q_PROPERTY(QString notificationStatus READ notificationStatus NOTIFY notificationStatusChanged)
    Q_PROPERTY(QString closedAppNote READ closedAppNote CONSTANT)
    Q_PROPERTY(QString allowNotificationsLabel READ allowNotificationsLabel CONSTANT)
    Q_PROPERTY(QString systemSettingsLabel READ systemSettingsLabel CONSTANT)
    // Only where the desktop's notification settings are known.
    Q_PROPERTY(bool showsSystemSettings READ showsSystemSettings NOTIFY showsSystemSettingsChanged)

public:
    explicit AdhanPaneModel(QObject *parent = nullptr);
    ~AdhanPaneModel() override;

    BundleRef prayerBundle() const { return m_prayerBundle; }
    void setPrayerBundle(const BundleRef &bundle);

    QString adhanTitle() const;
    QString adhanSwitchLabel() const;
    // On unless the notify mode is "off".
    bool adhanAtPrayerTime() const;
    // Off: stores "off", stops the adhan and cancels the prayer
    // notifications. On: stores "adhan" (whatever mode came before), asks for
    // notifications and, with a bundle, schedules the week from it.
    void setAdhanAtPrayerTime(bool on);
    QString adhanFooter() const;
    SettingsPicker *playLength() const { return m_playLength; }
    SettingsPicker *notification() const { return m_notification; }
    QString vibrateLabel() const;
    bool vibrate() const;
    void setVibrate(bool vibrate);
    QString splashLabel() const;
    bool showBlessingsSplash() const;
    void setShowBlessingsSplash(bool show);
    QString splashHelp() const;
    QString blessingsSiteNote() const;

    QString learnTitle() const;
    QString buttonNameLabel() const;
    QString learnAdhanButtonTitle() const;
    // Stored as typed: a cleared field stores the empty title.
    void setLearnAdhanButtonTitle(const QString &title);
    QString buttonNameHelp() const;
    QString videoLinkLabel() const;
    QString learnAdhanVideoURL() const;
    void setLearnAdhanVideoURL(const QString &url);
    QString videoLinkHelp() const;
    QString resetVideoLinkLabel() const;
    QString resetButtonNameLabel() const;
    Q_INVOKABLE void resetVideoLink();
    Q_INVOKABLE void resetButtonName();

    QString customTitle() const;
    QString customNote() const;
    CustomAdhanList *customAdhanRows() const { return m_customAdhanRows; }
    QString clearLabel() const;
    QString chooseLabel() const;
    int customAdhanTick() const { return m_customAdhanTick; }
    bool customAdhanChecking() const { return m_customAdhanChecking; }
    QString customAdhanMessage() const { return m_customAdhanMessage; }
    QColor customAdhanMessageColor() const;
    // What the pane says of an install's outcome; empty when it was taken.
    static QString installMessage(AdhanAudioCache::Install outcome);
    QString fileDialogTitle() const;
    QStringList fileDialogFilters() const;
    QUrl fileDialogFolder() const;
    // The built-in sound of a row's kind plays again.
    Q_INVOKABLE void clearCustomAdhan(int row);
    // Asks the view for a file for the row's kind (fileDialogRequested).
    Q_INVOKABLE void chooseCustomAdhan(int row);
    // The file dialog's answer: a file goes through the store's install on
    // a worker thread, which keeps the earlier sound unless the new file is
    // a usable recording; an empty address is no answer.
    Q_INVOKABLE void fileChosen(const QUrl &file);
    Q_INVOKABLE void fileDialogCancelled();

    QString translationTitle() const;
    SettingsPicker *translation() const { return m_translation; }
    QString translationNote() const;
    QString textSizeTitle() const;
    SettingsPicker *textSize() const { return m_textSize; }
    QString textSizeNote() const;

    QString closedAppTitle() const;
    QString notificationStatus() const { return m_notificationStatus; }
    QString closedAppNote() const;
    QString allowNotificationsLabel() const;
    QString systemSettingsLabel() const;
    bool showsSystemSettings() const { return m_showsSystemSettings; }
    // The status line for a permission.
    static QString notificationStatusText(NotificationAuthorizationStatus status);
    // Reads the notification permission again for the status line; two
    // reads that overlap both write it, the later one last.
    Q_INVOKABLE void refreshNotificationStatus();
    Q_INVOKABLE void allowNotifications();
    Q_INVOKABLE void openSystemSettings();

    void windowShown() override;

Q_SIGNALS:
    void prayerBundleChanged();
    void notifyModeChanged();
    void vibrateChanged();
    void showBlessingsSplashChanged();
    void learnAdhanButtonTitleChanged();
    void learnAdhanVideoURLChanged();
    void customAdhanChanged();
    void fileDialogTitleChanged();
    // The view should open its file dialog.
    void fileDialogRequested();
    void notificationStatusChanged();
    void showsSystemSettingsChanged();

protected:
    void attach() override;

private:
    static QCoro::Task<> readNotificationStatus(QPointer<AdhanPaneModel> model);
    static QCoro::Task<> install(QPointer<AdhanPaneModel> model, QString kind, QUrl file);
    void customAdhanTouched(const QString &message);
    void findSystemSettings();

    BundleRef m_prayerBundle;
    SettingsPicker *m_playLength;
    SettingsPicker *m_notification;
    SettingsPicker *m_translation;
    SettingsPicker *m_textSize;
    CustomAdhanList *m_customAdhanRows;
    int m_customAdhanTick = 0;
    bool m_customAdhanChecking = false;
    QString m_customAdhanMessage;
    // The kind a file is being chosen for, while the dialog is open.
    std::optional<QString> m_pickingKind;
    QString m_pickingLabel;
    QString m_notificationStatus;
    bool m_showsSystemSettings = false;
};
