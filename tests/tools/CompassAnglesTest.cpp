/*
 * Checks the static helpers of CompassAngles with table-driven cases, streaming each input into
 * the failure message. normalised maps any angle into [0, 360). shortestTurn gives the signed turn
 * from one bearing to another. degreesText rounds to whole degrees and appends a degree sign.
 */
#include "tools/CompassAngles.h"

#include <gtest/gtest.h>

TEST(CompassAngles, NormalisedAnglesLieInOneTurn)
{
    const struct {
        double in;
        double out;
    } cases[] = {{0, 0}, {360, 0}, {370, 10}, {-10, 350}, {-360, 0}, {725.5, 5.5}, {359.9, 359.9}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CompassAngles::normalised(c.in), c.out) << c.in;
}

TEST(CompassAngles, TheShortestTurnGoesTheNearWayRound)
{
    const struct {
        double from;
        double to;
        double turn;
    } cases[] = {
        {359, 1, 2},    {1, 359, -2},    {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
        {180, 0, -180}, {90, 271, -179}, {-30, 30, 60}, {720, 45, 45},  {30, 58.5, 28.5},
    };
    // At exactly half a turn the sign follows the order of the arguments: 0 to 180 gives +180, but
    // 180 to 0 gives −180.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CompassAngles::shortestTurn(c.from, c.to), c.turn)
            << c.from << " to " << c.to;
}

TEST(CompassAngles, DegreesRoundHalvesAwayFromZero)
{
    const struct {
        double in;
        const char *text;
    } cases[] = {{58.4817, "58°"}, {0.5, "1°"},     {2.5, "3°"},   {-0.5, "-1°"},
                 {359.6, "360°"},  {1234, "1234°"}, {68.49, "68°"}};
    // 0.5 and 2.5 both round away from zero, to 1 and 3, where rounding half to even would give 0
    // and 2. 359.6 becomes 360 rather than wrapping to 0.
    for (const auto &c : cases)
        EXPECT_EQ(CompassAngles::degreesText(c.in), QString::fromUtf8(c.text)) << c.in;
}
