/*
 * Checks the ticker's scrolling both as pure arithmetic in MarqueeScroll and as a live
 * MarqueeModel driving a QML strip on an offscreen stage. The model works out an offset from
 * elapsed time, speed and a cycle of text width plus gap. The strip moves its Row by minus that
 * offset and shows a second copy of the line only while scrolling. A shared FrameBeat runs only
 * while some model animates, which needs the stage shown and the strip visible. VirtualClock sets
 * the time, so each step() sees exactly the amount advanced.
 */
#include "face/MarqueeModel.h"
#include "face/MarqueeScroll.h"
#include "model/Theme.h"
#include "support/OffscreenRender.h"
#include "support/VirtualClock.h"
#include "ui/FrameBeat.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

TEST(MarqueeScroll, MovesOnlyATextThatDoesNotFitOrIsForced)
{
    // A width of 1 or less counts as not measured, for the text and the strip alike, and never
    // scrolls, even when forced. Unforced text must be more than a point wider than the strip: 201
    // in 200 stays still, while 201.5 moves.
    const struct {
        bool force;
        qreal text, strip;
        bool scrolls;
    } cases[] = {
        {false, 0, 200, false},    // empty
        {true, 0, 200, false},     // empty, even when forced
        {true, 1, 200, false},     // not measured yet
        {false, 80, 200, false},   // short
        {true, 80, 200, true},     // short but forced
        {false, 200, 200, false},  // exactly as wide
        {false, 201, 200, false},  // within a point
        {false, 201.5, 200, true}, // beyond it
        {false, 500, 0, false},    // the strip is not measured yet
        {false, 500, 1, false},    {false, 500, 1.5, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MarqueeScroll::scrolls(c.force, c.text, c.strip), c.scrolls)
            << c.force << " " << c.text << " " << c.strip;
    }
}

TEST(MarqueeScroll, TheOffsetStaysWithinOneCycle)
{
    // The offset is elapsed seconds times speed, wrapped into one cycle of text plus gap. 9 s × 30
    // = 270; 10 s gives 300 − 290 = 10; −1 s gives −30 + 290 = 260.
    const qreal speed = 30, text = 250, gap = 40; // a cycle of 290 points
    const struct {
        double seconds;
        qreal offset;
    } cases[] = {
        {0, 0},
        {1, 30},
        {9, 270},
        {290.0 / 30, 0},
        {10, 10},
        {3600 * 24 * 365, std::fmod(3600.0 * 24 * 365 * 30, 290)},
        // A clock set back still places the line inside the cycle.
        {-1, 260},
        {-290.0 / 30, 0},
    };
    for (const auto &c : cases) {
        const qreal offset = MarqueeScroll::offset(c.seconds, speed, text, gap);
        EXPECT_NEAR(offset, c.offset, 1e-6) << c.seconds;
        EXPECT_GE(offset, 0) << c.seconds;
        EXPECT_LT(offset, text + gap) << c.seconds;
    }
    // Across negative and positive times, the offset stays in range and sits a whole number of
    // cycles behind the unwrapped distance.
    for (double t = -50; t < 50; t += 0.37) {
        const qreal offset = MarqueeScroll::offset(t, speed, text, gap);
        EXPECT_GE(offset, 0) << t;
        EXPECT_LT(offset, text + gap) << t;
        const double cycles = (t * speed - offset) / (text + gap);
        EXPECT_NEAR(cycles, std::round(cycles), 1e-9)
            << "a whole number of cycles behind, at " << t;
    }
    // An empty cycle, or a non-finite time or speed, gives 0.
    EXPECT_EQ(MarqueeScroll::offset(5, speed, 0, 0), 0) << "an empty cycle";
    EXPECT_EQ(MarqueeScroll::offset(std::numeric_limits<double>::infinity(), speed, text, gap), 0);
    EXPECT_EQ(MarqueeScroll::offset(5, std::numeric_limits<double>::quiet_NaN(), text, gap), 0);
}

