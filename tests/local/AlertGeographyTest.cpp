/*
 * Tests the geography behind local alerts. It checks how a scope setting is normalised and what
 * fetch radius, display limit and box each scope gets, how cache keys round a position, and the
 * sizes and consistency of the country, continent and state tables. It also checks how a country,
 * continent or state is inferred from an alert's place text or point and compared with the user's
 * own. Place text is tried before coordinates throughout, and several unknown inputs fall back to
 * the lenient answer: city scope, global continent, or a match. Haversine distance and cutting
 * descriptions at whole characters are checked last.
 */
#include "local/LocalAlertsPrivate.h"
#include "model/TextScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace LocalAlerts;

namespace {

// Turns a null C string into an empty optional, so table rows can leave out the place, admin1 or
// expected country.
std::optional<QString> text(const char *value)
{
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

// Prints "(none)" for an empty optional, which keeps a missing text apart from a present but empty
// one in failure messages.
std::string show(const std::optional<QString> &value)
{
    return value ? value->toStdString() : std::string("(none)");
}

} // namespace

TEST(AlertScopes, ScopeSettingsNormaliseToTheFiveScopes)
{
    const struct {
        const char *setting;
        const char *scope;
    } cases[] = {
        {" STATE ", "province"},
        {"Province", "province"},
        {"\tregion\t", "region"},
        {"COUNTRY", "country"},
        {"continent", "continent"},
        {"city", "city"},
        {"", "city"},
        {"world", "city"},
        {"state\n", "city"},
        {"pro vince", "city"},
    };
    // Matching ignores case and surrounding spaces or tabs, and "state" is taken as "province"; a
    // trailing newline, an inner space or an unknown word all fall back to "city".
    for (const auto &c : cases)
        EXPECT_EQ(normalizeScope(QString::fromUtf8(c.setting)), QString::fromUtf8(c.scope))
            << '"' << c.setting << '"';
}

TEST(AlertScopes, EachScopeHasItsRadiusDistanceLimitAndBox)
{
    const struct {
        const char *scope;
        double fetchKm;
        std::optional<double> limitKm;
        double boxDeg;
    } cases[] = {
        {"city", 75, 75, 0.6},
        {"region", 350, 350, 2.5},
        {"province", 450, 450, 4},
        {"country", 4500, std::nullopt, 25},
        {"continent", 8000, std::nullopt, 40},
    };
    // Country and continent have a fetch radius but no display limit, so every alert fetched for
    // them is kept, however far away.
    for (const auto &c : cases) {
        const QString scope = QString::fromLatin1(c.scope);
        EXPECT_EQ(fetchRadiusKm().value(scope), c.fetchKm) << c.scope;
        EXPECT_EQ(displayRadiusKm(scope), c.limitKm) << c.scope;
        EXPECT_EQ(ecBBoxDeg().value(scope), c.boxDeg) << c.scope;
    }
    EXPECT_FALSE(displayRadiusKm(u"state"_s).has_value()) << "only normalised scopes have a limit";
    EXPECT_LT(fetchRadiusKm().value(u"region"_s), fetchRadiusKm().value(u"province"_s))
        << "a region is narrower than a province";
}

TEST(AlertScopes, TheDistanceLimitKeepsItsEdgeAndUnknownDistances)
{
    // The limit is inclusive, so 75.0 passes and 75.1 does not, and an alert with no known
    // distance is kept.
    EXPECT_TRUE(withinDisplayRadius(u"city"_s, 75.0));
    EXPECT_FALSE(withinDisplayRadius(u"city"_s, 75.1));
    EXPECT_TRUE(withinDisplayRadius(u"city"_s, std::nullopt));
    EXPECT_TRUE(withinDisplayRadius(u"region"_s, 350.0));
    EXPECT_FALSE(withinDisplayRadius(u"region"_s, 400.0));
    // 400 km is outside a region's 350 but inside a province's 450.
    EXPECT_TRUE(withinDisplayRadius(u"province"_s, 400.0));
    EXPECT_TRUE(withinDisplayRadius(u"country"_s, 4000.0));
    EXPECT_TRUE(withinDisplayRadius(u"continent"_s, 20000.0));
}

TEST(AlertScopes, CacheKeysRoundThePlaceToThreeDecimalsHalfAwayFromZero)
{
    // 40.71284 rounds to 40.713 and −74.00597 to −74.006; on the next line the halves 40.7125 and
    // −74.0005 both round away from zero, and zero is written with three decimals.
    EXPECT_EQ(cacheKey(u"city"_s, 40.71284, -74.00597), u"alerts.city.40.713,-74.006"_s);
    EXPECT_EQ(cacheKey(u"province"_s, 40.7125, -74.0005), u"alerts.province.40.713,-74.001"_s);
    EXPECT_EQ(cacheKey(u"city"_s, 40.7135, 0.0), u"alerts.city.40.714,0.000"_s);
    EXPECT_EQ(cacheKey(u"region"_s, -33.8688, 151.2093), u"alerts.region.-33.869,151.209"_s);
}

TEST(AlertGeography, TablesHoldTheirFullRows)
{
    EXPECT_EQ(countryBBox().size(), 16);
    EXPECT_EQ(continentBBox().size(), 6);
    EXPECT_EQ(countryPlaceNames().size(), 25);
    EXPECT_EQ(usStateAbbrevs().size(), 56);
    EXPECT_EQ(usStateToAbbrev().size(), 52);
    EXPECT_EQ(usAbbrevToState().size(), 52);
    // 108 is the 56 abbreviations plus the 52 mapped names; the abbreviations outside the
    // mappings, such as VI in the admin1 test below, have no name.
    EXPECT_EQ(usStateNamesAndAbbrevs().size(), 108);
    EXPECT_EQ(caProvinceToAbbrev().size(), 15);
    EXPECT_EQ(caProvinceNames().size(), 15);

    qsizetype listed = 0;
    for (const auto &[key, codes] : continentCountries())
        listed += codes.size();
    // The six continent lists hold 127 country codes in all.
    EXPECT_EQ(listed, 24 + 13 + 29 + 33 + 20 + 8);

    // Each mapped abbreviation must be in the abbreviation list and map back to the same name.
    for (auto it = usStateToAbbrev().begin(); it != usStateToAbbrev().end(); ++it) {
        EXPECT_TRUE(usStateAbbrevs().contains(it.value())) << it.key().toStdString();
        EXPECT_EQ(usAbbrevToState().value(it.value()), it.key());
    }
    EXPECT_EQ(caProvinceToAbbrev().value(u"newfoundland and labrador"_s), u"NL"_s);
    // Keys are lower-case and keep their accents.
    EXPECT_EQ(caProvinceToAbbrev().value(u"qu\u00e9bec"_s), u"QC"_s);
}

TEST(AlertGeography, ContinentsFollowTheCountryLists)
{
    const struct {
        const char *code;
        const char *continent;
    } cases[] = {
        {"us", "north_america"}, {"PR", "north_america"}, {"br", "south_america"}, {"tr", "europe"},
        {"Ru", "europe"},        {"sa", "asia"},          {"hk", "asia"},          {"eg", "africa"},
        {"bw", "africa"},        {"pf", "oceania"},       {"", "global"},          {"xx", "global"},
        {"gl", "global"},
    };
    // Codes match without regard to case; an empty code, an unknown one, or a code such as gl that
    // no list holds gives "global".
    for (const auto &c : cases)
        EXPECT_EQ(continent(QString::fromLatin1(c.code)), QString::fromLatin1(c.continent))
            << c.code;
}

TEST(AlertGeography, CountriesAreInferredFromThePlaceBeforeThePoint)
{
    const struct {
        const char *place;
        std::optional<double> lat;
        std::optional<double> lon;
        const char *country;
    } cases[] = {
        {"10 km SW of Ocotillo, CA", std::nullopt, std::nullopt, "us"},
        {"Puebla, Mexico", std::nullopt, std::nullopt, "mx"},
        {"Near coast of New Mexico", std::nullopt, std::nullopt, "us"},
        {"Gulf of Mexico", std::nullopt, std::nullopt, "mx"},
        {"45 km S of Petatl\u00e1n, M\u00e9xico", std::nullopt, std::nullopt, "mx"},
        {"Off the coast of Oregon", std::nullopt, std::nullopt, "us"},
        {"5 km N of Anchorage, Alaska", std::nullopt, std::nullopt, "us"},
        {"12 km E of Bakersfield, california", std::nullopt, std::nullopt, "us"},
        {"Haida Gwaii, British Columbia", std::nullopt, std::nullopt, "ca"},
        {"Off the coast of Nova Scotia", std::nullopt, std::nullopt, "ca"},
        {"Kermadec Islands, New Zealand", std::nullopt, std::nullopt, "nz"},
        {"Central T\u00fcrkiye", std::nullopt, std::nullopt, "tr"},
        {"3 km NE of Reno, NV ", std::nullopt, std::nullopt, "us"},
        {"off the coast, XX", std::nullopt, std::nullopt, nullptr},
        {"Mid-Atlantic Ridge", std::nullopt, std::nullopt, nullptr},
        // No place text: the smallest box holding the point.
        {nullptr, 45.0, -75.0, "us"},
        {nullptr, 60.0, -100.0, "ca"},
        {nullptr, 20.0, -100.0, "mx"},
        {nullptr, -41.0, 174.0, "nz"},
        {nullptr, 0.0, -30.0, nullptr},
        {nullptr, 45.0, std::nullopt, nullptr},
        // A place text that names nothing falls back to the point.
        {"Mid-Atlantic Ridge", 35.0, 139.0, "jp"},
    };
    // Place text is read first: a trailing state code or state name gives us, a province gives ca,
    // and a country name gives its code, with "New Mexico" taken as the state and "Gulf of Mexico"
    // as Mexico. Only when the text names nothing is the point used, taking the smallest box that
    // holds it; a missing coordinate gives no country.
    for (const auto &c : cases) {
        EXPECT_EQ(inferCountry(text(c.place), c.lat, c.lon), text(c.country))
            << show(text(c.place)) << " at " << c.lat.value_or(NAN) << "," << c.lon.value_or(NAN);
    }
}

TEST(AlertGeography, SameCountryTrustsTheInferenceThenTheBoxThenForeignNames)
{
    const struct {
        const char *user;
        const char *place;
        std::optional<double> lat;
        std::optional<double> lon;
        bool same;
    } cases[] = {
        {"", "Honshu, Japan", 36.0, 138.0, true},
        {"us", "Off the coast of Oregon", std::nullopt, std::nullopt, true},
        {"US", "10 km SW of Ocotillo, CA", std::nullopt, std::nullopt, true},
        {"us", "Baja California, Mexico", std::nullopt, std::nullopt, false},
        {"mx", "Baja California, Mexico", std::nullopt, std::nullopt, true},
        // Nothing inferred: the user's own box decides.
        {"gb", "North Sea", 56.0, 2.0, false},
        {"gb", "Irish Sea", 54.0, -4.0, true},
        // No inference, no box for the user's country: names of other countries decide.
        {"cl", nullptr, std::nullopt, std::nullopt, true},
        {"cl", "Southern East Pacific Rise", std::nullopt, std::nullopt, true},
    };
    // When a country is inferred, it is compared with the user's code, case ignored, and an empty
    // user code still matched Japan here. When nothing is inferred, the user's own box decides:
    // for gb, 56, 2 is outside and 54, −4 inside. With no box either, as for cl, the alert counts
    // as the same country unless it names another.
    for (const auto &c : cases) {
        EXPECT_EQ(sameCountry(QString::fromLatin1(c.user), text(c.place), c.lat, c.lon), c.same)
            << c.user << " / " << show(text(c.place));
    }
}

TEST(AlertGeography, StateAndProvinceKeysTakeNamesAndCodesBothWays)
{
    const struct {
        const char *admin1;
        QStringList keys;
    } cases[] = {
        {"Texas", {u"texas"_s, u"tx"_s}},
        {" TX\n", {u"tx"_s, u"texas"_s}},
        {"Ontario", {u"ontario"_s, u"on"_s}},
        {"Québec", {u"qu\u00e9bec"_s, u"qc"_s}},
        {"VI", {u"vi"_s}},
        {"Bavaria", {u"bavaria"_s}},
    };
    // Both lists are sorted first, so only the set of keys counts, not their order.
    for (const auto &c : cases) {
        // Keys are trimmed and lower-cased; a known name adds its code and a known code adds its
        // name, while VI and Bavaria have no partner and give a single key.
        QStringList keys = admin1MatchKeys(QString::fromUtf8(c.admin1));
        QStringList expected = c.keys;
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected) << c.admin1;
    }
}

