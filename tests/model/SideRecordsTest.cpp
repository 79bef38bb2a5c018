/*
 * Checks which keys the small side records require, how absent optional keys decode and encode,
 * and how custom links and address suggestions build their row ids.
 */
#include "model/SideRecords.h"

#include <gtest/gtest.h>

TEST(SideRecords, EmptyThemeHasNothing)
{
    // Every theme key is optional and absent ones are not written back, so an empty object decodes
    // to the default theme and encodes back to an empty object.
    const auto theme = ThemeConfig::fromJson(QJsonObject());
    ASSERT_TRUE(theme);
    EXPECT_EQ(*theme, ThemeConfig{});
    EXPECT_EQ(*theme->toJson(), QJsonObject());
}

TEST(SideRecords, AddressInfoNeedsOnlyFound)
{
    // found is the only required key; a wrong type on an optional key, such as lat given as text,
    // still fails the whole record.
    const auto info = ClockAddressInfo::fromJson(QJsonObject{{"found", false}});
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, ClockAddressInfo{});
    EXPECT_FALSE(ClockAddressInfo::fromJson(QJsonObject{{"address", "x"}}));
    EXPECT_FALSE(ClockAddressInfo::fromJson(QJsonObject{{"found", true}, {"lat", "40.7"}}));

    const auto full = ClockAddressInfo::fromJson(QJsonObject{{"found", true},
                                                             {"clock_id", "clk-0a1b2c3d"},
                                                             {"tz_offset_hours", 5.5},
                                                             {"place_id", "ChIJ"},
                                                             {"updated_at", "2026-01-01"}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->tzOffsetHours, 5.5);
    EXPECT_EQ(full->toJson()->value("clock_id").toString(), "clk-0a1b2c3d");
}

TEST(SideRecords, BrandingNeedsItsLogoAddress)
{
    // logo_url is required even when logo_available is false; the bare record writes back only its
    // two keys.
    const auto bare = Branding::fromJson(QJsonObject{{"logo_available", false}, {"logo_url", ""}});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->logos.has_value());
    EXPECT_FALSE(bare->activeLogo.has_value());
    EXPECT_EQ(bare->toJson()->size(), 2);

    EXPECT_FALSE(Branding::fromJson(QJsonObject{{"logo_available", true}}));
}

TEST(SideRecords, SourcesNeedPrayerButNotMoon)
{
    // prayer is required and moon is not; each source item and the network carry their own keys.
    const QJsonObject item{{"provider", "p"}, {"nickname", "n"}, {"active", true}};
    const QJsonObject network{{"code", "local"}, {"nickname", "n"}, {"continent", "c"}};
    const QJsonObject noMoon{
        {"network", network}, {"weather", item}, {"alerts", item}, {"prayer", item}};
    const auto sources = Sources::fromJson(noMoon);
    ASSERT_TRUE(sources);
    EXPECT_FALSE(sources->moon.has_value());

    QJsonObject noPrayer = noMoon;
    noPrayer.remove("prayer");
    EXPECT_FALSE(Sources::fromJson(noPrayer));
}

TEST(SideRecords, RowIdentities)
{
    EXPECT_EQ(CustomLink{}.id(), "");
    EXPECT_EQ((CustomLink{.title = "Guide", .url = "https://g"}).id(), "Guidehttps://g");
    EXPECT_EQ(AddressSuggestion{.label = "10 Downing St"}.id(), "10 Downing St");
    EXPECT_EQ((AddressSuggestion{.label = "Paris", .placeId = "abc"}).id(), "Parisabc");
}
