/*
 * Checks the weather badges from their fixed rules through to how they draw and move. The humidity
 * text, the geometry and timing of the three wind streaks, and the easing that drives the wind
 * symbol are tested first as plain functions. Offscreen renders then load HumidityBadge and
 * WindBadge from QML, and their pixels, label properties and child positions are compared with
 * those same functions. The motion test moves a virtual clock and steps the badge's WindMotion by
 * hand, so the shared FrameBeat's running state can be checked as the badge is shown, hidden and
 * given new text.
 */
#include "face/WeatherBadges.h"
#include "face/WindMotion.h"
#include "model/DisplayFormat.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"
#include "support/VirtualClock.h"
#include "ui/FrameBeat.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <limits>

// The cases include values past 100, below zero and the largest qint64, and each comes back with
// only a percent sign added, so the text does no clamping or range check.
TEST(WeatherBadges, HumidityIsShownAsItStands)
{
    const struct {
        qint64 pct;
        const char *text;
    } cases[] = {
        {0, "0%"},     {64, "64%"}, {100, "100%"},
        {150, "150%"}, {-5, "-5%"}, {std::numeric_limits<qint64>::max(), "9223372036854775807%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeatherBadges::humidityText(c.pct), QString::fromLatin1(c.text)) << c.pct;
}

TEST(WeatherBadges, StreaksDriftOutOfStepBehindTheWindSymbol)
{
    const QList<WeatherBadges::Streak> streaks = WeatherBadges::streaks();
    ASSERT_EQ(streaks.size(), 3);
    const struct {
        qreal left, width, centreY;
        int duration, delay;
    } expected[] = {
        {12, 5, 8 - 2.5, 900, 0},
        {16, 8, 8, 1050, 120},
        {20, 11, 8 + 2.5, 1200, 240},
    };
    // Each streak starts 4 points right of the one before, is 3 wider, sits 2.5 lower, lasts 150
    // ms longer and starts 120 ms later, so the three never fade in step; their right edges fall
    // at 17, 24 and 31.
    for (int i = 0; i < 3; ++i) {
        const WeatherBadges::Streak &s = streaks[i];
        EXPECT_DOUBLE_EQ(s.rect.left(), expected[i].left) << i;
        EXPECT_DOUBLE_EQ(s.rect.width(), expected[i].width) << i;
        EXPECT_DOUBLE_EQ(s.rect.height(), 1.2) << i;
        EXPECT_DOUBLE_EQ(s.rect.center().y(), expected[i].centreY) << i;
        EXPECT_EQ(s.durationMs, expected[i].duration) << i;
        EXPECT_EQ(s.delayMs, expected[i].delay) << i;
        EXPECT_EQ(s.restOpacity, 0.55);
        EXPECT_EQ(s.movedOpacity, 0.15);
    }
    // The widest streak reaches past the 26-point frame; nothing clips it,
    // and the text keeps its four points of space after it.
    EXPECT_GT(streaks[2].rect.right(), WeatherBadges::windIconFrame.width());
    // 31 is the right edge of the widest streak, 20 + 11, so the text begins 35 points in.
    EXPECT_DOUBLE_EQ(WeatherBadges::windTextX(), 31 + 4);
    // These are the symbol's rotations at the two ends of its swing; the motion test below expects
    // 14 once the swing reaches 1.
    EXPECT_EQ(WeatherBadges::windRest().rotation, -10);
    EXPECT_EQ(WeatherBadges::windMoved().rotation, 14);
}

TEST(WeatherBadges, TheHumidityBadgeShowsADropAndThePercentage)
{
    // The third argument renders at twice the scale, so pixel distances below are in device
    // pixels, two per point.
    OffscreenRender::Stage stage({120, 24}, Theme::panel(), 2);
    QQuickItem *badge = stage.load("HumidityBadge { x: 6; y: 4; pct: 64 }");
    ASSERT_NE(badge, nullptr);
    const QImage shot = stage.grab();
    OffscreenRender::save(shot, QStringLiteral("humidity-badge@2x.png"));

    // The drop in its own blue, then the text in the muted colour.
    const QColor blue = WeatherBadges::dropColour();
    const QRect drop
        = Pixels::boundsWhere(shot, [&](QColor c) { return Pixels::near(c, blue, 30); });
    ASSERT_FALSE(drop.isEmpty());
    // The second condition drops pixels much bluer than they are red, so antialiased edges of the
    // blue drop that land near the muted colour are not taken for text.
    const QRect text = Pixels::boundsWhere(
        shot,
        [](QColor c) { return Pixels::near(c, Theme::textMuted(), 40) && c.blue() < c.red() + 70; },
        QRect(drop.right() + 1, 0, shot.width() - drop.right() - 1, shot.height()));
    ASSERT_FALSE(text.isEmpty());
    // Three points at 2x scale is six pixels, less two for antialiasing at the edges of the glyphs
    // and the drop, which leaves a minimum of four.
    EXPECT_GE(text.left() - drop.right(), 3 * 2 - 2) << "a three-point space between them";
    EXPECT_NEAR(text.center().y(), drop.center().y(), 3) << "both centred on one line";

    for (int pct : {0, 150, -5}) {
        badge->setProperty("pct", pct);
        // The label is the badge's second child; QList::value yields nullptr when there are fewer
        // children, and the assertion then stops the test instead of crashing it.
        const auto *label = badge->childItems().value(1);
        ASSERT_NE(label, nullptr);
        // Setting pct on the live item must update the label by the same humidityText rule,
        // including the unclamped values.
        EXPECT_EQ(label->property("text").toString(), WeatherBadges::humidityText(pct));
    }
}

TEST(WeatherBadges, ALongWindTextShrinksThenIsCutOnOneLine)
{
    OffscreenRender::Stage stage({260, 70}, Theme::panel(), 2);
    // The first badge sets no width, so it takes its implicit width from the formatted wind text;
    // the other two are made narrower, one far too narrow for a long sentence and one just six
    // points short of its natural width.
    QQuickItem *natural = stage.load("WindBadge { x: 6; y: 4; text: \""
                                     + DisplayFormat::wind(16, true).toUtf8() + "\" }");
    QQuickItem *narrow = stage.load(
        "WindBadge { x: 6; y: 26; width: 80; text: \"Gusts 120 km/h from the north-west\" }");
    QQuickItem *shrunk = stage.load(
        "WindBadge { x: 6; y: 48; width: implicitWidth - 6; text: \"Gusts 120 km/h\" }");
    ASSERT_TRUE(natural && narrow && shrunk);
    const QImage shot = stage.grab();
    OffscreenRender::save(shot, QStringLiteral("wind-badges@2x.png"));

    // Here the label is the last child, not the second as in the humidity badge.
    const auto label = [](QQuickItem *badge) { return badge->childItems().constLast(); };
    // Its natural width holds the text at full size.
    EXPECT_EQ(label(natural)->property("truncated").toBool(), false);
    // 35 is windTextX, so the implicit width must cover the symbol area plus the full text.
    EXPECT_GE(natural->implicitWidth(), 35 + label(natural)->property("contentWidth").toReal());
    for (QQuickItem *badge : {narrow, shrunk}) {
        QQuickItem *text = label(badge);
        EXPECT_EQ(text->property("lineCount").toInt(), 1);
        // Half a pixel of slack allows contentWidth to round above the laid-out width.
        EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 0.5);
    }
    // A little too long: smaller, whole. Far too long: at the smallest size, cut.
    const auto pixelSize = [&](QQuickItem *badge) {
        return label(badge)->property("fontInfo").value<QVariantMap>().value("pixelSize").toInt();
    };
    EXPECT_FALSE(label(shrunk)->property("truncated").toBool());
    // Only six points short, the text fits at a size from 8 up to 9, so it shrinks and is not cut.
    EXPECT_LT(pixelSize(shrunk), 10);
    EXPECT_GE(pixelSize(shrunk), 8);
    EXPECT_EQ(pixelSize(narrow), 8) << "0.8 of the caption's 10";
    EXPECT_TRUE(label(narrow)->property("truncated").toBool());
}

TEST(WeatherBadges, EachPartEasesOutAndBackForEverAfterItsDelay)
{
    using std::chrono::milliseconds;
    // At the start, halfway and at the far end the easing is exact: 0, 0.5, 1.
    const struct {
        int ms;
        qreal swing;
    } swings[] = {
        {0, 0}, {-500, 0}, {700, 0.5}, {1400, 1}, {2100, 0.5}, {2800, 0}, {2800 * 50 + 700, 0.5},
    };
    // The swing runs from 0 to 1 over 1400 ms and back over the next 1400, a 2800 ms cycle. So
    // 2100 ms is halfway back at 0.5, and 2800 × 50 + 700 lands on the same phase as 700, fifty
    // cycles on. A negative time gives 0, as at rest.
    for (const auto &c : swings)
        EXPECT_NEAR(WeatherBadges::swingAt(milliseconds(c.ms)), c.swing, 1e-6) << c.ms;
    // Eased: slow at either end, so a quarter of the time moves it less than a quarter.
    EXPECT_GT(WeatherBadges::swingAt(milliseconds(350)), 0);
    // A linear swing would reach 0.25 at 350 ms; eased, it stays under 0.2 there and above 0.8 at
    // 1050 ms.
    EXPECT_LT(WeatherBadges::swingAt(milliseconds(350)), 0.2);
    EXPECT_GT(WeatherBadges::swingAt(milliseconds(1050)), 0.8);

    const QList<WeatherBadges::Streak> streaks = WeatherBadges::streaks();
    const struct {
        int streak;
        int ms;
        qreal opacity;
    } fades[] = {
        {0, 0, 0.55},   {0, 450, 0.35}, {0, 900, 0.15},  {0, 1350, 0.35}, {0, 1800, 0.55},
        {1, 60, 0.55},  {1, 120, 0.55}, {1, 645, 0.35},  {1, 1170, 0.15}, {1, 2220, 0.55},
        {2, 200, 0.55}, {2, 840, 0.35}, {2, 1440, 0.15}, {2, 2640, 0.55},
    };
    // Each streak's opacity falls from 0.55 to 0.15 over its duration, reaching 0.35 at the
    // midpoint, then climbs back over the same time, all counted from the end of its delay. For
    // streak 1, with a 120 ms delay and 1050 ms duration, 645 is 120 + 525, the midpoint, and 1170
    // is the low point; at 60 ms its delay has not ended and it holds 0.55.
    for (const auto &c : fades) {
        EXPECT_NEAR(WeatherBadges::streakOpacityAt(streaks[c.streak], milliseconds(c.ms)),
                    c.opacity, 1e-6)
            << "streak " << c.streak << " at " << c.ms;
    }
}

TEST(WeatherBadges, TheWindSymbolSwingsOnlyWhileShownFromWhenFirstShown)
{
    using namespace std::chrono_literals;
    // VirtualClock moves time forward by exact amounts, so the swing can be checked at chosen
    // moments.
    VirtualClock clock;
    OffscreenRender::Stage stage({120, 24}, Theme::panel());
    QQuickItem *badge = stage.load("WindBadge { text: \"12 km/h\" }");
    ASSERT_NE(badge, nullptr);
    auto *motion = badge->findChild<WindMotion *>(QStringLiteral("windMotion"));
    ASSERT_NE(motion, nullptr);
    auto *symbol = badge->findChild<QQuickItem *>(QStringLiteral("windSymbol"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_FALSE(badge->property("moving").toBool()) << "not on screen yet";
    EXPECT_FALSE(FrameBeat::shared().running());
    EXPECT_EQ(symbol->rotation(), -10) << "at rest";
    EXPECT_EQ(symbol->x(), -1.5);
    const qreal restY = symbol->y();

    // If the five unseen seconds counted, 1400 ms after showing would be 6400 ms in, 800 ms into a
    // cycle, and the symbol would not be at the far end checked below.
    clock.advance(5s); // unseen time does not count
    ASSERT_TRUE(stage.show());
    EXPECT_TRUE(badge->property("moving").toBool());
    EXPECT_TRUE(FrameBeat::shared().running());
    EXPECT_EQ(FrameBeat::shared().interval(), WeatherBadges::motionStep);

    clock.advance(1400ms);
    // Stepping by hand right after moving the clock applies the new time without waiting for a
    // real frame.
    motion->step();
    // At 1400 ms the swing is 1, which puts the symbol at rotation 14, x 1.5 and one point above
    // rest, the far end of each of its three motions.
    EXPECT_NEAR(symbol->rotation(), 14, 1e-6) << "at the far end of the swing";
    EXPECT_NEAR(symbol->x(), 1.5, 1e-6);
    EXPECT_NEAR(symbol->y(), restY - 1, 1e-6);
    // The streak opacities that the motion exposes must match streakOpacityAt for the same elapsed
    // time.
    EXPECT_NEAR(motion->streakOpacities().value(0).toReal(),
                WeatherBadges::streakOpacityAt(WeatherBadges::streaks()[0], 1400ms), 1e-9);

    // A new text keeps it moving where it was.
    badge->setProperty("text", QStringLiteral("14 km/h"));
    EXPECT_TRUE(badge->property("moving").toBool());
    EXPECT_NEAR(symbol->rotation(), 14, 1e-6);

    // Hiding the badge stops its motion and, with no other moving item, the shared FrameBeat;
    // showing it again restarts the beat, and hiding the whole stage stops both once more.
    badge->setVisible(false);
    EXPECT_FALSE(badge->property("moving").toBool());
    EXPECT_FALSE(FrameBeat::shared().running()) << "nothing else moves";
    badge->setVisible(true);
    EXPECT_TRUE(FrameBeat::shared().running());
    stage.hide();
    EXPECT_FALSE(badge->property("moving").toBool());
    EXPECT_FALSE(FrameBeat::shared().running());
}

TEST(WeatherBadges, SitOnOneLineInAPanel)
{
    OffscreenRender::Stage stage({260, 96}, Theme::bg(), 2);
    QQuickItem *panel = stage.load(R"(
Panel {
    x: 8; y: 8; width: 244
    title: "Weather & Moon"
    Row {
        spacing: 14
        WindBadge { objectName: "wind"; text: "16 km/h" }
        HumidityBadge { objectName: "humidity"; pct: 64; anchors.verticalCenter: parent.verticalCenter }
    }
}
)");
    ASSERT_NE(panel, nullptr);
    const QImage shot = stage.grab();
    OffscreenRender::save(shot, QStringLiteral("badges-in-panel@2x.png"));
    const auto *wind = panel->findChild<QQuickItem *>(QStringLiteral("wind"));
    const auto *humidity = panel->findChild<QQuickItem *>(QStringLiteral("humidity"));
    ASSERT_TRUE(wind && humidity);
    // The humidity badge is centred in the row by its anchor; the check compares the scene y of
    // each badge's middle to within half a point.
    EXPECT_NEAR(wind->mapToScene(QPointF(0, wind->height() / 2)).y(),
                humidity->mapToScene(QPointF(0, humidity->height() / 2)).y(), 0.5);
}
