/*
 * Tests WindowFit, which computes a window's frame, content rectangle, ratio and minimum and
 * maximum content sizes from a screen's free area, the window's frame margins and the face's
 * aspect. It also tests WindowFitter, which applies those results to a real QWindow as the engine
 * reports new face aspects, an adhan or emergency banner rings, the window is shown, hidden,
 * resized by the user or made full screen, or the screen's free area changes. The fitter tests run
 * offscreen under the engine fixture's virtual clock, and settleFit lets the timed follow-up fits
 * run before each check. FakeWindowScreen supplies a larger or changing free area where the
 * offscreen screen cannot.
 */
#include "engine/EngineFixture.h"

#include "engine/ClockViewModel.h"
#include "app/WindowFit.h"
#include "app/WindowFitter.h"
#include "app/WindowScreen.h"
#include "face/FaceLayout.h"
#include "support/FakeWindowScreen.h"
#include "support/ScopedEnvironment.h"

#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Zero margins on every side: a frame with no title bar or borders.
const QMarginsF noChrome;
// A title bar of 30 and borders of 2.
const QMarginsF chrome(2, 30, 2, 2);

} // namespace

// On 1440 by 875 the frame is 863 high, leaving 6 above and 6 below. With chrome the content is
// 831 high and 831 × 64/43 ≈ 1236.8 wide, so the frame is about 1240.8 wide and its left edge sits
// at about 99.6.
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

// The frame is 1432 wide, so the content is 1428 after the 2 + 2 borders, and 1428 × 43/64 =
// 959.4375 high. Adding the 32 of chrome gives a frame 991.4375 high, centred vertically from the
// screen's top at 50.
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

// The face aspect passed in, and the ratio the fit is expected to use for it.
struct AspectCase {
    double faceAspect;
    double aspect;
};

class WindowFitAspect : public ::testing::TestWithParam<AspectCase>
{};

// The minimum content is always 900 wide and as high as that ratio needs: at 0.5 that is 900 by
// 1800.
TEST_P(WindowFitAspect, TheFacesRatioIsUsedNoNarrowerThanHalfAndWithAMinimumNineHundredWide)
{
    const auto fit = WindowFit::fit(QRectF(0, 0, 1440, 875), chrome, GetParam().faceAspect);
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->aspect, GetParam().aspect);
    EXPECT_DOUBLE_EQ(fit->minimumContentSize.width(), 900);
    EXPECT_DOUBLE_EQ(fit->minimumContentSize.height(), 900 / GetParam().aspect);
}

// Ratios below 0.5, negative ones, NaN and infinity all fall back to 0.5; 0.5, 2.0 and the
// starting 64/43 are used as given.
INSTANTIATE_TEST_SUITE_P(
    Ratios, WindowFitAspect,
    ::testing::Values(AspectCase{64.0 / 43.0, 64.0 / 43.0}, AspectCase{0.3, 0.5},
                      AspectCase{0.5, 0.5}, AspectCase{2.0, 2.0},
                      AspectCase{std::numeric_limits<double>::quiet_NaN(), 0.5},
                      AspectCase{std::numeric_limits<double>::infinity(), 0.5},
                      AspectCase{-1.0, 0.5}));

// A full 900 by 1800 minimum cannot fit in a content area under 875 high. The applied minimum is
// scaled down to fit within the content while keeping the 0.5 ratio.
TEST(WindowFit, ATallFacesMinimumIsNineHundredByEighteenHundredButTheWindowIsNeverAskedForMoreThanItGot)
{
    const auto fit = WindowFit::fit(QRectF(0, 0, 1440, 875), chrome, 0.3);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->minimumContentSize, QSizeF(900, 1800));
    const QSizeF applied = fit->appliedMinimumSize();
    EXPECT_LE(applied.width(), fit->content.width() + 1e-9);
    EXPECT_LE(applied.height(), fit->content.height() + 1e-9);
    EXPECT_NEAR(applied.width() / applied.height(), 0.5, 1e-12);

    // On 2560 by 1440, the 900 by about 604.7 minimum at 64/43 fits, so it is applied unchanged.
    const auto roomy = WindowFit::fit(QRectF(0, 0, 2560, 1440), chrome, 64.0 / 43.0);
    ASSERT_TRUE(roomy);
    EXPECT_EQ(roomy->appliedMinimumSize(), roomy->minimumContentSize)
        << "where it fits, the minimum is the full one";
}

