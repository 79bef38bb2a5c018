/*
 * Drives LocationManager through a FakePositionSource that the manager owns while the test keeps a
 * raw pointer to it, and checks the manager's reaction to the starting permission, to delivered
 * fixes, to failures and to permission changes. Reports from the source only take effect after
 * Located::settle() runs the event loop, so every delivery or failure is followed by settle()
 * before the manager is read. The tests show that the search stops at the first fix accurate to
 * 3000 metres or better, that the last fix of each batch is published, that a fix clears the
 * error, and that request() asks for permission only while it is undecided.
 */
#include "settings/LocationManager.h"
#include "support/FakePositionSource.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Authorization = PositionSource::Authorization;

namespace {

// A location service over a fake source the test keeps a handle on.
struct Located {
    // The raw pointer is taken before the unique_ptr moves into the manager. From then on the
    // manager owns the source, and source stays valid only as long as manager lives.
    explicit Located(Authorization authorization)
    {
        auto owned = std::make_unique<FakePositionSource>(authorization);
        source = owned.get();
        manager = std::make_unique<LocationManager>(std::move(owned));
    }

    // Lets the tasks the source's reports started run.
    static void settle() { QCoreApplication::processEvents(); }

    FakePositionSource *source = nullptr;
    std::unique_ptr<LocationManager> manager;
};

// Builds a fix at the given latitude and longitude with a horizontal accuracy in metres.
PositionSource::Fix fixAt(double lat, double lon, double accuracy)
{
    return {.coordinate = QGeoCoordinate(lat, lon), .horizontalAccuracy = accuracy};
}

} // namespace

TEST(LocationManager, CreationTakesUpADecidedPermissionWithoutAsking)
{
    // Only a source that is already authorized is started at construction. In every case the
    // permission counters stay at zero, so construction never asks the user.
    const struct {
        Authorization status;
        bool authorized;
        bool denied;
        int starts;
    } cases[] = {
        {Authorization::NotDetermined, false, false, 0},
        {Authorization::Denied, false, true, 0},
        {Authorization::Authorized, true, false, 1},
    };
    for (const auto &c : cases) {
        Located located(c.status);
        EXPECT_EQ(located.manager->authorized(), c.authorized);
        EXPECT_EQ(located.manager->denied(), c.denied);
        EXPECT_EQ(located.source->startCount(), c.starts);
        EXPECT_EQ(located.source->whenInUseRequests() + located.source->alwaysRequests(), 0);
        EXPECT_FALSE(located.manager->lastError()) << "no message before a callback";
    }
}

TEST(LocationManager, StopsAtTheFirstFixGoodToThreeKilometres)
{
    // The limit is inclusive: 3000 stops the search but 3000.5 does not. An accuracy of 0 stops
    // it, while -1 keeps it going.
    const struct {
        double accuracy;
        bool stops;
    } cases[] = {
        {5000, false}, {3000.5, false}, {-1, false}, {3000, true}, {2500, true}, {0, true},
    };
    for (const auto &c : cases) {
        Located located(Authorization::Authorized);
        // The first fix, at 100000 m, is never good enough, so the last fix alone decides both the
        // published coordinate and whether the source stops.
        located.source->deliver({fixAt(1, 1, 100000), fixAt(21.4225, 39.8262, c.accuracy)});
        Located::settle();
        ASSERT_TRUE(located.manager->coordinate()) << c.accuracy;
        EXPECT_EQ(*located.manager->coordinate(), QGeoCoordinate(21.4225, 39.8262))
            << "the last fix of the list is published, whatever its accuracy";
        EXPECT_EQ(located.source->updating(), !c.stops) << c.accuracy;
    }
}

TEST(LocationManager, KeepsSearchingThroughPoorFixesUntilAGoodOne)
{
    Located located(Authorization::Authorized);
    QSignalSpy moves(located.manager.get(), &LocationManager::coordinateChanged);
    located.source->deliver({fixAt(51.5, -0.12, 5000)});
    Located::settle();
    EXPECT_TRUE(located.source->updating());
    located.source->deliver({fixAt(51.51, -0.13, 2500)});
    Located::settle();
    EXPECT_FALSE(located.source->updating());
    EXPECT_EQ(*located.manager->coordinate(), QGeoCoordinate(51.51, -0.13));
    // Two signals: the poor fix at 5000 m is still published, then the fix at 2500 m replaces it
    // and ends the search.
    EXPECT_EQ(moves.count(), 2);
}

TEST(LocationManager, ReportsTakeEffectOnlyInATaskOfTheirOwn)
{
    Located located(Authorization::Authorized);
    located.source->deliver({fixAt(51.5, -0.12, 100)});
    // deliver() returns before the manager has seen the fix. Only the event loop applies it, so a
    // read inside the source's own call sees the old state.
    EXPECT_FALSE(located.manager->coordinate()) << "not inside the source's own call";
    Located::settle();
    EXPECT_TRUE(located.manager->coordinate());
}

TEST(LocationManager, EmptyListOfFixesChangesNothing)
{
    Located located(Authorization::Authorized);
    // The failure comes first, so the test can see that an empty batch leaves its message in
    // place.
    located.source->fail({.description = "Weak signal"});
    Located::settle();
    located.source->deliver({});
    Located::settle();
    EXPECT_FALSE(located.manager->coordinate());
    EXPECT_EQ(located.manager->lastError(), "Weak signal") << "a fix would have cleared it";
    EXPECT_TRUE(located.source->updating());
}

