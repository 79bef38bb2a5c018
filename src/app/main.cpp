#include "app/WindowDefaults.h"
#include "platform/Diagnostics.h"
#include "platform/TerminationSignals.h"
#include "ui/AppFonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

int main(int argc, char *argv[])
{
    // The sky map's web view needs its engine set up before the application.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Sorvane"));
    QGuiApplication::setApplicationName(QStringLiteral("Sorvane"));
    QGuiApplication::setApplicationVersion(QStringLiteral(SORVANE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("sorvane"));
    AppFonts::install();
    TerminationSignals::quitOnSignals(app);

    QQmlApplicationEngine engine;
    const QSize size = WindowDefaults::size();
    engine.setInitialProperties(
        {{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    engine.load(QUrl(QStringLiteral("qrc:/Sorvane/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        Diagnostics::log(QStringLiteral("the clock window could not be created"));
        return 1;
    }
    Diagnostics::log(QStringLiteral("clock window shown"));

    const int code = app.exec();
    Diagnostics::log(QStringLiteral("quit"));
    return code;
}
