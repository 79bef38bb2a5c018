/*
 * Tests for the sun picture model and its QML view, run against a fake HTTP server, a private home
 * and a virtual clock. The fixture builds either a bare model that records every phase it
 * announces (showModel) or a window holding a NasaSunImageView (showView), whose model is found by
 * its object name. Tests move the virtual clock to trigger expiry and retry, then check the
 * model's phase, how often the latest picture was requested, the shared status pill and the pixels
 * of grabbed windows. Some tests lower the static preferredMaxAgeHours, so the fixture restores it
 * for the next test.
 */
#include "PanelTestSupport.h"
#include "face/NasaSunImageModel.h"
#include "face/NasaSunPicture.h"
#include "face/SunPictureStatus.h"
#include "model/Theme.h"
#include "network/NasaSunImage.h"
#include "platform/Preferences.h"
#include "support/FakeHttpServer.h"
#include "support/OffscreenRender.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QBuffer>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
using Phase = NasaSunImageModel::Phase;

namespace {

// The only route the tests register; asked() counts requests to it, and while no answer is
// registered the fake answers 404.
const QString latestPath = u"/assets/img/latest/latest_256_0193.jpg"_s;
// Real milliseconds, not virtual ones: qWaitFor keeps processing events until the condition holds
// or this limit passes.
constexpr int waitLimitMs = 30'000;

using PanelTest::sunPicture;

// The colour in the middle of sunPicture().
QColor sunCentre()
{
    // 128,128 is the centre of the 256 by 256 test picture, read back after JPEG decoding so it
    // matches what the view shows.
    return QImage::fromData(sunPicture()).pixelColor(128, 128);
}

// Compares red, green and blue only, each within the tolerance; alpha is ignored.
bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// HexArgb keeps alpha in failure messages.
std::string name(QColor c)
{
    return c.name(QColor::HexArgb).toStdString();
}

// The sun service on a fake server, a private home and a virtual clock. Every
// loop still running at the end is let run out before the clock goes away.
class SunViewTest : public ::testing::Test
{
protected:
    // Set in the constructor, so every test's server already answers as the sun service before any
    // route is added.
    SunViewTest() { server.serveAs("NASASDO"); }
    ~SunViewTest() override
    {
        // The engine and its view go first, then the bare model, so nothing of theirs is still
        // alive when the clock jumps two hours.
        engine.reset();
        model.reset();
        clock.advance(2h);
        // A static shared by all tests; tests that set it to 1 would otherwise shorten the next
        // test's expiry.
        NasaSunImage::preferredMaxAgeHours = 12;
    }

    void serveSun(const QByteArray &bytes)
    {
        server.onGet(latestPath, Answer::bytes(bytes, "image/jpeg"));
    }
    qsizetype asked() const { return server.count(latestPath); }
    // Returns false on timeout, which is why most calls sit in ASSERT_TRUE.
    bool waitFor(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, waitLimitMs);
    }
    // The model on its own, shown from the start.
    NasaSunImageModel &showModel(const QString &imageUrl = {})
    {
        // Replacing the model destroys any earlier one; the list is cleared so it holds only this
        // model's phases.
        model = std::make_unique<NasaSunImageModel>();
        phases.clear();
        // The model is the context object, so the recording stops when the model is destroyed.
        QObject::connect(model.get(), &NasaSunImageModel::phaseChanged, model.get(),
                         [this] { phases.append(model->phase()); });
        // The address is set while inactive, so activation starts the loop with it already in
        // place.
        model->setImageUrl(imageUrl);
        model->setActive(true);
        return *model;
    }
    // The view in a window of its own.
    QQuickWindow *showView(qreal size = 160)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        // The window is 40 larger than the view, which sits 20 in: with size 160 the window is 200
        // square, the view's centre is at 100,100 and a 20 pixel border of Theme.bg surrounds it.
        const QByteArray qml = "import QtQuick\nimport Sorvane\n"
                               "Window { width: "
                               + QByteArray::number(size + 40)
                               + "; height: " + QByteArray::number(size + 40)
                               + "; visible: true; color: Theme.bg\n"
                                 "  NasaSunImageView { objectName: \"sun\"; x: 20; y: 20; size: "
                               + QByteArray::number(size) + " }\n}\n";
        // Loaded as if it sat beside the module's own files.
        engine->loadData(qml, QUrl(u"qrc:/Sorvane/SunViewHarness.qml"_s));
        // A load that fails leaves no root object; tests then fail on ASSERT_NE rather than
        // crashing.
        if (engine->rootObjects().isEmpty())
            return nullptr;
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        // Waiting for exposure makes sure the window has rendered before it is grabbed.
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }
    NasaSunImageModel *viewModel(QQuickWindow *window) const
    {
        // The view's own model, found among the window's descendants; nullptr if the view holds
        // none.
        return window->findChild<NasaSunImageModel *>(u"sunModel"_s);
    }

    // Declared first, so it is destroyed last, after everything that might write into it.
    TempHome home;
    VirtualClock clock;
    FakeHttpServer server;
    std::unique_ptr<NasaSunImageModel> model;
    // Every phase the model announced, in order.
    QList<Phase> phases;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

} // namespace

