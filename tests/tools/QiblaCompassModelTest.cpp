/*
 * Tests QiblaCompassModel over a CompassRig, which supplies a device heading, a position source
 * and a virtual clock. Sheet puts a model on screen with a place handed in by the caller, New York
 * by default, and with the rig's heading. The tests then feed headings with face or read and
 * device positions with locate. They read back the bearing, texts, colour, aimed state and rose
 * heading. Further cases cover near-zero and non-numeric places, property writes from QML, how
 * shown sheets are counted as heading users, and the measures of the compact form.
 */
#include "tools/QiblaCompassModel.h"
#include "model/Theme.h"
#include "tools/CompassRig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using Authorization = PositionSource::Authorization;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A compass sheet on screen over a rig, for a place handed in by the caller.
struct Sheet : CompassRig {
    // The place is set before the heading source and before the sheet is shown, so the first texts
    // read already reflect both.
    explicit Sheet(std::optional<double> lat = 40.7128, std::optional<double> lon = -74.0060,
                   Authorization authorization = Authorization::Authorized)
        : CompassRig(authorization)
    {
        model.setPlace(lat, lon);
        model.setHeading(device.get());
        // Showing makes the sheet a user of the device heading; EachShownSheetCountsOnce checks
        // this counting.
        model.setShown(true);
    }

    QiblaCompassModel model;
};

} // namespace

// The bearings are checked to 1e-4 and the text is rounded: 58.4817 shows 58°, 118.9872 shows 119°
// and 295.1517 shows 295°.
TEST(QiblaCompass, BearingsToTheKaabaFromKnownCities)
{
    const struct {
        double lat;
        double lon;
        double bearing;
        const char *degrees;
    } cases[] = {
        {40.7128, -74.0060, 58.4817, "58°"},
        {51.5074, -0.1278, 118.9872, "119°"},
        {-6.2088, 106.8456, 295.1517, "295°"},
    };
    for (const auto &c : cases) {
        Sheet sheet(c.lat, c.lon);
        ASSERT_TRUE(sheet.model.bearing());
        EXPECT_NEAR(*sheet.model.bearing(), c.bearing, 1e-4);
        EXPECT_EQ(sheet.model.primaryDegrees(), QString::fromUtf8(c.degrees));
    }
}

TEST(QiblaCompass, NewYorkWithoutAHeadingStaysNorthUpAndSaysSo)
{
    // Without a heading the number is the bearing itself, the rose stays north up and the colour
    // is white.
    Sheet sheet;
    EXPECT_EQ(sheet.model.primaryDegrees(), u"58°");
    EXPECT_EQ(sheet.model.primaryCaption(), u"Qibla 58° ENE from north");
    EXPECT_EQ(sheet.model.detailLine(), u"Qibla is 58° from north (ENE). North is up.");
    EXPECT_FALSE(sheet.model.aimed());
    EXPECT_FALSE(sheet.model.roseHeading());
    EXPECT_EQ(sheet.model.primaryColor(), QColor(Qt::white));
}

// Against a bearing of 58.48: facing 30 is 28.48 to the right, shown as 28. Facing 350 is 68.48 to
// the right across north. Facing 100 is 41.52 to the left, shown as 42. Facing 359.6 rounds to
// 360, not 0, with 58.88 to the right, shown as 59. Facing 52 is within the aimed range, so the
// text becomes "Qibla".
TEST(QiblaCompass, TellsWhichWayToTurnForEachHeading)
{
    const struct {
        double heading;
        bool magnetic;
        const char *degrees;
        const char *caption;
        const char *detail;
        bool aimed;
    } cases[] = {
        {30, false, "30°", "The arrow points to the Kaaba. Turn right 28° until it is straight up.",
         "Qibla is 58° from north (ENE). You are facing 30° true.", false},
        {350, false, "350°",
         "The arrow points to the Kaaba. Turn right 68° until it is straight up.",
         "Qibla is 58° from north (ENE). You are facing 350° true.", false},
        {100, false, "100°",
         "The arrow points to the Kaaba. Turn left 42° until it is straight up.",
         "Qibla is 58° from north (ENE). You are facing 100° true.", false},
        {52, true, "Qibla", "This is the Qibla",
         "Qibla is 58° from north (ENE). You are facing 52° magnetic.", true},
        {359.6, false, "360°",
         "The arrow points to the Kaaba. Turn right 59° until it is straight up.",
         "Qibla is 58° from north (ENE). You are facing 360° true.", false},
    };
    for (const auto &c : cases) {
        Sheet sheet;
        // A reading through read is reported as magnetic in the detail line, while face gives a
        // true heading.
        if (c.magnetic)
            sheet.read(5, -1, c.heading);
        else
            sheet.face(c.heading);
        EXPECT_EQ(sheet.model.primaryDegrees(), QString::fromUtf8(c.degrees)) << c.heading;
        EXPECT_EQ(sheet.model.primaryCaption(), QString::fromUtf8(c.caption)) << c.heading;
        EXPECT_EQ(sheet.model.detailLine(), QString::fromUtf8(c.detail)) << c.heading;
        EXPECT_EQ(sheet.model.aimed(), c.aimed) << c.heading;
        EXPECT_EQ(sheet.model.primaryColor(), c.aimed ? Theme::green() : QColor(Qt::white));
    }
}

