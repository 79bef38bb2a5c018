/*
 * Covers the Qibla panel from its pure text and layout functions up to the panel drawn on screen.
 * QiblaPanelContent turns a bundle's bearing, compass point and images into texts, picture choices
 * and heights. RemoteImage fetches pictures from a fake maps server through the shared
 * MapsPictureStore, adding the key from the environment. QiblaPanelModel reads the no-Street-View
 * picture from a disk cache that is synced against a second server. The rig gives each test a
 * temporary home, a virtual clock, both servers and a key. The last tests load the QML panel
 * through PanelShot, wait for every picture, and measure the shot.
 */
#include "model/BundleRef.h"
#include "model/Theme.h"
#include "network/APIClient.h"
#include "network/CachedAsset.h"
#include "network/GoogleMapsClient.h"
#include "network/NoStreetViewDiskCache.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/Fixtures.h"
#include "support/OffscreenRender.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/UnansweredTimeOut.h"
#include "support/VirtualClock.h"
#include "platform/AppEvents.h"
#include "tools/Arrow3D.h"
#include "tools/MapsPictureStore.h"
#include "tools/NoStreetViewPicture.h"
#include "tools/QiblaMarks.h"
#include "tools/QiblaPanelContent.h"
#include "tools/QiblaPanelModel.h"
#include "tools/RemoteImage.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
using Picture = QiblaPanelContent::Picture;
namespace Content = QiblaPanelContent;

namespace {

// The rig puts this key in the environment. Later checks require it in every maps request's query
// and in no printed output.
const QByteArray testKey = "AIza-panel_test_key";
const QString streetPath = u"/maps/api/streetview"_s;
const QString mapPath = u"/maps/api/staticmap"_s;
// These two paths are answered by the `server` fake rather than the maps fake: one gives the
// no-Street-View picture's metadata, the other the picture itself.
const QString metaPath = u"/v1/streetview_unavailable/meta"_s;
const QString picturePath = u"/v1/streetview_unavailable"_s;

// A fixture that fails to decode is reported once and replaced by a default bundle. The calling
// test then fails on its own checks instead of stopping here.
ClockBundle newYork()
{
    const auto decoded
        = ClockBundle::fromJson(Fixtures::readObject(u"face/bundle_new_york.json"_s));
    EXPECT_TRUE(decoded.has_value()) << "the fixture decodes";
    return decoded.value_or(ClockBundle());
}

ClockBundle makkah()
{
    const auto decoded
        = ClockBundle::fromJson(Fixtures::readObject(u"face/bundle_makkah_ar.json"_s));
    EXPECT_TRUE(decoded.has_value()) << "the fixture decodes";
    return decoded.value_or(ClockBundle());
}

// streetviewAvailable has three states: true, false, or unknown as nullopt. The content helpers
// treat each one differently.
QiblaImages images(std::optional<bool> available, const QString &street, const QString &map)
{
    QiblaImages result;
    result.streetviewAvailable = available;
    result.streetviewUrl = street;
    result.mapUrl = map;
    return result;
}

ClockBundle withImages(ClockBundle bundle, std::optional<QiblaImages> pictures)
{
    bundle.qibla.images = std::move(pictures);
    return bundle;
}

// Encodes into memory. The bytes are either served by the fake servers or written to the cache
// file.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A street seen from the pavement: sky, houses, a grey road with a centre line.
QImage streetScene()
{
    // The street scene is 640 × 480 and the map 640 × 640, so a loaded picture's size tells which
    // of the two arrived.
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(96, 150, 214));
    sky.setColorAt(1, QColor(190, 214, 236));
    p.fillRect(0, 0, 640, 240, sky);
    const QColor houses[] = {QColor(176, 120, 92), QColor(214, 196, 160), QColor(140, 150, 160)};
    for (int i = 0; i < 6; ++i)
        p.fillRect(i * 110 - 10, 120 + (i % 3) * 20, 100, 140 - (i % 3) * 20, houses[i % 3]);
    p.fillRect(0, 240, 640, 240, QColor(92, 94, 98));
    p.setBrush(QColor(235, 225, 160));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{314, 250}, {326, 250}, {340, 480}, {300, 480}}));
    return image;
}

// A street map: pale blocks between white roads, a park and a river.
QImage mapScene()
{
    QImage image(640, 640, QImage::Format_RGB32);
    image.fill(QColor(236, 232, 224));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 226, 190));
    p.drawRect(60, 380, 200, 160);
    p.setBrush(QColor(170, 205, 240));
    p.drawRect(0, 560, 640, 50);
    p.setBrush(Qt::white);
    for (int x = 40; x < 640; x += 150)
        p.drawRect(x, 0, 14, 640);
    for (int y = 90; y < 640; y += 170)
        p.drawRect(0, y, 640, 14);
    return image;
}

// Everything printed while it lives: standard output (where the diagnostics
// go) and every Qt message.
class PrintedText
{
public:
    PrintedText()
    {
        // The handler must be a capture-free lambda to convert to a QtMessageHandler, so messages
        // go to a static list cleared here. Two live PrintedText objects would share that list.
        s_messages.clear();
        m_previousHandler
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                        const QString &message) { s_messages.append(message); });
        // stdout is flushed before redirecting, so text buffered earlier goes to the real output
        // and not into the capture. The original descriptor is kept so restore can put it back.
        std::fflush(stdout);
        m_file.open();
        m_savedStdout = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~PrintedText() { restore(); }

    QString finish()
    {
        restore();
        QFile written(m_file.fileName());
        written.open(QIODevice::ReadOnly);
        // Returns the captured standard output followed by the Qt messages joined with newlines.
        // restore runs first, which flushes the last buffered output into the file before it is
        // read.
        return QString::fromUtf8(written.readAll()) + s_messages.join(u'\n');
    }

private:
    void restore()
    {
        // -1 marks the redirection as undone, so finish followed by the destructor restores only
        // once.
        if (m_savedStdout < 0)
            return;
        std::fflush(stdout);
        dup2(m_savedStdout, STDOUT_FILENO);
        close(m_savedStdout);
        m_savedStdout = -1;
        qInstallMessageHandler(m_previousHandler);
    }

    static inline QStringList s_messages;
    QTemporaryFile m_file;
    int m_savedStdout = -1;
    QtMessageHandler m_previousHandler = nullptr;
};

// A private home, a virtual clock, the maps service and the maker's server
// on fake servers, and a maps key. The servers go last, after every request.
class QiblaPanelRig : public ::testing::Test
{
protected:
    QiblaPanelRig()
    {
        maps.serveAs("GOOGLEMAPS");
        server.serveAs("SERVER");
        APIClient::setTermsAccepted(true);
        // Pictures an earlier test kept stay out of this one.
        MapsPictureStore::shared().clear();
    }

    // Yields, for example, the maps base URL +
    // /maps/api/streetview?location=40.7,-74.0&heading=58.5. The key is never part of it;
    // RemoteImage adds the key itself.
    QString mapsAddress(const QString &path, const QString &query) const
    {
        return maps.baseUrl().toString() + path + u'?' + query;
    }
    QString streetAddress(const QString &query = u"location=40.7,-74.0&heading=58.5"_s) const
    {
        return mapsAddress(streetPath, query);
    }
    QString mapAddress(const QString &query = u"center=40.7,-74.0&zoom=18"_s) const
    {
        return mapsAddress(mapPath, query);
    }
    void servePictures()
    {
        maps.onGet(streetPath, Answer::bytes(png(streetScene()), "image/png"));
        maps.onGet(mapPath, Answer::bytes(png(mapScene()), "image/png"));
    }

