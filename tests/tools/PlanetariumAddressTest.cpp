/*
 * Tests that PlanetariumAddress::url builds a moon-view link from a UTC moment, a UTC offset in
 * hours and a place. The query holds the local date, hour and minute at that offset, the
 * coordinates and a fixed field of view. An offset that is no real zone, such as 24 or NaN, falls
 * back to the device clock. The base address comes from the SORVANE_ENDPOINT_PLANETARIUM
 * environment variable when it is set, and that base keeps its own path.
 */
#include "tools/PlanetariumAddress.h"
#include "support/ScopedEnvironment.h"
#include "support/Times.h"

#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
} // namespace

TEST(PlanetariumAddress, MakkahAtDawnGivesTheMoonOverTheKaabaAtThePlacesOwnMinute)
{
    // With no endpoint variable set for this scope, the default https address with the
    // /planetarium path checked below is used.
    ScopedEnv base("SORVANE_ENDPOINT_PLANETARIUM", std::nullopt);
    // 05:07:59 in Makkah (UTC+3): the seconds are dropped, never rounded up.
    const QUrl url = PlanetariumAddress::url(utc(2026, 8, 13, 2, 7, 59), 3.0, 21.4225, 39.8262);
    // The whole query is compared, so the order of the items is fixed as well: 02:07 UTC plus 3
    // hours gives h=05 and m=07 on the same day.
    EXPECT_EQ(url.query(), u"obj=moon&date=2026-08-13&h=05&m=07&lat=21.4225&lon=39.8262&fov=80"_s);
    EXPECT_EQ(url.path(), u"/planetarium"_s);
    EXPECT_EQ(url.scheme(), u"https"_s);
}

TEST(PlanetariumAddress, TheDateAndTimeAreThoseOfThePlacesOffset)
{
    struct Case {
        const char *what;
        QDateTime now;
        double offset;
        const char *date, *hour, *minute;
    };
    // Worked cases: 03:30 minus 5 h gives 22:30 on the day before. 23:45 plus 5:30 gives 05:15 on
    // the next day. 12:00 plus 5:45 gives 17:45, and the 1e-9 h beyond that does not move the
    // minute. 12:00 plus 14 h gives 02:00 on the next day.
    const Case cases[] = {
        {"west of UTC the day is still the previous one", utc(2026, 1, 1, 3, 30), -5, "2025-12-31",
         "22", "30"},
        {"half hours count (India)", utc(2026, 3, 14, 23, 45), 5.5, "2026-03-15", "05", "15"},
        {"a fraction of a second in the offset is dropped", utc(2026, 3, 14, 12, 0), 5.75 + 1e-9,
         "2026-03-14", "17", "45"},
        {"Kiribati at +14 is still a zone", utc(2026, 6, 30, 12, 0), 14, "2026-07-01", "02", "00"},
        // The tests run with the device in UTC.
        {"an offset of a day is no zone: the device's clock", utc(2026, 6, 30, 12, 0), 24,
         "2026-06-30", "12", "00"},
        {"a non-number is no zone either", utc(2026, 6, 30, 12, 0), std::nan(""), "2026-06-30",
         "12", "00"},
    };
    for (const Case &c : cases) {
        // The place is 0,0 because only the date and time items are checked here.
        const QUrlQuery query(PlanetariumAddress::url(c.now, c.offset, 0, 0));
        EXPECT_EQ(query.queryItemValue(u"date"_s), QString::fromLatin1(c.date)) << c.what;
        EXPECT_EQ(query.queryItemValue(u"h"_s), QString::fromLatin1(c.hour)) << c.what;
        EXPECT_EQ(query.queryItemValue(u"m"_s), QString::fromLatin1(c.minute)) << c.what;
    }
}

TEST(PlanetariumAddress, CoordinatesAreWrittenInTheirShortestExactForm)
{
    // 0.1 + 0.2 is not exactly 0.3 as a double, so a rounded form such as 0.3 would read back as a
    // different number.
    const QUrl url = PlanetariumAddress::url(utc(2026, 3, 14, 16, 0), 0, 0.1 + 0.2, -73.985);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(u"lat"_s), u"0.30000000000000004"_s)
        << "reads back to the same double, not a rounded neighbour";
    EXPECT_EQ(query.queryItemValue(u"lon"_s), u"-73.985"_s);
    // The seven items are obj, date, h, m, lat, lon and fov.
    EXPECT_EQ(query.queryItems().size(), 7) << "exactly the seven items";
}

TEST(PlanetariumAddress, TheBaseAddressComesFromTheEnvironmentWithItsPath)
{
    // The base ends in a slash, yet the result has a single slash before planetarium, and the
    // /mirror path is kept.
    ScopedEnv base("SORVANE_ENDPOINT_PLANETARIUM", QByteArray("http://127.0.0.1:8080/mirror/"));
    const QUrl url = PlanetariumAddress::url(utc(2026, 8, 13, 2, 7), 3, 21.4225, 39.8262);
    EXPECT_EQ(url.toString(),
              u"http://127.0.0.1:8080/mirror/planetarium"
              u"?obj=moon&date=2026-08-13&h=05&m=07&lat=21.4225&lon=39.8262&fov=80"_s);
}
