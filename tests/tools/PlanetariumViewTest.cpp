/*
 * Runs the planetarium sheet with a real web view against local servers. HeldPageServer holds
 * every request so the loading state can be photographed, then answers on demand. A refusing
 * address brings up the failure banner. A VirtualClock runs out PlanetariumModel's load limit
 * without waiting in real time. Pixel probes on the saved pictures tell apart the gold spinner,
 * the page's night blue and the theme background. The SkyMapState tests call loadingChanged
 * directly to check which status reports set or clear the loading and failed flags, and how the
 * limit restarts at each start.
 */
#include "support/SheetHarness.h"
#include "model/Theme.h"
#include "support/FakeHttpServer.h"
#include "support/FakeUrlOpener.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"
#include "tools/PlanetariumAddress.h"
#include "tools/PlanetariumModel.h"
#include "tools/SkyMapEngine.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Status = PlanetariumModel::LoadStatus;

namespace {

// The web engine starts a process of its own: generous on a loaded machine.
constexpr int webWaitMs = 60'000;
// Used both for the harness window and for working out contentCentre, so a picture's pixels line
// up with the sizes given here.
const QSize sheetSize(960, 640);

// A page server that holds every request until the test lets the page go,
// or forever: an answer that has not come yet, on demand.
class HeldPageServer
{
public:
    // Listens on a free port on the loopback address; baseUrl reads that port back.
    HeldPageServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        // Every connection is kept in m_held unanswered. Each readyRead counts the "GET "
        // occurrences in the data read, so several requests on one socket each count.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_held.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { m_requests += socket->readAll().count("GET "); });
            }
        });
    }
    QUrl baseUrl() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort())); }
    int requests() const { return m_requests; }
    // Answers every request held so far with the page.
    void release(const QByteArray &html)
    {
        // Each held socket gets a complete response, with Content-Length and Connection: close so
        // the engine knows where the body ends, and is then disconnected. The sockets stay in
        // m_held afterwards.
        for (QTcpSocket *socket : std::as_const(m_held)) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                          "Connection: close\r\nContent-Length: "
                          + QByteArray::number(html.size()) + "\r\n\r\n" + html);
            socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    // QTcpServer makes the sockets it returns its children, so they are deleted with m_server, not
    // through this list.
    QList<QTcpSocket *> m_held;
    int m_requests = 0;
};

// A night-blue page, so a picture of it is told apart from our background.
const QByteArray skyPage = "<!doctype html><html><body style=\"margin:0;background:#123a6b\">"
                           "<p style=\"color:white;font:24px sans-serif;padding:24px\">"
                           "Moon over Makkah</p></body></html>";
// The same #123a6b as the body background of skyPage.
const QColor skyColour(0x12, 0x3a, 0x6b);

// Each channel must lie within the tolerance on its own; with the default 12, a channel 0x12
// matches any value from 6 to 30.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the gold spinner in the middle of the sheet's content.
int goldPixelsAround(const QImage &shot, QPoint centre, int radius)
{
    // Scans a square (2 × radius + 1) pixels on a side; with radius 24 that is 49 × 49 = 2401
    // pixels. The wide tolerance of 40 lets the spinner's edge pixels count too.
    int gold = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
            gold += near(shot.pixelColor(x, y), Theme::gold(), 40);
    }
    return gold;
}

// The variable is set only while the address is built. The returned URL already holds the base, so
// nothing later depends on the environment. 02:07 UTC at +3 gives 05:07 local.
QUrl makkahAddress(const QUrl &base)
{
    ScopedEnv endpoint("SORVANE_ENDPOINT_PLANETARIUM", base.toString().toUtf8());
    return PlanetariumAddress::url(QDateTime(QDate(2026, 8, 13), QTime(2, 7), QTimeZone::utc()), 3,
                                   21.4225, 39.8262);
}

class SkyMapTest : public ::testing::Test
{
protected:
    // The sheet goes first. Advancing twice the load limit then fires every pending limit timer
    // after its model has gone, which must do nothing harmful.
    ~SkyMapTest() override
    {
        sheet.reset();
        // Every limit still waiting runs out and finds its sheet gone.
        clock.advance(PlanetariumModel::loadLimit * 2);
    }

