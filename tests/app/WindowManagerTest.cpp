// The clock program as a user runs it: on an X display with a reparenting
// window manager, whose windows are read back from the display and clicked
// as a user would. A window that draws without a window manager can stay
// black under one, and a window manager holds a window to the size hints
// the program gives it.

#include "face/FaceLayout.h"
#include "model/Theme.h"
#include "platform/FileWriter.h"
#include "platform/Preferences.h"
#include "settings_window/SettingsStyle.h"
#include "support/Eventually.h"
#include "support/Pixels.h"
#include "support/PrivateDesktop.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Generous: these limits only stop a test that would otherwise hang.
constexpr std::chrono::minutes hangGuard{2};

// The clock program on the desktop, in the test's home.
class ClockOnDesktop
{
public:
    explicit ClockOnDesktop(const PrivateDesktop &desktop)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, desktop.display());
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        // The program chooses its renderer as it does for a user.
        env.remove(u"QT_QUICK_BACKEND"_s);
        // No outside service answers: the face is computed on the machine.
        for (const char *service : {"SERVER", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS",
                                    "NASASDO", "GOOGLEMAPS", "ALQURAN", "PLANETARIUM"})
            env.insert(u"SORVANE_ENDPOINT_"_s + QLatin1StringView(service), u"http://127.0.0.1:9"_s);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(SORVANE_APP_BINARY, {});
    }
    ~ClockOnDesktop()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGTERM);
            if (!process.waitForFinished(30000))
                process.kill();
        }
    }

    // Whether the output came to hold `text`.
    bool waitFor(const char *text)
    {
        while (!output.contains(text) && process.waitForReadyRead(120'000))
            output += process.readAllStandardOutput();
        return output.contains(text);
    }
    const QByteArray &said() { return output += process.readAllStandardOutput(); }

    // The face's aspect ratio as the program last said it measured it; 0
    // before it did. The face takes a new shape when its content changes.
    double faceAspect()
    {
        static const QRegularExpression shape(u"the face has its shape: ([0-9.]+) wide, ([0-9.]+) high"_s);
        double aspect = 0;
        for (auto matches = shape.globalMatch(QString::fromUtf8(said())); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            aspect = match.captured(1).toDouble() / match.captured(2).toDouble();
        }
        return aspect;
    }

    QProcess process;
    QByteArray output;
};

// A user who accepted the terms and fixed the place: the clock opens on its
// face.
void acceptTermsAndFixThePlace()
{
    Preferences::standard().setValues({
        {u"acceptedPrivacy"_s, true},
        {u"useManualLocation"_s, true},
        {u"manualCity"_s, u"Makkah"_s},
        {u"manualLat"_s, 21.4225},
        {u"manualLon"_s, 39.8262},
        {u"manualTzOffsetHours"_s, 3.0},
        {u"manualTimeZoneId"_s, u"Asia/Riyadh"_s},
        {u"showBlessingsSplash"_s, false},
    });
    Preferences::standard().sync();
    FileWriter::shared().waitUntilIdle();
}

bool nearBackground(const QColor &colour)
{
    return Pixels::near(colour, Theme::bg(), 4);
}

// Far from the background: text, symbols, lines.
bool drawnOver(const QColor &colour)
{
    return !Pixels::near(colour, Theme::bg(), 40);
}

// Whether the settings window shows itself: its background around its
// panels (over a quarter of it),
// its title in the bar and its tabs and pane below it (each many pixels
// unlike the background, in more than one row).
bool settingsDrawn(const QImage &shot)
{
    if (shot.isNull())
        return false;
    const int bar = int(SettingsStyle::barHeight);
    const QRect title(0, 0, shot.width(), bar);
    const QRect panes(0, bar, shot.width(), shot.height() - bar);
    const int background = Pixels::countWhere(shot, nearBackground);
    const QRect titleInk = Pixels::boundsWhere(shot, drawnOver, title);
    const QRect paneInk = Pixels::boundsWhere(shot, drawnOver, panes);
    return background > shot.width() * shot.height() / 4
           && Pixels::countWhere(shot, drawnOver, title) > 30 && titleInk.height() > 5
           && Pixels::countWhere(shot, drawnOver, panes) > 300 && paneInk.height() > 100;
}

// The face's gear: the muted ink at the right end of the header, in screen
// coordinates; nothing while the face is not drawn.
std::optional<QPoint> gearOnScreen(const PrivateDesktop::Window &window, const QImage &shot)
{
    if (shot.isNull())
        return std::nullopt;
    // The canvas's header row, at its right end.
    const QRect header(shot.width() * 3 / 4, 0, shot.width() / 4, shot.height() / 12);
    const QRect gear = Pixels::boundsWhere(
        shot, [](const QColor &c) { return Pixels::near(c, Theme::textMuted(), 24); }, header);
    if (gear.width() < 6 || gear.height() < 6)
        return std::nullopt;
    return window.geometry.topLeft() + gear.center();
}

// The screen of the user who met the faults: 860 high, short for the face.
const QString screen = u"1280x860x24"_s;

// The clock's window as the desktop shows it at one moment: where it is,
// what it asks of the window manager, and its pixels.
struct Sighting {
    PrivateDesktop::Window window;
    PrivateDesktop::SizeHints hints;
    QImage shot;
};

// Whether the clock window asks for the face's latest ratio, took that shape
// (within a percent) within the screen, and was drawn at that size: a window
// the window manager just resized shows the X background until the face is
// drawn again.
std::optional<Sighting> settledClock(const PrivateDesktop &desktop, ClockOnDesktop &clock)
{
    const double faceAspect = clock.faceAspect();
    std::optional<PrivateDesktop::Window> window = desktop.windowOf(clock.process.processId(),
                                                                    u"Sorvane"_s);
    if (faceAspect == 0 || !window || !window->viewable)
        return std::nullopt;
    Sighting seen{*window, desktop.sizeHints(window->id), desktop.grab(window->id)};
    const QRect geometry = seen.window.geometry;
    const double aspect = seen.hints.aspect;
    const QImage &shot = seen.shot;
    const bool shaped = std::abs(aspect - faceAspect) < 0.005 * faceAspect && geometry.height() > 0
                        && std::abs(double(geometry.width()) / geometry.height() - aspect) < 0.01 * aspect
                        && QRect(QPoint(), desktop.screenSize()).contains(geometry);
    const bool drawn = shot.size() == geometry.size()
                       && nearBackground(shot.pixelColor(shot.width() - 1, shot.height() - 1))
                       && nearBackground(shot.pixelColor(shot.width() - 1, 0))
                       && nearBackground(shot.pixelColor(0, shot.height() - 1));
    return shaped && drawn ? std::optional(seen) : std::nullopt;
}

std::optional<Sighting> eventuallySettledClock(const PrivateDesktop &desktop, ClockOnDesktop &clock)
{
    std::optional<Sighting> seen;
    eventually([&] { return (seen = settledClock(desktop, clock)).has_value(); }, hangGuard);
    return seen;
}

// Clicks the face's gear as a user would, and again wherever the gear went
// should the face be fitted anew under the click (it is when its content
// changes shape); says whether the settings window showed.
bool openSettingsFromTheGear(const PrivateDesktop &desktop, ClockOnDesktop &clock)
{
    std::optional<QPoint> clicked;
    return eventually([&] {
        const auto settings = desktop.windowOf(clock.process.processId(), u"Settings"_s);
        if (settings && settings->viewable)
            return true;
        const std::optional<Sighting> seen = settledClock(desktop, clock);
        const std::optional<QPoint> gear = seen ? gearOnScreen(seen->window, seen->shot) : std::nullopt;
        if (gear && gear != clicked && desktop.click(*gear))
            clicked = gear;
        return false;
    }, hangGuard);
}

// The consent card's "Agree & Continue": the one wide gold bar on it, in
// screen coordinates; nothing while the card is not drawn.
std::optional<QPoint> agreeOnScreen(const PrivateDesktop::Window &window, const QImage &shot)
{
    if (shot.isNull())
        return std::nullopt;
    const auto gold = [](const QColor &c) { return Pixels::near(c, Theme::gold(), 24); };
    QRect button;
    for (int y = 0; y < shot.height(); ++y) {
        const QRect row(0, y, shot.width(), 1);
        if (Pixels::countWhere(shot, gold, row) > shot.width() / 5)
            button |= Pixels::boundsWhere(shot, gold, row);
    }
    if (button.height() < 10)
        return std::nullopt;
    return window.geometry.topLeft() + button.center();
}

// Waits for the settings window to show, says whether it was drawn, and
// closes it with Escape as a user would.
void expectSettingsDrawnThenClose(const PrivateDesktop &desktop, qint64 pid)
{
    std::optional<PrivateDesktop::Window> settings;
    ASSERT_TRUE(eventually([&] {
        settings = desktop.windowOf(pid, u"Settings"_s);
        return settings && settings->viewable;
    }, hangGuard)) << "the settings window shows";
    EXPECT_EQ(settings->geometry.size(),
              QSize(int(SettingsStyle::windowWidth), int(SettingsStyle::windowHeight)));
    QImage shot;
    EXPECT_TRUE(eventually([&] {
        shot = desktop.grab(settings->id);
        return settingsDrawn(shot);
    }, hangGuard)) << "black: " << Pixels::countWhere(shot, [](const QColor &c) {
        return Pixels::near(c, Qt::black, 2);
    }) << " of " << shot.width() * shot.height() << " pixels";

    ASSERT_TRUE(desktop.key(u"Escape"_s));
    ASSERT_TRUE(eventually([&] {
        const auto open = desktop.windowOf(pid, u"Settings"_s);
        return !open || !open->viewable;
    }, hangGuard)) << "Escape closes the settings window";
}

// A private home and desktop; the clock is started on them by each test.
class UnderAWindowManager : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(desktop.isRunning()) << qPrintable(desktop.error()); }

    TempHome home;
    PrivateDesktop desktop{screen};
};

} // namespace

