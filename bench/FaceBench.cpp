// What the analog dial costs. A whole frame, drawn at once, is the reference
// picture. The view itself paints the still dial only for a new size, day or
// logo, and each hand's picture only for a new size; for every frame of the
// sweeping second hand it works out three angles and hands them to the scene
// graph, which turns the pictures without painting.

#include "face/AnalogClock.h"
#include "ui/AppFonts.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QDateTime moment(QDate(2026, 3, 14), QTime(10, 8, 30, 500), Qt::UTC);

void wholeFrame(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(0)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const AnalogClock::Calendar calendar = AnalogClock::cal(3);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AnalogClock::clockFace(painter, size, moment, calendar, {});
    }
}
BENCHMARK(wholeFrame)->Arg(265)->Arg(530)->Unit(benchmark::kMicrosecond);

void stillDial(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(0)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AnalogClock::dial(painter, size, 14, {});
    }
}
BENCHMARK(stillDial)->Arg(265)->Arg(530)->Unit(benchmark::kMicrosecond);

void handPictures(benchmark::State &state)
{
    const qreal side = qreal(state.range(0));
    const AnalogClock::Hand hands[] = {AnalogClock::hourHand(side), AnalogClock::minuteHand(side),
                                       AnalogClock::secondHand(side)};
    for (auto _ : state) {
        for (const AnalogClock::Hand &hand : hands) {
            const QRectF reach = AnalogClock::handReach(hand);
            QImage picture(reach.size().toSize() + QSize(2, 2),
                           QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.translate(-reach.topLeft() + QPointF(1, 1));
            AnalogClock::paintHand(painter, hand);
        }
    }
}
BENCHMARK(handPictures)->Arg(265)->Arg(530)->Unit(benchmark::kMicrosecond);

void frameAngles(benchmark::State &state)
{
    const AnalogClock::Calendar calendar = AnalogClock::cal(3);
    qint64 ms = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            AnalogClock::angles(AnalogClock::handComps(moment.addMSecs(ms += 47), calendar)));
    }
}
BENCHMARK(frameAngles);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppFonts::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
