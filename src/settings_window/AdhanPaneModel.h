#pragma once

#include "model/BundleRef.h"
#include "settings_window/SettingsPaneModel.h"

// The Adhan tab: how the clock calls to prayer, the user's own recordings
// and the notification permission.
class AdhanPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    // The bundle the clock shows now (none before its first load); switching
    // the adhan on schedules the notifications from it.
    Q_PROPERTY(
        BundleRef prayerBundle READ prayerBundle WRITE setPrayerBundle NOTIFY prayerBundleChanged)

public:
    using SettingsPaneModel::SettingsPaneModel;

    BundleRef prayerBundle() const { return m_prayerBundle; }
    void setPrayerBundle(const BundleRef &bundle);

    // Reads the notification permission again for the pane's status line.
    Q_INVOKABLE void refreshNotificationStatus();

Q_SIGNALS:
    void prayerBundleChanged();

private:
    BundleRef m_prayerBundle;
};
