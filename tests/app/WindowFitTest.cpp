#include "engine/ClockViewModel.h"
#include "app/WindowFit.h"
#include "app/WindowFitter.h"
#include "support/ScopedEnvironment.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QMarginsF noChrome;
// A title bar of 30 and borders of 2.
const QMarginsF chrome(2, 30, 2, 2);

} // namespace

TEST(WindowFit, AWideScreenTooShortForTheFaceGivesAFrameAsHighAsItsLimitAtTheSameRatio)
{
    const double a = 64.0 / 43.0;
    for (const QMarginsF &margins : {noChrome, chrome}) {
        const auto fit = WindowFit::fit(QRectF(0, 0, 1440, 875), margins, a);
        ASSERT_TRUE(fit);
        EXPECT_DOUBLE_EQ(fit->frame.height(), 863);
        EXPECT_DOUBLE_EQ(fit->content.height(), 863 - margins.top() - margins.bottom());
        EXPECT_NEAR(fit->content.width() / fit->content.height(), a, 1e-12)
            << "the width narrows to keep the ratio";
        EXPECT_DOUBLE_EQ(fit->frame.width(),
                         fit->content.width() + margins.left() + margins.right());
        // Centred in the free area.
        EXPECT_DOUBLE_EQ(fit->frame.top(), 6);
        EXPECT_DOUBLE_EQ(fit->frame.left(), (1440 - fit->frame.width()) / 2);
    }
}

TEST(WindowFit, AScreenTallEnoughKeepsTheFullWidthLessTheMargin)
{
    const double a = 64.0 / 43.0;
    const auto fit = WindowFit::fit(QRectF(100, 50, 1440, 1200), chrome, a);
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->content.width(), 1428);
    EXPECT_DOUBLE_EQ(fit->content.height(), 959.4375);
    EXPECT_DOUBLE_EQ(fit->frame.height(), 959.4375 + 32);
    EXPECT_DOUBLE_EQ(fit->frame.left(), 100 + (1440 - 1432) / 2.0);
    EXPECT_DOUBLE_EQ(fit->frame.top(), 50 + (1200 - fit->frame.height()) / 2);
    EXPECT_EQ(fit->content.topLeft(), fit->frame.topLeft() + QPointF(2, 30));
}

struct AspectCase {
    double faceAspect;
    double aspect;
};

class WindowFitAspect : public ::testing::TestWithParam<AspectCase>
{};

TEST_P(WindowFitAspect, TheFacesRatioIsUsedNoNarrowerThanHalfAndWithAMinimumNineHundredWide)
{
    const auto fit = WindowFit::fit(QRectF(0, 0, 1440, 875), chrome, GetParam().faceAspect);
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->aspect, GetParam().aspect);
    EXPECT_DOUBLE_EQ(fit->minimumContentSize.width(), 900);
    EXPECT_DOUBLE_EQ(fit->minimumContentSize.height(), 900 / GetParam().aspect);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, WindowFitAspect,
    ::testing::Values(AspectCase{64.0 / 43.0, 64.0 / 43.0}, AspectCase{0.3, 0.5},
                      AspectCase{0.5, 0.5}, AspectCase{2.0, 2.0},
                      AspectCase{std::numeric_limits<double>::quiet_NaN(), 0.5},
                      AspectCase{std::numeric_limits<double>::infinity(), 0.5},
                      AspectCase{-1.0, 0.5}));

TEST(WindowFit, ATallFacesMinimumIsNineHundredByEighteenHundredButTheWindowIsNeverAskedForMoreThanItGot)
{
    const auto fit = WindowFit::fit(QRectF(0, 0, 1440, 875), chrome, 0.3);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->minimumContentSize, QSizeF(900, 1800));
    const QSizeF applied = fit->appliedMinimumSize();
    EXPECT_LE(applied.width(), fit->content.width() + 1e-9);
    EXPECT_LE(applied.height(), fit->content.height() + 1e-9);
    EXPECT_NEAR(applied.width() / applied.height(), 0.5, 1e-12);

    const auto roomy = WindowFit::fit(QRectF(0, 0, 2560, 1440), chrome, 64.0 / 43.0);
    ASSERT_TRUE(roomy);
    EXPECT_EQ(roomy->appliedMinimumSize(), roomy->minimumContentSize)
        << "where it fits, the minimum is the full one";
}

TEST(WindowFit, AScreenWithNoRoomGivesNoFit)
{
    EXPECT_FALSE(WindowFit::fit(QRectF(0, 0, 12, 875), chrome, 1.0));
    EXPECT_FALSE(WindowFit::fit(QRectF(0, 0, 1440, 40), chrome, 1.0));
    EXPECT_FALSE(WindowFit::fit(QRectF(), noChrome, 1.0));
}

TEST(WindowFit, ThePhoneVariableTurnsFittingOffByItsPresenceAlone)
{
    {
        ScopedEnv phone("HALVORO_PHONE", QByteArray());
        EXPECT_FALSE(WindowFit::enabled());
    }
    {
        ScopedEnv phone("HALVORO_PHONE", std::nullopt);
        EXPECT_TRUE(WindowFit::enabled());
    }
}

TEST(WindowFitter, WhereTheWindowSystemPlacesWindowsItselfTheWindowKeepsItsSize)
{
    ASSERT_FALSE(WindowFitter::windowSystemAllows()) << "the tests run offscreen";
    ClockViewModel engine;
    QWindow window;
    window.resize(640, 480);
    window.show();
    WindowFitter fitter(&window, engine);
    engine.setFaceAspect(0.8);
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
}