TEST_F(SunViewTest, AFetchedPictureIsShownAndLookedAtAgainWhenItExpires)
{
    // With one hour the stored picture expires 3600 s after it was fetched, so the test checks
    // 3599 s and then 3600 s.
    NasaSunImage::preferredMaxAgeHours = 1;
    serveSun(sunPicture());
    NasaSunImageModel &sun = showModel();
    EXPECT_EQ(sun.phase(), Phase::Loading) << "nothing stored: a spinner first";
    ASSERT_TRUE(waitFor([&] { return sun.phase() == Phase::Ready; }));
    EXPECT_EQ(sun.image().size(), QSize(256, 256));
    EXPECT_EQ(asked(), 1);

    clock.advance(3599s);
    // Lets anything due at 3599 s run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 1) << "fresh for the hour";
    clock.advance(1s);
    ASSERT_TRUE(waitFor([&] { return asked() == 2; })) << "looked at again the moment it expires";
    EXPECT_EQ(sun.phase(), Phase::Ready);
}

TEST_F(SunViewTest, WithNothingToShowTheViewDrawsItsSunAndRetriesEveryMinute)
{
    // Set to true first so the test can see the failure switch it off.
    SunPictureStatus::shared().setAnswered(true);
    NasaSunImageModel &sun = showModel();
    ASSERT_TRUE(waitFor([&] { return sun.phase() == Phase::Failed; }));
    EXPECT_EQ(asked(), 1) << "the fake answers 404";
    EXPECT_TRUE(waitFor([] { return !SunPictureStatus::shared().answered(); }))
        << "the status pill reads no answer";
    // Cleared so only the phases of the retry below are compared.
    phases.clear();

    // 59 s brings no request; the 60th second does, and the pass goes Loading then Failed because
    // the fake still answers 404.
    clock.advance(59s);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 1);
    clock.advance(1s);
    ASSERT_TRUE(waitFor([&] { return asked() == 2 && sun.phase() == Phase::Failed; }));
    EXPECT_EQ(phases, (QList<Phase>{Phase::Loading, Phase::Failed}))
        << "back to loading for the pass, then failed again";

    // From now on the picture is served, so the next retry a minute later succeeds.
    serveSun(sunPicture());
    clock.advance(60s);
    ASSERT_TRUE(waitFor([&] { return sun.phase() == Phase::Ready; }));
    EXPECT_TRUE(waitFor([] { return SunPictureStatus::shared().answered(); }));
}