    // shareContext is called before each sheet is made, in the same order as the app face does it.
    SheetHarness &show(const QUrl &url)
    {
        // As the face readies the process before it loads the sheet's view.
        SkyMapEngine::shareContext();
        sheet = std::make_unique<SheetHarness>(u"PlanetariumView"_s, sheetSize,
                                               QVariantMap{{u"url"_s, url}});
        return *sheet;
    }
    PlanetariumModel *model() const { return sheet->find<PlanetariumModel>(u"planetarium"_s); }
    bool waitFor(const std::function<bool()> &condition, int ms = webWaitMs)
    {
        return QTest::qWaitFor(condition, ms);
    }
    QPoint contentCentre() const
    {
        // For the 960 × 640 sheet this gives (480, 346).
        return QPoint(sheetSize.width() / 2, (sheetSize.height() + 52) / 2);
    }

    TempHome home;
    VirtualClock clock;
    FakeUrlOpener opener;
    std::unique_ptr<SheetHarness> sheet;
};

} // namespace

TEST_F(SkyMapTest, TheSpinnerShowsUntilThePageHasLoadedAndDoneClosesMeanwhile)
{
    HeldPageServer server;
    SheetHarness &view = show(makkahAddress(server.baseUrl()));
    ASSERT_TRUE(view.isShown());
    ASSERT_NE(model(), nullptr);
    EXPECT_TRUE(model()->isLoading()) << "loading before the web view says anything";
    EXPECT_TRUE(view.isShowing(u"loadingIndicator"_s));
    EXPECT_FALSE(view.isShowing(u"failureBanner"_s));

    // Waiting for the request makes sure the web view is really loading before the spinner picture
    // is taken.
    ASSERT_TRUE(waitFor([&] { return server.requests() >= 1; }))
        << "the web view asks for the page";
    const QImage loading = view.save(u"sky-map-loading.png"_s);
    EXPECT_GT(goldPixelsAround(loading, contentCentre(), 24), 20) << "a gold spinner in the middle";
    EXPECT_FALSE(view.isShowing(u"failureBanner"_s));

    // Done only emits closeRequested; the sheet stays in the harness, so the test can still follow
    // the load to its end.
    QSignalSpy closed(view.item(), SIGNAL(closeRequested()));
    ASSERT_TRUE(view.click(u"doneButton"_s));
    EXPECT_EQ(closed.count(), 1) << "Done works while the page loads";

    // The page is sent only after Done, which shows the spinner lasted through the whole time
    // before an answer came.
    server.release(skyPage);
    ASSERT_TRUE(waitFor([&] { return !model()->isLoading(); }));
    EXPECT_FALSE(model()->loadFailed());
    EXPECT_FALSE(view.isShowing(u"loadingIndicator"_s));
    EXPECT_FALSE(view.isShowing(u"failureBanner"_s));
    // This is polled, because painting can lag behind the model's end of loading.
    ASSERT_TRUE(waitFor([&] { return near(view.grab().pixelColor(contentCentre()), skyColour); }))
        << "the page itself fills the sheet";
    const QImage loaded = view.save(u"sky-map-loaded.png"_s);
    EXPECT_EQ(goldPixelsAround(loaded, contentCentre(), 24), 0) << "no spinner left";
}

TEST_F(SkyMapTest, AFailedFirstLoadShowsTheBannerAndBothButtonsOpenTheSameAddress)
{
    // The connection is refused, so the first load fails quickly without running out the limit.
    const QUrl address = makkahAddress(FakeHttpServer::refusingUrl());
    SheetHarness &view = show(address);
    ASSERT_TRUE(view.isShown());
    ASSERT_TRUE(waitFor([&] { return model()->loadFailed(); }));
    EXPECT_FALSE(model()->isLoading());
    EXPECT_FALSE(view.isShowing(u"loadingIndicator"_s)) << "the banner without the spinner";
    EXPECT_TRUE(view.isShowing(u"failureBanner"_s));
    const QImage failed = view.save(u"sky-map-failed.png"_s);
    EXPECT_EQ(goldPixelsAround(failed, contentCentre(), 24), 0);
    // The tight tolerance of 4 requires our own background at the centre, not a lighter error page
    // drawn by the engine.
    EXPECT_TRUE(near(failed.pixelColor(contentCentre()), Theme::bg(), 4))
        << "no error page of the engine's own, only our background";

    ASSERT_TRUE(view.click(u"bannerOpenButton"_s));
    ASSERT_TRUE(view.click(u"openInBrowserButton"_s));
    ASSERT_EQ(opener.opened().size(), 2);
    EXPECT_EQ(opener.opened()[0], address);
    EXPECT_EQ(opener.opened()[1], address);
    // QUrl equality alone could hide a change in percent-encoding, so the fully encoded strings
    // are compared as well.
    EXPECT_EQ(opener.opened()[0].toString(QUrl::FullyEncoded), address.toString(QUrl::FullyEncoded))
        << "unchanged, to the byte";
    const auto *web = view.find<QObject>(u"webView"_s);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->property("url").toUrl(), address) << "the address the web view was given";
    EXPECT_TRUE(view.isShowing(u"failureBanner"_s)) << "the sheet stays as it was";
}

