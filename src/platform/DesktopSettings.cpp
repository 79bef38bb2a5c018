#include "platform/DesktopSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace DesktopSettings {

bool openNotificationSettings()
{
    struct Program {
        QString name;
        QStringList arguments;
    };
    // Fixed programs and arguments: nothing from outside goes into them.
    const QList<Program> programs{{u"gnome-control-center"_s, {u"notifications"_s}},
                                  {u"systemsettings"_s, {u"kcm_notifications"_s}},
                                  {u"xfce4-notifyd-config"_s, {}}};
    for (const Program &program : programs) {
        const QString path = QStandardPaths::findExecutable(program.name);
        if (path.isEmpty())
            continue;
        if (QProcess::startDetached(path, program.arguments))
            return true;
    }
    return false;
}

} // namespace DesktopSettings
