/*
 * Tests the events strip from its pure helpers up to the rendered view, all driven by the rig's
 * clock. EventChips formats a chip's detail and countdown text, picks the next index and works out
 * where the view should scroll to centre a chip. EventsStripModel holds the current index and
 * advances it every 3.5 s, but only while the strip is on screen and holds more than one event.
 * The narrow-strip tests then check that the QML view follows the model's index: it centres the
 * chosen chip, stands there at once on load or relayout, and glides only on a beat.
 */
#include "PanelTestSupport.h"
#include "face/EventChips.h"
#include "face/EventsStripModel.h"
#include "face/FaceFormat.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace PanelTest;

namespace {

// Builds an event from its positional fields: a key made by prefixing "key_" to the name, the
// name, the Gregorian text, the days until it, and a fixed 1 and Shawwal, which detail renders as
// "1 Shawwal".
Event event(const QString &name, const QString &gregorian, qint64 inDays)
{
    return Event{u"key_"_s + name, name, gregorian, inDays, 1, u"Shawwal"_s};
}

// A strip too narrow for all its chips, showing `bundle`, shot as `picture`:
// its model and its scrolling view.
struct NarrowStrip {
    // At 354 wide the six chips of the fixtures cannot all fit, so the view has to scroll.
    PanelStage stage{"EventsStrip {}", 354, 120};
    EventsStripModel *strip = nullptr;
    QQuickItem *view = nullptr;

    NarrowStrip(const ClockBundle &bundle, const QString &picture)
    {
        // On a failed stage, strip and view stay null, and each test's ASSERT_NE stops it.
        if (!stage.ok())
            return;
        stage.set("bundle", handed(bundle));
        stage.shoot(picture);
        strip = stage.item()->property("model").value<EventsStripModel *>();
        view = stage.find("eventsView");
    }
};

} // namespace

TEST(EventChips, DetailAndCountdown)
{
    const ClockBundle bundle = newYork();
    const DayTextFormat english(u"en"_s);
    EXPECT_EQ(EventChips::detail(bundle.events[0], english), u"1 Shawwal · Mar 20"_s);
    EXPECT_EQ(EventChips::detail(event(u"Odd"_s, u"20/03/2026"_s, 6), english),
              u"1 Shawwal · 20/03/2026"_s)
        << "a date that does not read stays as it is";
    // The Arabic format turns the month name and the digits into Arabic, while the Hijri part
    // keeps the event's own text.
    EXPECT_EQ(EventChips::detail(bundle.events[0], DayTextFormat(u"ar"_s)),
              u"1 Shawwal · مارس ٢٠"_s);

    // Zero days reads "today"; every other count reads "N days", even 1.
    const struct {
        qint64 days;
        QString text;
    } countdowns[] = {{0, u"today"_s}, {1, u"1 days"_s}, {12, u"12 days"_s}};
    for (const auto &c : countdowns)
        EXPECT_EQ(EventChips::countdown(event(u"E"_s, {}, c.days), bundle), c.text) << c.days;
}

TEST(EventChips, NextChipAndWhereTheStripStands)
{
    // Every case here matches (index + 1) modulo count, and an empty list gives 0 instead of
    // dividing by zero.
    EXPECT_EQ(EventChips::nextIndex(0, 3), 1);
    EXPECT_EQ(EventChips::nextIndex(2, 3), 0);
    EXPECT_EQ(EventChips::nextIndex(5, 3), 0) << "left over from a longer list";
    EXPECT_EQ(EventChips::nextIndex(4, 2), 1);
    EXPECT_EQ(EventChips::nextIndex(0, 0), 0);

    // A 100 wide chip at 300 in a 200 wide view of 1000: centred at 250.
    EXPECT_EQ(EventChips::scrollTarget(300, 100, 200, 1000), 250);
    // The chip's centre at 50 minus half the view, 100, is -50, so the target is clamped to 0.
    EXPECT_EQ(EventChips::scrollTarget(0, 100, 200, 1000), 0) << "never before the start";
    // The centre at 950 minus 100 is 850, which is clamped to content minus view, 1000 - 200 =
    // 800.
    EXPECT_EQ(EventChips::scrollTarget(900, 100, 200, 1000), 800) << "nor past the end";
    // Here the content is 300 wide and the view 400, so the upper bound is negative and the result
    // stays at 0.
    EXPECT_EQ(EventChips::scrollTarget(50, 100, 400, 300), 0) << "content narrower than the view";
    EXPECT_EQ(EventChips::scrollTarget(qQNaN(), 100, 200, 1000), 0);
}

