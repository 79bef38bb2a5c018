/*
 * Drives DeviceHeading through CompassRig. The rig's fake position and heading sources are fed
 * readings, and its virtual clock is advanced by the tests. Open compass sheets are counted as
 * users. sheetAppeared asks for permission or starts the position search and the compass.
 * sheetDisappeared stops the search and a six-second settle watch once no user is left.
 * DeviceHeading applies each source callback in a task of its own, so every delivery is followed
 * by settle() before the state is read. The tests pin the 3-degree heading dead band, the
 * rejection of unusable readings and fixes, authorization changes and location failures.
 */
#include "tools/CompassRig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using Authorization = PositionSource::Authorization;

namespace {

// Used as a heading or accuracy value that must be rejected in the same way as a negative one.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A rig with one compass sheet open.
struct OpenSheet : CompassRig {
    explicit OpenSheet(Authorization authorization = Authorization::Authorized,
                       bool hasCompass = true)
        : CompassRig(authorization, hasCompass)
    {
        // Runs after CompassRig has built the device, so each OpenSheet starts with one user. When
        // authorized, it also starts with a running position search and a started compass.
        device->sheetAppeared();
    }
};

} // namespace

TEST(DeviceHeading, DropsHeadingsWithinThreeDegreesOfTheLastMeasuredAroundTheCircle)
{
    const struct {
        double first;
        double second;
        double kept;
    } cases[] = {
        {10, 12, 10},   // inside the dead band
        {359, 3, 3},    // 4 degrees across north
        {359, 1, 359},  // 2 degrees across north
        {10, 13, 13},   // exactly 3 is a real turn
        {10, 7.5, 10},  // 2.5 the other way
        {180, 540, 180} // the same direction written another way
    };
    for (const auto &c : cases) {
        OpenSheet sheet;
        // The first reading after opening has nothing to compare with and is kept. The second
        // replaces it only when the shortest turn between them is at least 3 degrees. So 359 then
        // 3 (4 degrees) moves the heading, while 359 then 1 (2 degrees) does not, and 540 is a
        // zero turn from 180.
        sheet.face(c.first);
        sheet.face(c.second);
        // ASSERT ends this case before the optional is dereferenced when no heading was kept.
        ASSERT_TRUE(sheet.device->headingDegrees()) << c.first << " then " << c.second;
        EXPECT_DOUBLE_EQ(*sheet.device->headingDegrees(), c.kept)
            << c.first << " then " << c.second;
    }
}

TEST(DeviceHeading, AsksTheCompassForFiveDegreeStepsAndStartsItOnlyWhenAllowed)
{
    OpenSheet allowed;
    // filterDegrees is the step the compass was asked to report. The 3-degree dead band is applied
    // to its readings afterwards.
    EXPECT_EQ(allowed.headings->filterDegrees(), 5);
    EXPECT_EQ(allowed.headings->startCount(), 1);

    // Denied authorization leaves the compass unstarted even though a sheet is open.
    OpenSheet refused(Authorization::Denied);
    EXPECT_EQ(refused.headings->startCount(), 0);
}

TEST(DeviceHeading, UsesTheMagneticHeadingWhenTheTrueOneIsMissingAndSaysSo)
{
    OpenSheet sheet;
    // A true heading of −1 counts as missing. The magnetic 87 is used, usesMagneticHeading turns
    // on, and the accuracy 10 is stored as given.
    sheet.read(10, -1, 87);
    EXPECT_EQ(sheet.device->headingDegrees(), 87);
    EXPECT_TRUE(sheet.device->usesMagneticHeading());
    EXPECT_EQ(sheet.device->headingAccuracy(), 10);

    // 120 is 33 degrees from 87, well outside the dead band, so the switch to the true heading is
    // visible.
    sheet.read(4, 120, 118);
    EXPECT_EQ(sheet.device->headingDegrees(), 120) << "the true heading wins once it is known";
    EXPECT_FALSE(sheet.device->usesMagneticHeading());
    EXPECT_EQ(sheet.device->headingAccuracy(), 4);
}

