// Prayer times are recomputed for every bundle build and for each day of the
// notification schedule and the closed-window alarm.

#include "local/LocalPrayerTimes.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void oneDay(benchmark::State &state)
{
    const QDateTime date(QDate(2026, 3, 14), QTime(16, 0), Qt::UTC);
    const QString method = u"ISNA"_s;
    const QString highLat = u"angle"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LocalPrayerTimes::times(date, 40.71284, -74.00597, -4, method, 1, highLat, 0));
}
BENCHMARK(oneDay);

void wholeYear(benchmark::State &state)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const QString method = u"MWL"_s;
    const QString highLat = u"angle"_s;
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day)
            benchmark::DoNotOptimize(
                LocalPrayerTimes::times(start.addDays(day), 51.5, -0.12, 1, method, 1, highLat, 0));
    }
}
BENCHMARK(wholeYear)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
