// What one second of the clock engine costs: the tick that runs every second
// for the life of the app, with the day's bundle on screen. An ordinary tick
// sets the time, finds the next prayer unchanged and tests the five adhan
// moments; a few times a day the next prayer moves on and the tick hands the
// views a new bundle.

#include "engine/ClockViewModel.h"
#include "platform/Clock.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// A clock that stays where it is put.
class StillClock final : public Clock
{
public:
    QDateTime now() const override { return moment; }
    QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }
    void callAfter(std::chrono::milliseconds, QObject *, std::function<void()>) override {}

    QDateTime moment;
};

ClockBundle newYorkBundle()
{
    QFile file(QStringLiteral(SORVANE_FIXTURES_DIR "/model/bundle_full.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the bundle fixture is missing");
    return Json::decode<ClockBundle>(file.readAll()).value();
}

// 14:00 in New York: asr (16:26) is next and no prayer minute is near.
const QDateTime afternoon(QDate(2026, 3, 14), QTime(18, 0), Qt::UTC);
// Either side of asr's minute.
const QDateTime beforeAsr(QDate(2026, 3, 14), QTime(20, 25, 59), Qt::UTC);
const QDateTime atAsr(QDate(2026, 3, 14), QTime(20, 26, 0), Qt::UTC);

void oneTick(benchmark::State &state)
{
    StillClock clock;
    clock.moment = afternoon;
    Clock::setShared(&clock);
    {
        ClockViewModel engine;
        engine.setBundle(BundleRef(newYorkBundle()));
        engine.tick();
        for (auto _ : state)
            engine.tick();
    }
    Clock::setShared(nullptr);
}
BENCHMARK(oneTick)->Unit(benchmark::kMicrosecond);

// The rare tick whose next prayer moved on: a new bundle for every view.
void tickThatMovesTheNextPrayer(benchmark::State &state)
{
    StillClock clock;
    Clock::setShared(&clock);
    {
        ClockViewModel engine;
        // Mode "off": the benchmark measures the bundle, not the adhan.
        engine.setAdhanNotifyMode(QStringLiteral("off"));
        engine.setBundle(BundleRef(newYorkBundle()));
        bool early = false;
        for (auto _ : state) {
            clock.moment = early ? beforeAsr : atAsr;
            early = !early;
            engine.tick();
        }
    }
    Clock::setShared(nullptr);
}
BENCHMARK(tickThatMovesTheNextPrayer)->Unit(benchmark::kMicrosecond);

} // namespace