TEST(QiblaCompass, AimedOnlyWithinEightDegreesEitherSide)
{
    // The bearing is taken from a default New York sheet, so the cases are offsets from the
    // model's own value.
    const double bearing = *Sheet().model.bearing();
    const struct {
        double heading;
        bool aimed;
    } cases[] = {
        {bearing - 8, false},   {bearing + 8, false}, {bearing - 7.99, true},
        {bearing + 7.99, true}, {bearing, true},      {bearing + 360, true},
    };
    for (const auto &c : cases) {
        Sheet sheet;
        sheet.face(c.heading);
        EXPECT_EQ(sheet.model.aimed(), c.aimed) << c.heading - bearing;
    }

    // A heading equal to the bearing is not aimed when no place is known.
    Sheet nowhere(std::nullopt, std::nullopt);
    nowhere.face(bearing);
    EXPECT_FALSE(nowhere.model.aimed()) << "no place, no Qibla to face";
}

TEST(QiblaCompass, ACallerPlaceAtZeroFallsBackToTheDevice)
{
    // A caller place with both coordinates this near zero is treated as no place, so the model
    // waits for the device position.
    Sheet unset(0.0005, -0.0009);
    EXPECT_FALSE(unset.model.resolvedLocation());
    EXPECT_EQ(unset.model.primaryCaption(), u"Finding your location\u2026");
    EXPECT_EQ(unset.model.primaryDegrees(), u"\u2014");
    EXPECT_FALSE(unset.model.detailLine());

    // The device position from locate is used as given, with its longitude 10° west of the Kaaba.
    unset.locate(21.4225, 39.8262 - 10);
    ASSERT_TRUE(unset.model.resolvedLocation());
    EXPECT_DOUBLE_EQ(unset.model.resolvedLocation()->lon, 39.8262 - 10);

    // A zero latitude with longitude 10 is kept as a real place.
    Sheet onTheMeridian(0, 10);
    ASSERT_TRUE(onTheMeridian.model.resolvedLocation());
    EXPECT_EQ(onTheMeridian.model.resolvedLocation()->lon, 10);

    Sheet broken(notANumber, 10);
    EXPECT_FALSE(broken.model.resolvedLocation()) << "not a number is no place";
}

TEST(QiblaCompass, SaysWhyNoPlaceIsKnown)
{
    Sheet searching(std::nullopt, std::nullopt);
    EXPECT_EQ(searching.model.primaryCaption(), u"Finding your location\u2026");
    // After the heading's settle time passes with no place, the caption changes from searching to
    // asking for location.
    searching.clock.advance(DeviceHeading::settleTime);
    EXPECT_EQ(searching.model.primaryCaption(), u"Location is required.");

    Sheet refused(std::nullopt, std::nullopt, Authorization::Denied);
    EXPECT_EQ(refused.model.primaryCaption(), u"Location is required.");
    EXPECT_EQ(refused.model.primaryDegrees(), u"\u2014");
}

TEST(QiblaCompass, AKnownDevicePlaceOutlivesALaterRefusal)
{
    // A position found before the refusal is kept, so the caption still shows London's bearing.
    Sheet sheet(std::nullopt, std::nullopt);
    sheet.locate(51.5074, -0.1278);
    sheet.positions->changeAuthorization(Authorization::Denied);
    CompassRig::settle();
    ASSERT_TRUE(sheet.device->locationDenied());
    EXPECT_EQ(sheet.model.primaryCaption(), u"Qibla 119° ESE from north");
}

TEST(QiblaCompass, AHeadingWithoutAPlaceShowsTheHeading)
{
    // With a heading but no place, the number shows the heading, 75.4 rounded to 75, and there is
    // no detail line.
    Sheet sheet(std::nullopt, std::nullopt);
    sheet.face(75.4);
    EXPECT_EQ(sheet.model.primaryDegrees(), u"75°");
    EXPECT_EQ(sheet.model.primaryCaption(), u"Finding your location\u2026");
    EXPECT_FALSE(sheet.model.detailLine());
}

