/*
 * Tests that the tray menu offers Open, Stop adhan and Quit, and what Open and Stop adhan do to
 * windows and to a playing adhan. It also checks the desktop entry and the SVG icon in the
 * resources directory. Each tray test creates its fakes (home directory, windows, clock, sound)
 * before the MacAppDelegate and the TrayMenu built on it. The icon test renders the SVG at 256 by
 * 256, saves the image through OffscreenRender and samples fixed pixels.
 */
#include "adhan/AdhanPlayer.h"
#include "app/MacAppDelegate.h"
#include "app/TrayMenu.h"
#include "platform/AppEvents.h"
#include "support/FakeAppWindows.h"
#include "support/FakeSound.h"
#include "support/OffscreenRender.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The texts are collected in menu order, so the comparison checks both which items there are and
// their order.
TEST(TrayMenu, OffersOpenStopAdhanAndQuitInThatOrder)
{
    MacAppDelegate delegate;
    TrayMenu tray(delegate);
    QStringList texts;
    for (QAction *item : tray.menu().items())
        texts.append(item->text());
    EXPECT_EQ(texts, QStringList({"Open", "Stop adhan", "Quit"}));
}

TEST(TrayMenu, OpenBringsAClosedWindowBackForAFreshStart)
{
    TempHome home;
    FakeAppWindows windows;
    int fresh = 0;
    QObject context;
    // The context object ends the connection when the test returns, so later tests' posts never
    // reach this lambda; the lambda counts only openFresh posts.
    QObject::connect(&AppEvents::shared(), &AppEvents::posted, &context,
                     [&](const QString &name) { fresh += name == AppEvents::openFresh; });
    MacAppDelegate delegate;
    TrayMenu tray(delegate);

    // With the fake reporting no visible window, Open reopens it once and posts one openFresh
    // event.
    tray.openAction()->trigger();
    EXPECT_EQ(windows.reopens, 1);
    EXPECT_EQ(fresh, 1);

    // Once the fake reports a visible window, Open does not reopen it again: reopens stays at 1
    // while activations reaches 2, one for each trigger.
    windows.visible = true;
    tray.openAction()->trigger();
    EXPECT_EQ(windows.reopens, 1) << "a window on screen is only raised";
    EXPECT_EQ(windows.activations, 2);
}

TEST(TrayMenu, StopAdhanEndsAPlayingAdhanAndIsOnlyOfferedWhileOnePlays)
{
    TempHome home;
    VirtualClock clock;
    FakeSpeaker speaker;
    FakeAudioFilePlayers recordings;
    FakeAlertSounds alerts;
    MacAppDelegate delegate;
    TrayMenu tray(delegate);
    AdhanPlayer &player = AdhanPlayer::shared();
    // Nothing rings yet, so the stop action starts disabled.
    EXPECT_FALSE(tray.stopAdhanAction()->isEnabled());

    player.play(QStringLiteral("regular"), QStringLiteral("Adhan"), QStringLiteral("text"),
                QStringLiteral("Asr"), QStringLiteral("/ignored"), QStringLiteral("v9"), 0, true,
                QStringLiteral("Asr"), {}, {});
    ASSERT_TRUE(player.ringing());
    EXPECT_TRUE(tray.stopAdhanAction()->isEnabled());

    // Triggering the action must both stop the shared player and disable the action again.
    tray.stopAdhanAction()->trigger();
    EXPECT_FALSE(player.ringing());
    EXPECT_FALSE(tray.stopAdhanAction()->isEnabled());
    clock.advance(24h);
}

TEST(DesktopEntry, NamesTheProgramItsIconAndTheLinkSchemeItOpens)
{
    QFile entry(QStringLiteral(SORVANE_RESOURCES_DIR "/sorvane.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    EXPECT_TRUE(lines.contains("Exec=sorvane %u"));
    EXPECT_TRUE(lines.contains("Icon=sorvane"));
    EXPECT_TRUE(lines.contains("MimeType=x-scheme-handler/sorvane;"));
    EXPECT_TRUE(lines.contains("Type=Application"));

    // The validator is optional: without it only the four expected lines are checked.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess check;
    check.start(validator, {entry.fileName()});
    // The process gets 30000 ms to finish; on a non-zero exit its standard output is printed with
    // the failure.
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

TEST(DesktopEntry, TheIconIsACrescentOnADarkTileWithClearCorners)
{
    QSvgRenderer svg(QStringLiteral(SORVANE_RESOURCES_DIR "/sorvane.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    svg.render(&painter);
    painter.end();
    OffscreenRender::save(icon, QStringLiteral("app-icon.png"));

    // Pixel (1,1) lies in the corner outside a rounded tile, so it must stay fully transparent.
    EXPECT_EQ(icon.pixelColor(1, 1).alpha(), 0) << "rounded corners";
    const QColor tile = icon.pixelColor(128, 240);
    EXPECT_EQ(tile.alpha(), 255);
    EXPECT_LT(tile.lightness(), 40) << "a dark tile";
    // The crescent's gold on its left limb.
    const QColor limb = icon.pixelColor(70, 132);
    EXPECT_GT(limb.red(), 200);
    EXPECT_GT(limb.green(), 150);
    EXPECT_LT(limb.blue(), 120);
    // Inside both circles: the crescent's hollow shows the tile.
    EXPECT_LT(icon.pixelColor(140, 100).lightness(), 60);
}