TEST(LocationManager, NewFixClearsTheLastError)
{
    Located located(Authorization::Authorized);
    located.source->fail({.description = "Weak signal"});
    Located::settle();
    // Even a fix too coarse to stop the search (8000 m) clears the error.
    located.source->deliver({fixAt(51.5, -0.12, 8000)});
    Located::settle();
    EXPECT_FALSE(located.manager->lastError());
}

TEST(LocationManager, DeniedFailureSetsDeniedButLeavesAuthorized)
{
    Located located(Authorization::Authorized);
    // A denied failure sets denied without clearing authorized, so both flags can be true at once.
    located.source->fail({.denied = true, .description = "Access refused"});
    Located::settle();
    EXPECT_TRUE(located.manager->denied());
    EXPECT_TRUE(located.manager->authorized());
    EXPECT_EQ(located.manager->lastError(), "Access refused");

    // A later failure that is not a denial replaces the message, and the source keeps running.
    located.source->fail({.description = "Timed out"});
    Located::settle();
    EXPECT_EQ(located.manager->lastError(), "Timed out");
    EXPECT_TRUE(located.source->updating()) << "a failure does not stop the search";
}

TEST(LocationManager, PermissionChangesSetTheFlagsAndMessage)
{
    Located located(Authorization::Authorized);
    // A good fix first, so a coordinate exists and the source has stopped before the permission
    // changes.
    located.source->deliver({fixAt(51.5, -0.12, 100)});
    Located::settle();

    located.source->changeAuthorization(Authorization::Denied);
    Located::settle();
    EXPECT_FALSE(located.manager->authorized());
    EXPECT_TRUE(located.manager->denied());
    EXPECT_EQ(located.manager->lastError(), "Location permission denied");
    EXPECT_TRUE(located.manager->coordinate()) << "the last coordinate is never cleared";

    // NotDetermined clears both flags but keeps the earlier message.
    located.source->changeAuthorization(Authorization::NotDetermined);
    Located::settle();
    EXPECT_FALSE(located.manager->authorized());
    EXPECT_FALSE(located.manager->denied());
    EXPECT_EQ(located.manager->lastError(), "Location permission denied") << "kept";

    // Getting permission back clears the message and restarts the search with exactly one new
    // location request.
    const int requestsBefore = located.source->requestLocationCount();
    located.source->changeAuthorization(Authorization::Authorized);
    Located::settle();
    EXPECT_TRUE(located.manager->authorized());
    EXPECT_FALSE(located.manager->denied());
    EXPECT_FALSE(located.manager->lastError());
    EXPECT_TRUE(located.source->updating());
    EXPECT_EQ(located.source->requestLocationCount(), requestsBefore + 1);
}

TEST(LocationManager, RequestAsksOnlyWhileUndecided)
{
    // While undecided, request() asks for when-in-use permission, and when no answer comes it also
    // asks for always permission. Once the permission is decided it asks nothing and only reflects
    // the existing state.
    const struct {
        const char *what;
        Authorization initial;
        std::optional<Authorization> answer;
        int whenInUse;
        int always;
        bool authorized;
        bool denied;
        bool updating;
    } cases[] = {
        {"granted at the first question", Authorization::NotDetermined, Authorization::Authorized,
         1, 0, true, false, true},
        {"refused at the first question", Authorization::NotDetermined, Authorization::Denied, 1, 0,
         false, true, false},
        {"no answer yet: asks both ways", Authorization::NotDetermined, std::nullopt, 1, 1, false,
         false, false},
        {"already refused", Authorization::Denied, std::nullopt, 0, 0, false, true, false},
        {"already allowed", Authorization::Authorized, std::nullopt, 0, 0, true, false, true},
    };
    for (const auto &c : cases) {
        Located located(c.initial);
        if (c.answer)
            located.source->setAnswerWhenAsked(*c.answer);
        // A failure is stored before request() so that each case can show request() clearing the
        // message.
        located.source->fail({.description = "old failure"});
        Located::settle();
        located.manager->request();
        EXPECT_EQ(located.source->whenInUseRequests(), c.whenInUse) << c.what;
        EXPECT_EQ(located.source->alwaysRequests(), c.always) << c.what;
        EXPECT_EQ(located.manager->authorized(), c.authorized) << c.what;
        EXPECT_EQ(located.manager->denied(), c.denied) << c.what;
        EXPECT_EQ(located.source->updating(), c.updating) << c.what;
        EXPECT_FALSE(located.manager->lastError()) << c.what << ": request() clears it";
    }
}

TEST(LocationManager, RequestWhileLocatedAsksForANewFix)
{
    Located located(Authorization::Authorized);
    located.source->deliver({fixAt(51.5, -0.12, 100)});
    Located::settle();
    // The good fix stopped the source. request() restarts it with one location request even though
    // a coordinate is already held.
    ASSERT_FALSE(located.source->updating());
    located.manager->request();
    EXPECT_TRUE(located.source->updating());
    EXPECT_EQ(located.source->requestLocationCount(), 1);
    EXPECT_TRUE(located.manager->authorized());
    EXPECT_FALSE(located.manager->denied());
}
