#include "app/WindowDefaults.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

TEST(MainWindow, DefaultSizeIsTheDesktopOneUnlessPhone)
{
    qunsetenv("HALVORO_PHONE");
    EXPECT_EQ(WindowDefaults::size(), QSize(1280, 860));
    qputenv("HALVORO_PHONE", "");
    EXPECT_EQ(WindowDefaults::size(), QSize(402, 850)) << "presence alone counts";
    qunsetenv("HALVORO_PHONE");
}

TEST(MainWindow, WithoutAControllerTheWindowIsPlainlyDark)
{
    TempHome home;
    QQmlApplicationEngine engine;
    QQuickWindow *window
        = OffscreenRender::loadWindow(engine, "Main.qml", {{"width", 1280}, {"height", 860}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "main");
    EXPECT_EQ(window->size(), QSize(1280, 860));

    auto *root = window->findChild<QQuickItem *>("rootView");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->size(), QSizeF(1280, 860)) << "the content fills the window";

    const QImage shot = OffscreenRender::grab(window);
    ASSERT_EQ(shot.size(), QSize(1280, 860));
    for (const QPoint at : {QPoint(4, 4), QPoint(640, 430), QPoint(1275, 855)})
        EXPECT_TRUE(near(shot.pixelColor(at), Theme::bg())) << shot.pixelColor(at).name().toStdString();
}

TEST(MainWindow, AppExitsCleanlyOnSigterm)
{
    TempHome home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(SORVANE_APP_BINARY, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    QByteArray output;
    while (!output.contains("clock window shown") && app.waitForReadyRead(30000))
        output += app.readAllStandardOutput();
    ASSERT_TRUE(output.contains("clock window shown")) << output.toStdString();

    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}