TEST(EventsStripModel, ThreeEventsCycleEveryThreeAndAHalfSecondsWhileShown)
{
    Rig r;
    ClockBundle bundle = newYork();
    bundle.events = {event(u"A"_s, u"2026-03-20"_s, 0), event(u"B"_s, u"2026-05-26"_s, 73),
                     event(u"C"_s, u"2026-05-27"_s, 74)};
    PanelStage stage("EventsStrip {}", 1224, 120);
    ASSERT_TRUE(stage.ok());
    stage.set("bundle", handed(bundle));
    auto *strip = stage.item()->property("model").value<EventsStripModel *>();
    ASSERT_NE(strip, nullptr);
    // The tester checks that the model's row and signal contract holds through every bundle change
    // below.
    QAbstractItemModelTester tester(strip->events());
    EXPECT_FALSE(strip->moving()) << "not on screen yet";
    // Ten seconds pass off screen and the index has not moved, so the timer only runs once the
    // strip is shown.
    r.clock.advance(10s);
    EXPECT_EQ(strip->index(), 0);

    stage.shoot(u"events-strip-three@2x.png"_s);
    ASSERT_TRUE(strip->moving());
    QList<int> seen;
    // Each beat is checked at 3499 ms, still on the old index, and again at exactly 3500 ms. The
    // four beats wrap round the three events.
    for (int tick = 0; tick < 4; ++tick) {
        r.clock.advance(3499ms);
        EXPECT_EQ(strip->index(), tick == 0 ? 0 : seen.last()) << "not before 3.5 s";
        r.clock.advance(1ms);
        seen.append(strip->index());
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 0, 1})) << "the second, third, first, second";

    // Hidden, the strip stands still; shown again it moves on.
    stage.item()->setVisible(false);
    EXPECT_FALSE(strip->moving());
    r.clock.advance(10s);
    EXPECT_EQ(strip->index(), 1);
    stage.item()->setVisible(true);
    // Shown again, the strip needs one full beat to step from 1 to 2, so no time builds up while
    // it is hidden.
    r.clock.advance(3500ms);
    EXPECT_EQ(strip->index(), 2);

    // A shorter list: the index counts round it, and one event never moves.
    bundle.events.removeLast();
    // Index 2 does not exist in a list of two, so setting the bundle brings the index back to 0.
    stage.set("bundle", handed(bundle));
    EXPECT_EQ(strip->index(), 0);
    bundle.events.removeLast();
    stage.set("bundle", handed(bundle));
    EXPECT_FALSE(strip->moving());
    r.clock.advance(10s);
    EXPECT_EQ(strip->index(), 0);
}

TEST(EventsStrip, TheChipMovedToIsCentred)
{
    Rig r;
    NarrowStrip narrow(newYork(), u"events-strip-narrow-first@2x.png"_s);
    ASSERT_TRUE(narrow.stage.ok());
    PanelStage &stage = narrow.stage;
    EventsStripModel *strip = narrow.strip;
    ASSERT_NE(strip, nullptr);
    QQuickItem *view = narrow.view;
    ASSERT_NE(view, nullptr);
    // Two beats of 3.5 s each take the index from 0 to 2.
    r.clock.advance(3500ms);
    r.clock.advance(3500ms);
    ASSERT_EQ(strip->index(), 2);
    // The move eases over 0.6 s of the animation's own time.
    const QList<QQuickItem *> chips = findAll(stage.item(), "chip");
    ASSERT_EQ(chips.size(), 6);
    QQuickItem *third = chips[2];
    // Gives the distance, in view coordinates, from the third chip's centre to the view's middle.
    // Zero means the chip is centred.
    auto centreOffset = [&] {
        const QRectF chip = rectIn(third, view);
        return chip.center().x() - view->width() / 2;
    };
    // The wait is in real time, up to 30 s, because the rig's clock does not drive the easing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(centreOffset()) < 1; }, 30'000))
        << centreOffset();
    stage.shoot(u"events-strip-narrow-third@2x.png"_s);
}

