#include "model/Theme.h"
#include "support/Eventually.h"
#include "support/OffscreenRender.h"
#include "support/VirtualClock.h"
#include "platform/Clock.h"
#include "ui/FrameBeat.h"
#include "ui/OnScreen.h"
#include "ui/SharpPaintedItem.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

TEST(OnScreen, HoldsWhileTheItemItsAncestorsAndItsWindowAreShown)
{
    OffscreenRender::Stage stage({100, 100}, Theme::panel());
    auto *item = stage.put(new QQuickItem);
    OnScreen onScreen(item, nullptr);
    QSignalSpy changes(&onScreen, &OnScreen::shownChanged);
    EXPECT_FALSE(onScreen.shown());

    ASSERT_TRUE(stage.show());
    EXPECT_TRUE(onScreen.shown());
    item->setVisible(false);
    EXPECT_FALSE(onScreen.shown());
    item->setVisible(true);
    stage.holder()->setVisible(false);
    EXPECT_FALSE(onScreen.shown());
    stage.holder()->setVisible(true);
    EXPECT_TRUE(onScreen.shown());
    stage.window()->showMinimized();
    ASSERT_TRUE(eventually([&] { return !onScreen.shown(); }));
    stage.window()->showNormal();
    ASSERT_TRUE(eventually([&] { return onScreen.shown(); }));
    stage.hide();
    EXPECT_FALSE(onScreen.shown());
    EXPECT_EQ(changes.count(), 8);

    // Taken out of the window, or never an item: not shown.
    ASSERT_TRUE(stage.show());
    item->setParentItem(nullptr);
    EXPECT_FALSE(onScreen.shown());
    QObject plain;
    EXPECT_FALSE(OnScreen(&plain, nullptr).shown());
}

namespace {

// Cells of 0.4 units, black and clear in turn: at two and a half times its
// size each cell is one pixel, so only a picture painted at the pixels it
// covers shows them sharp, one black pixel beside one of the background. A
// picture painted at the item's own size and stretched shows grey blocks.
class Checkerboard : public SharpPaintedItem
{
public:
    static constexpr qreal cell = 0.4;
    Checkerboard() { setAntialiasing(true); }
    void paint(QPainter *painter) override
    {
        const int columns = int(std::ceil(width() / cell));
        const int rows = int(std::ceil(height() / cell));
        for (int row = 0; row < rows; ++row) {
            for (int column = row % 2; column < columns; column += 2)
                painter->fillRect(QRectF(column * cell, row * cell, cell, cell), Qt::black);
        }
    }
};

// Where in `shot` the pixel (x, y) differs from what `expected` says it is.
QString firstMismatch(const QImage &shot, const QRect &area,
                      const std::function<bool(int, int, QRgb)> &expected)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (!expected(x, y, pixel))
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(pixel, 8, 16);
        }
    }
    return QString();
}

} // namespace

TEST(SharpPaintedItem, PaintsAtThePixelSizeItCoversWhenScaled)
{
    OffscreenRender::Stage stage({100, 100}, Theme::panel());
    auto *board = stage.put(new Checkerboard);
    board->setSize({40, 40});
    ASSERT_TRUE(stage.show());
    QImage shot = stage.grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(board->sceneScale(), 1);
    const QRgb background = shot.pixel(99, 99);
    ASSERT_NE(background, qRgb(0, 0, 0));
    const auto isBackground = [background](int, int, QRgb pixel) { return pixel == background; };
    const auto isPainted = [background](int, int, QRgb pixel) { return pixel != background; };
    // At its own size a pixel holds more than one cell: grey, never the background.
    EXPECT_EQ(firstMismatch(shot, {0, 0, 40, 40}, isPainted), QString());
    EXPECT_EQ(firstMismatch(shot, {40, 0, 60, 100}, isBackground), QString());

    // The desktop face scales as a whole with its window.
    stage.holder()->setScale(2.5);
    ASSERT_TRUE(eventually([&] { return board->sceneScale() == 2.5; })) << board->sceneScale();
    shot = stage.grab().convertToFormat(QImage::Format_RGB32);
    const auto sharpCells = [background](int x, int y, QRgb pixel) {
        return pixel == ((x + y) % 2 == 0 ? qRgb(0, 0, 0) : background);
    };
    EXPECT_EQ(firstMismatch(shot, {0, 0, 100, 100}, sharpCells), QString())
        << "every cell one pixel, sharp, over the 100 pixels the item covers";

    board->setSize({30, 20});
    shot = stage.grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(firstMismatch(shot, {0, 0, 75, 50}, sharpCells), QString());
    EXPECT_EQ(firstMismatch(shot, {75, 0, 25, 100}, isBackground), QString());
    EXPECT_EQ(firstMismatch(shot, {0, 50, 100, 50}, isBackground), QString());

    stage.holder()->setScale(1);
    ASSERT_TRUE(eventually([&] { return board->sceneScale() == 1; })) << board->sceneScale();
    shot = stage.grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(firstMismatch(shot, {0, 0, 30, 20}, isPainted), QString());
    EXPECT_EQ(firstMismatch(shot, {30, 0, 70, 100}, isBackground), QString());
    EXPECT_EQ(firstMismatch(shot, {0, 20, 100, 80}, isBackground), QString());
}

