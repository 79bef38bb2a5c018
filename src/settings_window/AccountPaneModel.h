#pragma once

#include "settings_window/SettingsPaneModel.h"

// The Account tab: starting the clock when the user logs in.
class AccountPaneModel : public SettingsPaneModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using SettingsPaneModel::SettingsPaneModel;
};
