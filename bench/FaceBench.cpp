// What the clock face costs. The panels: a second of the centre column's
// time (every second for the life of the app), its dates (once a day) and
// the rows every panel works out from a newly published bundle.
//
// What the analog dial costs. A whole frame, drawn at once, is the reference
// picture. The view itself paints the still dial only for a new size, day or
// logo, and each hand's picture only for a new size; for every frame of the
// sweeping second hand it works out three angles and hands them to the scene
// graph, which turns the pictures without painting.

#include "face/AlertTicker.h"
#include "face/AnalogClock.h"
#include "face/CenterColumn.h"
#include "face/EventChips.h"
#include "face/FaceFormat.h"
#include "face/FaceFrame.h"
#include "face/Forecast.h"
#include "face/SkyFacts.h"
#include "platform/Preferences.h"
#include "ui/AppFonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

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

ClockBundle fixtureBundle()
{
    QFile file(QStringLiteral(SORVANE_FIXTURES_DIR "/face/bundle_new_york.json"));
    file.open(QIODevice::ReadOnly);
    return ClockBundle::fromJson(QJsonDocument::fromJson(file.readAll()).object())
        .value_or(ClockBundle());
}

// The digital time for a new second, as the centre column writes it.
void clockSecond(benchmark::State &state)
{
    const ClockTexts texts(QStringLiteral("en"), -4);
    qint64 s = 0;
    for (auto _ : state) {
        const QDateTime now = moment.addSecs(++s);
        benchmark::DoNotOptimize(texts.time(now, false));
        benchmark::DoNotOptimize(texts.placeDate(now));
    }
}
BENCHMARK(clockSecond)->Unit(benchmark::kMicrosecond);

// The Gregorian and Hijri lines, worked out when a day begins.
void clockDay(benchmark::State &state)
{
    const ClockBundle bundle = fixtureBundle();
    const ClockTexts texts(bundle.lang, bundle.location.tzOffsetHours);
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.gregorian(moment));
        benchmark::DoNotOptimize(ClockTexts::hijri(moment, bundle));
    }
}
BENCHMARK(clockDay)->Unit(benchmark::kMicrosecond);

// Everything the panels word from a newly published bundle: the prayer row,
// the buttons, the sky facts, the ticker, sixteen forecast cards, the coming
// dates and the footer.
void panelsForABundle(benchmark::State &state)
{
    const ClockBundle bundle = fixtureBundle();
    for (auto _ : state) {
        const DayTextFormat days(bundle.lang);
        benchmark::DoNotOptimize(CenterColumn::prayerCells(bundle, false));
        benchmark::DoNotOptimize(CenterColumn::nextPrayerLine(bundle, false));
        benchmark::DoNotOptimize(CenterColumn::firstRow(bundle, QStringLiteral("Learn")));
        benchmark::DoNotOptimize(CenterColumn::secondRow(bundle));
        benchmark::DoNotOptimize(SkyFacts::phaseLine(bundle.moon, bundle));
        benchmark::DoNotOptimize(SkyFacts::dayLine(bundle.moon, bundle));
        benchmark::DoNotOptimize(SkyFacts::eclipseDetail(*bundle.moon.nextEclipse, bundle, days));
        benchmark::DoNotOptimize(AlertTicker::text(AlertTicker::segments(bundle.alerts, bundle, true)));
        for (const DailyWeather &day : Forecast::shownDays(bundle))
            benchmark::DoNotOptimize(Forecast::card(day, true, days));
        benchmark::DoNotOptimize(Forecast::cardLook(94));
        for (const Event &event : bundle.events) {
            benchmark::DoNotOptimize(EventChips::detail(event, days));
            benchmark::DoNotOptimize(EventChips::countdown(event, bundle));
        }
        // The range the bundle's alerts were gathered for is the one in force.
        benchmark::DoNotOptimize(
            FaceFrame::pills(bundle, true, bundle.alertsScope.value_or(QStringLiteral("city"))));
        benchmark::DoNotOptimize(FaceFrame::creditsLine(bundle));
    }
}
BENCHMARK(panelsForABundle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppFonts::install();
    // The Hijri line reads the day offset from a private, empty store.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    Preferences::resetStandard();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