TEST(WindowFit, AScreenWithNoRoomGivesNoFit)
{
    // Width 12 less 4 of borders, height 40 less 32 of chrome, and an empty rectangle leave no
    // usable area, so no fit is given.
    EXPECT_FALSE(WindowFit::fit(QRectF(0, 0, 12, 875), chrome, 1.0));
    EXPECT_FALSE(WindowFit::fit(QRectF(0, 0, 1440, 40), chrome, 1.0));
    EXPECT_FALSE(WindowFit::fit(QRectF(), noChrome, 1.0));
}

TEST(WindowFit, ThePhoneVariableTurnsFittingOffByItsPresenceAlone)
{
    {
        // Set to an empty value, the variable still turns fitting off: only its absence, given by
        // nullopt, leaves fitting on.
        ScopedEnv phone("HALVORO_PHONE", QByteArray());
        EXPECT_FALSE(WindowFit::enabled());
    }
    {
        ScopedEnv phone("HALVORO_PHONE", std::nullopt);
        EXPECT_TRUE(WindowFit::enabled());
    }
}

// This fitter is built without a player or a placing mode, and the offscreen platform does not let
// it place windows. It must then leave both the size and the minimum size at their defaults even
// after a new aspect.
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

TEST(WindowFit, AFaceIsLaidOutOnceItsContentIsAsHighAsTheFacesLeast)
{
    // isLaidOut takes a ratio of canvasWidth to content height, so a smaller ratio means a taller
    // content height.
    const double least = FaceLayout::leastContentHeight;
    const struct {
        double contentHeight;
        bool laidOut;
    } cases[] = {
        // The canvas's margins alone: its column not yet measured.
        {2 * FaceLayout::canvasMargin, false},
        {1, false},
        {least - 0.5, false},
        {least, true},
        {860, true},
        {1200, true},
        // Taller than twice its width: a shape still, fitted at the narrowest ratio.
        {3000, true},
    };
    // A face counts as laid out once its content height reaches leastContentHeight. Half a point
    // short is still not laid out, and even 3000 high counts.
    for (const auto &c : cases) {
        EXPECT_EQ(WindowFit::isLaidOut(FaceLayout::canvasWidth / c.contentHeight), c.laidOut)
            << c.contentHeight;
    }
    // Zero, negative, NaN and infinite ratios are never taken as a laid-out face.
    for (const double broken : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(WindowFit::isLaidOut(broken)) << broken;
}

TEST(WindowFit, TheLargestWindowIsTheScreensFreeAreaAtTheFacesRatio)
{
    // Each case gives a free area, window margins and a face ratio for which the largest content
    // size is checked.
    const struct {
        QRectF visibleFrame;
        QMarginsF margins;
        double aspect;
    } cases[] = {
        // An 860-high screen and a face taller than the screen allows at its width.
        {QRectF(0, 0, 1280, 860), chrome, 1280.0 / 943},
        {QRectF(0, 0, 1280, 860), noChrome, 1280.0 / 943},
        // A wide screen: the height limits.
        {QRectF(0, 28, 2560, 1412), chrome, 64.0 / 43.0},
        // A narrow one: the width limits.
        {QRectF(0, 0, 1024, 1280), chrome, 64.0 / 43.0},
        {QRectF(0, 0, 1440, 875), chrome, 0.5},
    };
    // Example: at 1280 by 860 with chrome and ratio 1280/943, the full width of 1276 would need
    // about 940 of height plus 32. That does not fit, so the height of 828 limits and the width is
    // about 1124.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.visibleFrame.width());
        const auto fit = WindowFit::fit(c.visibleFrame, c.margins, c.aspect);
        ASSERT_TRUE(fit);
        const QSizeF largest = fit->maximumContentSize;
        const double chromeWidth = c.margins.left() + c.margins.right();
        const double chromeHeight = c.margins.top() + c.margins.bottom();
        EXPECT_NEAR(largest.width() / largest.height(), c.aspect, 1e-9);
        // Inside the free area with its frame, and touching one of its sides.
        EXPECT_LE(largest.width() + chromeWidth, c.visibleFrame.width() + 1e-9);
        EXPECT_LE(largest.height() + chromeHeight, c.visibleFrame.height() + 1e-9);
        // qFuzzyCompare is relative, so touching a side means matching the free width or height to
        // within that tolerance.
        EXPECT_TRUE(qFuzzyCompare(largest.width() + chromeWidth, c.visibleFrame.width())
                    || qFuzzyCompare(largest.height() + chromeHeight, c.visibleFrame.height()));
        // The fit itself, and the smallest size applied, lie within it.
        EXPECT_LE(fit->content.width(), largest.width());
        // The maximum must contain both the fitted content width and the applied minimum height,
        // or a window could not hold the fitted size or its minimum.
        EXPECT_LE(fit->appliedMinimumSize().height(), largest.height());
    }
    // Made 1200 wide at that ratio on the 860-high screen, the window would
    // be 884 high: the largest is narrower.
    const auto shortScreen = WindowFit::fit(QRectF(0, 0, 1280, 860), chrome, 1200.0 / 884);
    ASSERT_TRUE(shortScreen);
    EXPECT_LT(shortScreen->maximumContentSize.width(), 1200);
}

