#pragma once

#include "settings_window/SettingsPaneModel.h"

// The Alerts tab: the range of the weather and earthquake alerts and the
// emergency alarm.
class AlertsPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using SettingsPaneModel::SettingsPaneModel;
};
