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

    QWindow tool;
    tool.setFlags(Qt::Tool);
    tool.show();
    QWindow hidden;
    hidden.create();
    EXPECT_FALSE(windows.hasVisibleMainWindow());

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
    AppWindows::reopenHandler = nullptr;
    EXPECT_FALSE(AppWindows::reopen());
    int calls = 0;
    AppWindows::reopenHandler = [&] { ++calls; };
    EXPECT_TRUE(AppWindows::reopen());
    EXPECT_EQ(calls, 1);
    AppWindows::reopenHandler = nullptr;
}

TEST(DesktopSettings, OpensTheFirstNotificationSettingsProgramThatIsThere)
{
    QTemporaryDir bin;
    const ScopedEnv path("PATH", bin.path().toLocal8Bit());
    EXPECT_FALSE(DesktopSettings::openNotificationSettings());

    // Plasma's, as the first one found; it notes what it was asked.
    const QString said = bin.filePath(u"said"_s);
    QFile program(bin.filePath(u"systemsettings"_s));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(
        u"#!/bin/sh\necho \"$@\" > '%1.tmp' && /bin/mv '%1.tmp' '%1'\n"_s.arg(said).toUtf8());
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(DesktopSettings::openNotificationSettings());
    ASSERT_TRUE(eventually([&] { return QFile::exists(said); }));
    QFile answer(said);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(answer.readAll().trimmed(), "kcm_notifications");
}
