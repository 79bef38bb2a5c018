// The main of every test executable: a Qt application object exists for the
// whole run, and nothing depends on the machine's display, locale or zone.

#include "support/TestRunGuard.h"
#include "support/Unprivileged.h"
#include "ui/AppFonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(SorvanePlugin)

int main(int argc, char **argv)
{
    // A test run again as a user who is not root gives up root before
    // anything else runs (support/Unprivileged.h).
    if (!Unprivileged::dropRootIfAsked(argc, argv)) {
        std::fprintf(stderr, "cannot run as user %u\n", unsigned(Unprivileged::user));
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The software renderer draws the same pixels on every machine. The
    // comparison of the two renderers runs the pictures again with OpenGL
    // (SORVANE_TEST_RENDERER=opengl, on an X server of its own).
    if (qgetenv("SORVANE_TEST_RENDERER") == "opengl") {
        qunsetenv("QT_QUICK_BACKEND");
        qputenv("QSG_RHI_BACKEND", "opengl");
    } else {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");

    QTemporaryDir runtimeDir;
    QFile::setPermissions(runtimeDir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());

    ::testing::InitGoogleTest(&argc, argv);
    TestRunGuard::install(argv[0]);
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Sorvane"));
    QGuiApplication::setApplicationName(QStringLiteral("Sorvane"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Views render in the application's own fonts, as they do in the app.
    AppFonts::install();
    return TestRunGuard::finish(RUN_ALL_TESTS());
}
