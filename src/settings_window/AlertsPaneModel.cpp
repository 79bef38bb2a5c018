/*
 * Backs the weather-alerts tab. It has a range picker bound to the alertsScope setting, an alarm
 * switch bound to emergencyAlarm, and help text chosen by the stored scope.
 */
#include "settings_window/AlertsPaneModel.h"

using namespace Qt::StringLiterals;

AlertsPaneModel::AlertsPaneModel(QObject *parent)
    : SettingsPaneModel(parent)
    , m_range(new SettingsPicker(u"Alert range"_s,
                                 {{u"City"_s, u"city"_s, {}},
                                  {u"Province / State"_s, u"province"_s, {}},
                                  {u"Region"_s, u"region"_s, {}},
                                  {u"Country"_s, u"country"_s, {}},
                                  {u"Continent"_s, u"continent"_s, {}}},
                                 "alertsScope", this))
{}

AlertsPaneModel::~AlertsPaneModel() = default;

void AlertsPaneModel::attach()
{
    connect(m_settings, &AppSettings::emergencyAlarmChanged, this,
            &AlertsPaneModel::emergencyAlarmChanged);
    // A scope change drives rangeChanged, which also tells views to re-read rangeHelp.
    connect(m_settings, &AppSettings::alertsScopeChanged, this, &AlertsPaneModel::rangeChanged);
    // Emitted once so views that read before attach, and so got off or generic text, read the real
    // values.
    Q_EMIT emergencyAlarmChanged();
    Q_EMIT rangeChanged();
}

QString AlertsPaneModel::sectionTitle() const
{
    return u"Weather alerts & earthquakes"_s;
}

QString AlertsPaneModel::alarmLabel() const
{
    return u"Ring alarm on emergency alerts"_s;
}

bool AlertsPaneModel::emergencyAlarm() const
{
    // Without settings the alarm reads off, and setEmergencyAlarm does nothing.
    return m_settings && m_settings->emergencyAlarm();
}

void AlertsPaneModel::setEmergencyAlarm(bool on)
{
    if (m_settings)
        m_settings->setEmergencyAlarm(on);
}

QString AlertsPaneModel::rangeHelp() const
{
    // Compared exactly, letter case and spaces included.
    const QString scope = m_settings ? m_settings->alertsScope() : QString();
    if (scope == u"city")
        return u"City-wide only (~75 km). Never other countries."_s;
    // "state" gets the same text as "province", though the picker itself only stores "province".
    if (scope == u"province" || scope == u"state")
        return u"Your province/state only. Never other countries or states."_s;
    if (scope == u"region")
        return u"Your region only (~350 km), still inside your country."_s;
    if (scope == u"country")
        return u"Your country only — not Mexico or other neighbors."_s;
    if (scope == u"continent")
        return u"Whole continent (e.g. North America includes Mexico)."_s;
    // Any other value, including the empty scope read without settings, gets this general line.
    return u"Severe weather and earthquakes limited to the selected range."_s;
}
