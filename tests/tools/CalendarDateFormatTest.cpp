/*
 * Checks CalendarDateFormat, which turns an instant into text from a pattern such as "LLLL yyyy"
 * for a given language code and FixedZone. Each test builds a formatter from a language and a
 * zone, then compares the output of format() or veryShortWeekdaySymbols() with literal expected
 * text. The cases cover codes with a region, with an underscore, unknown codes and malformed ones,
 * all of which still give Gregorian month names. They also cover fixed offsets that move the
 * instant across midnight and instants that cannot be turned into a date at all. PrintTo from the
 * support header makes a failing QString comparison print readable text.
 */
#include "tools/CalendarDateFormat.h"
#include "CalendarTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 22:30 UTC is late enough in the day that an offset of a few hours east already reaches the 16th,
// which the zone test relies on. 15 March 2026 is a Sunday and the 16th a Monday.
const QDateTime midMarch(QDate(2026, 3, 15), QTime(22, 30), Qt::UTC);

} // namespace

TEST(CalendarDateFormat, WritesTheLanguagesOwnGregorianNamesAndDigits)
{
    const struct {
        const char *language;
        QString monthYear;
    } cases[] = {
        {"en", u"March 2026"_s},   {"ar", u"مارس ٢٠٢٦"_s},
        {"ar-SA", u"مارس ٢٠٢٦"_s}, // its own calendar is another; the months stay Gregorian
        {"fa", u"مارس ۲۰۲۶"_s},    {"zh_Hans", u"三月 2026"_s}, // written with an underscore
        {"xx", u"March 2026"_s},                                // no texts: English, not "M03"
        {"", u"March 2026"_s},     {"not a language!", u"March 2026"_s},
    };
    for (const auto &c : cases) {
        const CalendarDateFormat format(QString::fromUtf8(c.language), FixedZone());
        // The language code is streamed into the failure message, so a mismatch shows which case
        // broke.
        EXPECT_EQ(format.format(midMarch, u"LLLL yyyy"_s), c.monthYear) << c.language;
    }
}

TEST(CalendarDateFormat, WritesTheDayAtThePlacesZone)
{
    // 22:30 UTC on the 15th is already the 16th at UTC+3, still the 15th at UTC-5.
    const struct {
        double hours;
        QString text;
    } cases[] = {{0, u"Sunday, 15 March 2026"_s},
                 {3, u"Monday, 16 March 2026"_s},
                 {-5, u"Sunday, 15 March 2026"_s},
                 {14.5, u"Monday, 16 March 2026"_s}}; // beyond what QTimeZone holds
    for (const auto &c : cases) {
        // fromHours takes fractional hours. 22:30 + 3 h is 01:30 on the 16th, 22:30 − 5 h is 17:30
        // on the 15th, and 22:30 + 14:30 is 13:00 on the 16th.
        const CalendarDateFormat format(u"en"_s, FixedZone::fromHours(c.hours));
        EXPECT_EQ(format.format(midMarch, u"EEEE, d MMMM yyyy"_s), c.text) << c.hours;
    }
}

TEST(CalendarDateFormat, AnInstantThatCannotBePlacedIsWrittenAsNothing)
{
    const CalendarDateFormat format(u"en"_s, FixedZone());
    // A default QDateTime is invalid, so there is no instant to place and the result is an empty
    // string.
    EXPECT_EQ(format.format(QDateTime(), u"d"_s), QString());
    // Half of qint64's largest millisecond count is about 146 million years after 1970. The
    // formatter is expected to give an empty string here rather than any date.
    EXPECT_EQ(format.format(
                  QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 2, Qt::UTC),
                  u"d"_s),
              QString());
}

TEST(CalendarDateFormat, WeekdaySymbolsAreTheNarrowestAndStartOnSunday)
{
    // Both lists begin on Sunday. English repeats S and T, so the symbols are checked by position,
    // not as distinct letters.
    EXPECT_EQ(CalendarDateFormat(u"en"_s, FixedZone()).veryShortWeekdaySymbols(),
              (QStringList{u"S"_s, u"M"_s, u"T"_s, u"W"_s, u"T"_s, u"F"_s, u"S"_s}));
    EXPECT_EQ(CalendarDateFormat(u"ar"_s, FixedZone()).veryShortWeekdaySymbols(),
              (QStringList{u"ح"_s, u"ن"_s, u"ث"_s, u"ر"_s, u"خ"_s, u"ج"_s, u"س"_s}));
}