TEST_F(UnderAWindowManager, TheClockWindowTakesTheFacesShapeWithinTheScreenAndNeverGrowsPastIt)
{
    acceptTermsAndFixThePlace();
    ClockOnDesktop clock(desktop);

    const qint64 pid = clock.process.processId();
    ASSERT_TRUE(clock.waitFor("the face has its shape")) << clock.said().toStdString();
    const std::optional<Sighting> main = eventuallySettledClock(desktop, clock);
    ASSERT_TRUE(main) << "the window takes the face's shape within the screen";
    const PrivateDesktop::SizeHints &hints = main->hints;
    EXPECT_GE(FaceLayout::canvasWidth / hints.aspect, FaceLayout::leastContentHeight)
        << "the shape of a face laid out";
    EXPECT_NEAR(double(hints.minimum.width()) / hints.minimum.height(), hints.aspect, 0.01);
    EXPECT_LE(hints.maximum.width(), desktop.screenSize().width());
    EXPECT_LE(hints.maximum.height(), desktop.screenSize().height());

    // Widened by the user past what the screen holds at the face's ratio.
    const QRect fitted = main->window.geometry;
    ASSERT_LT(fitted.width(), 1200) << "the face is too tall for this screen at 1200 wide";
    ASSERT_TRUE(desktop.resize(main->window.id, {1200, fitted.height()}));
    std::optional<PrivateDesktop::Window> widened;
    ASSERT_TRUE(eventually([&] {
        widened = desktop.windowOf(pid, u"Sorvane"_s);
        return widened && widened->geometry.size() != fitted.size();
    }, hangGuard)) << "the window manager gave the window a new size";
    EXPECT_TRUE(QRect(QPoint(), desktop.screenSize()).contains(widened->geometry))
        << widened->geometry.width() << "x" << widened->geometry.height() << " at "
        << widened->geometry.x() << "," << widened->geometry.y();
    // The largest size the window asks for now: the face may have changed
    // shape meanwhile.
    PrivateDesktop::SizeHints now;
    ASSERT_TRUE(eventually([&] {
        now = desktop.sizeHints(widened->id);
        return now.aspect > 0;
    }, hangGuard));
    EXPECT_LE(widened->geometry.width(), now.maximum.width());
    EXPECT_LE(widened->geometry.height(), now.maximum.height());
}

