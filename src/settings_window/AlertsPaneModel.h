#pragma once

#include "settings_window/SettingsPaneModel.h"
#include "settings_window/SettingsPicker.h"

// The Alerts tab: how far around the user the clock looks for severe weather
// and earthquakes (used from the next fetch of alerts), and whether a new
// emergency alert also rings the alarm (read at each new alert; an alarm
// already sounding goes on).
class AlertsPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString sectionTitle READ sectionTitle CONSTANT)
    Q_PROPERTY(SettingsPicker *range READ range CONSTANT)
    Q_PROPERTY(QString alarmLabel READ alarmLabel CONSTANT)
    Q_PROPERTY(bool emergencyAlarm READ emergencyAlarm WRITE setEmergencyAlarm NOTIFY
                   emergencyAlarmChanged)
    // What the stored range means, also for a value no row stands for.
    Q_PROPERTY(QString rangeHelp READ rangeHelp NOTIFY rangeChanged)

public:
    explicit AlertsPaneModel(QObject *parent = nullptr);
    ~AlertsPaneModel() override;

    QString sectionTitle() const;
    SettingsPicker *range() const { return m_range; }
    QString alarmLabel() const;
    bool emergencyAlarm() const;
    void setEmergencyAlarm(bool on);
    QString rangeHelp() const;

Q_SIGNALS:
    void emergencyAlarmChanged();
    void rangeChanged();

protected:
    void attach() override;

private:
    SettingsPicker *m_range;
};
