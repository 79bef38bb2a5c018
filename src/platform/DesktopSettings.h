#pragma once

// The desktop's own settings programs.
namespace DesktopSettings {

// Opens the desktop's notification settings: the first of the settings
// programs of GNOME, Plasma and Xfce found on PATH, started on its own.
// False when none could be started.
bool openNotificationSettings();

} // namespace DesktopSettings