TEST_F(UnderAWindowManager, TheSettingsWindowIsDrawnAtEachOpeningFromTheGear)
{
    acceptTermsAndFixThePlace();
    ClockOnDesktop clock(desktop);
    ASSERT_TRUE(clock.waitFor("the face has its shape")) << clock.said().toStdString();

    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(openSettingsFromTheGear(desktop, clock)) << "the gear opens the settings";
        expectSettingsDrawnThenClose(desktop, clock.process.processId());
    }
}

TEST_F(UnderAWindowManager, TheSettingsWindowIsDrawnAfterTheTermsAreAccepted)
{
    // A first run: no terms accepted, no place; agreeing opens the settings
    // on the location pane.
    ClockOnDesktop clock(desktop);
    ASSERT_TRUE(clock.waitFor("first frame painted")) << clock.said().toStdString();

    const qint64 pid = clock.process.processId();
    std::optional<PrivateDesktop::Window> main;
    std::optional<QPoint> agree;
    ASSERT_TRUE(eventually([&] {
        main = desktop.windowOf(pid, u"Sorvane"_s);
        agree = main && main->viewable ? agreeOnScreen(*main, desktop.grab(main->id)) : std::nullopt;
        return agree.has_value();
    }, hangGuard)) << "the consent card is drawn";
    ASSERT_TRUE(desktop.click(*agree));
    expectSettingsDrawnThenClose(desktop, pid);
}