TEST(WindowFit, TwoRatiosAreOneShapeWithinAQuarterOfAPercent)
{
    // 880 against 881 differs by about 0.11%, within the quarter percent. 880 against 890 differs
    // by about 1.1%, outside it.
    const double face = 1280.0 / 880;
    EXPECT_TRUE(WindowFit::sameShape(face, face));
    EXPECT_TRUE(WindowFit::sameShape(face, 1280.0 / 881)) << "a point taller";
    EXPECT_FALSE(WindowFit::sameShape(face, 1280.0 / 890)) << "ten points taller";
    EXPECT_FALSE(WindowFit::sameShape(face, 0.5));
}

namespace {

// A window the fitter may place, on the offscreen screen, with the engine's
// world (the virtual clock, silent sound) around it.
class WindowFitterTest : public EngineTest
{
protected:
    // The window is shown and events are processed before any fitter exists, so each test starts
    // from a shown 640 by 480 window.
    WindowFitterTest()
    {
        window.resize(640, 480);
        window.show();
        QCoreApplication::processEvents();
    }
    // The player is shared across tests, so an adhan left ringing would block fitting in the next
    // test.
    ~WindowFitterTest() override { AdhanPlayer::shared().stop(); }

    // The fit and its two follow-ups are over.
    void settleFit()
    {
        // 400 ms of virtual time covers the fit and its two timed follow-ups, and processing
        // events delivers the resizes they cause.
        clock.advance(std::chrono::milliseconds(400));
        QCoreApplication::processEvents();
    }
    void userResizes(QSize size)
    {
        window.resize(size);
        QCoreApplication::processEvents();
    }
    double windowAspect() const { return double(window.width()) / window.height(); }
    // A minimal call to the shared player's play, enough to make it ring and show the banner.
    static void ring()
    {
        AdhanPlayer::shared().play(QStringLiteral("regular"), QStringLiteral("Adhan"), {}, {}, {},
                                   {}, 0, false, {}, {}, {});
    }

    QWindow window;
};

} // namespace

// Placing::Always lets the fitter place the window even offscreen, so the first showing is fitted
// at once to the starting 64/43.
TEST_F(WindowFitterTest, TheWindowIsFittedWhenFirstShownAndWhenTheFaceTrulyChangesShape)
{
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    EXPECT_NE(window.size(), QSize(640, 480)) << "fitted at its first showing";
    EXPECT_NEAR(windowAspect(), 64.0 / 43.0, 0.01);
    settleFit();

    // The face measured its content: a new shape, fitted.
    engine.setFaceAspect(1.2);
    EXPECT_NEAR(windowAspect(), 1.2, 0.01);
    settleFit();
    EXPECT_FALSE(fitter.userChoseSize());
}

