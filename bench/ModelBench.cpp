// The cached bundle is decoded at every start and encoded after every refresh.

#include "model/BundleModels.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Reads the whole fixture into memory so the benchmarks that use it time no file reads.
QByteArray fixture()
{
    QFile file(QStringLiteral(SORVANE_FIXTURES_DIR "/model/bundle_full.json"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void decodeBundle(benchmark::State &state)
{
    const QByteArray bytes = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::decode<ClockBundle>(bytes));
}
BENCHMARK(decodeBundle);

void encodeBundle(benchmark::State &state)
{
    // The bundle is decoded once before the loop, so encodeBundle times only the encoding.
    const ClockBundle bundle = *Json::decode<ClockBundle>(fixture());
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::encode(bundle));
}
BENCHMARK(encodeBundle);

} // namespace

BENCHMARK_MAIN();
