/*
 * Checks that the window helper finds a main window on screen only when an ordinary window is
 * shown, and that activating with none shown does no harm. It checks that the static reopen hook
 * reports whether a handler was set. It checks how the notification-settings lookup picks a
 * program from XDG_CURRENT_DESKTOP and from what is on PATH. Small shell scripts in a temporary
 * folder record the arguments they were run with.
 */
#include "platform/AppWindows.h"
#include "platform/DesktopSettings.h"
#include "support/Eventually.h"
#include "support/ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AppWindows, OnlyAShownOrdinaryWindowCountsAsAMainWindowOnScreen)
{
    GuiAppWindows windows;
    EXPECT_FALSE(windows.hasVisibleMainWindow());
    windows.activate(); // nothing to bring forward: no harm

    // A tool window, even when shown, and a window that is created but never shown must both leave
    // the answer false.
    QWindow tool;
    tool.setFlags(Qt::Tool);
    tool.show();
    QWindow hidden;
    hidden.create();
    EXPECT_FALSE(windows.hasVisibleMainWindow());

    // Only this plain window, once shown, turns the answer true, and hiding it turns the answer
    // back to false.
    QWindow main;
    main.resize(200, 100);
    main.show();
    EXPECT_TRUE(windows.hasVisibleMainWindow());
    windows.activate();
    main.hide();
    EXPECT_FALSE(windows.hasVisibleMainWindow());
}

TEST(AppWindows, TheReopenHandlerIsCalledOnlyOnceSet)
{
    // The handler is static and shared by every test, so it is cleared before and after use and
    // other tests never see this one.
    AppWindows::reopenHandler = nullptr;
    EXPECT_FALSE(AppWindows::reopen());
    int calls = 0;
    // With a handler set, reopen() returns true and calls it exactly once; with none set it
    // returns false.
    AppWindows::reopenHandler = [&] { ++calls; };
    EXPECT_TRUE(AppWindows::reopen());
    EXPECT_EQ(calls, 1);
    AppWindows::reopenHandler = nullptr;
}

namespace {

// A stand-in settings program in `bin` that notes its arguments in `said`.
void installProgram(const QTemporaryDir &bin, const QString &name, const QString &said)
{
    QFile program(bin.filePath(name));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The script writes to a .tmp file and renames it only if the echo succeeded, so the test
    // never reads a half-written answer.
    program.write(
        u"#!/bin/sh\necho \"$@\" > '%1.tmp' && /bin/mv '%1.tmp' '%1'\n"_s.arg(said).toUtf8());
    program.close();
    // The owner's execute bit is enough for this process to run the script from PATH.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(DesktopSettings, OpensTheNotificationSettingsOfTheDesktopThisSessionRuns)
{
    QTemporaryDir bin;
    // PATH holds only the temporary folder, so no settings program installed on the machine can be
    // found.
    const ScopedEnv path("PATH", bin.path().toLocal8Bit());
    const QString said = bin.filePath(u"said"_s);
    installProgram(bin, u"systemsettings5"_s, said);
    installProgram(bin, u"xfce4-notifyd-config"_s, said);

    // Each case pairs a desktop value, where nullopt means the variable is unset, with the
    // expected program; nullopt means nothing should be chosen, whether the desktop is unknown or
    // its program is not installed.
    const struct {
        std::optional<QByteArray> desktop;
        std::optional<DesktopSettings::Program> program;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"Hyprland", std::nullopt},
        {"GNOME", std::nullopt}, // its program is not installed
        {"kde",
         DesktopSettings::Program{bin.filePath(u"systemsettings5"_s), {u"kcm_notifications"_s}}},
        {"Hyprland:XFCE", DesktopSettings::Program{bin.filePath(u"xfce4-notifyd-config"_s), {}}},
    };
    for (const auto &c : cases) {
        // ScopedEnv restores the variable at the end of each pass, so the cases do not leak into
        // one another.
        const ScopedEnv current("XDG_CURRENT_DESKTOP", c.desktop);
        EXPECT_EQ(DesktopSettings::notificationSettingsProgram(), c.program)
            << c.desktop.value_or("(none)").constData();
    }

    {
        const ScopedEnv current("XDG_CURRENT_DESKTOP", QByteArray("GNOME"));
        // When no program is found for the desktop, opening the settings reports false.
        EXPECT_FALSE(DesktopSettings::openNotificationSettings());
    }
    const ScopedEnv current("XDG_CURRENT_DESKTOP", QByteArray("KDE"));
    EXPECT_TRUE(DesktopSettings::openNotificationSettings());
    // The script runs apart from the test, so the test polls until the answer file appears.
    ASSERT_TRUE(eventually([&] { return QFile::exists(said); }));
    QFile answer(said);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    // The file holds the argument list passed to the program, echoed back by the script.
    EXPECT_EQ(answer.readAll().trimmed(), "kcm_notifications");
}