// The resize comes before settleFit, so the timed follow-up fits are still due when the user
// resizes.
TEST_F(WindowFitterTest, ASizeTheUserChoseIsNeverUndone)
{
    // A screen that holds the size the user chooses (the offscreen one is
    // smaller).
    FakeWindowScreen screen(QRect(0, 0, 2560, 1440));
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always,
                        &screen);
    QCoreApplication::processEvents();

    // Resized at once, before the fits that follow the first (late on a
    // busy machine) have come.
    userResizes({1000, 700});
    // From here every fit must give way: late follow-ups, new shapes, a banner, a hide and show,
    // and full screen.
    EXPECT_TRUE(fitter.userChoseSize());
    settleFit();
    EXPECT_EQ(window.size(), QSize(1000, 700)) << "the late fits give way";
    engine.setFaceAspect(1.2);
    EXPECT_EQ(window.size(), QSize(1000, 700)) << "a new shape of the face";
    ring();
    engine.setFaceAspect(1.1);
    EXPECT_EQ(window.size(), QSize(1000, 700)) << "an adhan and its banner";
    AdhanPlayer::shared().stop();

    // Hidden to the tray and brought back at a prayer.
    window.hide();
    QCoreApplication::processEvents();
    engine.setFaceAspect(1.4);
    window.show();
    QCoreApplication::processEvents();
    settleFit();
    EXPECT_EQ(window.size(), QSize(1000, 700)) << "shown again";

    // Full screen (the Qur'an reader) is the user's too.
    window.showFullScreen();
    QCoreApplication::processEvents();
    const QSize full = window.size();
    engine.setFaceAspect(1.1);
    EXPECT_EQ(window.size(), full);
}

TEST_F(WindowFitterTest, FullScreenForAWhileIsNoSizeOfTheWindowsOwn)
{
    // Full screen marks the size as chosen only while it lasts. Returning to normal clears it, so
    // the next true change of shape is fitted again.
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    window.showFullScreen();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitter.userChoseSize()) << "nothing is fitted over it";
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fitter.userChoseSize()) << "back from full screen, the fitted size";
    engine.setFaceAspect(1.2);
    EXPECT_NEAR(windowAspect(), 1.2, 0.01);
}

TEST_F(WindowFitterTest, AWindowShownAgainKeepsItsSizeUnlessTheFaceChangedMeanwhile)
{
    // A plain hide and show keeps the fitted size. A shape change made while hidden is held back
    // and fitted only once the window is shown.
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    const QSize fitted = window.size();

    window.hide();
    QCoreApplication::processEvents();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), fitted);

    window.hide();
    QCoreApplication::processEvents();
    engine.setFaceAspect(1.2);
    EXPECT_EQ(window.size(), fitted) << "nothing is fitted while hidden";
    window.show();
    QCoreApplication::processEvents();
    EXPECT_NEAR(windowAspect(), 1.2, 0.01) << "the new shape, once shown";
}

// Shapes that change while an adhan or emergency banner shows never refit the window, nor does the
// shape that returns when the banner goes.
TEST_F(WindowFitterTest, TheBannerOfARingingAdhanChangesNeitherTheWindowsWidthNorItsHeight)
{
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    const QSize fitted = window.size();

    // The banner makes the face taller while the adhan rings, and goes with it.
    ring();
    engine.setFaceAspect(1.3);
    EXPECT_EQ(window.size(), fitted);
    AdhanPlayer::shared().stop();
    engine.setFaceAspect(64.0 / 43.0);
    EXPECT_EQ(window.size(), fitted);

    // The same for the emergency alarm's banner.
    AdhanPlayer::shared().playEmergency(QStringLiteral("Tornado Warning"), {}, false);
    ASSERT_TRUE(AdhanPlayer::shared().emergencyRinging());
    engine.setFaceAspect(1.3);
    EXPECT_EQ(window.size(), fitted);
    AdhanPlayer::shared().stopEmergency();
    engine.setFaceAspect(64.0 / 43.0);
    EXPECT_EQ(window.size(), fitted);

    // A true change that came while it rang is fitted once the banner goes.
    ring();
    engine.setFaceAspect(1.3);
    AdhanPlayer::shared().stop();
    engine.setFaceAspect(1.2);
    EXPECT_NEAR(windowAspect(), 1.2, 0.01);
}

// Before the face is laid out, aspects from its partial heights are ignored. Size, both limits and
// the locked aspect all stay at the starting 64/43.
TEST_F(WindowFitterTest, TheWindowWaitsForTheShapeOfAFaceLaidOut)
{
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    const QSize fitted = window.size();
    const QSize minimum = window.minimumSize();
    const QSize maximum = window.maximumSize();
    const double locked = fitter.lockedAspect();
    EXPECT_NEAR(locked, 64.0 / 43.0, 1e-9);

    // Heights of a face still being laid out: its margins alone, a part of it.
    for (const double height : {2 * FaceLayout::canvasMargin, 100.0, 300.0,
                                FaceLayout::leastContentHeight - 1}) {
        SCOPED_TRACE(height);
        engine.setFaceAspect(FaceLayout::canvasWidth / height);
        settleFit();
        EXPECT_EQ(window.size(), fitted);
        EXPECT_EQ(window.minimumSize(), minimum);
        EXPECT_EQ(window.maximumSize(), maximum);
        EXPECT_DOUBLE_EQ(fitter.lockedAspect(), locked);
    }

    // Its real shape.
    engine.setFaceAspect(FaceLayout::canvasWidth / 900);
    settleFit();
    EXPECT_NEAR(windowAspect(), 1280.0 / 900, 0.01);
    EXPECT_NEAR(fitter.lockedAspect(), 1280.0 / 900, 1e-9);
}