    static QString storedFile() { return NoStreetViewDiskCache::shared().filePath(); }
    // Stores bytes as the cached no-Street-View file, with a manifest naming their version (v1 by
    // default). A failed ASSERT here ends only this helper, not the calling test.
    static void keep(const QByteArray &bytes, const QString &version = u"v1"_s)
    {
        ASSERT_TRUE(CachedAsset::writeAtomically(storedFile(), bytes));
        ASSERT_TRUE(NoStreetViewDiskCache::shared().saveManifest({version, 0}));
    }
    // The picture shipped with the app, decoded, or a null image when there is no bundled data.
    static QImage builtIn()
    {
        const auto bytes = NoStreetViewDiskCache::bundledData();
        return bytes ? QImage::fromData(*bytes) : QImage();
    }

    TempHome home;
    VirtualClock clock;
    ScopedEnv key{GoogleMapsClient::apiKeyVariable, testKey};
    FakeHttpServer maps;
    FakeHttpServer server;
};

// The presenter with a bundle, every picture it was given recorded.
struct WatchedModel {
    QiblaPanelModel model;
    QList<QImage> shown;

    // Each noStreetViewChanged appends the picture shown at that moment. Tests can then check both
    // the order and the number of changes; a read before the sync and one after it give two
    // entries.
    WatchedModel()
    {
        QObject::connect(&model, &QiblaPanelModel::noStreetViewChanged, &model,
                         [this] { shown.append(model.noStreetViewImage()); });
    }
    void show(const ClockBundle &bundle) { model.setBundle(BundleRef(bundle)); }
    bool settles()
    {
        // True once the model stops loading within eventually's wait.
        return eventually([this] { return !model.noStreetViewLoading(); });
    }
};

// More than 256 bytes that pass the cache's picture test and decode as nothing.
QByteArray notAPicture()
{
    // Forty copies of a 17-character phrase give 680 bytes.
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes.append("no picture here; ");
    EXPECT_TRUE(NoStreetViewDiskCache::isPNG(bytes));
    EXPECT_TRUE(QImage::fromData(bytes).isNull());
    return bytes;
}

// Street View is marked unavailable with no addresses, so the street card shows the no-Street-View
// picture.
ClockBundle withoutStreetView()
{
    return withImages(newYork(), images(false, QString(), QString()));
}

} // namespace

// ---- Texts ---------------------------------------------------------------------------