TEST(DeviceHeading, KeepsTheHeadingAsReportedWithoutNormalising)
{
    OpenSheet sheet;
    // −20 is stored as −20, not 340. Code that needs [0, 360) has to normalise the value itself.
    sheet.face(-20);
    EXPECT_EQ(sheet.device->headingDegrees(), -20);
}

TEST(DeviceHeading, IgnoresUnusableReadingsEntirely)
{
    const struct {
        double accuracy;
        double trueHeading;
        double magneticHeading;
    } cases[] = {
        {-1, 200, 200},
        {notANumber, 200, 200},
        {5, notANumber, notANumber},
        {5, -1, std::numeric_limits<double>::infinity()},
    };
    // Each case breaks one rule: a negative or NaN accuracy, NaN headings, or a missing true
    // heading with an infinite magnetic one. None may change the stored values or emit any of the
    // three change signals.
    for (const auto &c : cases) {
        OpenSheet sheet;
        sheet.face(100);
        // The spies are attached after the valid reading of 100, so they count only what the
        // rejected reading emits.
        QSignalSpy degrees(sheet.device.get(), &DeviceHeading::headingDegreesChanged);
        QSignalSpy accuracy(sheet.device.get(), &DeviceHeading::headingAccuracyChanged);
        QSignalSpy magnetic(sheet.device.get(), &DeviceHeading::usesMagneticHeadingChanged);
        sheet.read(c.accuracy, c.trueHeading, c.magneticHeading);
        EXPECT_EQ(sheet.device->headingDegrees(), 100);
        EXPECT_EQ(sheet.device->headingAccuracy(), 5);
        EXPECT_EQ(degrees.count() + accuracy.count() + magnetic.count(), 0);
    }
}

TEST(DeviceHeading, StoresACoarseFixAndKeepsSearchingUntilAGoodOneStopsIt)
{
    OpenSheet sheet;
    // Opening a sheet both starts continuous updates and makes one single location request.
    ASSERT_TRUE(sheet.positions->updating());
    EXPECT_EQ(sheet.positions->requestLocationCount(), 1);

    // A 5000 m fix is still stored and settles the location, but the search goes on.
    sheet.locate(40.7, -74.0, 5000);
    EXPECT_EQ(sheet.device->coordinate(), QGeoCoordinate(40.7, -74.0));
    EXPECT_TRUE(sheet.device->locationSettled());
    EXPECT_TRUE(sheet.positions->updating()) << "5 km is not good enough to stop";
    EXPECT_EQ(sheet.positions->stopCount(), 0);

    // A 20 m fix stops the search with one stop call. With the 3000 m case below, the accuracy
    // that stops it lies between 3000 and 5000 m.
    sheet.locate(40.7128, -74.006, 20);
    EXPECT_EQ(sheet.device->coordinate(), QGeoCoordinate(40.7128, -74.006));
    EXPECT_FALSE(sheet.positions->updating());
    EXPECT_EQ(sheet.positions->stopCount(), 1);
}

TEST(DeviceHeading, DropsFixesWithoutAUsableAccuracyAndTakesTheLastOfAList)
{
    OpenSheet sheet;
    // Fixes with a negative or NaN horizontal accuracy are dropped whole, so neither the
    // coordinate nor the settled flag changes.
    sheet.locate(1, 2, -1);
    sheet.locate(1, 2, notANumber);
    EXPECT_FALSE(sheet.device->coordinate());
    EXPECT_FALSE(sheet.device->locationSettled());

    // An empty list has no effect. From a list only the last fix is used, even when an earlier one
    // is more accurate (10 m against 3000 m).
    sheet.positions->deliver({});
    sheet.positions->deliver(
        {{.coordinate = QGeoCoordinate(1, 1), .horizontalAccuracy = 10},
         {.coordinate = QGeoCoordinate(51.5, -0.1), .horizontalAccuracy = 3000}});
    // deliver is called directly rather than through locate, so the queued task has to be run
    // here.
    OpenSheet::settle();
    EXPECT_EQ(sheet.device->coordinate(), QGeoCoordinate(51.5, -0.1));
    EXPECT_FALSE(sheet.positions->updating()) << "3000 m is good enough";
}