TEST_F(WindowFitterTest, AFaceStillLayingOutWhenTheWindowIsFirstShownGivesTheStartingShape)
{
    // The face reports only its margins before the fitter exists, which is not laid out, so the
    // fitter starts from 64/43.
    engine.setFaceAspect(FaceLayout::canvasWidth / (2 * FaceLayout::canvasMargin));
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    EXPECT_NEAR(windowAspect(), 64.0 / 43.0, 0.01);
    EXPECT_NEAR(fitter.lockedAspect(), 64.0 / 43.0, 1e-9);
}

// The user's 700 by 500 stays, but each new shape resets the minimum and maximum to that shape's
// ratio and locks it.
TEST_F(WindowFitterTest, TheLimitsOfASizeTheUserChoseFollowTheFacesNewShape)
{
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    userResizes({700, 500});
    ASSERT_TRUE(fitter.userChoseSize());

    const auto ratio = [](QSize size) { return double(size.width()) / size.height(); };
    for (const double shape : {1.2, 1.6}) {
        SCOPED_TRACE(shape);
        engine.setFaceAspect(shape);
        settleFit();
        EXPECT_EQ(window.size(), QSize(700, 500)) << "the size stays the user's";
        EXPECT_DOUBLE_EQ(fitter.lockedAspect(), shape);
        EXPECT_NEAR(ratio(window.minimumSize()), shape, 0.01);
        EXPECT_NEAR(ratio(window.maximumSize()), shape, 0.01);
    }

    // A new shape while hidden reaches the limits when the window shows again.
    window.hide();
    QCoreApplication::processEvents();
    engine.setFaceAspect(1.3);
    window.show();
    QCoreApplication::processEvents();
    settleFit();
    EXPECT_EQ(window.size(), QSize(700, 500));
    EXPECT_DOUBLE_EQ(fitter.lockedAspect(), 1.3);
    EXPECT_NEAR(ratio(window.minimumSize()), 1.3, 0.01);
}

// The maximum is the largest size at the face's ratio that fits the free area less the frame. The
// window never exceeds it.
TEST_F(WindowFitterTest, TheWindowNeverGrowsPastTheScreensFreeAreaUnlessMaximisedOrFullScreen)
{
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
    settleFit();
    // The free area less the window's frame.
    const QMargins frame = window.frameMargins();
    const QRect free = window.screen()->availableGeometry().marginsRemoved(frame);
    for (const double shape : {64.0 / 43.0, 1280.0 / 1100, 1.9}) {
        SCOPED_TRACE(shape);
        engine.setFaceAspect(shape);
        settleFit();
        const QSize largest = window.maximumSize();
        EXPECT_LE(largest.width(), free.width());
        EXPECT_LE(largest.height(), free.height());
        EXPECT_TRUE(largest.width() >= free.width() - 1 || largest.height() >= free.height() - 1)
            << "as large as the free area allows";
        EXPECT_NEAR(double(largest.width()) / largest.height(), shape, 0.01);
        EXPECT_LE(window.width(), largest.width());
        EXPECT_LE(window.height(), largest.height());
    }
    const QSize largest = window.maximumSize();
    // A default QWindow gives Qt's unlimited maximum, the value expected while maximised or full
    // screen.
    const QSize unlimited = QWindow().maximumSize();

    window.showFullScreen();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.maximumSize(), unlimited)
        << "full screen fills the screen";
    window.showNormal();
    QCoreApplication::processEvents();
    // Returning to normal restores the same fitted maximum as before.
    EXPECT_EQ(window.maximumSize(), largest);
    window.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.maximumSize(), unlimited);
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.maximumSize(), largest);
}