TEST(QiblaCompass, TheRoseRunsOnAcrossNorth)
{
    // The rose takes the shortest step from its last value, so it runs past 360 or below 0 instead
    // of jumping. 350 to 10 steps +20, giving 370. A missing heading clears it, and 40 starts
    // afresh. From −30, 200 steps −130, giving −160. From −160, 20 is exactly 180 away, and the
    // step goes backwards, giving −340.
    QiblaCompassModel model;
    const struct {
        std::optional<double> heading;
        std::optional<double> rose;
    } steps[] = {
        {350, 350}, {10, 370},  {30, 390},   {std::nullopt, std::nullopt},
        {40, 40},   {-30, -30}, {200, -160}, {20, -340},
    };
    for (const auto &step : steps) {
        model.absorb(step.heading);
        EXPECT_EQ(model.roseHeading(), step.rose) << step.heading.value_or(-1);
    }
}

TEST(QiblaCompass, TheRoseFollowsTheDeviceFromTheMomentTheSheetShows)
{
    CompassRig rig;
    rig.device->sheetAppeared();
    rig.face(350);
    QiblaCompassModel model;
    model.setHeading(rig.device.get());
    model.setShown(true);
    // The heading current at the moment of showing is taken up without waiting for the next
    // change.
    EXPECT_EQ(model.roseHeading(), 350) << "the current heading is taken up on showing";

    rig.face(10);
    EXPECT_EQ(model.roseHeading(), 370);
    // Refusing location removes the heading, and the rose returns to north up.
    rig.positions->changeAuthorization(Authorization::Denied);
    CompassRig::settle();
    EXPECT_FALSE(model.roseHeading()) << "no heading: north up again";
}

TEST(QiblaCompass, EachShownSheetCountsOnce)
{
    // Showing twice counts once, and two shown sheets start positions once. Destroying a shown
    // sheet counts it out. A sheet hidden before it is destroyed is not counted out again.
    CompassRig rig;
    {
        QiblaCompassModel first;
        first.setHeading(rig.device.get());
        first.setShown(true);
        first.setShown(true);
        auto second = std::make_unique<QiblaCompassModel>();
        second->setHeading(rig.device.get());
        second->setShown(true);
        EXPECT_EQ(rig.device->users(), 2);
        EXPECT_EQ(rig.positions->startCount(), 1);

        second.reset();
        EXPECT_EQ(rig.device->users(), 1) << "a sheet that goes counts out";
        first.setShown(false);
        EXPECT_EQ(rig.device->users(), 0);
        EXPECT_FALSE(rig.positions->updating());
    }
    EXPECT_EQ(rig.device->users(), 0) << "a hidden sheet does not count out twice";
}

TEST(QiblaCompass, PlacesFromQmlAreNumbersOrNothing)
{
    Sheet sheet(std::nullopt, std::nullopt);
    QSignalSpy changed(&sheet.model, &QiblaCompassModel::changed);
    // A string longitude is rejected even though it holds digits; only a number sets the place. An
    // empty QVariant latitude clears the place again, and the bearing with it.
    sheet.model.setProperty("latitude", 40.7128);
    sheet.model.setProperty("longitude", QStringLiteral("-74.006"));
    EXPECT_FALSE(sheet.model.resolvedLocation()) << "text is not a coordinate";
    sheet.model.setProperty("longitude", -74);
    EXPECT_TRUE(sheet.model.resolvedLocation());
    EXPECT_TRUE(sheet.model.property("bearing").isValid());
    EXPECT_GE(changed.count(), 2);
    sheet.model.setProperty("latitude", QVariant());
    EXPECT_FALSE(sheet.model.property("bearing").isValid());
}

TEST(QiblaCompass, FullAndCompactFormsTakeTheirMeasures)
{
    // The full form against the compact form: spacing 16 against 8, dial 300 against 200, number
    // 44 against 28, inset 24 against 4, and chrome only in the full form.
    const struct {
        bool compact;
        qreal spacing, diameter, number, inset;
        bool chrome;
    } cases[] = {
        {false, 16, 300, 44, 24, true},
        {true, 8, 200, 28, 4, false},
    };
    for (const auto &c : cases) {
        QiblaCompassModel model;
        model.setCompact(c.compact);
        EXPECT_EQ(model.spacing(), c.spacing);
        EXPECT_EQ(model.dialDiameter(), c.diameter);
        EXPECT_EQ(model.numberFontSize(), c.number);
        EXPECT_EQ(model.inset(), c.inset);
        EXPECT_EQ(model.showsChrome(), c.chrome);
        EXPECT_LT(model.detailFontSize(), model.captionFontSize())
            << "the detail line reads below the caption";
    }
}
