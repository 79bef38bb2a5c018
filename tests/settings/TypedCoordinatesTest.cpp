/*
 * Checks TypedCoordinates::read, which sorts typed text into accepted coordinates, refused numbers
 * that carry a message, or text to be searched as an address. It also checks suggestion, which
 * turns an accepted point into an address suggestion that needs no lookup.
 */
#include "settings/TypedCoordinates.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = TypedCoordinates::Reading::Kind;

TEST(TypedCoordinates, APairOfNumbersInRangeIsAPlaceWithSignsAndHemispheres)
{
    // Accepted separators are a comma, a space or a semicolon, and the Unicode minus sign works
    // like '-'. S and W, in either case and even after a degree sign, make the number negative,
    // and a pair given longitude first is swapped when its letters say so.
    const struct {
        QString typed;
        double lat;
        double lon;
    } cases[] = {
        {u"21.4225, 39.8262"_s, 21.4225, 39.8262},
        {u"21.4225,39.8262"_s, 21.4225, 39.8262},
        {u"21.4225 39.8262"_s, 21.4225, 39.8262},
        {u"-33.8688; 151.2093"_s, -33.8688, 151.2093},
        {u"+40.7128, -74.0060"_s, 40.7128, -74.006},
        {u"−12.5, −77"_s, -12.5, -77},
        {u"33.8688 S, 151.2093 E"_s, -33.8688, 151.2093},
        {u"33.8688° s 151.2093° e"_s, -33.8688, 151.2093},
        {u"74.006 W, 40.7128 N"_s, 40.7128, -74.006},
        {u"90, 180"_s, 90, 180},
        {u"-90, -180"_s, -90, -180},
        {u".5, 0"_s, 0.5, 0},
    };
    for (const auto &c : cases) {
        const TypedCoordinates::Reading reading = TypedCoordinates::read(c.typed);
        EXPECT_EQ(reading.kind, Kind::Accepted) << c.typed.toStdString();
        EXPECT_DOUBLE_EQ(reading.point.lat, c.lat) << c.typed.toStdString();
        EXPECT_DOUBLE_EQ(reading.point.lon, c.lon) << c.typed.toStdString();
    }
}

TEST(TypedCoordinates, NumbersThatAreNoPlaceAreRefusedWithAReason)
{
    // Refused: values out of range, two latitudes or two longitudes, and points at or very near
    // 0,0, such as 0.0005, -0.001.
    for (const QString &typed : {u"91, 0"_s, u"-90.0001, 10"_s, u"45, 180.5"_s, u"1600 2000"_s,
                                 u"5 N, 6 S"_s, u"10 E, 20 W"_s, u"0, 0"_s, u"0.0005, -0.001"_s}) {
        const TypedCoordinates::Reading reading = TypedCoordinates::read(typed);
        EXPECT_EQ(reading.kind, Kind::Refused) << typed.toStdString();
        EXPECT_FALSE(reading.message.isEmpty()) << typed.toStdString();
    }
    EXPECT_EQ(TypedCoordinates::read(u"91, 0"_s).message,
              u"Those coordinates are off the map: latitude runs from -90 to 90, longitude from "
              u"-180 to 180."_s);
    EXPECT_EQ(TypedCoordinates::read(u"5 N, 6 S"_s).message,
              u"Give one latitude (N or S) and one longitude (E or W)."_s);
}

TEST(TypedCoordinates, AnythingElseIsAnAddressToSearchFor)
{
    // Anything not shaped like a plain pair goes to address search instead of being refused: one
    // or three numbers, a trailing comma, exponent or hex notation, words, and a sign combined
    // with a hemisphere letter.
    for (const QString &typed :
         {u"abc, def"_s, u"Paris, France"_s, u"10 Downing Street"_s, u"21.4225"_s,
          u"21.4225, 39.8262, 5"_s, u"75001 Paris"_s, u"-21 S, 39 E"_s, u"21.4225,"_s, u""_s,
          u"1e2, 3"_s, u"0x10, 5"_s}) {
        EXPECT_EQ(TypedCoordinates::read(typed).kind, Kind::NotCoordinates) << typed.toStdString();
    }
}

TEST(TypedCoordinates, AnAcceptedPointBecomesASuggestionCarryingItsOwnCoordinates)
{
    const AddressSuggestion suggestion = TypedCoordinates::suggestion({21.4225, 39.8262});
    EXPECT_EQ(suggestion.label, u"21.4225, 39.8262"_s);
    EXPECT_FALSE(suggestion.placeId.has_value()) << "nothing to look up";
    EXPECT_EQ(suggestion.lat, 21.4225);
    EXPECT_EQ(suggestion.lon, 39.8262);
    // Whole numbers are labelled with one decimal place, so -33 becomes "-33.0", while 21.4225
    // keeps all its digits.
    EXPECT_EQ(TypedCoordinates::suggestion({-33, 151}).label, u"-33.0, 151.0"_s);
}