// Each change of free area sets new limits. The window is refitted only when its frame no longer
// fits, and the fitter never marks the size as the user's.
TEST_F(WindowFitterTest, TheLargestWindowIsTheFreeAreaOfTheScreenTheWindowIsOnNow)
{
    // A large screen at start; then another screen, a resolution, and the
    // first screen again.
    FakeWindowScreen screen(QRect(0, 0, 2560, 1440));
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always,
                        &screen);
    settleFit();
    const QMargins frame = window.frameMargins();
    // Checks the maximum against the free area less the frame, as large as that area allows at
    // 64/43, and holding the current window.
    const auto expectLargestWithin = [&](const QRect &area) {
        const QRect free = area.marginsRemoved(frame);
        const QSize largest = window.maximumSize();
        EXPECT_LE(largest.width(), free.width());
        EXPECT_LE(largest.height(), free.height());
        EXPECT_TRUE(largest.width() >= free.width() - 1 || largest.height() >= free.height() - 1)
            << "as large as the free area allows: " << largest.width() << "x" << largest.height();
        EXPECT_NEAR(double(largest.width()) / largest.height(), 64.0 / 43.0, 0.01);
        EXPECT_LE(window.width(), largest.width());
        EXPECT_LE(window.height(), largest.height());
        EXPECT_NEAR(windowAspect(), 64.0 / 43.0, 0.01);
    };
    expectLargestWithin(screen.freeArea().value());

    const struct {
        const char *change;
        QRect area;
        // Whether the window fitted before still fits there.
        bool stillFits;
    } changes[] = {
        {"moved to a smaller screen on the right", QRect(2560, 200, 1280, 860), false},
        {"that screen's resolution lowered", QRect(2560, 200, 1024, 740), false},
        {"that screen's resolution raised", QRect(2560, 200, 1920, 1200), true},
        {"moved back to the first screen", QRect(0, 0, 2560, 1440), true},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        const QSize before = window.size();
        screen.setFreeArea(c.area);
        settleFit();
        expectLargestWithin(c.area);
        if (c.stillFits) {
            EXPECT_EQ(window.size(), before) << "a window that still fits keeps its size";
        } else {
            EXPECT_TRUE(c.area.contains(window.frameGeometry())) << "fitted anew on that screen";
        }
        EXPECT_FALSE(fitter.userChoseSize());
    }
}

// On a smaller screen the maximum follows that screen. A chosen size that fits is kept; one that
// does not is shrunk to the maximum at the face's ratio, and it still counts as the user's.
TEST_F(WindowFitterTest, ASizeTheUserChoseKeepsItsSizeOnAnotherScreenButTheLimitsAreThatScreens)
{
    const QRect smaller(2560, 0, 1280, 860);
    const struct {
        const char *name;
        QSize chosen;
        // Whether the size chosen fits the smaller screen's free area.
        bool fits;
    } rows[] = {
        {"a size that fits there too", {1000, 672}, true},
        {"a size larger than that screen's free area", {2000, 1344}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The same window serves both rows, so the previous fitter's limits and size are reset
        // before a new fitter takes it.
        window.setMinimumSize({0, 0});
        window.setMaximumSize(QWindow().maximumSize());
        window.resize(640, 480);
        FakeWindowScreen screen(QRect(0, 0, 2560, 1440));
        WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always,
                            &screen);
        settleFit();
        userResizes(row.chosen);
        ASSERT_EQ(window.size(), row.chosen);
        ASSERT_TRUE(fitter.userChoseSize());

        screen.setFreeArea(smaller);
        settleFit();
        EXPECT_TRUE(fitter.userChoseSize());
        const QRect free = smaller.marginsRemoved(window.frameMargins());
        EXPECT_LE(window.maximumSize().width(), free.width());
        EXPECT_LE(window.maximumSize().height(), free.height());
        EXPECT_GE(window.maximumSize().height(), free.height() - 1);
        if (row.fits) {
            EXPECT_EQ(window.size(), row.chosen) << "not fitted anew";
        } else {
            // What the user chose cannot be kept there: the window is as
            // large as that screen allows, at the face's shape.
            EXPECT_LE(window.width(), free.width());
            EXPECT_LE(window.height(), free.height());
            EXPECT_EQ(window.size(), window.maximumSize());
            EXPECT_NEAR(windowAspect(), 64.0 / 43.0, 0.01);
        }
    }
}