TEST(AlertGeography, SameAdmin1LooksForTheUsersStateThenForAnyOther)
{
    const struct {
        const char *admin1;
        const char *country;
        const char *place;
        bool same;
    } cases[] = {
        {"California", "us", "5 km N of Bakersfield, CA", true},
        {"California", "us", "20 km E of Hawthorne, Nevada", false},
        {"California", "us", "Southern California", true},
        {"California", "us", "Bay", true},
        {nullptr, "us", "20 km E of Hawthorne, Nevada", true},
        {"", "us", "20 km E of Hawthorne, Nevada", true},
        {"California", "us", nullptr, true},
        {"California", "us", "", true},
        {"Ontario", "ca", "Near Timmins, Ontario", true},
        {"Ontario", "ca", "Near Rouyn-Noranda, Quebec", false},
        {"Bavaria", "de", "Near Innsbruck, Austria", true},
        // Two-letter codes are plain substrings: "la" inside "island" names Louisiana.
        {"California", "us", "Santa Rosa Island", false},
    };
    // The place text is searched first for the user's own state by name or code, which gives a
    // match; failing that, any other state's key gives no match, and a text that names none, such
    // as Bay, counts as the same. A missing admin1 or place counts as the same, as does Bavaria
    // with a place in Austria.
    for (const auto &c : cases) {
        EXPECT_EQ(sameAdmin1(text(c.admin1), QString::fromLatin1(c.country), text(c.place)), c.same)
            << show(text(c.admin1)) << " / " << show(text(c.place));
    }
}

