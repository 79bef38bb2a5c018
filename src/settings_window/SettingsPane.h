#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The six panes of the settings window, in the order of its tabs. It is the
// window's selection, and what its opener keeps to say where it opens.
namespace SettingsPanes {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsPane)

enum class SettingsPane { General, Adhan, Alerts, Location, Api, Account };
Q_ENUM_NS(SettingsPane)

inline constexpr int count = 6;

} // namespace SettingsPanes

using SettingsPane = SettingsPanes::SettingsPane;