TEST(EventsStrip, ItStandsAtItsChipAtOnceAndGlidesOnlyOnABeat)
{
    Rig r;
    // Right to left, the first chip stands at the far end of the content, so
    // the strip must move there before anything else.
    NarrowStrip narrow(makkah(), u"events-strip-narrow-ar-first@2x.png"_s);
    ASSERT_TRUE(narrow.stage.ok());
    PanelStage &stage = narrow.stage;
    EventsStripModel *strip = narrow.strip;
    ASSERT_NE(strip, nullptr);
    QQuickItem *view = narrow.view;
    ASSERT_NE(view, nullptr);
    const QList<QQuickItem *> chips = findAll(stage.item(), "chip");
    ASSERT_GE(chips.size(), 2);
    // Works out the expected contentX from the model's own scrollTarget, using the current chip's
    // x within the view's content item.
    auto target = [&] {
        QQuickItem *chip = chips[strip->index()];
        const auto *content = view->property("contentItem").value<QQuickItem *>();
        return strip->scrollTarget(chip->mapToItem(content, QPointF()).x(), chip->width(),
                                   view->width(), view->property("contentWidth").toReal());
    };
    const qreal first = target();
    ASSERT_GT(first, 10) << "the first chip is away from the content's start";
    // Right after loading, contentX already equals the target, so there was no animated slide from
    // 0.
    EXPECT_NEAR(view->property("contentX").toReal(), first, 0.5)
        << "the strip slid into place instead of standing there";
    EXPECT_FALSE(strip->stepping());

    r.clock.advance(3500ms);
    EXPECT_TRUE(strip->stepping()) << "a beat glides to the next chip";
    // Advancing by the model's scrollDuration ends the glide's stepping state.
    r.clock.advance(std::chrono::milliseconds(strip->scrollDuration()));
    EXPECT_FALSE(strip->stepping());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(view->property("contentX").toReal() - target()) < 0.5; }, 30'000));

    // A new width lays the chips out again: the strip stands at its chip at once.
    stage.item()->setWidth(300);
    EXPECT_NEAR(view->property("contentX").toReal(), target(), 0.5);
}

TEST(EventsBar, RendersWideNarrowAndInArabic)
{
    Rig r;
    ClockBundle none = newYork();
    none.events.clear();
    // Each shot must leave the bar visible, in English and Arabic, at both widths.
    for (const Shot &shot : {
             Shot{"events-bar-wide", "EventsBar {}", 1252, newYork()},
             Shot{"events-bar-narrow", "EventsBar {}", 378, newYork()},
             Shot{"events-bar-wide-ar", "EventsBar {}", 1252, makkah()},
             Shot{"events-bar-narrow-ar", "EventsBar {}", 378, makkah()},
         })
        EXPECT_TRUE(shoot(shot, r.settings.get())->item()->isVisible()) << shot.name;
    PanelStage empty("EventsBar {}", 1252, 200);
    empty.set("bundle", handed(none));
    EXPECT_FALSE(empty.item()->isVisible()) << "no dates, no bar";
    // A strip with no events reports a zero implicit height, so it takes no room in the layout.
    PanelStage strip("EventsStrip {}", 1252, 200);
    strip.set("bundle", handed(none));
    EXPECT_EQ(strip.item()->implicitHeight(), 0) << "and the strip takes no room";
}
