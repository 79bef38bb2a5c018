/*
 * Finds the notification settings program of the running desktop by matching each
 * XDG_CURRENT_DESKTOP name, in the variable's order, against a fixed table, and returns the first
 * listed program of a matching desktop that resolves to an executable on the search path.
 * openNotificationSettings starts that program detached, so the caller does not wait for it.
 */
#include "platform/DesktopSettings.h"

#include <QList>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace DesktopSettings {

namespace {

struct Desktop {
    // As the desktop names itself in XDG_CURRENT_DESKTOP.
    QStringList names;
    // Its notification settings: the first program that is installed.
    QList<std::pair<QString, QStringList>> programs;
};

// Fixed programs and arguments: nothing from outside goes into them.
const QList<Desktop> &desktops()
{
    static const QList<Desktop> table{
        {{u"GNOME"_s, u"Unity"_s}, {{u"gnome-control-center"_s, {u"notifications"_s}}}},
        {{u"KDE"_s},
         {{u"systemsettings"_s, {u"kcm_notifications"_s}},
          {u"systemsettings5"_s, {u"kcm_notifications"_s}}}},
        {{u"XFCE"_s}, {{u"xfce4-notifyd-config"_s, {}}}},
        {{u"X-Cinnamon"_s, u"Cinnamon"_s}, {{u"cinnamon-settings"_s, {u"notifications"_s}}}},
        {{u"MATE"_s}, {{u"mate-notification-properties"_s, {}}}},
        {{u"LXQt"_s}, {{u"lxqt-config-notificationd"_s, {}}}},
    };
    return table;
}

} // namespace

std::optional<Program> notificationSettingsProgram()
{
    // Empty pieces from "::" or a trailing colon are skipped, and each name is trimmed and then
    // matched case-insensitively, so "kde" finds KDE.
    const QStringList current
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    for (const QString &name : current) {
        for (const Desktop &desktop : desktops()) {
            if (!desktop.names.contains(name.trimmed(), Qt::CaseInsensitive))
                continue;
            // A desktop's programs are tried in order as preferences: for KDE, systemsettings
            // comes before systemsettings5.
            for (const auto &[program, arguments] : desktop.programs) {
                const QString path = QStandardPaths::findExecutable(program);
                if (!path.isEmpty())
                    return Program{path, arguments};
            }
        }
    }
    return std::nullopt;
}

bool openNotificationSettings()
{
    const std::optional<Program> program = notificationSettingsProgram();
    // With no program nothing is started and the result is false.
    return program && QProcess::startDetached(program->path, program->arguments);
}

} // namespace DesktopSettings
