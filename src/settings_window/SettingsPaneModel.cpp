/*
 * Keeps the settings store a pane edits and passes each new one to every SettingsPicker among its
 * descendants before a subclass's attach() hooks into it.
 */
#include "settings_window/SettingsPaneModel.h"

#include "platform/UrlOpener.h"
#include "settings_window/SettingsPicker.h"

SettingsPaneModel::SettingsPaneModel(QObject *parent)
    : QObject(parent)
{}

SettingsPaneModel::~SettingsPaneModel() = default;

void SettingsPaneModel::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    // Cuts every connection from the old store to this model, so attach() can connect afresh
    // without the old store's signals still reaching it.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    const QList<SettingsPicker *> pickers = findChildren<SettingsPicker *>();
    for (SettingsPicker *picker : pickers)
        picker->setSettings(settings);
    if (m_settings)
        attach();
    Q_EMIT settingsChanged();
}

void SettingsPaneModel::windowShown()
{}

void SettingsPaneModel::openLinkAt(const SettingsChoiceList &links, int row)
{
    // Only a valid value opens anything; an invalid value for the row is skipped.
    const QVariant address = links.valueAt(row);
    if (address.isValid())
        UrlOpener::shared().open(QUrl(address.toString()));
}