namespace {

// The moments (ms since the epoch) `who` stepped at.
struct Steps {
    QList<qint64> at;
    FrameBeat::Step step()
    {
        return [this] { at.append(Clock::shared().now().toMSecsSinceEpoch()); };
    }
    qint64 longestGap() const
    {
        qint64 longest = 0;
        for (qsizetype i = 1; i < at.size(); ++i)
            longest = std::max(longest, at[i] - at[i - 1]);
        return longest;
    }
};

void runFor(VirtualClock &clock, std::chrono::milliseconds span)
{
    for (auto done = std::chrono::milliseconds(0); done < span; done += std::chrono::milliseconds(1))
        clock.advance(std::chrono::milliseconds(1));
}

} // namespace

TEST(FrameBeat, FramesDivideTheSecondAsFinelyAsTheMostEagerPartNeeds)
{
    using namespace std::chrono_literals;
    struct Case {
        std::chrono::milliseconds shortest;
        int framesPerSecond;
    };
    const Case cases[] = {{47ms, 22}, {19ms, 53}, {50ms, 20}, {17ms, 59}, {5ms, 60},
                          {1000ms, 1}, {5000ms, 1}, {0ms, 60}};
    for (const Case &c : cases)
        EXPECT_EQ(FrameBeat::framesPerSecondFor(c.shortest), c.framesPerSecond)
            << c.shortest.count();

    struct Every {
        std::chrono::milliseconds interval;
        int framesPerSecond;
        int every;
    };
    const Every everies[] = {{47ms, 53, 2}, {50ms, 53, 2}, {19ms, 53, 1}, {56ms, 53, 2},
                             {57ms, 53, 3}, {47ms, 22, 1}, {1000ms, 22, 22}, {3ms, 22, 1}};
    for (const Every &e : everies)
        EXPECT_EQ(FrameBeat::framesPerStepFor(e.interval, e.framesPerSecond), e.every)
            << e.interval.count() << " at " << e.framesPerSecond;

    // Frames fall on whole milliseconds from the whole second, never more
    // than a frame's share of the second apart.
    EXPECT_EQ(FrameBeat::frameOffset(0, 53), 0);
    EXPECT_EQ(FrameBeat::frameOffset(1, 53), 18);
    EXPECT_EQ(FrameBeat::frameOffset(52, 53), 981);
    EXPECT_EQ(FrameBeat::frameOffset(21, 22), 954);
}

