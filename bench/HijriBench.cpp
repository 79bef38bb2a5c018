// The calendar builds a month grid at every page turn and the bundle build
// lists the coming Islamic dates; both read the day offset. The calendar
// sheet's page adds the texts and colours of every day.

#include "local/LocalHijri.h"
#include "local/HijriAuthority.h"
#include "platform/CacheStore.h"
#include "platform/Preferences.h"
#include "tools/IslamicCalendar.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const LocalHijri::Location makkah{21.4225, 39.8262, 3};
const QDateTime today(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// A private cache store with an offset set, so every month not yet past
// takes the shifted path and the user's own files stay untouched.
void useScratchPreferences(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit());
    Preferences::resetStandard();
    CacheStore::resetShared();
    HijriAuthority::keepOffset(1, 0);
}

void gregorianYearOfGrids(benchmark::State &state)
{
    for (auto _ : state) {
        for (int month = 1; month <= 12; ++month)
            benchmark::DoNotOptimize(LocalHijri::gregorianMonthCells(2026, month, makkah, today));
    }
}
BENCHMARK(gregorianYearOfGrids)->Unit(benchmark::kMicrosecond);

void hijriYearOfGrids(benchmark::State &state)
{
    for (auto _ : state) {
        for (int month = 1; month <= 12; ++month)
            benchmark::DoNotOptimize(LocalHijri::monthCells(1447, month, makkah, today));
    }
}
BENCHMARK(hijriYearOfGrids)->Unit(benchmark::kMicrosecond);

void sixUpcomingEvents(benchmark::State &state)
{
    const QMap<QString, QString> labels;
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalHijri::upcomingEvents(today, 6, labels, makkah));
}
BENCHMARK(sixUpcomingEvents)->Unit(benchmark::kMicrosecond);

// The first build of each day, which places the candidates afresh.
void sixUpcomingEventsOnANewDay(benchmark::State &state)
{
    const QMap<QString, QString> labels;
    qint64 day = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LocalHijri::upcomingEvents(today.addDays(day++ % 3000), 6, labels, makkah));
    }
}
BENCHMARK(sixUpcomingEventsOnANewDay)->Unit(benchmark::kMicrosecond);

// A month page of the calendar sheet as the view reads it: the grid's places
// with their texts and colours, the titles and the day card.
void readPage(const IslamicCalendar &calendar)
{
    benchmark::DoNotOptimize(calendar.positions());
    benchmark::DoNotOptimize(calendar.titleText());
    benchmark::DoNotOptimize(calendar.subtitleText());
    benchmark::DoNotOptimize(calendar.weekdaySymbols());
    benchmark::DoNotOptimize(calendar.detailHijriText());
    benchmark::DoNotOptimize(calendar.detailGregorianText());
}

// A page turn in each calendar: the Gregorian month, then the Hijri one.
void calendarMonthPageOfEachGrid(benchmark::State &state)
{
    IslamicCalendar calendar;
    calendar.setPlace(makkah);
    calendar.setDayOffset(1);
    calendar.setNow(today);
    calendar.open();
    for (auto _ : state) {
        for (const bool hijri : {false, true}) {
            calendar.setUseHijriGrid(hijri);
            readPage(calendar);
        }
    }
}
BENCHMARK(calendarMonthPageOfEachGrid)->Unit(benchmark::kMicrosecond);

// The same from a new sheet, whose date formatters are made on first use.
void calendarOpenedWithEachGrid(benchmark::State &state)
{
    for (auto _ : state) {
        IslamicCalendar calendar;
        calendar.setPlace(makkah);
        calendar.setDayOffset(1);
        calendar.setNow(today);
        calendar.open();
        for (const bool hijri : {false, true}) {
            calendar.setUseHijriGrid(hijri);
            readPage(calendar);
        }
    }
}
BENCHMARK(calendarOpenedWithEachGrid)->Unit(benchmark::kMicrosecond);

void civilDate(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalHijri::civilYMD(today));
}
BENCHMARK(civilDate);

void shownDate(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalHijri::displayYMD(today, makkah, today));
}
BENCHMARK(shownDate);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    useScratchPreferences(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
