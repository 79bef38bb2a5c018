#include "app/AppShell.h"
#include "app/MacAppDelegate.h"
#include "app/SingleInstance.h"
#include "app/Tray.h"
#include "app/TrayMenu.h"
#include "platform/Diagnostics.h"
#include "platform/SoundOutput.h"
#include "platform/TerminationSignals.h"
#include "ui/AppFonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    // The sky map's web view needs its engine set up before the application.
    QtWebEngineQuick::initialize();
    // A widgets application, for the tray and its menu.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Sorvane"_s);
    QApplication::setApplicationName(u"Sorvane"_s);
    QApplication::setApplicationVersion(QStringLiteral(SORVANE_VERSION));
    QApplication::setDesktopFileName(u"sorvane"_s);
    // The alarm and the notifications outlive the window.
    QApplication::setQuitOnLastWindowClosed(false);

    // One clock per user: a later start hands over its links (or asks for the
    // window) and ends here.
    const QStringList arguments = app.arguments().mid(1);
    SingleInstance instance;
    if (instance.start(SingleInstance::messagesFor(arguments)) == SingleInstance::Start::HandedOver)
        return 0;

    AppFonts::install();
    TerminationSignals::quitOnSignals(app);

    MacAppDelegate delegate;
    AppShell shell(delegate, sinceStart);
    if (!shell.load()) {
        Diagnostics::log(u"the clock window could not be created"_s);
        return 1;
    }
    Diagnostics::log(u"clock window shown"_s);
    // The sound output is set up on its own thread now, not at the first
    // prayer.
    AudioFilePlayer::prepare();

    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &MacAppDelegate::reopenFromDesktop);
    QObject::connect(&instance, &SingleInstance::linkReceived, &shell,
                     [&shell](const QUrl &url) { shell.openWhenReady({url}); });
    QList<QUrl> links;
    for (const QString &message : SingleInstance::messagesFor(arguments)) {
        if (message != SingleInstance::reopenMessage)
            links.append(QUrl(message, QUrl::StrictMode));
    }
    shell.openWhenReady(links);

    TrayMenu trayMenu(delegate);
    Tray tray(trayMenu);

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &MacAppDelegate::applicationWillTerminate);
    const int code = app.exec();
    Diagnostics::log(u"quit"_s);
    return code;
}