TEST(FrameBeat, EachPartStepsAtItsOwnCadenceOnFramesTheOthersShare)
{
    using namespace std::chrono_literals;
    // A third of a second into 16:00:00.
    VirtualClock clock(QDateTime(QDate(2026, 3, 14), QTime(16, 0, 0, 300), Qt::UTC));
    const qint64 second = QDateTime(QDate(2026, 3, 14), QTime(16, 0, 1), Qt::UTC).toMSecsSinceEpoch();
    FrameBeat &beat = FrameBeat::shared();
    ASSERT_FALSE(beat.running()) << "nothing moves between tests";
    QObject dial, ticker, badge;
    Steps dialSteps, tickerSteps, badgeSteps;
    beat.want(&dial, 47ms, dialSteps.step());
    beat.want(&ticker, 19ms, tickerSteps.step());
    beat.want(&badge, 50ms, badgeSteps.step());
    EXPECT_EQ(beat.framesPerSecond(), 53);
    EXPECT_EQ(beat.framesPerStep(&ticker), 1);
    EXPECT_EQ(beat.framesPerStep(&dial), 2);
    EXPECT_EQ(beat.framesPerStep(&badge), 2);
    EXPECT_EQ(beat.interval(), 19ms);

    runFor(clock, 2200ms);
    // Each within what it asked for, the ticker on every frame, the dial and
    // the badge on every other one of the same frames, and not more often.
    EXPECT_LE(tickerSteps.longestGap(), 19);
    EXPECT_LE(dialSteps.longestGap(), 47);
    EXPECT_LE(badgeSteps.longestGap(), 50);
    for (qint64 at : std::as_const(dialSteps.at))
        EXPECT_TRUE(tickerSteps.at.contains(at)) << "the dial stepped beside the frames at " << at;
    const auto fromTheSecond = [&](const Steps &steps) {
        QList<qint64> from;
        std::copy_if(steps.at.cbegin(), steps.at.cend(), std::back_inserter(from),
                     [&](qint64 at) { return at >= second; });
        return from;
    };
    EXPECT_EQ(fromTheSecond(badgeSteps), fromTheSecond(dialSteps))
        << "once the frames settled, on the same ones";
    const auto inSecond = [&](const Steps &steps) {
        return std::count_if(steps.at.cbegin(), steps.at.cend(),
                             [&](qint64 at) { return at >= second && at < second + 1000; });
    };
    EXPECT_EQ(inSecond(tickerSteps), 53);
    EXPECT_EQ(inSecond(dialSteps), 27);
    // All of them on the whole second, where the clock's tick falls.
    for (const Steps *steps : {&dialSteps, &tickerSteps, &badgeSteps}) {
        EXPECT_TRUE(steps->at.contains(second));
        EXPECT_TRUE(steps->at.contains(second + 1000));
    }

    // Without the ticker, the frames are the dial's own.
    beat.leave(&ticker);
    EXPECT_EQ(beat.framesPerSecond(), 22);
    EXPECT_EQ(beat.framesPerStep(&badge), 1);
    dialSteps.at.clear();
    badgeSteps.at.clear();
    tickerSteps.at.clear();
    runFor(clock, 1000ms);
    EXPECT_EQ(tickerSteps.at.size(), 0) << "a part that left steps no more";
    EXPECT_EQ(dialSteps.at.size(), 22);
    EXPECT_LE(dialSteps.longestGap(), 47);
    EXPECT_EQ(badgeSteps.at, dialSteps.at);

    // A part that goes away leaves; the last one stops the beat.
    {
        QObject passing;
        beat.want(&passing, 10ms, [] {});
        EXPECT_EQ(beat.interval(), 10ms);
    }
    EXPECT_EQ(beat.interval(), 47ms);
    beat.leave(&dial);
    beat.leave(&badge);
    EXPECT_FALSE(beat.running());
    dialSteps.at.clear();
    runFor(clock, 100ms);
    EXPECT_TRUE(dialSteps.at.isEmpty());
}

TEST(FrameBeat, AWishRepeatedCostsNothingAndANewOneTakesOverAtOnce)
{
    using namespace std::chrono_literals;
    VirtualClock clock;
    FrameBeat &beat = FrameBeat::shared();
    ASSERT_FALSE(beat.running());
    QObject dial;
    Steps first, second;
    beat.want(&dial, 47ms, first.step());
    runFor(clock, 200ms);
    const qsizetype stepped = first.at.size();
    EXPECT_GE(stepped, 4);
    beat.want(&dial, 47ms, second.step());
    runFor(clock, 200ms);
    EXPECT_EQ(first.at.size(), stepped) << "the new step replaced the old";
    EXPECT_GE(second.at.size(), 4);
    beat.want(&dial, 200ms, second.step());
    EXPECT_EQ(beat.framesPerSecond(), 5);
    second.at.clear();
    runFor(clock, 1000ms);
    EXPECT_EQ(second.at.size(), 5);
    EXPECT_LE(second.longestGap(), 200);
    beat.leave(&dial);
    EXPECT_FALSE(beat.running());
}