TEST(MarqueeScroll, StepsAPixelAtATime)
{
    // The interval is milliseconds per device pixel, 1000 / |speed × scale| rounded up and held
    // within 17..1000. 30 at scale 1 is 33.3, so 34. 240 would be 4.2 and is held at 17. Zero, NaN
    // or half a point a second are held at 1000.
    const struct {
        qreal speed, pixelScale;
        int ms;
    } cases[] = {
        {30, 1, 34},  {30, 2, 17},   {60, 1, 17},
        {240, 1, 17},                                // never over 60 a second
        {-30, 1, 34}, {1, 1, 1000},  {0.5, 1, 1000}, // never under one
        {0, 1, 1000}, {30, 0, 1000}, {std::numeric_limits<double>::quiet_NaN(), 1, 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarqueeScroll::frameInterval(c.speed, c.pixelScale), c.ms)
            << c.speed << " " << c.pixelScale;
}

namespace {

// The scroll as the alerts ticker drives it, around one line of text: the
// line and its second copy a gap apart, moved by the model.
const QByteArray strip = R"(
Item {
    id: strip
    x: 10; y: 10; width: 280; height: 20
    clip: true
    property string text
    property bool forceScroll
    property real speed
    property real gap
    MarqueeModel {
        id: scroll
        objectName: "marqueeModel"
        strip: strip
        forceScroll: strip.forceScroll
        speed: strip.speed
        gap: strip.gap
        textWidth: first.implicitWidth
        containerWidth: strip.width
    }
    Row {
        x: -scroll.offset
        anchors.verticalCenter: parent.verticalCenter
        spacing: strip.gap
        Text { id: first; text: strip.text; color: "white"; font: TextStyles.font(TextStyles.Caption) }
        Text { visible: scroll.scrolls; text: strip.text; color: "white"; font: TextStyles.font(TextStyles.Caption) }
    }
)";

// Holds a 300 by 40 stage at scale 2 with the strip loaded. The model stays null if loading fails,
// which each test asserts before using it.
struct Ticker {
    OffscreenRender::Stage stage{{300, 40}, Theme::panel(), 2};
    QQuickItem *item = nullptr;
    MarqueeModel *model = nullptr;

    explicit Ticker(const QByteArray &properties)
    {
        // The strip text leaves its outer Item open, so the given properties land inside it ahead
        // of the closing brace.
        item = stage.load(strip + properties + "\n}");
        if (item)
            model = item->findChild<MarqueeModel *>(QStringLiteral("marqueeModel"));
    }
};

// Long enough to overflow the 280-wide strip, moving at 30 points a second with a 40-point gap.
const QByteArray longText = "text: \"Severe thunderstorm warning until 21:00 · Flood watch "
                            "for the river valley · Wind advisory\"; speed: 30; gap: 40";

} // namespace

TEST(Marquee, EmptyOrFittingTextStandsStillAtTheLeadingEdge)
{
    VirtualClock clock;
    for (const QByteArray &properties :
         {QByteArray("text: \"\"; forceScroll: true"), QByteArray("text: \"Quiet skies\"")}) {
        Ticker ticker(properties);
        ASSERT_NE(ticker.model, nullptr);
        ASSERT_TRUE(ticker.stage.show());
        EXPECT_FALSE(ticker.model->scrolls()) << properties.constData();
        EXPECT_FALSE(ticker.model->animating()) << "nothing moves, so no frames are asked for";
        // Even after five seconds and a step, a still line stays at offset 0.
        clock.advance(5s);
        ticker.model->step();
        EXPECT_EQ(ticker.model->offset(), 0);
    }
    // A fresh ticker supplies the saved image, rendered at the stage's scale of 2.
    Ticker still("text: \"Quiet skies\"");
    const QImage shot = still.stage.grab();
    OffscreenRender::save(shot, QStringLiteral("marquee-still@2x.png"));
}

TEST(Marquee, ALongOrForcedTextScrollsFromWhenItWasMade)
{
    VirtualClock clock;
    for (const QByteArray &properties :
         {longText, QByteArray("text: \"Quiet skies\"; forceScroll: true; speed: 30; gap: 40")}) {
        Ticker ticker(properties);
        ASSERT_NE(ticker.model, nullptr);
        ASSERT_TRUE(ticker.stage.show());
        ASSERT_TRUE(ticker.model->scrolls()) << properties.constData();
        EXPECT_TRUE(ticker.model->animating());

        // The cycle is the measured text width plus the gap of 40. 2.5 s at 30 points a second is
        // 75 points, wrapped into that cycle.
        const qreal cycle = ticker.model->property("textWidth").toReal() + 40;
        clock.advance(2500ms);
        ticker.model->step();
        EXPECT_NEAR(ticker.model->offset(), std::fmod(75.0, cycle), 1e-6);
        // The line's position follows the model.
        const auto *line = ticker.item->childItems().value(0);
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->x(), -ticker.model->offset(), 1e-6);

        // About seven cycles later, the offset is still inside one cycle.
        clock.advance(std::chrono::milliseconds(qint64(cycle / 30 * 1000 * 7)));
        ticker.model->step();
        EXPECT_GE(ticker.model->offset(), 0);
        EXPECT_LT(ticker.model->offset(), cycle);
    }
}

