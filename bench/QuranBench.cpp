// Every load of the Qur'an reader parses and indexes the Arabic text and one
// translation in full; the reader asks for a surah's verses at every redraw.

#include "quran/QuranLibrary.h"
#include "support/QuranEditions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <time.h>

using namespace Qt::StringLiterals;
namespace Editions = QuranEditions;

namespace {

const QByteArray &arabicEdition()
{
    static const QByteArray bytes
        = Editions::full(QuranLibrary::arabicEditionId, Editions::Script::arabic);
    return bytes;
}

const QByteArray &englishEdition()
{
    static const QByteArray bytes = Editions::full(u"en.sahih"_s, Editions::Script::latin);
    return bytes;
}

void parseAndIndexEditionPair(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QuranLibrary::Index::fromEditions(arabicEdition(), englishEdition()));
    state.counters["bytes"] = double(arabicEdition().size() + englishEdition().size());
}
BENCHMARK(parseAndIndexEditionPair)->Unit(benchmark::kMillisecond);

void parseOneEdition(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QuranLibrary::Index::surahsOf(arabicEdition()));
}
BENCHMARK(parseOneEdition)->Unit(benchmark::kMillisecond);

void indexParsedPair(benchmark::State &state)
{
    const QJsonArray arabic = *QuranLibrary::Index::surahsOf(arabicEdition());
    const QJsonArray english = *QuranLibrary::Index::surahsOf(englishEdition());
    for (auto _ : state)
        benchmark::DoNotOptimize(QuranLibrary::Index::build(arabic, english));
}
BENCHMARK(indexParsedPair)->Unit(benchmark::kMillisecond);

void versesOfTheLongestSurah(benchmark::State &state)
{
    const QuranLibrary::Index index
        = *QuranLibrary::Index::fromEditions(arabicEdition(), englishEdition());
    for (auto _ : state)
        benchmark::DoNotOptimize(index.ayahs(2));
}
BENCHMARK(versesOfTheLongestSurah)->Unit(benchmark::kMicrosecond);

QCoro::Task<> loadEnglish(QuranLibrary *library, bool *done)
{
    const QString english = u"en"_s;
    co_await library->ensureLoaded(english);
    *done = true;
}

// The interface thread's own processor time: what it spends, not what the
// scheduler takes from it while other processes run.
std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A whole load of a stored pair as the reader starts it, while the interface
// thread keeps turning its event loop. "longest_ui_step_ms" is the most
// processor time the interface thread spent on one turn of its loop (the
// start of the load included) during any load.
void loadStoredPairBesideTheInterface(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // Nothing may be fetched: every edition is stored below.
    qputenv("SORVANE_ENDPOINT_ALQURAN", "http://127.0.0.1:1");
    const QString folder = home.path() + u"/Sorvane/Quran"_s;
    QDir().mkpath(folder);
    const QList<std::pair<QString, QByteArray>> stored{
        {QuranLibrary::arabicEditionId, arabicEdition()},
        {u"en.sahih"_s, englishEdition()},
        {u"ur.jalandhry"_s, Editions::full(u"ur.jalandhry"_s, Editions::Script::latin)},
    };
    for (const auto &[id, bytes] : stored) {
        QSaveFile file(folder + u'/' + id + u".json"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("cannot store the editions");
    }

    QuranLibrary library;
    std::chrono::nanoseconds longestStep{0};
    for (auto _ : state) {
        bool done = false;
        std::chrono::nanoseconds stepStart = threadTime();
        QCoro::Task<> load = loadEnglish(&library, &done);
        while (true) {
            const std::chrono::nanoseconds step = threadTime() - stepStart;
            longestStep = std::max(longestStep, step);
            if (done)
                break;
            stepStart = threadTime();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (!library.isReady())
            state.SkipWithError("the load failed");
    }
    state.counters["longest_ui_step_ms"] = double(longestStep.count()) / 1e6;
}
BENCHMARK(loadStoredPairBesideTheInterface)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
