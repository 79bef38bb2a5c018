#include "settings_window/AdhanPaneModel.h"

void AdhanPaneModel::setPrayerBundle(const BundleRef &bundle)
{
    if (bundle == m_prayerBundle)
        return;
    m_prayerBundle = bundle;
    Q_EMIT prayerBundleChanged();
}

void AdhanPaneModel::refreshNotificationStatus()
{}
