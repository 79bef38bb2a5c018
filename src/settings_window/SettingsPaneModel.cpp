#include "settings_window/SettingsPaneModel.h"

SettingsPaneModel::SettingsPaneModel(QObject *parent)
    : QObject(parent)
{}

SettingsPaneModel::~SettingsPaneModel() = default;

void SettingsPaneModel::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        attach();
    Q_EMIT settingsChanged();
}

void SettingsPaneModel::windowShown()
{}
