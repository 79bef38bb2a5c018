/*
 * Checks the built-in English label table for its size, key spelling and rule-named key families,
 * and checks the lookup order of ClockBundle::label: bundle text first, then English, then the key
 * itself.
 */
#include "model/BundleModels.h"
#include "model/LocalLabels.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(Labels, EnglishTableHasEveryKeyOnce)
{
    const auto &en = LocalLabels::en();
    // The exact count means that adding or removing an English label must update this number;
    // every text must be non-empty and every key may use only lower-case ASCII letters, digits and
    // underscores.
    EXPECT_EQ(en.size(), 155);
    for (auto it = en.begin(); it != en.end(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        for (QChar c : it.key())
            EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
                << it.key().toStdString();
    }
}

TEST(Labels, RuleBuiltFamiliesAreComplete)
{
    const auto &en = LocalLabels::en();
    // The families named by rule are the six prayers, hmonth_1 to hmonth_12 with their short
    // forms, the eight moon phases, and some moon_ and rk_ keys; each must exist in English.
    QStringList keys = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
    for (int month = 1; month <= 12; ++month) {
        keys << QStringLiteral("hmonth_%1").arg(month)
             << QStringLiteral("hmonth_short_%1").arg(month);
    }
    keys << "new_moon"
         << "waxing_crescent"
         << "first_quarter"
         << "waxing_gibbous"
         << "full_moon"
         << "waning_gibbous"
         << "last_quarter"
         << "waning_crescent";
    keys << "moon_wolf"
         << "moon_cold"
         << "rk_sunnah"
         << "rk_fard"
         << "rk_nafl"
         << "rk_witr";
    for (const QString &key : keys)
        EXPECT_TRUE(en.contains(key)) << key.toStdString();
}

TEST(Labels, LookupGoesBundleThenEnglishThenKey)
{
    ClockBundle bundle;
    // A bundle entry wins even when its text is empty; asr falls back to English, an unknown key
    // is shown as itself, and an empty key comes back empty.
    bundle.labels = {{"fajr", "الفجر"}, {"stop", ""}};
    EXPECT_EQ(bundle.label("fajr"), "الفجر");
    EXPECT_EQ(bundle.label("stop"), "") << "an empty bundle text still wins";
    EXPECT_EQ(bundle.label("asr"), "Asr");
    EXPECT_EQ(bundle.label("no_such_label"), "no_such_label");
    EXPECT_EQ(bundle.label(""), "");
}

TEST(Labels, TypographyIsKept)
{
    const ClockBundle bundle;
    // Non-ASCII punctuation must survive: the em dash U+2014 for unknown, the right single quote
    // U+2019 and the middle dot U+00B7, while moon_hunter keeps a plain apostrophe.
    EXPECT_EQ(bundle.label("unknown"), QString(QChar(0x2014)));
    EXPECT_EQ(bundle.label("read_quran"), QStringLiteral("Read Qur") + QChar(0x2019) + "an");
    EXPECT_TRUE(bundle.label("street_view").contains(QChar(0x00B7)));
    EXPECT_TRUE(bundle.label("map_north_up").contains(QChar(0x00B7)));
    EXPECT_EQ(bundle.label("moon_hunter"), "Hunter's Moon");
}

TEST(Labels, SharedTextsAgree)
{
    const ClockBundle bundle;
    // Keys that share a text must stay equal, so changing one of these English texts means
    // changing its partner too.
    EXPECT_EQ(bundle.label("upcoming_islamic_dates"), bundle.label("upcoming_dates"));
    EXPECT_EQ(bundle.label("hmonth_9"), "Ramadan");
    EXPECT_EQ(bundle.label("hmonth_short_9"), "Ramadan");
    EXPECT_EQ(bundle.label("ramadan_start"), "Ramadan");
    EXPECT_EQ(bundle.label("hmonth_short_12"), "Dhul-Hijjah");
}