TEST(AlertGeography, HaversineUsesAnEarthOf6371Kilometres)
{
    // The same point twice gives exactly zero.
    EXPECT_DOUBLE_EQ(haversineKm(10.0, 20.0, 10.0, 20.0), 0.0);
    // One degree of a meridian is 6371 × π / 180 km.
    EXPECT_NEAR(haversineKm(0.0, 0.0, 1.0, 0.0), 6371.0 * std::numbers::pi / 180.0, 1e-9);
    // Antipodes: half the circumference, with √a held at 1.
    EXPECT_NEAR(haversineKm(0.0, 0.0, 0.0, 180.0), 6371.0 * std::numbers::pi, 1e-6);
    // New York to London, about 5570 km, checks the formula on real coordinates given in degrees.
    EXPECT_NEAR(haversineKm(40.7128, -74.006, 51.5074, -0.1278), 5570.2, 0.5);
}

TEST(AlertTexts, DescriptionsAreCutAtWholeCharacters)
{
    // Short text comes back whole, long text is cut to 400, and empty text stays empty.
    EXPECT_EQ(TextScan::firstCharacters(u"abc"_s, 400), u"abc"_s);
    EXPECT_EQ(TextScan::firstCharacters(QString(1000, u'x'), 400), QString(400, u'x'));
    EXPECT_EQ(TextScan::firstCharacters(u""_s, 400), u""_s);
    // "é" written as e + combining accent, then a flag: one character each.
    const QString accented = u"e\u0301\U0001F1E8\U0001F1E6z"_s;
    // A cut after one character keeps the combining accent with its e, a cut after two keeps both
    // code points of the flag, and three covers the whole text.
    EXPECT_EQ(TextScan::firstCharacters(accented, 1), u"e\u0301"_s);
    EXPECT_EQ(TextScan::firstCharacters(accented, 2), u"e\u0301\U0001F1E8\U0001F1E6"_s);
    EXPECT_EQ(TextScan::firstCharacters(accented, 3), accented);
}