TEST(Marquee, MovesOnlyWhileOnScreen)
{
    VirtualClock clock;
    Ticker ticker(longText);
    ASSERT_NE(ticker.model, nullptr);
    // Animating needs the window shown. Hiding the item or the stage stops it, and the shared beat
    // stops with it.
    EXPECT_FALSE(ticker.model->animating()) << "the window is not shown yet";
    ASSERT_TRUE(ticker.stage.show());
    EXPECT_TRUE(ticker.model->animating());
    EXPECT_TRUE(FrameBeat::shared().running());
    // 30 points a second on a stage scaled twice: a pixel every 17 ms.
    EXPECT_EQ(ticker.model->frameInterval(), 17);
    EXPECT_EQ(FrameBeat::shared().interval(), std::chrono::milliseconds(17));
    ticker.item->setVisible(false);
    EXPECT_FALSE(ticker.model->animating());
    EXPECT_FALSE(FrameBeat::shared().running());
    ticker.item->setVisible(true);
    EXPECT_TRUE(ticker.model->animating());
    ticker.stage.hide();
    EXPECT_FALSE(ticker.model->animating());
    EXPECT_FALSE(FrameBeat::shared().running());
}

TEST(Marquee, ANewTextKeepsTheTimeBaseAndItsOwnCycle)
{
    VirtualClock clock;
    // As the alerts ticker has it: always scrolling.
    Ticker ticker(longText + "; forceScroll: true");
    ASSERT_NE(ticker.model, nullptr);
    ASSERT_TRUE(ticker.stage.show());
    clock.advance(3s);
    ticker.model->step();
    // 3 s at 30 points a second is 90.
    EXPECT_NEAR(ticker.model->offset(), 90, 1e-6);
    const QImage moving = ticker.stage.grab();
    OffscreenRender::save(moving, QStringLiteral("marquee-scrolling@2x.png"));

    // The shorter text gets its own cycle, but the offset is reckoned from the same start. With
    // the clock not advanced, 90 is simply wrapped into the new cycle.
    ticker.item->setProperty("text", QStringLiteral("Earthquake M5.1, 40 km away · Heat advisory"));
    const qreal shorter = ticker.model->property("textWidth").toReal();
    ASSERT_GT(shorter, 1);
    ticker.model->step();
    EXPECT_NEAR(ticker.model->offset(), std::fmod(90.0, shorter + 40), 1e-6)
        << "still measured from when the strip was made";
}
