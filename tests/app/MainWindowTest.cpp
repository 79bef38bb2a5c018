/*
 * Tests the main window and the real app process. The default window size is chosen by whether the
 * phone variable is present. `Main.qml` loaded with no controller must render plain background
 * colour. The built app binary, run offscreen, must exit normally on SIGTERM, and a second start
 * must hand its link or window request to the running one and end. `RunningApp` starts the binary
 * and collects its standard output, and the tests wait for marker lines it prints.
 */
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
    // Each colour channel may differ by 2 and alpha is ignored, which allows for small rendering
    // rounding.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

TEST(MainWindow, DefaultSizeIsTheDesktopOneUnlessPhone)
{
    // The variable is removed again at the end, so later tests see the desktop default of 1280 by
    // 860.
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
    // Samples one corner, the centre and the opposite corner; all must be the background colour.
    for (const QPoint at : {QPoint(4, 4), QPoint(640, 430), QPoint(1275, 855)})
        EXPECT_TRUE(near(shot.pixelColor(at), Theme::bg())) << shot.pixelColor(at).name().toStdString();
}

TEST(MainWindow, AppExitsCleanlyOnSigterm)
{
    TempHome home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the app run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(SORVANE_APP_BINARY, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    QByteArray output;
    // Reads output until the marker appears, or until 30 s pass with no new output.
    while (!output.contains("clock window shown") && app.waitForReadyRead(30000))
        output += app.readAllStandardOutput();
    ASSERT_TRUE(output.contains("clock window shown")) << output.toStdString();

    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}

namespace {

// The clock program on the test's home, its output read as it comes.
class RunningApp
{
public:
    explicit RunningApp(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Turns off AddressSanitizer's leak check in the child process.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(env);
        process.start(SORVANE_APP_BINARY, arguments);
    }
    ~RunningApp()
    {
        // A process still running at teardown gets SIGTERM and 30 s to end, then is killed.
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGTERM);
            if (!process.waitForFinished(30000))
                process.kill();
        }
    }

    // Whether the output came to hold `text`.
    bool waitFor(const char *text)
    {
        // Output gathers across calls, so a marker printed before an earlier wait is still found.
        // The method returns false if the process ends or stays silent for 30 s.
        while (!output.contains(text) && process.waitForReadyRead(30000))
            output += process.readAllStandardOutput();
        return output.contains(text);
    }

    QProcess process;
    QByteArray output;
};

} // namespace

TEST(MainWindow, ASecondStartHandsItsLinkToTheRunningClockAndEnds)
{
    TempHome home;
    RunningApp first;
    // The first instance must be fully up before the next start can find it.
    ASSERT_TRUE(first.waitFor("first frame painted")) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains("no system tray here"))
        << "offscreen there is no tray, and it says so once";

    // A start carrying a link must pass the link to the running clock and exit with 0, never
    // making a window of its own.
    RunningApp second({"sorvane://adhan?prayer=fajr"});
    ASSERT_TRUE(second.process.waitForFinished(30000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    second.output += second.process.readAllStandardOutput();
    EXPECT_FALSE(second.output.contains("clock window shown")) << "it never made a window";
    ASSERT_TRUE(first.waitFor("a second start handed over a link")) << first.output.toStdString();

    // A start with no arguments asks the running clock for its window and ends, while the first
    // instance keeps running.
    RunningApp third;
    ASSERT_TRUE(third.process.waitForFinished(30000));
    EXPECT_EQ(third.process.exitCode(), 0);
    ASSERT_TRUE(first.waitFor("a second start asked for the clock window"));
    EXPECT_EQ(first.process.state(), QProcess::Running);
}
