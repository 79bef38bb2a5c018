/*
 * Checks the face's layout arithmetic as plain function calls: the phone breakpoint, the scaled
 * canvas, the probes that accept or refuse measured heights, the wide layout's right column, the
 * narrow column's clock, the theme look, the dial logo address, sheet minimum sizes and side
 * column shrinking. Each test runs a table of inputs against expected results, so a changed
 * constant fails as a named case. The probe tests feed each accepted value back in as the current
 * one, so a step's outcome depends on the steps before it. The theme and logo tests read endpoints
 * from the environment, and the logo test flips a process-wide terms flag.
 */
#include "face/FaceLayout.h"
#include "network/APIClient.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

TEST(FaceLayout, AWindowOf760OrLessGetsTheNarrowColumn)
{
    const struct {
        double width;
        bool phone;
    } cases[] = {{760, true}, {761, false}, {760.5, false}, {0, true}, {402, true}, {1280, false}};
    // 760 itself is narrow and any fraction above it is wide, so 760.5 already gets the wide
    // layout; a zero width counts as narrow.
    for (const auto &c : cases)
        EXPECT_EQ(FaceLayout::isPhone(c.width), c.phone) << c.width;
}

TEST(FaceLayout, TheCanvasScalesAsAWholeFromTheTopCentre)
{
    // The expected values follow the smaller of width over 1280 and height over the design height,
    // with x centring the canvas. For 2000x880 with 860 content, 2000/1280 = 1.5625 and 880/880 =
    // 1, so the scale is 1, the width 1280 and x = (2000 − 1280) / 2 = 360. For 1280x440 with 700
    // content, the content lays out at 880, 440/880 = 0.5, the width is 640 and x = 320.
    const struct {
        double w, h, contentH;
        double scale, width, height, x;
    } cases[] = {
        {1280, 880, 860, 1, 1280, 880, 0},
        {640, 440, 860, 0.5, 640, 440, 0},
        {2560, 1760, 860, 2, 2560, 1760, 0},
        // Too short for its width: the height decides and the canvas centres.
        {2000, 880, 860, 1, 1280, 880, 360},
        // Taller content is laid out taller; shorter is never below 860.
        {1280, 920, 900, 1, 1280, 920, 0},
        {1280, 440, 700, 0.5, 640, 440, 320},
    };
    for (const auto &c : cases) {
        const FaceLayout::Canvas canvas = FaceLayout::canvas(c.w, c.h, c.contentH);
        EXPECT_DOUBLE_EQ(canvas.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(canvas.width, c.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(canvas.height, c.height) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(canvas.x, c.x) << c.w << "x" << c.h;
    }
    // Design height is 20 above the content height, floored at 860's 880: 860 and 500 both give
    // 880, while the 900 case above lays out 920 tall.
    EXPECT_EQ(FaceLayout::designHeight(860), 880);
    EXPECT_EQ(FaceLayout::designHeight(500), 880);
    EXPECT_EQ(FaceLayout::designHeight(std::nan("")), 880) << "a broken measure lays out as 860";
    // A negative width yields a zero scale rather than a flipped canvas.
    EXPECT_EQ(FaceLayout::canvas(-5, 100, 860).scale, 0) << "no window, no canvas";
}

TEST(FaceLayout, TheContentProbeTakesOnlyPlausibleMovesAndSetsTheAspect)
{
    // One measurement after another, from the face's start.
    const struct {
        double measured;
        std::optional<double> taken;
    } steps[] = {
        {900, 900}, {900.4, std::nullopt}, {2000, std::nullopt}, {1, std::nullopt},
        {899.5, std::nullopt}, {899.4, 899.4}, {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt}, {1.5, 1.5},
    };
    double contentH = FaceLayout::startContentHeight;
    for (const auto &step : steps) {
        // From 900, both 900.4 and 899.5 are within half a point and are refused, while 899.4 is
        // taken. 1, 2000, NaN and infinity are all refused, yet 1.5 is taken.
        const std::optional<double> taken = FaceLayout::measuredContent(step.measured, contentH);
        EXPECT_EQ(taken, step.taken) << step.measured;
        // An accepted value becomes the current height for the next step; a refused one leaves it
        // unchanged.
        contentH = taken.value_or(contentH);
    }
    // Aspect is 1280 over the content height: 1280 / 900 ≈ 1.4222 and 1280 / 860 = 64/43. A height
    // below 1 counts as 1, so 0.2 gives 1280.
    EXPECT_NEAR(FaceLayout::faceAspect(900), 1.4222, 0.0001);
    EXPECT_DOUBLE_EQ(FaceLayout::faceAspect(860), 64.0 / 43.0);
    EXPECT_DOUBLE_EQ(FaceLayout::faceAspect(0.2), 1280) << "taken as at least 1";
}

TEST(FaceLayout, TheRowProbeHoldsTheMiddleRowBetween480And640)
{
    const struct {
        double measured;
        std::optional<double> taken;
    } steps[] = {
        {700, 640}, {150, std::nullopt}, {300, 480}, {200, std::nullopt}, {480.4, std::nullopt},
        {560, 560}, {640.2, 640}, {900, std::nullopt}, {std::nan(""), std::nullopt},
    };
    double rowH = FaceLayout::startRowHeight;
    for (const auto &step : steps) {
        // 700 clamps down to 640 and 300 up to 480, but 150 and 200 are refused outright. 480.4 is
        // within half a point of 480, and 640.2 clamps to 640 from 560. 900 would clamp to the 640
        // already held, so it yields nothing.
        const std::optional<double> taken = FaceLayout::measuredRow(step.measured, rowH);
        EXPECT_EQ(taken, step.taken) << step.measured;
        rowH = taken.value_or(rowH);
    }
}

TEST(FaceLayout, TheMiddleRowAndItsRightColumn)
{
    // These are the wide layout's fixed widths; the forecast panel test renders its grid at this
    // 325.52.
    EXPECT_NEAR(FaceLayout::sideColumnWidth, 325.52, 1e-9);
    EXPECT_EQ(FaceLayout::wideClockSize, 264.96);
    EXPECT_EQ(FaceLayout::wideFlankWidth, 116);
    // The weather panel is 160 taller when the moon leaves the clock (124 against 284). Every fit
    // height equals the column height less the panel less 66, floored at 120: 520 − 124 − 66 =
    // 330, while 300 − 284 − 66 is negative and gives 120.
    const struct {
        double columnHeight;
        bool moonInClock;
        double panelH, fitHeight;
    } cases[] = {
        {520, true, 124, 330},
        {520, false, 284, 170},
        {640, true, 124, 450},
        {480, false, 284, 130},
        {300, false, 284, 120},
        {0, true, 124, 120},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FaceLayout::weatherPanelHeight(c.moonInClock), c.panelH);
        EXPECT_EQ(FaceLayout::forecastFitHeight(c.columnHeight, c.moonInClock), c.fitHeight)
            << c.columnHeight << " " << c.moonInClock;
    }
    // The three-argument form takes measured part heights instead: a 520 column with parts of 135
    // and 52 leaves 321.
    EXPECT_EQ(FaceLayout::forecastFitHeight(520, 135, 52), 321) << "as our panels measure";
    // A measured part is taken only when it is finite, not negative and more than half a point
    // from the current 54.
    EXPECT_EQ(FaceLayout::measuredColumnPart(64, 54), 64);
    EXPECT_EQ(FaceLayout::measuredColumnPart(54.4, 54), std::nullopt);
    EXPECT_EQ(FaceLayout::measuredColumnPart(-3, 54), std::nullopt);
    EXPECT_EQ(FaceLayout::measuredColumnPart(std::nan(""), 54), std::nullopt);
}

TEST(FaceLayout, TheNarrowColumnsClockFlanksAndFooter)
{
    // Avail is the width less 24, never below 0. With something in the clock, the clock size
    // follows avail point for point (the 363 and 364 cases) and stays within 168..240, beside
    // 58-point flanks. With nothing in the clock, it fills avail within 200..280 and has no
    // flanks.
    const struct {
        double width;
        bool anyInClock;
        double avail, clock, flanks;
    } cases[] = {
        {300, true, 276, 168, 58},  {300, false, 276, 276, 0}, {400, true, 376, 240, 58},
        {400, false, 376, 280, 0},  {364, true, 340, 208, 58}, {363, true, 339, 207, 58},
        {10, true, 0, 168, 58},     {10, false, 0, 200, 0},    {760, false, 736, 280, 0},
    };
    for (const auto &c : cases) {
        const FaceLayout::Phone phone = FaceLayout::phone(c.width, c.anyInClock);
        EXPECT_EQ(phone.avail, c.avail) << c.width;
        EXPECT_EQ(phone.clockSize, c.clock) << c.width << " " << c.anyInClock;
        EXPECT_EQ(phone.flankWidth, c.flanks) << c.width << " " << c.anyInClock;
    }
}

TEST(FaceLayout, WithoutAThemeTheSunAndMoonAreDrawnInTheClock)
{
    // The sun image address is built on the endpoint named by this variable, pointed here at a
    // local address for the test's scope.
    const ScopedEnv sun("SORVANE_ENDPOINT_NASASDO", QByteArray("http://127.0.0.1:9/sdo"));
    const FaceLayout::ThemeLook look = FaceLayout::themeLook(std::nullopt);
    EXPECT_TRUE(look.sunInClock);
    EXPECT_TRUE(look.moonInClock);
    EXPECT_EQ(look.sunSize, 120);
    EXPECT_EQ(look.moonSize, 120);
    EXPECT_EQ(look.sunImageURL, u"http://127.0.0.1:9/sdo/assets/img/latest/latest_256_0193.jpg"_s);
    EXPECT_FALSE(look.showMoonPanel);
    EXPECT_TRUE(look.anyInClock());
    // With the moon in the clock, the weather panel keeps its short 124 and the narrow clock keeps
    // its 58-point flanks.
    EXPECT_EQ(FaceLayout::weatherPanelHeight(look.moonInClock), 124);
    EXPECT_EQ(FaceLayout::phone(402, look.anyInClock()).flankWidth, 58);

    // A theme that leaves everything out reads like none.
    const FaceLayout::ThemeLook empty = FaceLayout::themeLook(ThemeConfig{});
    EXPECT_TRUE(empty.sunInClock && empty.moonInClock);
    EXPECT_FALSE(empty.showMoonPanel);
    EXPECT_EQ(empty.sunImageURL, look.sunImageURL);
}

TEST(FaceLayout, AThemeCanTakeTheMoonOutOfTheClockAndChooseSizes)
{
    ThemeConfig theme;
    theme.moonInClock = false;
    theme.sunSize = 96;
    // A size below 1 falls back to the default 120, while 96 is kept as given.
    theme.moonSize = -4;
    theme.sunImageUrl = u"https://example.org/sun.jpg"_s;
    const FaceLayout::ThemeLook look = FaceLayout::themeLook(theme);
    EXPECT_TRUE(look.sunInClock);
    EXPECT_FALSE(look.moonInClock);
    EXPECT_TRUE(look.showMoonPanel) << "the weather panel shows the moon instead";
    EXPECT_EQ(FaceLayout::weatherPanelHeight(look.moonInClock), 284);
    // Taking the moon out of the clock adds 160 to the weather panel, and that comes straight out
    // of the forecast's fit height.
    EXPECT_EQ(FaceLayout::forecastFitHeight(520, look.moonInClock),
              FaceLayout::forecastFitHeight(520, true) - 160)
        << "the forecast gets 160 points less";
    EXPECT_EQ(look.sunSize, 96);
    EXPECT_EQ(look.moonSize, 120) << "a size below 1 is the default";
    EXPECT_EQ(look.sunImageURL, u"https://example.org/sun.jpg"_s);

    theme.sunInClock = false;
    const FaceLayout::ThemeLook bare = FaceLayout::themeLook(theme);
    EXPECT_FALSE(bare.anyInClock());
    // With neither sun nor moon in the clock, the narrow clock drops its flanks and grows to its
    // 280 cap at 402 wide.
    EXPECT_EQ(FaceLayout::phone(402, bare.anyInClock()).flankWidth, 0);
    EXPECT_EQ(FaceLayout::phone(402, bare.anyInClock()).clockSize, 280);
}

TEST(FaceLayout, TheDialLogoIsTheEnginesPickElseTheBrandedOne)
{
    const ScopedEnv server("SORVANE_ENDPOINT_SERVER", QByteArray("http://127.0.0.1:9/api"));
    APIClient::setTermsAccepted(true);
    const QUrl picked(u"file:///tmp/DialLogos/logo_03.png"_s);
    Branding branding;
    branding.logoAvailable = true;
    branding.logoUrl = u"/v1/logo/3"_s;

    // The dial's own pick wins whenever one is given. Otherwise the branding must be available and
    // name a web address. A path resolves against the server endpoint and an absolute https
    // address is kept. An unparsable, blank or file address gives an empty URL.
    const struct {
        const char *name;
        QUrl dial;
        std::optional<Branding> branding;
        QString logoUrl;
        bool available;
        QUrl expected;
    } cases[] = {
        {"the engine's pick", picked, branding, u"/v1/logo/3"_s, true, picked},
        {"the branded path", {}, branding, u"/v1/logo/3"_s, true,
         QUrl(u"http://127.0.0.1:9/api/v1/logo/3"_s)},
        {"an address it names", {}, branding, u"https://cdn.example.org/l.png"_s, true,
         QUrl(u"https://cdn.example.org/l.png"_s)},
        {"not available", {}, branding, u"/v1/logo/3"_s, false, {}},
        {"no branding", {}, std::nullopt, {}, true, {}},
        {"unparsable", {}, branding, u"http://[::1/x"_s, true, {}},
        {"empty", {}, branding, u"  "_s, true, {}},
        {"not for the web", {}, branding, u"file:///etc/passwd"_s, true, {}},
    };
    for (const auto &c : cases) {
        // Each case copies the shared branding and overrides only its address and availability, so
        // no case leaks into the next.
        std::optional<Branding> given = c.branding;
        if (given) {
            given->logoUrl = c.logoUrl;
            given->logoAvailable = c.available;
        }
        EXPECT_EQ(FaceLayout::logoURL(c.dial, given), c.expected) << c.name;
    }
    // The terms flag is process-wide, so it is set back to false before the test ends.
    APIClient::setTermsAccepted(false);
}

TEST(FaceLayout, EachSheetHasItsSmallestSize)
{
    using FaceLayout::Sheet;
    const struct {
        Sheet sheet;
        QSizeF size;
    } cases[] = {
        {Sheet::Calendar, {720, 640}}, {Sheet::Planetarium, {960, 640}},
        {Sheet::LearnAdhan, {720, 480}}, {Sheet::Tasbih, {520, 560}}, {Sheet::Qibla, {560, 720}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FaceLayout::sheetMinimumSize(c.sheet), c.size) << int(c.sheet);
}

TEST(FaceLayout, ASideColumnTallerThanTheMiddleRowShrinksToFitIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A column taller than the space shrinks by available over natural, 640/680 ≈ 0.941. One that
    // fits, or a zero or NaN on either side, keeps a scale of 1.
    const struct {
        double natural;
        double available;
        double scale;
    } cases[] = {{680, 640, 640.0 / 680}, {640, 640, 1}, {500, 640, 1}, {0, 640, 1},
                 {680, 0, 1},             {nan, 640, 1}, {680, nan, 1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(FaceLayout::shrinkToFit(c.natural, c.available), c.scale)
            << c.natural << " in " << c.available;
}