TEST_F(SunViewTest, AStoredPictureOfAnyAgeShowsAtOnceAndStaysWhenTheRefreshFails)
{
    // An orange picture stored and then made nine days old; the server answers 503 even though it
    // sends picture bytes.
    ASSERT_TRUE(NasaSunImage::storeCache(sunPicture(QColor(250, 80, 30))));
    clock.advance(9 * 24h);
    server.onGet(latestPath, Answer::bytes(sunPicture(), "image/jpeg", 503));
    SunPictureStatus::shared().setAnswered(true);

    NasaSunImageModel &sun = showModel();
    EXPECT_EQ(sun.phase(), Phase::Ready) << "before any answer";
    ASSERT_TRUE(waitFor([&] { return asked() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sun.phase(), Phase::Ready);

    EXPECT_TRUE(waitFor([] { return !SunPictureStatus::shared().answered(); }))
        << "a picture nine days old is no answer";

    // With the server gone the minute's retry cannot succeed, yet the phase must stay Ready.
    server.stop();
    clock.advance(60s);
    QCoreApplication::processEvents();
    EXPECT_EQ(sun.phase(), Phase::Ready) << "offline it keeps the picture";
    EXPECT_FALSE(SunPictureStatus::shared().answered());
    // Guards the next check, which would pass trivially on an empty list.
    EXPECT_FALSE(phases.isEmpty());
    EXPECT_EQ(phases.count(Phase::Ready), phases.size()) << "it never left the picture";
}

TEST_F(SunViewTest, OnlyAShownViewFetchesAndANewAddressStartsOneNewLoop)
{
    NasaSunImage::preferredMaxAgeHours = 1;
    serveSun(sunPicture());
    // Created but never activated, so ten virtual minutes bring no request.
    model = std::make_unique<NasaSunImageModel>();
    QCoreApplication::processEvents();
    clock.advance(10min);
    EXPECT_EQ(asked(), 0) << "not shown";

    model->setImageUrl(u"ftp://example.org/sun.jpg"_s);
    model->setActive(true);
    ASSERT_TRUE(waitFor([&] { return model->phase() == Phase::Ready; }))
        << "an ftp address falls back to the service's picture";
    EXPECT_EQ(asked(), 1);

    // A new address starts a new loop; the picture fetched a moment ago is still fresh, so no
    // request yet.
    model->setImageUrl(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 1) << "the new loop finds the picture fresh";
    clock.advance(1h);
    ASSERT_TRUE(waitFor([&] { return asked() == 2; }));
    // After one hour one request is expected; a second loop left running would make it three.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 2) << "one loop, not two";

    model->setActive(false);
    clock.advance(2h);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 2) << "hidden: no more looks";
}

TEST_F(SunViewTest, TheViewDrawsThePlaceholderSun)
{
    QQuickWindow *window = showView();
    ASSERT_NE(window, nullptr);
    NasaSunImageModel *sun = viewModel(window);
    ASSERT_NE(sun, nullptr);
    // Nothing is served, so the fetch fails and the view falls back to its drawn sun.
    ASSERT_TRUE(waitFor([&] { return sun->phase() == Phase::Failed; }));

    const QImage shot = OffscreenRender::grab(window);
    OffscreenRender::save(shot, u"sun-view-placeholder.png"_s);
    const QPoint centre(100, 100);
    EXPECT_TRUE(near(shot.pixelColor(centre), NasaSunPicture::sunColour()))
        << name(shot.pixelColor(centre));
    // 52 pixels above the centre at 100,100 lies between two rays, where the glow shows through.
    EXPECT_TRUE(near(shot.pixelColor(100, 100 - 52), NasaSunPicture::glowCentre(), 60))
        << "between the rays: the orange glow " << name(shot.pixelColor(100, 48));
    // 22,22 is two pixels inside the view's top left corner, within the drawn sun's reddened rim.
    const QColor corner = shot.pixelColor(22, 22);
    EXPECT_GT(corner.red(), 150) << name(corner);
    EXPECT_LT(corner.green(), 110) << "reddening towards the edge " << name(corner);
    EXPECT_TRUE(near(shot.pixelColor(5, 5), Theme::bg(), 4)) << "the window around it";
}

TEST_F(SunViewTest, TheViewShowsAGoldSpinnerOnBlackWhileTheFirstPictureLoads)
{
    // The answer is held until released, so the model stays in Loading while the shot is taken.
    server.onGet(latestPath, Answer::bytes(sunPicture(), "image/jpeg").whenReleased());
    QQuickWindow *window = showView();
    ASSERT_NE(window, nullptr);
    NasaSunImageModel *sun = viewModel(window);
    ASSERT_NE(sun, nullptr);
    ASSERT_TRUE(waitFor([&] { return server.count(latestPath) == 1; }));
    EXPECT_EQ(sun->phase(), Phase::Loading);

    const QImage shot = OffscreenRender::grab(window);
    OffscreenRender::save(shot, u"sun-view-loading.png"_s);
    EXPECT_TRUE(near(shot.pixelColor(30, 30), Qt::black, 2)) << name(shot.pixelColor(30, 30));
    // Counts gold pixels in the 40 by 40 square around the centre; more than 20 means the ring is
    // drawn.
    int gold = 0;
    for (int y = 80; y < 120; ++y) {
        for (int x = 80; x < 120; ++x)
            gold += near(shot.pixelColor(x, y), Theme::gold(), 30) ? 1 : 0;
    }
    EXPECT_GT(gold, 20) << "the spinner's ring in the middle";

    // Stopping the server ends the held request, so the model must leave Loading within the wait
    // limit.
    server.stop();
    const bool done = waitFor([&] { return sun->phase() != Phase::Loading; });
    ASSERT_TRUE(done) << int(sun->phase()) << " asked " << server.count(latestPath);
}

TEST_F(SunViewTest, TheViewFillsItsSquareWithThePicture)
{
    serveSun(sunPicture());
    // At size 120 the window is 160 square, so the view's centre is at 80,80 and 22,22 is two
    // pixels inside its corner, where the picture is black.
    QQuickWindow *window = showView(120);
    ASSERT_NE(window, nullptr);
    NasaSunImageModel *sun = viewModel(window);
    ASSERT_NE(sun, nullptr);
    ASSERT_TRUE(waitFor([&] { return sun->phase() == Phase::Ready; }));

    const QImage shot = OffscreenRender::grab(window);
    OffscreenRender::save(shot, u"sun-view-picture.png"_s);
    EXPECT_TRUE(near(shot.pixelColor(80, 80), sunCentre(), 12))
        << name(shot.pixelColor(80, 80)) << " " << name(sunCentre());
    EXPECT_TRUE(near(shot.pixelColor(22, 22), Qt::black, 12)) << "the picture's black corner";

    // Hiding the window must make the model inactive.
    window->setVisible(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sun->isActive()) << "a hidden window stops the loop";
}