TEST(DeviceHeading, APositionClearsAnEarlierRefusal)
{
    OpenSheet sheet;
    // A failure marked as denied sets locationDenied, and the successful fix that follows clears
    // it.
    sheet.positions->fail({.denied = true, .description = "no"});
    OpenSheet::settle();
    ASSERT_TRUE(sheet.device->locationDenied());
    sheet.locate(21.4, 39.8);
    EXPECT_FALSE(sheet.device->locationDenied());
}

TEST(DeviceHeading, SettlesSixSecondsAfterTheFirstSheetWhenNoPositionCame)
{
    OpenSheet sheet;
    // The watch is armed when the first sheet appears. It has not fired at 5999 ms and has fired
    // at 6000 ms.
    sheet.clock.advance(5999ms);
    EXPECT_FALSE(sheet.device->locationSettled());
    sheet.clock.advance(1ms);
    EXPECT_TRUE(sheet.device->locationSettled());

    // Settling by timeout does not stop the search, so a fix that arrives later is still stored.
    sheet.locate(-6.2, 106.8);
    EXPECT_EQ(sheet.device->coordinate(), QGeoCoordinate(-6.2, 106.8))
        << "a late position still counts";
}

TEST(DeviceHeading, ASecondSheetNeitherBeginsAgainNorRearmsTheWatch)
{
    // With NotDetermined nothing is started, so only the user count, the permission request and
    // the watch are observed.
    CompassRig rig(Authorization::NotDetermined);
    rig.device->sheetAppeared();
    // The second sheet opens 3 s in. A re-armed watch would settle at 9 s, not at the 6 s checked
    // below.
    rig.clock.advance(3s);
    rig.device->sheetAppeared();
    EXPECT_EQ(rig.device->users(), 2);
    // Permission is requested only for the first user.
    EXPECT_EQ(rig.positions->whenInUseRequests(), 1);

    rig.clock.advance(3s);
    EXPECT_TRUE(rig.device->locationSettled()) << "the one watch ran from the first sheet";
}

TEST(DeviceHeading, TheLastSheetToCloseStopsTheSearchAndTheWatch)
{
    OpenSheet sheet;
    // OpenSheet already opened one sheet, so this is the second user.
    sheet.device->sheetAppeared();
    sheet.device->sheetDisappeared();
    EXPECT_TRUE(sheet.positions->updating()) << "one sheet is still open";

    sheet.device->sheetDisappeared();
    EXPECT_FALSE(sheet.positions->updating());
    EXPECT_EQ(sheet.device->users(), 0);
    // 10 s is well past the 6 s watch, which was cancelled when the user count reached zero.
    sheet.clock.advance(10s);
    EXPECT_FALSE(sheet.device->locationSettled()) << "the cancelled watch does nothing";

    // An extra close keeps the count at zero but still calls stop on the position source.
    sheet.device->sheetDisappeared();
    EXPECT_EQ(sheet.device->users(), 0) << "never below zero";
    EXPECT_EQ(sheet.positions->stopCount(), 2) << "stopped again all the same";
}

TEST(DeviceHeading, HeadingsKeepComingAfterTheLastSheetCloses)
{
    OpenSheet sheet;
    // Closing the last sheet stops the position search but not the heading updates.
    sheet.device->sheetDisappeared();
    sheet.face(42);
    EXPECT_EQ(sheet.device->headingDegrees(), 42);

    // Reopening starts the compass a second time.
    sheet.device->sheetAppeared();
    EXPECT_EQ(sheet.headings->startCount(), 2) << "a new sheet starts the compass again";
}

TEST(DeviceHeading, ARefusalSettlesOnlyWhenNoPlaceIsKnown)
{
    CompassRig rig;
    rig.device->sheetAppeared();
    // The place from before the refusal stays known afterwards.
    rig.locate(40.7, -74.0);
    rig.device->sheetDisappeared();
    // The authorization changes while no sheet is open, and settle runs the task that applies it.
    rig.positions->changeAuthorization(Authorization::Denied);
    CompassRig::settle();

    rig.device->sheetAppeared();
    EXPECT_TRUE(rig.device->locationDenied());
    // A refusal settles the location only when no coordinate is known: rig has one, never does
    // not.
    EXPECT_FALSE(rig.device->locationSettled()) << "a place is known from before";
    EXPECT_EQ(rig.positions->startCount(), 1) << "nothing started while refused";

    OpenSheet never(Authorization::Denied);
    EXPECT_TRUE(never.device->locationDenied());
    EXPECT_TRUE(never.device->locationSettled());
}