TEST(QiblaPanelContent, TheLocationKeyJoinsTheRoundedTenThousandthsWithADash)
{
    // Each coordinate is rounded to ten-thousandths and written as a whole number. For example,
    // 40.71284 gives 407128 and -74.00597 gives -740060, joined as 407128--740060, where the
    // second dash is the minus sign. NaN counts as 0, and values beyond the 64-bit range clamp to
    // its ends.
    const struct {
        double lat;
        double lon;
        const char *key;
    } cases[] = {
        {0.0012, -0.0347, "12--347"},
        {-0.0101, 0.0505, "-101-505"},
        {21.4225, 39.8262, "214225-398262"},
        {40.71284, -74.00597, "407128--740060"},
        {-33.86785, 151.20732, "-338679-1512073"},
        {0, 0, "0-0"},
        {std::nan(""), 1, "0-10000"},
        {1e300, -1e300, "9223372036854775807--9223372036854775808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Content::locationKey(c.lat, c.lon), QString::fromLatin1(c.key))
            << c.lat << ", " << c.lon;
}

TEST(QiblaPanelContent, TheBearingIsRoundedHalfAwayFromZero)
{
    // 359.5 rounds to 360 and is not wrapped to 0; NaN shows as 0.
    const struct {
        double bearing;
        const char *shown;
    } cases[] = {
        {359.5, "360"}, {58.5, "59"}, {58.4, "58"},    {58.48, "58"},       {0.4, "0"},
        {0.5, "1"},     {0, "0"},     {359.49, "359"}, {std::nan(""), "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Content::bearingNumber(c.bearing), QString::fromLatin1(c.shown)) << c.bearing;
}

TEST(QiblaPanelContent, TheThreeBearingLinesPutLabelCompassAndDegreesInTheirOrder)
{
    // Each line orders the label, the compass point and the rounded bearing (58.5 shows as 59) in
    // its own way. Labels present in the bundle replace the English defaults.
    ClockBundle bundle = newYork();
    bundle.qibla.bearing = 58.5;
    bundle.qibla.compass = u"NE"_s;
    EXPECT_EQ(Content::streetCaption(bundle), u"arrow points to Qibla · NE · 59°"_s);
    EXPECT_EQ(Content::pillText(bundle), u"NE · Qibla · 59°"_s);
    EXPECT_EQ(Content::compassText(bundle), u"Qibla · NE · 59°"_s);

    bundle.labels[u"qibla"_s] = u"القبلة"_s;
    bundle.labels[u"arrow_points_qibla"_s] = u"السهم يشير إلى القبلة"_s;
    EXPECT_EQ(Content::pillText(bundle), u"NE · القبلة · 59°"_s) << "the bundle's own labels";
    EXPECT_EQ(Content::streetCaption(bundle), u"السهم يشير إلى القبلة · NE · 59°"_s);

    // Read from the right, each part whole: the number keeps its degree sign.
    bundle.rtl = true;
    // In right-to-left text the line starts with a right-to-left mark (U+200F), and each part is
    // wrapped in a first-strong isolate (U+2068 … U+2069).
    EXPECT_EQ(Content::pillText(bundle),
              u"\u200F\u2068NE\u2069 · \u2068القبلة\u2069 · \u206859°\u2069"_s);
    EXPECT_EQ(Content::compassText(bundle),
              u"\u200F\u2068القبلة\u2069 · \u2068NE\u2069 · \u206859°\u2069"_s);
}

TEST(QiblaPanelContent, ThePicturesShrinkTogetherToFitTheHeightTheTextsKeepTheirs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // At width 300 the street picture is naturally 225 tall and the square map 300, 525 in all, so
    // with chrome 160 they need 685. Below that, both scale by one factor and round down. At 640,
    // the 480 points left give 205 and 274. At 200, the quarter floor gives 56 and 75. A zero or
    // NaN width gives no pictures; a zero, negative or NaN height sets no limit.
    const struct {
        const char *name;
        double width, fitHeight, chrome;
        double street, map;
    } cases[] = {
        {"as tall as it needs", 300, 0, 160, 225, 300},
        {"no height given", 300, -5, 160, 225, 300},
        {"room to spare: never larger than their shape", 300, 900, 160, 225, 300},
        {"exactly enough", 300, 685, 160, 225, 300},
        // 480 - 160 = 320 points for 525 points of pictures, in whole points.
        {"the shortest middle row", 300, 480, 160, 137, 182},
        {"the tallest", 300, 640, 160, 205, 274},
        {"never below a quarter", 300, 200, 160, 56, 75},
        {"no width yet", 0, 480, 160, 0, 0},
        {"a broken width", nan, 480, 160, 0, 0},
        {"a broken height", 300, nan, 160, 225, 300},
    };
    for (const auto &c : cases) {
        const Content::PictureHeights heights = Content::pictureHeights(c.width, c.fitHeight, c.chrome);
        EXPECT_NEAR(heights.street, c.street, 1e-9) << c.name;
        EXPECT_NEAR(heights.map, c.map, 1e-9) << c.name;
    }

    // The arrow: whole while it clears the dot (box / 2 - 7 - 4 - 10 ≥ 56).
    const struct {
        double box, scale;
    } arrows[] = {{225, 1}, {154, 1}, {137, 47.5 / 56}, {80, 0.5}, {0, 0.5}, {nan, 1}};
    // At box 154 the room left is 77 - 21 = 56, so the arrow is just whole. Box 137 leaves 47.5,
    // giving a scale of 47.5 / 56. Box 80 would give 19 / 56, but the scale never drops below 0.5.
    // A NaN box keeps the arrow whole.
    for (const auto &a : arrows)
        EXPECT_NEAR(Content::arrowScale(a.box), a.scale, 1e-9) << a.box;
}

// ---- Picture choices -------------------------------------------------------------------

TEST(QiblaPanelContent, EachCardChoosesItsPictureAndTheMarksFollowStreetViewAvailability)
{
    const QString street = u"https://maps.googleapis.com/maps/api/streetview?location=1,2"_s;
    const QString map = u"https://maps.googleapis.com/maps/api/staticmap?center=1,2"_s;
    // Street View marked false gives the no-Street-View picture whatever the address, and hides
    // the street marks. Unknown availability is treated like available. An empty, non-absolute or
    // ftp address falls back to the placeholder.
    const struct {
        const char *name;
        std::optional<QiblaImages> images;
        Picture street;
        Picture map;
        bool marks;
    } cases[] = {
        {"no images", std::nullopt, Picture::Placeholder, Picture::Placeholder, true},
        {"no Street View", images(false, street, map), Picture::NoStreetView, Picture::Web, false},
        {"no Street View, no addresses", images(false, {}, {}), Picture::NoStreetView,
         Picture::Placeholder, false},
        {"available, empty address", images(true, {}, map), Picture::Placeholder, Picture::Web,
         true},
        {"availability unknown", images(std::nullopt, street, map), Picture::Web, Picture::Web,
         true},
        {"available", images(true, street, map), Picture::Web, Picture::Web, true},
        {"no web addresses", images(true, u"not an address"_s, u"ftp://maps.example/map.png"_s),
         Picture::Placeholder, Picture::Placeholder, true},
        {"relative addresses", images(true, u"/maps/api/streetview"_s, u"staticmap"_s),
         Picture::Placeholder, Picture::Placeholder, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Content::streetPicture(c.images), c.street) << c.name;
        EXPECT_EQ(Content::mapPicture(c.images), c.map) << c.name;
        EXPECT_EQ(Content::streetMarksShown(c.images), c.marks) << c.name;
    }
}

TEST(QiblaPanelModel, OnlyAShownWebPictureGetsAnAddressToLoad)
{
    QiblaPanelModel model;
    const QString street = u"https://maps.googleapis.com/maps/api/streetview?location=1,2"_s;
    const QString map = u"https://maps.googleapis.com/maps/api/staticmap?center=1,2"_s;
    model.setBundle(BundleRef(withImages(newYork(), images(true, street, map))));
    // With Street View available, both cards are web pictures and carry their own addresses.
    EXPECT_EQ(model.streetAddress(), street);
    EXPECT_EQ(model.mapAddress(), map);

    model.setActive(false); // no reading of the cache here
    model.setBundle(BundleRef(withImages(newYork(), images(false, street, map))));
    EXPECT_TRUE(model.streetShowsNoStreetView());
    EXPECT_EQ(model.streetAddress(), QString()) << "the no-Street-View picture instead";
    EXPECT_EQ(model.mapAddress(), map) << "the map does not depend on Street View";
}

TEST(QiblaPanelModel, AtABearingOfNinetyTheStreetIndicatorTurnsLeftAndTheMapArrowRight)
{
    // At bearing 90 the map arrow turns clockwise by the bearing, the street's north indicator
    // turns the opposite way, and the map keeps north up. letterOffset places the N 12 points from
    // the disc's centre in the turned direction.
    ClockBundle bundle = newYork();
    bundle.qibla.bearing = 90;
    QiblaPanelModel model;
    model.setBundle(BundleRef(bundle));
    EXPECT_EQ(model.mapArrowTurn(), 90);
    EXPECT_EQ(model.streetNorthTurn(), -90);
    EXPECT_EQ(model.mapNorthTurn(), 0);

    const QPointF overStreet = NorthIndicator::letterOffset(model.streetNorthTurn());
    EXPECT_NEAR(overStreet.x(), -12, 1e-9) << "the N stands to the left";
    EXPECT_NEAR(overStreet.y(), 0, 1e-9);
    const QPointF overMap = NorthIndicator::letterOffset(model.mapNorthTurn());
    EXPECT_NEAR(overMap.x(), 0, 1e-9);
    EXPECT_NEAR(overMap.y(), -12, 1e-9) << "the N stands straight up";
}

// ---- The arrow ---------------------------------------------------------------------

TEST(Arrow3D, ItsSevenCornersAt44By56)
{
    // The outline runs from the tip (22, 0) down the right of the head to y = 25.2, in to the
    // shaft, and down to the base at y = 56. It then climbs the left side, which mirrors the right
    // about x = 22 (for example, 44 - 31.68 = 12.32).
    const QList<QPointF> expected
        = {{22, 0}, {44, 25.2}, {31.68, 25.2}, {37.4, 56}, {6.6, 56}, {12.32, 25.2}, {0, 25.2}};
    for (const QRectF &rect : {QRectF(0, 0, 44, 56), QRectF(100, 40, 44, 56)}) {
        const QPainterPath outline = Arrow3D::path(rect);
        ASSERT_GE(outline.elementCount(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QPainterPath::Element corner = outline.elementAt(int(i));
            EXPECT_NEAR(corner.x, expected[i].x(), 1e-9) << "corner " << i;
            EXPECT_NEAR(corner.y, expected[i].y(), 1e-9) << "corner " << i;
        }
        const QPointF last = outline.elementAt(outline.elementCount() - 1);
        EXPECT_EQ(last, QPointF(22, 0)) << "the outline is closed";
    }
}

// ---- The web picture loader ---------------------------------------------------------

TEST_F(QiblaPanelRig, AWebPictureLoadsWithTheKeyAddedAndIsReady)
{
    // Loading begins as soon as the address is set. The single request carries the rig's key in
    // its query.
    servePictures();
    RemoteImage picture;
    picture.setAddress(streetAddress());
    EXPECT_EQ(picture.phase(), RemoteImage::Loading);
    ASSERT_TRUE(eventually([&] { return picture.phase() != RemoteImage::Loading; }));
    EXPECT_EQ(picture.phase(), RemoteImage::Ready);
    EXPECT_EQ(picture.image().size(), QSize(640, 480));
    ASSERT_EQ(maps.received().size(), 1);
    EXPECT_EQ(maps.received().constFirst().query.queryItemValue(u"key"_s),
              QString::fromLatin1(testKey));
}

TEST_F(QiblaPanelRig, AnErrorPageOrBytesThatAreNoPictureFailTheLoad)
{
    const struct {
        const char *name;
        Answer answer;
    } cases[] = {
        {"an HTML error page",
         Answer::html("<html><body><h1>403 Forbidden</h1></body></html>", 403)},
        {"an HTML page with 200",
         Answer::html("<html><body>Sign in to this network</body></html>")},
        {"bytes that are no picture", Answer::bytes(QByteArray(2048, 'x'), "image/png")},
        {"a picture with an error status", Answer::bytes(png(streetScene()), "image/png", 500)},
    };
    // Each case gets its own address (location=1,1 up to 1,4), because an address that failed is
    // not loaded again. Ready needs both a good status and bytes that decode.
    int n = 0;
    for (const auto &c : cases) {
        const QString path = streetPath;
        maps.onGet(path, c.answer);
        RemoteImage picture;
        picture.setAddress(streetAddress(u"location=1,"_s + QString::number(++n)));
        ASSERT_TRUE(eventually([&] { return picture.phase() != RemoteImage::Loading; })) << c.name;
        EXPECT_EQ(picture.phase(), RemoteImage::Failed) << c.name;
        EXPECT_FALSE(picture.ready()) << c.name;
        EXPECT_TRUE(picture.image().isNull()) << c.name;
    }
    EXPECT_EQ(maps.count(streetPath), 4) << "each was asked for";
}

TEST_F(QiblaPanelRig, AnAnswerThatNeverComesKeepsThePictureLoadingUntilTheRequestTimesOut)
{
    // The answer is held forever, so only the request's own time-out can end this load.
    maps.onGet(streetPath, Answer().never());
    RemoteImage picture;
    picture.setAddress(streetAddress());
    ASSERT_TRUE(eventually([&] { return maps.unansweredNow() == 1; }));
    // Letting queued events run shows that waiting alone does not fail the picture.
    QCoreApplication::processEvents();
    EXPECT_EQ(picture.phase(), RemoteImage::Loading) << "the placeholder stays";

    // The request's own time-out, on virtual time.
    UnansweredTimeOut timeOut(maps, clock);
    ASSERT_TRUE(eventually([&] { return picture.phase() != RemoteImage::Loading; }));
    EXPECT_EQ(picture.phase(), RemoteImage::Failed);
}

TEST_F(QiblaPanelRig, TheSameAddressNeverLoadsAgainAndAFailureWaitsForANewAddress)
{
    // Setting the same address twice starts one load. A failed address is not retried even after
    // the server gains the picture. Only a different address (longitude -74.1) loads again.
    servePictures();
    RemoteImage picture;
    picture.setAddress(streetAddress());
    ASSERT_TRUE(eventually([&] { return picture.phase() == RemoteImage::Ready; }));
    picture.setAddress(streetAddress());
    QCoreApplication::processEvents();
    EXPECT_EQ(maps.count(streetPath), 1);
    EXPECT_EQ(picture.loadsStarted(), 1);

    maps.onGet(mapPath, Answer::html("<html>quota</html>", 429));
    picture.setAddress(mapAddress());
    ASSERT_TRUE(eventually([&] { return picture.phase() == RemoteImage::Failed; }));
    maps.onGet(mapPath, Answer::bytes(png(mapScene()), "image/png"));
    picture.setAddress(mapAddress());
    QCoreApplication::processEvents();
    EXPECT_EQ(picture.phase(), RemoteImage::Failed) << "not retried for the same address";
    EXPECT_EQ(maps.count(mapPath), 1);

    picture.setAddress(mapAddress(u"center=40.7,-74.1&zoom=18"_s));
    ASSERT_TRUE(eventually([&] { return picture.phase() == RemoteImage::Ready; }));
    EXPECT_EQ(maps.count(mapPath), 2) << "a new address is a new load";
    EXPECT_EQ(picture.image().size(), QSize(640, 640));
}

TEST_F(QiblaPanelRig, AnAnswerForAnOlderAddressIsDropped)
{
    // The street answer is held back so the map load finishes first. The street answer, released
    // afterwards, must not replace the map.
    maps.onGet(streetPath, Answer::bytes(png(streetScene()), "image/png").whenReleased());
    maps.onGet(mapPath, Answer::bytes(png(mapScene()), "image/png"));
    RemoteImage picture;
    picture.setAddress(streetAddress());
    ASSERT_TRUE(eventually([&] { return maps.waitingForRelease() == 1; }));
    picture.setAddress(mapAddress());
    ASSERT_TRUE(eventually([&] { return picture.phase() == RemoteImage::Ready; }));
    maps.release();
    ASSERT_TRUE(eventually([&] { return !maps.waitingForRelease(); }));
    // Twenty rounds of events give the late street answer every chance to be handled, if it were
    // kept.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(picture.image().size(), QSize(640, 640)) << "still the map";
}

TEST_F(QiblaPanelRig, WithoutAKeyOrForAnotherHostNothingIsFetched)
{
    // With the key variable unset the load fails without sending a request. An address on another
    // host also fails, with nothing sent to either server.
    servePictures();
    {
        const ScopedEnv noKey(GoogleMapsClient::apiKeyVariable, std::nullopt);
        RemoteImage picture;
        picture.setAddress(streetAddress());
        ASSERT_TRUE(eventually([&] { return picture.phase() != RemoteImage::Loading; }));
        EXPECT_EQ(picture.phase(), RemoteImage::Failed);
    }
    FakeHttpServer elsewhere;
    elsewhere.onGet(streetPath, Answer::bytes(png(streetScene()), "image/png"));
    RemoteImage picture;
    picture.setAddress(elsewhere.baseUrl().toString() + streetPath + u"?location=1,2"_s);
    ASSERT_TRUE(eventually([&] { return picture.phase() != RemoteImage::Loading; }));
    EXPECT_EQ(picture.phase(), RemoteImage::Failed);
    EXPECT_EQ(maps.received().size(), 0);
    EXPECT_EQ(elsewhere.received().size(), 0) << "the key goes only to the maps service";
}

TEST_F(QiblaPanelRig, TheKeyReachesTheServiceButNeverThePrintedOutput)
{
    maps.onGet(streetPath, Answer::html("<html>denied</html>", 403));
    maps.onGet(mapPath, Answer::bytes(png(mapScene()), "image/png"));
    // Capture starts before either request, so every message from both loads, including the
    // refusal, is collected. finish ends the capture before the checks.
    PrintedText printed;
    RemoteImage street;
    RemoteImage map;
    street.setAddress(streetAddress());
    map.setAddress(mapAddress());
    ASSERT_TRUE(eventually([&] {
        return street.phase() != RemoteImage::Loading && map.phase() != RemoteImage::Loading;
    }));
    const QString text = printed.finish();
    EXPECT_EQ(street.phase(), RemoteImage::Failed);
    EXPECT_EQ(map.phase(), RemoteImage::Ready);
    ASSERT_EQ(maps.received().size(), 2);
    for (const FakeHttpServer::Received &request : maps.received())
        EXPECT_EQ(request.query.queryItemValue(u"key"_s), QString::fromLatin1(testKey));
    EXPECT_FALSE(text.contains(QString::fromLatin1(testKey))) << text.toStdString();
    EXPECT_FALSE(text.contains(u"/maps/api/"_s)) << text.toStdString();
}

TEST_F(QiblaPanelRig, APictureAWrongKeyCouldNotFetchLoadsOnceTheKeyIsCorrected)
{
    // The service refuses the wrong key with an error page.
    maps.onGet(streetPath, Answer::html("<html>The provided API key is invalid.</html>", 403));
    maps.onGet(mapPath, Answer::html("<html>The provided API key is invalid.</html>", 403));
    RemoteImage street;
    RemoteImage map;
    street.setAddress(streetAddress());
    map.setAddress(mapAddress());
    ASSERT_TRUE(eventually([&] {
        return street.phase() == RemoteImage::Failed && map.phase() == RemoteImage::Failed;
    }));
    EXPECT_EQ(maps.received().size(), 2);

    // The user saves the right one; the stored addresses have not changed.
    servePictures();
    const ScopedEnv corrected(GoogleMapsClient::apiKeyVariable, QByteArray("AIza-corrected"));
    // Posting mapsKeyChanged makes each failed picture reload its unchanged address with the new
    // key. That makes four requests in all, the last carrying the corrected key.
    AppEvents::shared().post(AppEvents::mapsKeyChanged);
    ASSERT_TRUE(eventually([&] {
        return street.phase() == RemoteImage::Ready && map.phase() == RemoteImage::Ready;
    }));
    ASSERT_EQ(maps.received().size(), 4);
    EXPECT_EQ(maps.received().constLast().query.queryItemValue(u"key"_s), u"AIza-corrected"_s);

    // A picture once had stays; another key change asks for nothing.
    AppEvents::shared().post(AppEvents::mapsKeyChanged);
    QCoreApplication::processEvents();
    EXPECT_EQ(maps.received().size(), 4);
    EXPECT_TRUE(street.ready());
}

TEST_F(QiblaPanelRig, AKeyChangedWhileAPictureLoadsAsksAgainWithTheNewKey)
{
    // The answer to the old key is held while the key changes. When released, its refusal is
    // discarded, and a second request with the new key yields the picture.
    maps.onGet(streetPath, Answer::html("<html>denied</html>", 403).whenReleased());
    RemoteImage street;
    street.setAddress(streetAddress());
    ASSERT_TRUE(eventually([&] { return maps.waitingForRelease() == 1; }));
    const ScopedEnv corrected(GoogleMapsClient::apiKeyVariable, QByteArray("AIza-corrected"));
    AppEvents::shared().post(AppEvents::mapsKeyChanged);
    maps.onGet(streetPath, Answer::bytes(png(streetScene()), "image/png"));
    maps.release();
    ASSERT_TRUE(eventually([&] { return street.phase() != RemoteImage::Loading; }));
    EXPECT_EQ(street.phase(), RemoteImage::Ready) << "the old key's refusal is not the answer";
    ASSERT_EQ(maps.count(streetPath), 2);
    EXPECT_EQ(maps.received().constLast().query.queryItemValue(u"key"_s), u"AIza-corrected"_s);
}

TEST_F(QiblaPanelRig, APictureIsFetchedOnceHoweverManyPanelsShowIt)
{
    // Both pictures share one held fetch in the store. A later RemoteImage with the same address
    // is ready at once without starting a load, and a key parameter in the address is ignored when
    // matching.
    maps.onGet(streetPath, Answer::bytes(png(streetScene()), "image/png").whenReleased());
    {
        // Two panels at once, as while one layout gives way to the other.
        RemoteImage first;
        RemoteImage second;
        first.setAddress(streetAddress());
        second.setAddress(streetAddress());
        ASSERT_TRUE(eventually([&] { return maps.waitingForRelease() == 1; }));
        maps.release();
        ASSERT_TRUE(eventually([&] { return first.ready() && second.ready(); }));
    }
    // A panel built later shows the kept picture at once.
    RemoteImage later;
    later.setAddress(streetAddress());
    EXPECT_TRUE(later.ready());
    EXPECT_EQ(later.image().size(), QSize(640, 480));
    EXPECT_EQ(later.loadsStarted(), 0);
    // The key is no part of what the store knows a picture by.
    RemoteImage withKey;
    withKey.setAddress(streetAddress() + u"&key=AIza-old"_s);
    EXPECT_TRUE(withKey.ready());
    EXPECT_EQ(maps.count(streetPath), 1);
    EXPECT_EQ(MapsPictureStore::shared().fetchesStarted(), 1);
}

TEST_F(QiblaPanelRig, APanelWhoseFetchFailedShowsThePictureAPanelBuiltLaterFetched)
{
    // The first panel fails. A second panel asking later through the store gets the picture, and
    // the first panel is given it too.
    maps.onGet(streetPath, Answer::html("<html>Service unavailable</html>", 503));
    RemoteImage first;
    first.setAddress(streetAddress());
    ASSERT_TRUE(eventually([&] { return first.phase() == RemoteImage::Failed; }));

    // The service is back; the other layout's panel asks again and is answered.
    maps.onGet(streetPath, Answer::bytes(png(streetScene()), "image/png"));
    RemoteImage second;
    second.setAddress(streetAddress());
    ASSERT_TRUE(eventually([&] { return second.phase() != RemoteImage::Loading; }));
    ASSERT_EQ(second.phase(), RemoteImage::Ready);
    EXPECT_EQ(first.phase(), RemoteImage::Ready) << "the panel still shown keeps no placeholder";
    EXPECT_EQ(first.image().size(), QSize(640, 480));
    EXPECT_EQ(maps.count(streetPath), 2);
}

TEST_F(QiblaPanelRig, TheStoreKeepsOnlyTheMostRecentPictures)
{
    servePictures();
    MapsPictureStore &store = MapsPictureStore::shared();
    // Addresses differ only by heading, so capacity + 1 loads fill the store and push out the
    // first.
    const auto address = [this](int n) {
        return streetAddress(u"location=40.7,-74.0&heading="_s + QString::number(n));
    };
    for (int n = 0; n <= MapsPictureStore::capacity; ++n) {
        RemoteImage picture;
        picture.setAddress(address(n));
        ASSERT_TRUE(eventually([&] { return picture.phase() != RemoteImage::Loading; })) << n;
        ASSERT_TRUE(picture.ready()) << n;
    }
    EXPECT_TRUE(store.kept(address(0)).isNull()) << "the oldest went";
    for (int n = 1; n <= MapsPictureStore::capacity; ++n)
        EXPECT_FALSE(store.kept(address(n)).isNull()) << n;
}

// ---- The no-Street-View picture ---------------------------------------------------------

TEST_F(QiblaPanelRig, AStoredPictureIsShownAndKeptWhenTheServerHasTheSameVersion)
{
    // The stored red picture has version v1, the version the server reports, so the sync keeps it.
    // The model shows it once when first read and again after the sync.
    QImage red(320, 240, QImage::Format_RGB32);
    red.fill(QColor(200, 40, 40));
    keep(png(red));
    server.onGet(metaPath, Answer::json(R"({"available": true, "version": "v1"})"));
    WatchedModel watched;
    watched.show(withoutStreetView());
    ASSERT_TRUE(watched.settles());
    ASSERT_EQ(watched.shown.size(), 2) << "read before and after the sync";
    EXPECT_EQ(watched.shown[0], QImage::fromData(png(red)));
    EXPECT_EQ(watched.shown[1], QImage::fromData(png(red)));
    EXPECT_TRUE(watched.model.noStreetViewShowsPicture());
    EXPECT_EQ(server.count(metaPath), 1);
}

TEST_F(QiblaPanelRig, AStoredErrorReplyGivesTheBuiltInPicture)
{
    // Reading this stored reply gives the built-in picture rather than anything decoded from it,
    // both before and after the sync.
    QByteArray reply = R"({"error": "no picture for this clock"})";
    reply.append(QByteArray(400, ' '));
    keep(reply);
    WatchedModel watched;
    watched.show(withoutStreetView());
    ASSERT_TRUE(watched.settles());
    ASSERT_FALSE(builtIn().isNull());
    ASSERT_EQ(watched.shown.size(), 2);
    EXPECT_EQ(watched.shown[0], builtIn());
    EXPECT_EQ(watched.shown[1], builtIn()) << "the failed sync changed nothing";
}

TEST_F(QiblaPanelRig, AStoredFileThatLooksLikeAPictureButIsNoneGivesTheTextFallback)
{
    keep(notAPicture());
    // The server never answers, so the sync cannot repair the file.
    server.onGet(metaPath, Answer().never());
    server.onGet(picturePath, Answer().never());
    WatchedModel watched;
    watched.show(withoutStreetView());
    // While the server is silent only the first read arrives. The sync stays loading, and after
    // the stored file fails to decode the built-in picture is not tried.
    ASSERT_TRUE(eventually([&] { return watched.shown.size() == 1; }));
    EXPECT_TRUE(watched.model.noStreetViewLoading()) << "the sync waits for the server";
    EXPECT_FALSE(watched.model.noStreetViewShowsPicture()) << "the built-in one is not tried";

    // Once the held requests time out, the second read also fails and the panel settles on the
    // text.
    const UnansweredTimeOut timeOut(server, clock);
    ASSERT_TRUE(watched.settles());
    EXPECT_EQ(watched.model.noStreetViewReads(), 2);
    EXPECT_FALSE(watched.model.noStreetViewShowsPicture());
    EXPECT_EQ(watched.model.noStreetViewText(), u"Street View not available"_s);
}

TEST_F(QiblaPanelRig, ASyncThatClearsADamagedFileBringsTheBuiltInPictureAfterTheText)
{
    // Here the sync can finish, so the damaged file goes. The first entry is a null image for the
    // text, and the second is the built-in picture.
    keep(notAPicture());
    WatchedModel watched;
    watched.show(withoutStreetView());
    ASSERT_TRUE(watched.settles());
    ASSERT_EQ(watched.shown.size(), 2);
    EXPECT_TRUE(watched.shown[0].isNull()) << "the text first";
    EXPECT_EQ(watched.shown[1], builtIn()) << "the cache never keeps a file that is no picture";
}

TEST_F(QiblaPanelRig, WhenTheSyncRemovesTheStoredPictureTheBuiltInOneFollows)
{
    QImage blue(320, 240, QImage::Format_RGB32);
    blue.fill(QColor(40, 60, 200));
    keep(png(blue));
    // The server reports no picture available, so the sync deletes the stored file and the next
    // read takes the built-in picture.
    server.onGet(metaPath, Answer::json(R"({"available": false})"));
    WatchedModel watched;
    watched.show(withoutStreetView());
    ASSERT_TRUE(watched.settles());
    ASSERT_EQ(watched.shown.size(), 2);
    EXPECT_EQ(watched.shown[0], QImage::fromData(png(blue)));
    EXPECT_EQ(watched.shown[1], builtIn());
    EXPECT_FALSE(QFile::exists(storedFile()));
}

TEST_F(QiblaPanelRig, TheNoStreetViewPictureIsReadOnlyWhileShownAndOncePerPlace)
{
    // Reads happen only while Street View is off and the model is active, and a settled place
    // counts two reads, one before the sync and one after. Adding 0.000001 to the latitude keeps
    // the same location key, so nothing is read again. Adding 0.001 changes the key and reads
    // twice more.
    WatchedModel watched;
    watched.show(withImages(newYork(), images(true, streetAddress(), mapAddress())));
    EXPECT_EQ(watched.model.noStreetViewReads(), 0) << "Street View is shown";

    ClockBundle here = withoutStreetView();
    watched.model.setActive(false);
    watched.show(here);
    EXPECT_EQ(watched.model.noStreetViewReads(), 0) << "not on screen";
    watched.model.setActive(true);
    ASSERT_TRUE(watched.settles());
    EXPECT_EQ(watched.model.noStreetViewReads(), 2);

    const QString key = watched.model.locationKey();
    here.location.lat += 0.000001; // the same ten-thousandth
    watched.show(here);
    ASSERT_EQ(watched.model.locationKey(), key);
    EXPECT_FALSE(watched.model.noStreetViewLoading());
    EXPECT_EQ(watched.model.noStreetViewReads(), 2);

    here.location.lat += 0.001;
    watched.show(here);
    ASSERT_TRUE(watched.settles());
    EXPECT_EQ(watched.model.noStreetViewReads(), 4) << "a new place reads again";
}

TEST(NoStreetViewPicture, TheStoredFileIsTakenWhenItPassesThePictureTest)
{
    // With no file, the bundled data is chosen. The 8-byte PNG signature alone is accepted. A
    // 5-byte file without it falls back to the bundled data.
    const TempHome home;
    const QString path = home.path() + u"/no_streetview.png"_s;
    EXPECT_EQ(NoStreetViewPicture::chosenData(path), NoStreetViewDiskCache::bundledData())
        << "no file";
    const QByteArray tiny = "\x89PNG\r\n\x1a\n";
    ASSERT_TRUE(CachedAsset::writeAtomically(path, tiny));
    EXPECT_EQ(NoStreetViewPicture::chosenData(path), tiny) << "a signature is enough";
    ASSERT_TRUE(CachedAsset::writeAtomically(path, "short"));
    EXPECT_EQ(NoStreetViewPicture::chosenData(path), NoStreetViewDiskCache::bundledData());
}

// ---- Drawing ---------------------------------------------------------------------------

namespace {

// What a painted item draws at `side` × `side` points, twice the size.
template<typename Item>
QImage drawn(Item &item, qreal side)
{
    // The item is sized in points and the painter scaled by two, so a side of 40 gives an 80 × 80
    // image. The transparent fill lets alpha take part in comparisons.
    item.setSize(QSizeF(side, side));
    QImage image(QSize(int(side * 2), int(side * 2)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(2, 2);
    item.paint(&painter);
    painter.end();
    return image;
}

// The share of pixels whose colours differ clearly.
double differing(const QImage &a, const QImage &b)
{
    // Images of different sizes count as wholly different. A pixel counts when its four channel
    // differences sum past 160; for example, opaque red against transparent sums to 510.
    if (a.size() != b.size())
        return 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.alpha() - q.alpha()) + std::abs(p.red() - q.red())
                    + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue())
                > 160)
                ++count;
        }
    }
    return double(count) / (a.width() * a.height());
}

// A quarter turn of a square image keeps its size, which differing needs. Other angles enlarge the
// image, and it would then compare as 1.
QImage turned(const QImage &image, qreal degrees)
{
    return image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
}

// Pixels of the picture inside `rect` (in the picture's own pixels) that `is` holds for.
template<typename Test>
int countIn(const QImage &image, const QRect &rect, Test is)
{
    int count = 0;
    // The rectangle is clipped to the picture and walked with inclusive bounds, so a rectangle
    // partly outside counts only real pixels.
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += is(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(QiblaMarks, TheMapArrowIsTheNorthArrowTurnedClockwiseByTheBearing)
{
    // The east drawing must differ clearly from north, yet north turned 90 degrees must match east
    // to within a tenth of that difference.
    QiblaMapArrow arrow;
    const qreal side = QiblaMapArrow::side();
    const QImage north = drawn(arrow, side);
    arrow.setBearing(90);
    const QImage east = drawn(arrow, side);
    const double moved = differing(north, east);
    EXPECT_GT(moved, 0.05) << "it did turn";
    EXPECT_LT(differing(turned(north, 90), east), moved / 10);
}

TEST(QiblaMarks, TheIndicatorTurnsArrowAndLetterTogether)
{
    NorthIndicator indicator;
    const QImage upright = drawn(indicator, NorthIndicator::diameter);
    indicator.setTurn(-90);
    const QImage left = drawn(indicator, NorthIndicator::diameter);
    const double moved = differing(upright, left);
    EXPECT_GT(moved, 0.05) << "it did turn";
    // The same picture turned a quarter anticlockwise, but for the letter's
    // edges, which are smoothed for the screen's pixel grid.
    EXPECT_LT(differing(turned(upright, -90), left), moved / 4);
}

// ---- The panel on screen ---------------------------------------------------------------

namespace {

constexpr qreal shotMargin = 12;
constexpr qreal shotScale = 2;

// The panel alone on the window's background, `width` points wide, drawn at
// twice the size.
class PanelShot
{
public:
    // The stage is 24 points wider than the panel and 1000 tall, drawn at scale two on the theme
    // background. The panel sits 12 points in from the corner. If the QML fails to load, m_item
    // stays null, which ok reports.
    explicit PanelShot(qreal width, bool compact = false)
        : m_stage(QSizeF(width + 2 * shotMargin, 1000), Theme::bg(), shotScale)
    {
        m_item = m_stage.load(compact ? "QiblaPanel { compact: true }" : "QiblaPanel { }");
        if (m_item) {
            m_item->setPosition({shotMargin, shotMargin});
            m_item->setWidth(width);
        }
    }

    bool ok() const { return m_item != nullptr; }
    QQuickItem *item() const { return m_item; }
    QiblaPanelModel *model() const
    {
        // Reaches the model through the panel's model property; null if the panel did not load.
        return m_item
                   ? qobject_cast<QiblaPanelModel *>(m_item->property("model").value<QObject *>())
                   : nullptr;
    }
    void show(const ClockBundle &bundle)
    {
        m_item->setProperty("bundle", QVariant::fromValue(BundleRef(bundle)));
    }
    QQuickItem *find(const QString &objectName) const
    {
        // Searches breadth-first over visual children, starting with the panel itself, so the
        // match nearest the top wins; nullptr if no item has the name.
        QList<QQuickItem *> queue{m_item};
        while (!queue.isEmpty()) {
            QQuickItem *next = queue.takeFirst();
            if (next->objectName() == objectName)
                return next;
            queue.append(next->childItems());
        }
        return nullptr;
    }
    // Where a part lies in the shot, in the shot's pixels.
    QRect pixels(const QString &objectName) const
    {
        const QQuickItem *part = find(objectName);
        if (!part)
            return {};
        // The stage's holder scales the panel: scene points are the shot's pixels.
        return part->mapRectToScene(QRectF(0, 0, part->width(), part->height())).toAlignedRect();
    }
    QRectF inPanel(const QString &objectName) const
    {
        const QQuickItem *part = find(objectName);
        return part ? part->mapRectToItem(m_item, QRectF(0, 0, part->width(), part->height()))
                    : QRectF();
    }

    // Lets every picture arrive, lays the panel out at its own height and
    // saves the shot; its path.
    QString shoot(const QString &name)
    {
        // Waits for both web pictures and the no-Street-View load to finish. Then, three times, it
        // lets events run, sets the panel to its implicit height and renders, so size changes from
        // one pass reach the next layout.
        m_stage.show();
        for (const char *picture : {"streetImage", "mapImage"}) {
            auto *image = qobject_cast<RemoteImage *>(find(QString::fromLatin1(picture)));
            EXPECT_TRUE(image
                        && eventually([image] { return image->phase() != RemoteImage::Loading; }))
                << picture;
        }
        EXPECT_TRUE(eventually([this] { return !model()->noStreetViewLoading(); }));
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            m_item->setHeight(m_item->implicitHeight());
            m_item->window()->grabWindow();
        }
        const QImage whole = m_stage.grab();
        // Crops to the panel's bottom plus the margin, in pixels. For example, a panel at y 12 and
        // 600 tall gives (12 + 600 + 12) × 2 = 1248 rows, capped at the grabbed height.
        const int h = int(std::ceil((m_item->y() + m_item->height() + shotMargin) * shotScale));
        m_shot = whole.copy(0, 0, whole.width(), std::min(h, whole.height()));
        return OffscreenRender::save(m_shot, name);
    }
    const QImage &shot() const { return m_shot; }

private:
    OffscreenRender::Stage m_stage;
    QQuickItem *m_item = nullptr;
    QImage m_shot;
};

bool nearThemeGreen(QColor c)
{
    // Within 50 of the theme green in each of red, green and blue, allowing for smoothed edges.
    const QColor green = Theme::green();
    return std::abs(c.red() - green.red()) < 50 && std::abs(c.green() - green.green()) < 50
           && std::abs(c.blue() - green.blue()) < 50;
}

} // namespace

TEST_F(QiblaPanelRig, AtBearingNinetyTheMapArrowPointsRightAndTheStreetIndicatorLeft)
{
    servePictures();
    ClockBundle bundle = withImages(newYork(), images(true, streetAddress(), mapAddress()));
    bundle.qibla.bearing = 90;
    bundle.qibla.compass = u"E"_s;
    PanelShot panel(325.52);
    ASSERT_TRUE(panel.ok());
    panel.show(bundle);
    panel.shoot(u"qibla-panel-bearing-90@2x.png"_s);
    const QImage &shot = panel.shot();

    EXPECT_TRUE(panel.find(u"streetImage"_s)->property("ready").toBool());
    EXPECT_TRUE(panel.find(u"mapImage"_s)->property("ready").toBool());
    for (const char *mark :
         {"streetIndicator", "redDot", "streetArrow", "pill", "mapArrow", "mapIndicator"})
        EXPECT_TRUE(panel.find(QString::fromLatin1(mark))->isVisible()) << mark;

    // The map's arrow: wider than tall, green, turned right.
    const QRect arrow = panel.pixels(u"mapArrow"_s);
    // Counts green pixels in a 5-pixel band across the arrow's centre and in a 5-pixel band down
    // through it. An arrow lying across must have more than 20 more in the first band.
    const int across
        = countIn(shot, QRect(arrow.left(), arrow.center().y() - 2, arrow.width(), 5), nearThemeGreen);
    const int down
        = countIn(shot, QRect(arrow.center().x() - 2, arrow.top(), 5, arrow.height()), nearThemeGreen);
    EXPECT_GT(across, down + 20) << "lying across the map";

    // The white "N" marks north: over the street it stands left of the
    // disc's centre, over the map above it.
    const auto letter = [&](const char *indicator) {
        // Averages the offsets of white pixels, measured at pixel centres, that lie within 0.45 of
        // the disc's width from its centre. The mean points towards the letter.
        const QRect disc = panel.pixels(QString::fromLatin1(indicator));
        const QPointF centre = QRectF(disc).center();
        QPointF sum;
        int count = 0;
        for (int y = disc.top(); y <= disc.bottom(); ++y) {
            for (int x = disc.left(); x <= disc.right(); ++x) {
                const QPointF at(x + 0.5, y + 0.5);
                const QPointF d = at - centre;
                const QColor c = shot.pixelColor(x, y);
                // Inside the disc, where only the letter is white.
                if (std::hypot(d.x(), d.y()) < disc.width() * 0.45 && c.red() > 200
                    && c.green() > 200 && c.blue() > 200) {
                    sum += d;
                    ++count;
                }
            }
        }
        EXPECT_GT(count, 10) << indicator;
        return count ? sum / count : QPointF();
    };
    const QPointF overStreet = letter("streetIndicator");
    EXPECT_LT(overStreet.x(), -12) << "left of the centre, " << overStreet.x();
    EXPECT_LT(std::abs(overStreet.y()), 6) << overStreet.y();
    const QPointF overMap = letter("mapIndicator");
    EXPECT_LT(overMap.y(), -12) << "above the centre, " << overMap.y();
    EXPECT_LT(std::abs(overMap.x()), 6) << overMap.x();
}

TEST_F(QiblaPanelRig, TheTwoCardsStackTwelveApartWithA4By3AndASquarePicture)
{
    servePictures();
    const ClockBundle bundle = withImages(newYork(), images(true, streetAddress(), mapAddress()));
    // Both forms must give the same rectangles in panel coordinates. The street card is at the
    // top, the map card 12 points below it, the street block 4:3 and the map block square. The
    // pill sits 8 points in from the block's lower-left corner. The arrow is centred and ends 10
    // points above the block's bottom once its inset is taken off.
    QList<QList<QRectF>> layouts;
    for (bool compact : {false, true}) {
        PanelShot panel(325.52, compact);
        ASSERT_TRUE(panel.ok());
        panel.show(bundle);
        panel.shoot(compact ? u"qibla-panel-compact@2x.png"_s : u"qibla-panel@2x.png"_s);
        const QRectF streetPanel = panel.inPanel(u"streetPanel"_s);
        const QRectF mapPanel = panel.inPanel(u"mapPanel"_s);
        const QRectF streetBlock = panel.inPanel(u"streetBlock"_s);
        const QRectF mapBlock = panel.inPanel(u"mapBlock"_s);
        EXPECT_EQ(streetPanel.top(), 0) << "top-aligned";
        EXPECT_NEAR(mapPanel.top() - streetPanel.bottom(), 12, 0.01);
        EXPECT_NEAR(streetPanel.width(), 325.52, 0.01);
        EXPECT_NEAR(streetBlock.height(), streetBlock.width() * 3 / 4, 0.01);
        EXPECT_NEAR(mapBlock.height(), mapBlock.width(), 0.01);
        EXPECT_NEAR(panel.item()->implicitHeight(), mapPanel.bottom(), 0.01)
            << "as tall as its content";
        const QRectF pill = panel.inPanel(u"pill"_s);
        EXPECT_NEAR(pill.left() - streetBlock.left(), 8, 0.01);
        EXPECT_NEAR(streetBlock.bottom() - pill.bottom(), 8, 0.01);
        const QRectF arrow = panel.inPanel(u"streetArrow"_s);
        EXPECT_NEAR(arrow.center().x(), streetBlock.center().x(), 0.01);
        EXPECT_NEAR(streetBlock.bottom() - (arrow.bottom() - Arrow3D::inset()), 10, 0.01);
        layouts.append({streetPanel, mapPanel, streetBlock, mapBlock, pill, arrow});
    }
    EXPECT_EQ(layouts[0], layouts[1]) << "compact changes nothing";
}

TEST_F(QiblaPanelRig, GivenAHeightThePicturesShrinkAndTheCardsEndThere)
{
    servePictures();
    const ClockBundle bundle = withImages(newYork(), images(true, streetAddress(), mapAddress()));
    // Each panel must end within 2 points below and half a point above the given height. Both
    // pictures shrink by one factor, so their height ratio stays 0.75. The caption keeps the
    // look's font size, the item is not scaled, and the arrow stays below the red dot.
    for (const qreal fit : {480.0, 560.0, 640.0}) {
        PanelShot panel(325.52);
        ASSERT_TRUE(panel.ok());
        panel.item()->setProperty("fitHeight", fit);
        panel.show(bundle);
        panel.shoot(u"qibla-panel-fit-%1@2x.png"_s.arg(fit));
        const QRectF mapPanel = panel.inPanel(u"mapPanel"_s);
        EXPECT_LE(panel.item()->implicitHeight(), fit + 0.5) << fit;
        EXPECT_GE(panel.item()->implicitHeight(), fit - 2) << "the cards end with the height";
        EXPECT_NEAR(mapPanel.bottom(), panel.item()->implicitHeight(), 0.01);

        // The texts keep their size; the pictures are as wide as the cards,
        // shrunk together.
        const QRectF streetBlock = panel.inPanel(u"streetBlock"_s);
        const QRectF mapBlock = panel.inPanel(u"mapBlock"_s);
        EXPECT_NEAR(streetBlock.width(), mapBlock.width(), 0.01);
        EXPECT_LT(streetBlock.height(), streetBlock.width() * 3 / 4) << fit;
        EXPECT_NEAR(streetBlock.height() / mapBlock.height(), 0.75, 0.02) << fit;
        const QQuickItem *caption = panel.find(u"streetCaption"_s);
        EXPECT_EQ(caption->property("font").value<QFont>().pixelSize(),
                  panel.model()->look()[u"captionFont"_s].value<QFont>().pixelSize());
        EXPECT_EQ(panel.item()->scale(), 1);
        // The arrow stays clear of the red dot in the smaller picture.
        const QRectF arrow = panel.inPanel(u"streetArrow"_s);
        const QRectF dot = panel.inPanel(u"redDot"_s);
        EXPECT_GE(arrow.top() + Arrow3D::inset(), dot.bottom()) << fit;
        EXPECT_NEAR(streetBlock.bottom() - (arrow.bottom() - Arrow3D::inset()), 10, 0.01);
        EXPECT_TRUE(panel.find(u"streetImage"_s)->property("ready").toBool());
    }
}

TEST_F(QiblaPanelRig, WithoutStreetViewOnlyThePillLiesOverTheBuiltInPicture)
{
    // With Street View marked false, the built-in picture and the pill show and the street marks
    // are hidden. The street address is never fetched, even though one is given.
    servePictures();
    PanelShot panel(325.52);
    ASSERT_TRUE(panel.ok());
    panel.show(withImages(newYork(), images(false, streetAddress(), mapAddress())));
    panel.shoot(u"qibla-panel-no-street-view@2x.png"_s);
    EXPECT_TRUE(panel.find(u"noStreetViewPicture"_s)->isVisible());
    EXPECT_FALSE(panel.find(u"noStreetViewFallback"_s)->isVisible());
    EXPECT_FALSE(panel.find(u"streetPlaceholder"_s)->isVisible());
    for (const char *mark : {"streetIndicator", "redDot", "streetArrow"})
        EXPECT_FALSE(panel.find(QString::fromLatin1(mark))->isVisible()) << mark;
    EXPECT_TRUE(panel.find(u"pill"_s)->isVisible());
    EXPECT_TRUE(panel.find(u"mapImage"_s)->property("ready").toBool()) << "the map as before";
    EXPECT_EQ(maps.count(streetPath), 0) << "no Street View picture is asked for";
}

TEST_F(QiblaPanelRig, WithoutAnyPictureTheCardsShowTheTextFallbackOrThePlaceholder)
{
    // The stored file cannot decode and the server never answers, so with the rig's time-out the
    // sync ends on the text. The map card, given no address, keeps its placeholder.
    keep(notAPicture());
    server.onGet(metaPath, Answer().never());
    server.onGet(picturePath, Answer().never());
    const UnansweredTimeOut timeOut(server, clock);
    PanelShot panel(325.52);
    ASSERT_TRUE(panel.ok());
    panel.show(withImages(newYork(), images(false, {}, {})));
    panel.shoot(u"qibla-panel-text-fallback@2x.png"_s);
    EXPECT_TRUE(panel.find(u"noStreetViewFallback"_s)->isVisible());
    EXPECT_FALSE(panel.find(u"noStreetViewPicture"_s)->isVisible());
    EXPECT_TRUE(panel.find(u"mapPlaceholder"_s)->isVisible());
}

TEST_F(QiblaPanelRig, WithoutImagesBothBoxesShowThePlaceholderUnderTheMarks)
{
    // With no images, both cards keep their placeholders under every mark, and no request is sent.
    PanelShot panel(325.52);
    ASSERT_TRUE(panel.ok());
    panel.show(withImages(newYork(), std::nullopt));
    panel.shoot(u"qibla-panel-placeholders@2x.png"_s);
    EXPECT_TRUE(panel.find(u"streetPlaceholder"_s)->isVisible());
    EXPECT_TRUE(panel.find(u"mapPlaceholder"_s)->isVisible());
    for (const char *mark : {"streetIndicator", "redDot", "streetArrow", "pill", "mapArrow"})
        EXPECT_TRUE(panel.find(QString::fromLatin1(mark))->isVisible()) << mark;
    EXPECT_EQ(maps.received().size(), 0);
}

TEST_F(QiblaPanelRig, AFailedPictureLeavesThePlaceholderAndANarrowArabicPanelReadsRightToLeft)
{
    // The street picture is refused and the map is served. The Arabic bundle reads right to left,
    // so the pill sits 8 points from the block's right edge and the indicator 8 from its left.
    maps.onGet(streetPath, Answer::html("<html>over quota</html>", 403));
    maps.onGet(mapPath, Answer::bytes(png(mapScene()), "image/png"));
    ClockBundle bundle = withImages(makkah(), images(true, streetAddress(), mapAddress()));
    bundle.qibla.bearing = 58.5;
    bundle.qibla.compass = u"NE"_s;
    PanelShot panel(370);
    ASSERT_TRUE(panel.ok());
    panel.show(bundle);
    panel.shoot(u"qibla-panel-makkah-ar@2x.png"_s);
    EXPECT_FALSE(panel.find(u"streetImage"_s)->property("ready").toBool());
    EXPECT_TRUE(panel.find(u"streetPlaceholder"_s)->isVisible()) << "nothing blank";
    const QRectF block = panel.inPanel(u"streetBlock"_s);
    const QRectF pill = panel.inPanel(u"pill"_s);
    EXPECT_NEAR(block.right() - pill.right(), 8, 0.01) << "the pill on the leading side";
    const QRectF indicator = panel.inPanel(u"streetIndicator"_s);
    EXPECT_NEAR(indicator.left() - block.left(), 8, 0.01) << "the indicator on the trailing side";
}
