/*
 * Tests the analog clock in two layers. The pure geometry and time functions (hand angles, dial
 * rectangle, ticks, hand and marker shapes, date window, frame interval, visible turn) are checked
 * against worked numbers. clockFace is painted into an offscreen QImage through the drawn helper
 * and inspected pixel by pixel. AnalogClockView is put on an OffscreenRender stage and checked for
 * its animation state and logo loading. The view tests create a VirtualClock first, and the frames
 * the view shows are compared with drawn(clock.now()), so the view paints the moment that clock
 * gives.
 */
#include "face/AnalogClock.h"
#include "face/AnalogClockView.h"
#include "model/Theme.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/OffscreenRender.h"
#include "support/Pixels.h"
#include "support/ScopedEnvironment.h"
#include "support/VirtualClock.h"
#include "ui/FrameBeat.h"
#include "support/Times.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace AnalogClock;
using Pixels::goldish;

namespace {

// Paints one clock face the way the view's frames are compared. The image holds size × scale
// device pixels while clockFace works in logical units. The transparent default background lets
// callers find painted pixels by alpha alone.
QImage drawn(QSize size, const QDateTime &at, double tzOffsetHours, const Logo &logo = {},
             qreal scale = 1, QColor background = Qt::transparent)
{
    // At scale 2 a 265 square becomes a 530 × 530 image, so the @2x comparison gets twice the
    // detail.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // A fresh QImage holds uninitialised pixels, so it is filled before anything is painted over
    // it.
    image.fill(background);
    QPainter painter(&image);
    // The painter's scale maps clockFace's logical coordinates onto the larger image.
    painter.scale(scale, scale);
    clockFace(painter, size, at, cal(tzOffsetHours), logo);
    return image;
}

// Encodes a 64 × 64 red square as PNG in memory and decodes it again. The picture the tests hand
// in has therefore come through PNG decoding, as a loaded logo file has.
QImage redSquarePng()
{
    QImage square(64, 64, QImage::Format_ARGB32);
    square.fill(QColor(230, 20, 20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    return QImage::fromData(png, "PNG");
}

// Gives the raw PNG bytes that FakeHttpServer sends as an image/png answer.
QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Leaves room around the square's (230, 20, 20) so that smoothed or scaled pixels of the picture
// still count as red.
bool reddish(const QColor &c)
{
    return c.red() > 180 && c.green() < 80 && c.blue() < 80;
}

} // namespace

// Angles are degrees clockwise from twelve. At 10:08:30.500 the second hand is at 30.5 × 6 = 183.
// The minute hand is at (8 + 30.5/60) × 6 = 51.05. The hour hand is at (10 + 8.5083/60) × 30 ≈
// 304.25. 13:00 and 01:00 both give 30, because the hour hand wraps every twelve hours.
TEST(AnalogClock, HandsSweepWithTheSecondsMinutesAndHours)
{
    const struct {
        QDateTime at;
        double hour, minute, second;
    } cases[] = {
        {utc(2026, 3, 14, 10, 8, 30, 500), 304.25, 51.05, 183},
        {utc(2026, 3, 14, 13, 0), 30, 0, 0},
        {utc(2026, 3, 14, 1, 0), 30, 0, 0},
        {utc(2026, 3, 14, 0, 0), 0, 0, 0},
        {utc(2026, 3, 14, 12, 0), 0, 0, 0},
        {utc(2026, 3, 14, 6, 30), 195, 180, 0},
        {utc(2026, 3, 14, 23, 59, 59, 999), 359.99999, 359.9999, 359.994},
    };
    for (const auto &c : cases) {
        // cal(0) pins the place to UTC, so the angles do not depend on the machine's zone.
        const HandAngles a = angles(handComps(c.at, cal(0)));
        const std::string when = c.at.toString(Qt::ISODateWithMs).toStdString();
        // The design gives the hour hand to two decimals.
        EXPECT_NEAR(a.hour, c.hour, 0.005) << when;
        // The last case shows all three hands sweep continuously to just short of 360 and never
        // reach it: 59.999 s gives 359.994 for the second hand.
        EXPECT_NEAR(a.minute, c.minute, 0.001) << when;
        EXPECT_NEAR(a.second, c.second, 0.001) << when;
    }
}

TEST(AnalogClock, ShowsThePlacesOffsetWhateverTheDevicesZone)
{
    // With the device in Tokyo, nine hours east, a result that used the device's zone instead of
    // the place's offset would land on other dates and angles.
    const DeviceZone tokyo("Asia/Tokyo");
    const Calendar westOfUtc = cal(-3.5);
    // 03:29:59 UTC is 23:59:59 on the 14th at UTC-3:30; a second later the 15th begins.
    EXPECT_EQ(westOfUtc.date(utc(2026, 3, 15, 3, 29, 59)), QDate(2026, 3, 14));
    EXPECT_EQ(westOfUtc.date(utc(2026, 3, 15, 3, 30, 0)), QDate(2026, 3, 15));
    // 03:30 UTC is exactly midnight at UTC-3:30, so the hour hand stands at 0.
    EXPECT_NEAR(angles(handComps(utc(2026, 3, 15, 3, 30), westOfUtc)).hour, 0, 1e-9);
    // One second before midnight the minute hand is at (59 + 59/60) × 6 = 359.9.
    EXPECT_NEAR(angles(handComps(utc(2026, 3, 15, 3, 29, 59), westOfUtc)).minute, 359.9, 1e-9);

    // Seconds beyond whole ones are cut, not rounded: 5.5 s of offset is 5 s.
    EXPECT_EQ(cal(5.5 / 3600).fixedZone()->secondsFromUtc(), 5);
    // Fourteen to eighteen hours: zones Qt lacks, and still the place's own.
    EXPECT_EQ(cal(15).date(utc(2026, 3, 14, 10, 0)), QDate(2026, 3, 15));
}

// Offsets of 20 and -19 hours lie outside the ±18 hours a fixed zone may take, and NaN and
// infinity are no offset at all. Each should leave the calendar without a fixed zone and follow
// the device's Tokyo zone.
TEST(AnalogClock, AnOffsetNoZoneCanHoldFallsBackToTheDevicesZone)
{
    const DeviceZone tokyo("Asia/Tokyo");
    for (double offset : {20.0, -19.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        const Calendar calendar = cal(offset);
        EXPECT_FALSE(calendar.fixedZone().has_value()) << offset;
        // 16:00 UTC is 01:00 the next day in Tokyo.
        EXPECT_EQ(calendar.date(utc(2026, 3, 14, 16, 0)), QDate(2026, 3, 15)) << offset;
        // 01:00 in Tokyo puts the hour hand one twelfth of the way round: 30 degrees.
        EXPECT_NEAR(angles(handComps(utc(2026, 3, 14, 16, 0), calendar)).hour, 30, 1e-9);
    }
}

// The dial is a square whose side is the shorter dimension, centred along the longer one. For 300
// × 200 that gives (300 − 200) / 2 = 50 on each side.
TEST(AnalogClock, TheDialIsTheSmallerSideCentredInTheSpaceOffered)
{
    EXPECT_EQ(dialRect({300, 200}), QRectF(50, 0, 200, 200));
    EXPECT_EQ(dialRect({200, 300}), QRectF(0, 50, 200, 200));
    EXPECT_EQ(dialRect({265, 265}), QRectF(0, 0, 265, 265));
    // A zero or negative dimension leaves no dial at all, not a square of negative side.
    EXPECT_TRUE(dialRect({0, 100}).isEmpty());
    EXPECT_TRUE(dialRect({-5, 100}).isEmpty());

    // Drawn: nothing outside the centred 200 square, the bezel at its edges.
    const QImage image = drawn({300, 200}, utc(2026, 3, 14, 10, 8), 0);
    OffscreenRender::save(image, "analog-clock-300x200.png");
    // Alpha works as the test because drawn starts from a transparent background.
    const QRect painted = Pixels::boundsWhere(image, [](QColor c) { return c.alpha() > 0; });
    // Horizontally the painted bounds may start or end one pixel inside the square. Vertically the
    // bezel must touch both its top and bottom rows.
    EXPECT_GE(painted.left(), 50);
    EXPECT_LE(painted.right(), 249);
    EXPECT_LE(painted.left(), 51);
    EXPECT_GE(painted.right(), 248);
    EXPECT_EQ(painted.top(), 0);
    EXPECT_EQ(painted.bottom(), 199);
}

// Sixty ticks at 360/60 = 6 degrees apart, all centred at 0.4 of the side from the middle. Heights
// scale with the side, widths do not.
TEST(AnalogClock, EveryFifthTickIsLongAndBright)
{
    const qreal side = 265;
    for (int i = 0; i < 60; ++i) {
        const Tick t = tick(i, side);
        EXPECT_DOUBLE_EQ(t.angle, i * 6.0);
        EXPECT_DOUBLE_EQ(t.centreDistance, 0.4 * side);
        if (i % 5 == 0) {
            EXPECT_EQ(t.width, 2.5) << i;
            EXPECT_DOUBLE_EQ(t.height, 0.04 * side) << i;
            EXPECT_EQ(t.opacity, 0.9) << i;
        } else {
            EXPECT_EQ(t.width, 1.0) << i;
            EXPECT_DOUBLE_EQ(t.height, 0.02 * side) << i;
            EXPECT_EQ(t.opacity, 0.25) << i;
        }
    }
    // Widths are points: a larger dial has longer ticks, not wider ones.
    EXPECT_EQ(tick(0, 530).width, 2.5);
    EXPECT_DOUBLE_EQ(tick(0, 530).height, 0.04 * 530);
}

TEST(AnalogClock, HandsAndTheMarkerHaveTheirShapes)
{
    // The marker's apex is the middle of the bottom edge: it points at the centre.
    const QPainterPath marker = triangle(QRectF(0, 0, 10, 8));
    // The path starts at its apex: for a 10 × 8 rectangle, the middle of the bottom edge.
    EXPECT_EQ(marker.elementAt(0), QPointF(5, 8));
    EXPECT_TRUE(marker.contains(QPointF(5, 1)));
    // Near the bottom-left corner lies outside, because the triangle narrows to its apex there.
    EXPECT_FALSE(marker.contains(QPointF(1, 7)));

    const qreal side = 200;
    const struct {
        Hand hand;
        qreal length, width, tail;
    } cases[] = {
        {hourHand(side), 50, 5.6, 12},
        {minuteHand(side), 72, 4, 14},
        {secondHand(side), 78, 1.4, 20},
    };
    // Each hand is drawn pointing at twelve around the origin. Its tip is at y = −length, its tail
    // reaches +tail past the centre, and it is centred on x = 0, so turning it is a rotation about
    // the dial's centre. At side 200 the second hand reaches 78, that is 0.39 S.
    for (const auto &c : cases) {
        const QRectF bounds = handPath(c.hand).boundingRect();
        EXPECT_NEAR(bounds.top(), -c.length, 1e-9);
        EXPECT_NEAR(bounds.bottom(), c.tail, 1e-9);
        EXPECT_NEAR(bounds.width(), c.width, 1e-9);
        EXPECT_NEAR(bounds.center().x(), 0, 1e-9);
    }
    EXPECT_EQ(secondHand(side).color, Theme::green());
    EXPECT_EQ(hourHand(side).color, QColor(Qt::white));
}

TEST(AnalogClock, TheLogoSitsAboveTheCentre)
{
    // The dial radius is 200, so 0.4 r puts the logo centre 80 above the centre at y = 120. The
    // logo area is the 120 square around that point.
    const QSize size(400, 400);
    // At 04:40 the hour hand is at (4 + 40/60) × 30 = 140 degrees and the minute hand at 240, both
    // in the lower half.
    const QDateTime at = utc(2026, 3, 14, 4, 40); // hands well away from the logo
    const QRect logoArea(140, 60, 120, 120);      // 0.4 r = 80 above the centre

    const QImage emblem = drawn(size, at, 0, {Logo::Kind::Emblem, {}});
    const QRect moon = Pixels::boundsWhere(emblem, goldish, logoArea);
    ASSERT_FALSE(moon.isEmpty());
    EXPECT_NEAR(moon.center().x(), 200, 2);
    EXPECT_NEAR(moon.center().y(), 120, 3);
    // The emblem is set at 0.07 S, so it grows with the dial.
    EXPECT_GT(moon.height(), 0.07 * 400 * 0.8);

    // While a remote logo loads nothing shows; one that failed shows a small emblem.
    const QImage loading = drawn(size, at, 0, {Logo::Kind::Loading, {}});
    // Loading paints nothing gold in the logo area at all.
    EXPECT_EQ(Pixels::countWhere(loading, goldish, logoArea), 0);
    const QImage failed = drawn(size, at, 0, {Logo::Kind::Failed, {}});
    const QRect small = Pixels::boundsWhere(failed, goldish, logoArea);
    ASSERT_FALSE(small.isEmpty());
    EXPECT_LT(small.height(), moon.height());
    EXPECT_NEAR(small.center().y(), 120, 3);

    // A picture is fitted into a 0.14 S square there.
    const QImage picture = drawn(size, at, 0, {Logo::Kind::Picture, redSquarePng()});
    OffscreenRender::save(picture, QStringLiteral("analog-clock-logo.png"));
    const QRect red = Pixels::boundsWhere(picture, reddish, logoArea);
    // 0.14 × 400 = 56 pixels for the fitted picture's side.
    EXPECT_NEAR(red.width(), 56, 2);
    EXPECT_NEAR(red.height(), 56, 2);
    EXPECT_NEAR(red.center().y(), 120, 2);
}

TEST(AnalogClock, TheDateWindowShowsTheDayAtThreeOClock)
{
    // The window is placed relative to the dial's centre. At side 200 it is 30 wide (0.15 S),
    // centred 60 (0.3 S) to the right, at three o'clock.
    const QRectF window = dateWindow(200);
    EXPECT_NEAR(window.center().x(), 60, 1e-9);
    EXPECT_NEAR(window.center().y(), 0, 1e-9);
    EXPECT_NEAR(window.width(), 30, 1e-9);
    EXPECT_NEAR(window.height(), 0.78 * 30, 1e-9);

    // Two days differ in the window and nowhere else.
    const QSize size(300, 300);
    // Both moments are 08:20, so the hands are identical and only the day differs.
    const QImage day14 = drawn(size, utc(2026, 3, 14, 8, 20), 0);
    const QImage day15 = drawn(size, utc(2026, 3, 15, 8, 20), 0);
    // dateWindow is relative to the centre, so it is moved by half the 300 image to land on
    // pixels.
    const QRect inWindow = dateWindow(300).translated(150, 150).toAlignedRect();
    EXPECT_GT(Pixels::differing(day14.copy(inWindow), day15.copy(inWindow), 40), 20);
    QImage outside14 = day14, outside15 = day15;
    for (QImage *image : {&outside14, &outside15}) {
        QPainter blank(image);
        // Source mode writes transparent pixels over the window instead of blending transparency
        // onto it, which would leave it unchanged.
        blank.setCompositionMode(QPainter::CompositionMode_Source);
        blank.fillRect(inWindow, Qt::transparent);
    }
    EXPECT_EQ(Pixels::differing(outside14, outside15, 0), 0);
}

TEST(AnalogClock, FramesComeOftenEnoughForTheSecondHandToGlide)
{
    // The tip moves 2π · 0.39 S pixels a minute; a frame every half pixel.
    EXPECT_EQ(frameInterval(265), 47);
    // At 265 the tip travels 2π × 0.39 × 265 ≈ 649 px a minute, so half a pixel takes about 46.2
    // ms and the expected interval is 47. At 530 it takes about 23.1 ms, expected 24.
    EXPECT_EQ(frameInterval(530), 24);
    EXPECT_EQ(frameInterval(2000), 17) << "never faster than 60 a second";
    EXPECT_EQ(frameInterval(10), 1000) << "a tiny dial needs a frame a second";
    // Zero and NaN sizes get the slowest interval, as a tiny dial does.
    EXPECT_EQ(frameInterval(0), 1000);
    EXPECT_EQ(frameInterval(std::numeric_limits<double>::quiet_NaN()), 1000);
}

TEST(AnalogClock, TheSlowHandsTurnOnlyWhereTheirTipsMoveVisibly)
{
    // A quarter of a device pixel at the tip is the least turn worth a frame.
    struct Case {
        double shown, now;
        qreal tipPixels;
        bool turns;
    };
    // 0.25 px at a 100 px tip is 0.0025 rad, about 0.143 degrees. A 200 px tip halves that, so 0.9
    // of it is already visible there.
    const double quarterPixelAt100 = 0.25 / 100 * 180 / std::numbers::pi; // about 0.143 degrees
    const Case cases[] = {
        {90, 90, 100, false},
        {90, 90 + quarterPixelAt100 * 0.9, 100, false},
        {90, 90 + quarterPixelAt100 * 1.1, 100, true},
        {90, 90 - quarterPixelAt100 * 1.1, 100, true},
        {90, 90 + quarterPixelAt100 * 0.9, 200, true}, // a longer hand shows it sooner
        {359.95, 0.05, 100, false},                    // across twelve o'clock, a tenth of a degree
        {359.9, 0.1, 100, true},
        {0, 180, 100, true},
        // Nothing to measure by: any change turns the hand.
        {90, 90.001, 0, true},
        {90, 90, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 90, 100, true},
    };
    // The turn is measured the short way round twelve. From 359.95 to 0.05 is 0.1 degrees, below
    // 0.143, so no turn. From 359.9 to 0.1 is 0.2 degrees, so the hand turns. A NaN shown angle
    // always turns.
    for (const Case &c : cases)
        EXPECT_EQ(visibleTurn(c.shown, c.now, c.tipPixels), c.turns)
            << c.shown << " -> " << c.now << " at " << c.tipPixels << " px";
}

TEST(AnalogClockView, DrawsTheMomentTheClockGivesSharpAtAnyScale)
{
    VirtualClock clock(utc(2026, 3, 14, 10, 8, 30, 500));
    for (qreal scale : {1.0, 2.0}) {
        OffscreenRender::Stage stage({265, 265}, Theme::bg(), scale);
        auto *view = stage.put(new AnalogClockView);
        view->setSize({265, 265});
        view->setTzOffsetHours(3);
        const QImage shot = stage.grab();
        OffscreenRender::save(shot,
                              scale == 1 ? "analog-clock-265.png" : "analog-clock-265@2x.png");

        // The view paints the still dial and each hand once and turns the
        // hands; what it shows is the frame drawn afresh at this scale, apart
        // from a little smoothing along the turned hands' edges. (Painted at
        // half the scale and enlarged, 3 % of the pixels would differ.)
        const QImage fresh = drawn({265, 265}, clock.now(), 3, {}, scale, Theme::bg());
        // Up to 1/400 of the pixels may differ: 175 at scale 1 and 702 at scale 2 for a 265 dial.
        const int few = shot.width() * shot.height() / 400;
        EXPECT_LT(Pixels::differing(shot, fresh, 24), few) << scale;

        // Across midnight of the place the date window and the hands follow.
        clock.set(utc(2026, 3, 14, 21, 0, 1));
        // The view is told to redraw after the clock jumps; the test grabs at once instead of
        // waiting for frames.
        view->refresh();
        const QImage next = stage.grab();
        EXPECT_LT(
            Pixels::differing(next, drawn({265, 265}, clock.now(), 3, {}, scale, Theme::bg()), 24),
            few);
        EXPECT_EQ(view->shownDay(), 15);
        // 00:00:01 at UTC+3: the hands stand just past twelve.
        EXPECT_NEAR(view->shownAngles().hour, 1.0 / 120, 1e-9);
        EXPECT_NEAR(view->shownAngles().minute, 0.1, 1e-9);
        EXPECT_NEAR(view->shownAngles().second, 6, 1e-9);
        EXPECT_GT(Pixels::differing(next, shot, 12), 500);
        // The clock goes back to the first moment so the next scale is compared with the same
        // frame.
        clock.set(utc(2026, 3, 14, 10, 8, 30, 500));
    }
}

// The view animates only while it has a non-empty size, it and every ancestor are visible, and its
// window is shown and not minimised.
TEST(AnalogClockView, RunsFramesOnlyWhileOnScreen)
{
    VirtualClock clock;
    OffscreenRender::Stage stage({200, 200}, Qt::transparent);
    auto *view = stage.put(new AnalogClockView);
    EXPECT_FALSE(view->animating()) << "not in a shown window yet";
    view->setSize({200, 200});
    ASSERT_TRUE(stage.show());
    EXPECT_TRUE(view->animating());
    EXPECT_EQ(view->frameInterval(), frameInterval(200));
    // The view's interval is handed to the shared FrameBeat, which drives the frames.
    EXPECT_EQ(FrameBeat::shared().interval(), std::chrono::milliseconds(frameInterval(200)));

    view->setVisible(false);
    EXPECT_FALSE(view->animating());
    view->setVisible(true);
    EXPECT_TRUE(view->animating());

    stage.holder()->setVisible(false);
    EXPECT_FALSE(view->animating()) << "a hidden ancestor hides the dial";
    stage.holder()->setVisible(true);
    EXPECT_TRUE(view->animating());

    stage.window()->showMinimized();
    // Minimising and restoring reach the view through window events, hence the polling.
    ASSERT_TRUE(eventually([&] { return !view->animating(); }));
    stage.window()->showNormal();
    ASSERT_TRUE(eventually([&] { return view->animating(); }));

    stage.hide();
    EXPECT_FALSE(view->animating()) << "a closed window costs nothing";
    // With its only view stopped, the shared beat stops as well.
    EXPECT_FALSE(FrameBeat::shared().running());

    ASSERT_TRUE(stage.show());
    // A zero size stops frames even in a shown window.
    view->setSize({0, 0});
    EXPECT_FALSE(view->animating()) << "nothing to draw";
}

// Local files are read at once, so the kind is known right after setLogoUrl. Network addresses
// pass through Loading first.
TEST(AnalogClockView, LogoComesFromAFileOrTheNetwork)
{
    VirtualClock clock;
    using Kind = Logo::Kind;
    AnalogClockView view;
    // With no address set, the built-in emblem is the logo.
    EXPECT_EQ(view.logo().kind, Kind::Emblem);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(redSquarePng().save(file));
    view.setLogoUrl(QUrl::fromLocalFile(file));
    EXPECT_EQ(view.logo().kind, Kind::Picture);
    EXPECT_EQ(view.logo().picture.size(), QSize(64, 64));

    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // A file that does not decode and a file that does not exist both end as Failed.
    for (const QString &path : {broken.fileName(), dir.filePath(QStringLiteral("missing.png"))}) {
        view.setLogoUrl(QUrl::fromLocalFile(path));
        EXPECT_EQ(view.logo().kind, Kind::Failed) << path.toStdString();
    }

    FakeHttpServer server;
    server.onGet(QStringLiteral("/logo.png"),
                 FakeHttpServer::Answer::bytes(pngBytes(redSquarePng()), "image/png"));
    server.onGet(QStringLiteral("/page.html"), FakeHttpServer::Answer::html("<html>Down</html>"));

    view.setLogoUrl(server.baseUrl().resolved(QUrl(QStringLiteral("/logo.png"))));
    EXPECT_EQ(view.logo().kind, Kind::Loading) << "nothing shows until the picture is in";
    ASSERT_TRUE(eventually([&] { return view.logo().kind != Kind::Loading; }));
    EXPECT_EQ(view.logo().kind, Kind::Picture);

    // An HTML answer and an address the server does not know both end as Failed once loading is
    // over.
    for (const QString &path : {QStringLiteral("/page.html"), QStringLiteral("/absent.png")}) {
        view.setLogoUrl(server.baseUrl().resolved(QUrl(path)));
        ASSERT_TRUE(eventually([&] { return view.logo().kind != Kind::Loading; }));
        EXPECT_EQ(view.logo().kind, Kind::Failed) << path.toStdString();
    }

    // A new address replaces one still loading; the old answer is dropped.
    server.onGet(QStringLiteral("/slow.png"),
                 FakeHttpServer::Answer::bytes(pngBytes(redSquarePng()), "image/png").never());
    view.setLogoUrl(server.baseUrl().resolved(QUrl(QStringLiteral("/slow.png"))));
    // An empty address brings back the emblem straight away, while the slow request is still
    // unanswered.
    view.setLogoUrl({});
    EXPECT_EQ(view.logo().kind, Kind::Emblem);

    // An ftp address fails at once, without staying in Loading.
    view.setLogoUrl(QUrl(QStringLiteral("ftp://example.invalid/logo.png")));
    EXPECT_EQ(view.logo().kind, Kind::Failed);
}