TEST(DeviceHeading, AsksForPermissionAndStartsOnceTheUserAllows)
{
    CompassRig rig(Authorization::NotDetermined);
    rig.device->sheetAppeared();
    EXPECT_EQ(rig.positions->whenInUseRequests(), 1);
    // The fake stays undecided after the when-in-use request, so DeviceHeading follows it with an
    // always request.
    EXPECT_EQ(rig.positions->alwaysRequests(), 1) << "still undecided after the first question";
    EXPECT_EQ(rig.positions->startCount(), 0);
    EXPECT_EQ(rig.headings->startCount(), 0);

    // changeAuthorization only queues the change, and nothing starts until settle runs that task.
    rig.positions->changeAuthorization(Authorization::Authorized);
    EXPECT_EQ(rig.positions->startCount(), 0)
        << "applied in a task of its own, not in the callback";
    CompassRig::settle();
    EXPECT_TRUE(rig.positions->updating());
    EXPECT_EQ(rig.positions->requestLocationCount(), 1);
    EXPECT_EQ(rig.headings->startCount(), 1);

    CompassRig answered(Authorization::NotDetermined);
    // The fake answers the first request with Authorized, so no always request follows.
    answered.positions->setAnswerWhenAsked(Authorization::Authorized);
    answered.device->sheetAppeared();
    EXPECT_EQ(answered.positions->alwaysRequests(), 0) << "the first answer was enough";
}

TEST(DeviceHeading, ARefusalThroughTheCallbackClearsTheHeading)
{
    OpenSheet sheet;
    sheet.face(200);
    // A refusal through the authorization callback clears the heading and its accuracy, and also
    // marks the location denied and settled.
    sheet.positions->changeAuthorization(Authorization::Denied);
    OpenSheet::settle();
    EXPECT_TRUE(sheet.device->locationDenied());
    EXPECT_TRUE(sheet.device->locationSettled());
    EXPECT_FALSE(sheet.device->headingDegrees());
    EXPECT_FALSE(sheet.device->headingAccuracy());
}

TEST(DeviceHeading, OnlyADenialAmongFailuresChangesAnything)
{
    OpenSheet sheet;
    // A failure not marked as denied leaves every flag as it was, and the search keeps running.
    sheet.positions->fail({.denied = false, .description = "The location service failed"});
    OpenSheet::settle();
    EXPECT_FALSE(sheet.device->locationDenied());
    EXPECT_FALSE(sheet.device->locationSettled());
    EXPECT_TRUE(sheet.positions->updating());

    sheet.positions->fail({.denied = true, .description = "Location access was refused"});
    OpenSheet::settle();
    EXPECT_TRUE(sheet.device->locationDenied());
    EXPECT_TRUE(sheet.device->locationSettled());
}

TEST(DeviceHeading, WithoutACompassTheHeadingStaysEmptyAndPositionsStillWork)
{
    // Without a compass the heading source is never started, while positions are handled as usual.
    OpenSheet sheet(Authorization::Authorized, false);
    EXPECT_FALSE(sheet.device->headingHardwareAvailable());
    EXPECT_EQ(sheet.headings->startCount(), 0);
    sheet.locate(51.5, -0.1);
    EXPECT_TRUE(sheet.device->coordinate());

    OpenSheet laterLost;
    laterLost.face(10);
    laterLost.device->sheetDisappeared();
    // Availability is read again when a sheet appears. Losing the compass between sheets clears
    // the heading kept from before.
    laterLost.headings->setAvailable(false);
    laterLost.device->sheetAppeared();
    EXPECT_FALSE(laterLost.device->headingHardwareAvailable());
    EXPECT_FALSE(laterLost.device->headingDegrees());
}
