#include "app/AppShell.h"
#include "app/MacAppDelegate.h"
#include "app/SingleInstance.h"
#include "app/Tray.h"
#include "app/TrayMenu.h"
#include "network/Http.h"
#include "platform/Diagnostics.h"
#include "platform/FileWriter.h"
#include "platform/RendererChoice.h"
#include "platform/RendererProbe.h"
#include "platform/SoundOutput.h"
#include "platform/TerminationSignals.h"
#include "ui/AppFonts.h"
#include "ui/Symbols.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QThreadPool>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include <chrono>
#include <optional>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

using namespace Qt::StringLiterals;

namespace {

// A display whose OpenGL has not answered by then is drawn in software.
constexpr std::chrono::milliseconds rendererLimit{2000};

using RendererChoice::DirectRendering;

// Sets the scene graph before the first window exists.
void chooseRenderer(const RendererChoice::Environment &environment,
                    RendererChoice::DirectRendering display, RendererProbe *probe)
{
    const std::optional<QString> glRenderer
        = probe ? probe->renderer(rendererLimit) : std::optional<QString>();
    const RendererChoice::Renderer renderer
        = RendererChoice::choose(environment, display, glRenderer);
    switch (renderer) {
    case RendererChoice::Renderer::Software:
        QQuickWindow::setSceneGraphBackend(u"software"_s);
        break;
    case RendererChoice::Renderer::OpenGL:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        break;
    case RendererChoice::Renderer::AsTheUserSet:
        break;
    }
    Diagnostics::log(RendererChoice::describe(renderer, display, glRenderer));
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    // Unless the user chose, or the display has no way to a graphics device,
    // the display's OpenGL is read beside the start-up, in a process of its own.
    const RendererChoice::Environment graphics = RendererChoice::Environment::current();
    DirectRendering display = DirectRendering::Unknown;
    if (RendererChoice::needsRendererString(graphics, display))
        display = RendererChoice::displayDirectRendering(argc, argv);
    std::optional<RendererProbe> probe;
    if (RendererChoice::needsRendererString(graphics, display))
        probe.emplace(argc, argv);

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
    // Work the face's first paint would otherwise do on this thread, done
    // beside the window's opening; gone (and waited for) before the
    // application object.
    QThreadPool ahead;
    Symbols::prepareAhead(ahead);
    Http::loadTlsAhead(ahead);
    chooseRenderer(graphics, display, probe ? &*probe : nullptr);
    probe.reset();

    MacAppDelegate delegate;
    AppShell shell(delegate, sinceStart);
    if (!shell.load()) {
        Diagnostics::log(u"the clock window could not be created"_s);
        return 1;
    }
    Diagnostics::log(u"clock window shown"_s);
    // The sound output is set up on its own thread ahead of the first
    // prayer, once the face is on screen: the media system's set-up (a scan
    // of its plugins on a first run) would compete with the face's first
    // paint.
    QObject::connect(&shell, &AppShell::contentPainted, &app, [] { AudioFilePlayer::prepare(); });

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
    // What the user set in the last moments reaches the disk before the end,
    // unless the disk does not answer (finish() says what was left behind).
    FileWriter::shared().finish();
    Diagnostics::log(u"quit"_s);
    return code;
}
