#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's own settings programs.
namespace DesktopSettings {

// A program and its arguments, started directly (no shell).
struct Program {
    QString path;
    QStringList arguments;

    friend bool operator==(const Program &, const Program &) = default;
};

// The notification settings of the desktop this session runs
// (XDG_CURRENT_DESKTOP, in its order): a fixed program per desktop we know
// (GNOME, Plasma, Xfce, Cinnamon, MATE, LXQt), when it is installed. Nothing
// for another desktop or none.
std::optional<Program> notificationSettingsProgram();

// Starts notificationSettingsProgram() on its own; false when there is none
// or it could not be started.
bool openNotificationSettings();

} // namespace DesktopSettings