TEST_F(SkyMapTest, APageThatNeverComesFailsAfterSixtySecondsOfTheClock)
{
    HeldPageServer server;
    SheetHarness &view = show(makkahAddress(server.baseUrl()));
    ASSERT_TRUE(view.isShown());
    ASSERT_TRUE(waitFor([&] { return server.requests() >= 1; }));

    // The limit runs on the virtual clock: at 59 s the page is still loading, and the next second
    // brings the failure. This places the limit at exactly 60 s from the start.
    clock.advance(59s);
    EXPECT_TRUE(model()->isLoading());
    EXPECT_FALSE(model()->loadFailed());
    clock.advance(1s);
    EXPECT_FALSE(model()->isLoading());
    EXPECT_TRUE(model()->loadFailed());
    EXPECT_TRUE(view.isShowing(u"failureBanner"_s));
    EXPECT_FALSE(view.isShowing(u"loadingIndicator"_s));
    const auto *web = view.find<QObject>(u"webView"_s);
    // The timeout asks the web view to stop. The web view's own report of stopping must not clear
    // the failure that the timeout set.
    ASSERT_TRUE(waitFor([&] { return !web->property("loading").toBool(); }))
        << "the web view was told to stop";
    EXPECT_TRUE(model()->loadFailed()) << "its stopping changes nothing";
}

TEST(SkyMapState, EachNavigationShowsTheSpinnerAndOnlyAFinishedOneRemovesTheBanner)
{
    VirtualClock clock;
    PlanetariumModel sky;
    // A new model counts as loading before any report, so the spinner shows from the first frame.
    EXPECT_TRUE(sky.isLoading()) << "from the first frame";
    EXPECT_FALSE(sky.loadFailed());

    struct Step {
        Status report;
        bool loading, failed;
    };
    // Worked sequence: Failed sets failed. A later Started sets loading but keeps failed, so
    // spinner and banner both show. Only Succeeded clears failed. Stopped ends loading and marks a
    // failure.
    const Step steps[] = {
        {Status::Started, true, false},
        {Status::Failed, false, true},
        // A link followed in a partly shown page: the spinner over the banner.
        {Status::Started, true, true},
        {Status::Succeeded, false, false},
        {Status::Started, true, false},
        {Status::Stopped, false, true},
    };
    for (const Step &step : steps) {
        sky.loadingChanged(step.report);
        EXPECT_EQ(sky.isLoading(), step.loading) << int(step.report);
        EXPECT_EQ(sky.loadFailed(), step.failed) << int(step.report);
    }
    // No expectation follows; this only runs out any limit started by the Started reports while
    // the model still exists.
    clock.advance(2min);
}

TEST(SkyMapState, TheLimitCountsFromEachStartAndEndsWithItsNavigation)
{
    VirtualClock clock;
    auto sky = std::make_unique<PlanetariumModel>();
    QSignalSpy stops(sky.get(), &PlanetariumModel::stopRequested);
    sky->setUrl(QUrl(u"https://example.org/planetarium"_s));
    sky->loadingChanged(Status::Started);
    clock.advance(50s);
    // The second start restarts the limit. At 50 + 59 = 109 s the page is still loading, so the
    // limit from the first start, which would have ended at 60 s, no longer counts.
    sky->loadingChanged(Status::Started); // a redirect or a followed link
    clock.advance(59s);
    EXPECT_TRUE(sky->isLoading()) << "109 s after the first start, 59 s after the second";
    EXPECT_EQ(stops.count(), 0);
    // Sixty seconds after the second start, the load fails and exactly one stop is requested.
    clock.advance(1s);
    EXPECT_TRUE(sky->loadFailed());
    EXPECT_EQ(stops.count(), 1);

    sky->loadingChanged(Status::Started);
    // A finished navigation ends its limit: five minutes later there is no failure and no second
    // stop.
    sky->loadingChanged(Status::Succeeded);
    clock.advance(5min);
    EXPECT_FALSE(sky->loadFailed()) << "a finished page is not failed later";
    EXPECT_EQ(stops.count(), 1);

    sky->loadingChanged(Status::Started);
    // The model is destroyed while a limit is pending; the advance below checks that the timer
    // finding no model is harmless.
    sky.reset();
    clock.advance(2min); // the limit outlives its sheet harmlessly
}
