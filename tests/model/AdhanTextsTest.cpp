/*
 * Checks AdhanTexts, which picks the adhan text and titles by language code, and Rakat, which
 * gives the rak'ah rows for each prayer. table matches only the lowercase part before a dash: ar,
 * ur and fr get their own entries, and anything else, including "AR", falls back to English.
 * resolvedBody prefers the table's Fajr text, then a non-empty server text, then the table's
 * regular text.
 */
#include "model/AdhanTexts.h"
#include "model/Rakat.h"

#include <gtest/gtest.h>

TEST(AdhanTexts, TextsHaveTheirLinesAndSizes)
{
    const auto latin = AdhanTexts::table("en");
    const auto arabic = AdhanTexts::table("ar");
    // Exact UTF-8 byte sizes pin the texts, so any change to wording, spacing or script breaks
    // these checks.
    EXPECT_EQ(latin.fajr.toUtf8().size(), 242);
    EXPECT_EQ(latin.regular.toUtf8().size(), 182);
    EXPECT_EQ(arabic.fajr.toUtf8().size(), 316);
    EXPECT_EQ(arabic.regular.toUtf8().size(), 244);
    EXPECT_EQ(latin.fajr.count(u'\n'), 8);
    EXPECT_EQ(arabic.regular.count(u'\n'), 6);
    EXPECT_FALSE(latin.fajr.endsWith(u'\n'));
    // The first five lines are shared. The Fajr text has 9 lines (8 newlines and no trailing one),
    // and its extra line comes after those five.
    EXPECT_EQ(latin.fajr.split(u'\n').mid(0, 5), latin.regular.split(u'\n').mid(0, 5));
}

TEST(AdhanTexts, TableFollowsTheLanguageCode)
{
    const auto arabic = AdhanTexts::table("ar");
    const auto fallback = AdhanTexts::table("en");
    EXPECT_EQ(AdhanTexts::table("ar-SA"), arabic);
    EXPECT_EQ(AdhanTexts::table("-ar"), arabic) << "the empty piece before the dash is dropped";
    EXPECT_EQ(AdhanTexts::table("fr-CA").fajrTitle, "Adhan du Fajr");
    EXPECT_EQ(AdhanTexts::table("ur").regularTitle, "اذان");
    EXPECT_EQ(AdhanTexts::table("ur").fajr, arabic.fajr);
    // Matching is case-sensitive and an empty code falls back, so "AR" and "" both get English.
    for (const char *language : {"en", "de", "AR", ""})
        EXPECT_EQ(AdhanTexts::table(language), fallback) << language;
    EXPECT_EQ(fallback.fajrTitle, "Fajr Adhan");
    EXPECT_EQ(fallback.regularTitle, "Adhan");
}

TEST(AdhanTexts, FajrExtraLineIsRecognised)
{
    // The extra line is recognised in either script and as a fragment inside longer text; the
    // regular texts never contain it.
    EXPECT_TRUE(AdhanTexts::containsFajrExtra("AS-SALATU KHAYRUN"));
    EXPECT_TRUE(AdhanTexts::containsFajrExtra("… النوم …"));
    EXPECT_TRUE(AdhanTexts::containsFajrExtra(AdhanTexts::table("ar").fajr));
    EXPECT_TRUE(AdhanTexts::containsFajrExtra(AdhanTexts::table("en").fajr));
    EXPECT_FALSE(AdhanTexts::containsFajrExtra(AdhanTexts::table("ar").regular));
    EXPECT_FALSE(AdhanTexts::containsFajrExtra(AdhanTexts::table("en").regular));
}

TEST(AdhanTexts, ResolvedBodyPicksTheTextToShow)
{
    const auto latin = AdhanTexts::table("en");
    // For Fajr the server text is ignored. Otherwise an empty server text falls back to the
    // regular table text for the language.
    EXPECT_EQ(AdhanTexts::resolvedBody(true, "en", "server text"), latin.fajr);
    EXPECT_EQ(AdhanTexts::resolvedBody(false, "en", "server text"), "server text");
    EXPECT_EQ(AdhanTexts::resolvedBody(false, "en", ""), latin.regular);
    EXPECT_EQ(AdhanTexts::resolvedBody(false, "ar", ""), AdhanTexts::table("ar").regular);
}

// Friday changes only dhuhr, where "4+2" counts as 6: 4+2+6+2 gives 14, against 4+4+2+2 = 12 on
// other days, and isJumuah is set. Isha totals 4+4+2+2+3+2 = 17. Unknown names, and the
// capitalised "Dhuhr", give no rows and a total of 0.
TEST(Rakat, EveryPrayerHasItsRows)
{
    struct Row {
        const char *prayer;
        bool friday;
        QStringList counts;
        qint64 total;
        bool jumuah;
    };
    const Row rows[] = {
        {"fajr", false, {"2", "2"}, 4, false},
        {"fajr", true, {"2", "2"}, 4, false},
        {"dhuhr", false, {"4", "4", "2", "2"}, 12, false},
        {"dhuhr", true, {"4", "2", "4+2", "2"}, 14, true},
        {"asr", true, {"4", "4"}, 8, false},
        {"maghrib", false, {"3", "2", "2"}, 7, false},
        {"isha", false, {"4", "4", "2", "2", "3", "2"}, 17, false},
        {"sunrise", true, {}, 0, false},
        {"Dhuhr", true, {}, 0, false},
    };
    for (const Row &row : rows) {
        const Rakat::Info info = Rakat::info(row.prayer, row.friday);
        QStringList counts;
        for (const auto &r : info.rows)
            counts << r.count;
        EXPECT_EQ(counts, row.counts) << row.prayer << " friday=" << row.friday;
        EXPECT_EQ(info.total, row.total) << row.prayer;
        EXPECT_EQ(info.isJumuah, row.jumuah) << row.prayer;
    }
}

TEST(Rakat, FridayDhuhrLabels)
{
    const Rakat::Info info = Rakat::info("dhuhr", true);
    ASSERT_EQ(info.rows.size(), 4);
    EXPECT_EQ(info.rows[1].labelKey, "rk_fard");
    EXPECT_EQ(info.rows[2].labelKey, "rk_sunnah");
    EXPECT_EQ(info.rows[3].labelKey, "rk_nafl");
    // Row 4 of isha's six rows is the 3-rak'ah row.
    EXPECT_EQ(Rakat::info("isha", false).rows[4].labelKey, "rk_witr");
}
