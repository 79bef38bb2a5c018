#include "model/Theme.h"
#include "support/Eventually.h"
#include "support/OffscreenRender.h"
#include "ui/FrameBeat.h"
#include "ui/OnScreen.h"
#include "ui/SymbolView.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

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

TEST(SharpPaintedItem, PaintsAtThePixelSizeItCoversWhenScaled)
{
    OffscreenRender::Stage stage({100, 100}, Theme::panel());
    auto *symbol = stage.put(new SymbolView);
    symbol->setName(QStringLiteral("gearshape.fill"));
    symbol->setSize({40, 40});
    ASSERT_TRUE(stage.show());
    stage.grab();
    EXPECT_EQ(symbol->sceneScale(), 1);
    EXPECT_EQ(symbol->textureSize(), QSize()) << "the default size at scale one";

    // The desktop face scales as a whole with its window.
    stage.holder()->setScale(2.5);
    ASSERT_TRUE(eventually([&] { return symbol->sceneScale() == 2.5; })) << symbol->sceneScale();
    EXPECT_EQ(symbol->textureSize(), QSize(100, 100));
    symbol->setSize({30, 20});
    EXPECT_EQ(symbol->textureSize(), QSize(75, 50));

    stage.holder()->setScale(1);
    ASSERT_TRUE(eventually([&] { return symbol->sceneScale() == 1; })) << symbol->sceneScale();
    EXPECT_EQ(symbol->textureSize(), QSize());
}

TEST(FrameBeat, BeatsAsOftenAsTheMostEagerPartWantsWhileAnyWants)
{
    using namespace std::chrono_literals;
    FrameBeat &beat = FrameBeat::shared();
    ASSERT_FALSE(beat.running()) << "nothing moves between tests";
    QObject clock, ticker;
    {
        QObject badge;
        beat.want(&clock, 47ms);
        EXPECT_TRUE(beat.running());
        EXPECT_EQ(beat.interval(), 47ms);
        beat.want(&ticker, 33ms);
        beat.want(&badge, 50ms);
        EXPECT_EQ(beat.interval(), 33ms);
        beat.want(&ticker, 60ms);
        EXPECT_EQ(beat.interval(), 47ms) << "a new wish replaces the old";
        beat.leave(&clock);
        EXPECT_EQ(beat.interval(), 50ms);
    }
    EXPECT_EQ(beat.interval(), 60ms) << "a part that goes away leaves";
    beat.leave(&ticker);
    EXPECT_FALSE(beat.running());
    beat.leave(&ticker);
    EXPECT_FALSE(beat.running());
}