// The free area shrinks while the window is hidden. On showing, the limits follow the smaller area
// and the window is refitted because it no longer fits.
TEST_F(WindowFitterTest, AWindowHiddenWhileItsScreenChangedTakesThatScreensLimitsWhenShown)
{
    FakeWindowScreen screen(QRect(0, 0, 2560, 1440));
    WindowFitter fitter(&window, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always,
                        &screen);
    settleFit();
    window.hide();
    QCoreApplication::processEvents();
    const QRect smaller(0, 0, 1280, 860);
    screen.setFreeArea(smaller);
    window.show();
    QCoreApplication::processEvents();
    settleFit();
    const QRect free = smaller.marginsRemoved(window.frameMargins());
    EXPECT_LE(window.maximumSize().height(), free.height());
    EXPECT_GE(window.maximumSize().height(), free.height() - 1);
    EXPECT_TRUE(smaller.contains(window.frameGeometry())) << "fitted anew: it no longer fitted";
    EXPECT_NEAR(windowAspect(), 64.0 / 43.0, 0.01);
}

TEST_F(WindowFitterTest, TheDesktopsScreenIsTheWindowsOwnAndTellsOnlyOfAFreeAreaThatChanged)
{
    // DesktopWindowScreen reads the free area from the window's current screen.
    DesktopWindowScreen screen(&window);
    ASSERT_TRUE(window.screen());
    EXPECT_EQ(screen.freeArea(), window.screen()->availableGeometry());
    int told = 0;
    QObject::connect(&screen, &WindowScreen::changed, [&told] { ++told; });
    // A screen that says it changed, and the window said to be on a screen,
    // with the free area as it was: a new resolution says both at once.
    Q_EMIT window.screen()->geometryChanged(window.screen()->geometry());
    Q_EMIT window.screen()->availableGeometryChanged(window.screen()->availableGeometry());
    Q_EMIT window.screenChanged(window.screen());
    EXPECT_EQ(told, 0);
}

namespace {

// Every size the window is given, in order.
class SizesGiven : public QObject
{
public:
    // Installs itself as the window's event filter and records the size of each Resize event.
    explicit SizesGiven(QWindow &window) { window.installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QResizeEvent *>(event)->size());
        // Returning false lets every event through, so the window still handles its resizes.
        return false;
    }
};

} // namespace

TEST_F(WindowFitterTest, OnceTheFacesShapeIsFittedTheWindowIsNeverGivenAnEarlierShapesSize)
{
    // The face measures its shape (in two steps, as the real one does)
    // while the fits that follow the first one are still to come. On a busy
    // start the fits still due all come together; under a window manager
    // one of an earlier shape, coming after the face's, left the window at
    // that shape.
    const double measured[] = {1280.0 / 920, 1280.0 / 944};
    // Delays from 0 to 349 ms place the face's measurements at different points before the 400 ms
    // of follow-up fits are over.
    for (const int after : {0, 10, 49, 200, 349}) {
        SCOPED_TRACE(after);
        QWindow shown;
        shown.resize(640, 480);
        shown.show();
        QCoreApplication::processEvents();
        engine.setFaceAspect(64.0 / 43.0);
        WindowFitter fitter(&shown, engine, AdhanPlayer::shared(), WindowFitter::Placing::Always);
        clock.advance(std::chrono::milliseconds(after));
        // Installed after the delay, so only the sizes given from the measurement onwards are
        // recorded.
        SizesGiven given(shown);
        for (const double shape : measured)
            engine.setFaceAspect(shape);
        // Two settles make sure every follow-up still due has run before the sizes are checked.
        settleFit();
        settleFit();

        const auto ratio = [](QSize size) { return double(size.width()) / size.height(); };
        const auto atShape = [&](QSize size) { return std::abs(ratio(size) - measured[1]) < 0.01; };
        // The first size at the final measured shape; every size given after it must keep that
        // shape, so no stale follow-up resized the window to an earlier shape.
        const auto fitted = std::find_if(given.sizes.cbegin(), given.sizes.cend(), atShape);
        ASSERT_NE(fitted, given.sizes.cend()) << "the face's shape is fitted";
        for (auto size = fitted; size != given.sizes.cend(); ++size)
            EXPECT_TRUE(atShape(*size)) << size->width() << "x" << size->height() << " after "
                                        << fitted->width() << "x" << fitted->height();
        EXPECT_FALSE(fitter.userChoseSize()) << "no size here is the user's";
        EXPECT_DOUBLE_EQ(fitter.lockedAspect(), measured[1]);
        EXPECT_TRUE(atShape(shown.size())) << shown.width() << "x" << shown.height();
    }
}
