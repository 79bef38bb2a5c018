/*
 * Checks LocalBundleBuilder::computeNext. It reads the place's clock from a UTC moment plus the
 * offset, to the whole minute, and returns the first prayer whose "HH:MM" lies strictly after that
 * minute. After the last prayer it wraps to fajr with the same day's text. Sunrise and unreadable
 * or missing entries are skipped. The name comes from the label map and falls back to the key.
 */
#include "local/LocalBundleBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Same texts as the Makkah whole-day case.
const QMap<QString, QString> makkahDay{{"fajr", "05:25"}, {"sunrise", "06:41"}, {"dhuhr", "12:34"},
                                       {"asr", "15:54"},  {"maghrib", "18:25"}, {"isha", "19:55"}};
// There is no sunrise label, and some tests pass a map with only fajr to exercise the fallback.
const QMap<QString, QString> names{
    {"fajr", "Fajr"}, {"dhuhr", "Dhuhr"}, {"asr", "Asr"}, {"maghrib", "Maghrib"}, {"isha", "Isha"}};

// A moment given on the place's own clock.
QDateTime placeTime(QTime time, double tzOffsetHours)
{
    return QDateTime(QDate(2026, 3, 1), time, Qt::UTC).addSecs(-qint64(tzOffsetHours * 3600));
}

} // namespace

TEST(NextPrayer, IsTheFirstPrayerStrictlyAfterTheCurrentMinute)
{
    struct Case {
        QTime now;
        const char *key;
        const char *time;
    };
    // Only the minute counts. At 05:24:59 fajr is next, but from 05:25:00 to 05:25:59 fajr is no
    // longer after the current minute, so dhuhr is. At 19:55 and later, the next prayer wraps to
    // fajr.
    for (const Case &c :
         {Case{QTime(0, 0), "fajr", "05:25"}, Case{QTime(5, 24, 59), "fajr", "05:25"},
          Case{QTime(5, 25, 0), "dhuhr", "12:34"}, Case{QTime(5, 25, 59), "dhuhr", "12:34"},
          Case{QTime(6, 50), "dhuhr", "12:34"}, Case{QTime(12, 34), "asr", "15:54"},
          Case{QTime(15, 53, 59), "asr", "15:54"}, Case{QTime(18, 25), "isha", "19:55"},
          Case{QTime(19, 54), "isha", "19:55"}, Case{QTime(19, 55), "fajr", "05:25"},
          Case{QTime(23, 59, 59), "fajr", "05:25"}}) {
        // The offsets include fractional ones and ±15 h, beyond real zones. The answer depends
        // only on the place's clock.
        for (const double offset : {3.0, 0.0, -4.0, 5.75, 15.0, -15.0}) {
            const NextPrayer next = LocalBundleBuilder::computeNext(
                makkahDay, placeTime(c.now, offset), offset, names);
            EXPECT_EQ(next.key, c.key) << c.now.toString().toStdString() << " at " << offset;
            EXPECT_EQ(next.time, c.time);
            EXPECT_EQ(next.name, names.value(c.key));
        }
    }
}

TEST(NextPrayer, SunriseIsNeverTheNextPrayer)
{
    QMap<QString, QString> prayers = makkahDay;
    // Sunrise is moved between now and dhuhr so that it would be next if it counted.
    prayers["sunrise"] = "05:30";
    const NextPrayer next
        = LocalBundleBuilder::computeNext(prayers, placeTime(QTime(5, 27), 3), 3, names);
    EXPECT_EQ(next.key, "dhuhr");
}

TEST(NextPrayer, SkipsEntriesThatDoNotReadAsHoursAndMinutes)
{
    struct Case {
        const char *dhuhr;
        const char *expectedKey;
        const char *expectedTime;
    };
    // Each form in the first group is skipped for asr. The last two count as after 12:29 and come
    // back exactly as written.
    for (const Case &c :
         {Case{"--:--", "asr", "15:54"}, Case{"1234", "asr", "15:54"}, Case{"", "asr", "15:54"},
          Case{"12", "asr", "15:54"}, Case{"x2:34", "asr", "15:54"}, Case{"12:3a", "asr", "15:54"},
          Case{" 12:34", "asr", "15:54"}, Case{"12.5:30", "asr", "15:54"},
          Case{"12:30:45", "dhuhr", "12:30:45"}, Case{"::12::30", "dhuhr", "::12::30"}}) {
        QMap<QString, QString> prayers = makkahDay;
        prayers["dhuhr"] = c.dhuhr;
        const NextPrayer next
            = LocalBundleBuilder::computeNext(prayers, placeTime(QTime(12, 29), 3), 3, names);
        EXPECT_EQ(next.key, c.expectedKey) << '"' << c.dhuhr << '"';
        EXPECT_EQ(next.time, c.expectedTime) << '"' << c.dhuhr << '"';
    }
    QMap<QString, QString> prayers = makkahDay;
    prayers.remove("dhuhr");
    // A missing key is skipped like an unreadable one.
    EXPECT_EQ(LocalBundleBuilder::computeNext(prayers, placeTime(QTime(12, 29), 3), 3, names).key,
              "asr");
}

TEST(NextPrayer, WithNothingReadableWrapsToFajrAsItStands)
{
    QMap<QString, QString> unknown;
    for (const char *key : {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"})
        unknown[key] = "--:--";
    NextPrayer next = LocalBundleBuilder::computeNext(unknown, placeTime(QTime(3, 0), 3), 3, names);
    EXPECT_EQ(next.key, "fajr");
    EXPECT_EQ(next.name, "Fajr");
    EXPECT_EQ(next.time, "--:--");

    // An empty map gives fajr and the placeholder text.
    next = LocalBundleBuilder::computeNext({}, placeTime(QTime(3, 0), 3), 3, names);
    EXPECT_EQ(next.key, "fajr");
    EXPECT_EQ(next.time, "--:--");
}

TEST(NextPrayer, NameFallsBackToTheKeyWithoutALabel)
{
    const NextPrayer next = LocalBundleBuilder::computeNext(makkahDay, placeTime(QTime(13, 0), 3),
                                                            3, {{"fajr", "الفجر"}});
    EXPECT_EQ(next.key, "asr");
    EXPECT_EQ(next.name, "asr");
    EXPECT_EQ(LocalBundleBuilder::computeNext(makkahDay, placeTime(QTime(21, 0), 3), 3,
                                              {{"fajr", "الفجر"}})
                  .name,
              "الفجر");
}

TEST(NextPrayer, OffsetThatIsNoNumberReadsTheClockAtUtc)
{
    const QDateTime at1300Utc(QDate(2026, 3, 1), QTime(13, 0), Qt::UTC);
    // A non-number offset reads the clock at UTC: 13:00 falls after dhuhr 12:34, so asr is next.
    for (const double offset : {std::nan(""), HUGE_VAL, 1e300})
        EXPECT_EQ(LocalBundleBuilder::computeNext(makkahDay, at1300Utc, offset, names).key, "asr");
}
