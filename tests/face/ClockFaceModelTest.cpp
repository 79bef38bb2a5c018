/*
 * Drives ClockFaceModel without a view, through window size, measurement probes, sheet actions and
 * bundle, and checks the properties and signals a view would read. Each test builds a Rig first,
 * then the model, and hands it an engine, positions source, settings or bundle before feeding it
 * inputs. The content probe changes the engine's face aspect and the row probe does not. activate
 * only opens a sheet and dismiss only closes one, and the sky-map URL holds still while its sheet
 * is open.
 */
#include "PanelTestSupport.h"
#include "engine/ClockViewModel.h"
#include "face/ClockFaceModel.h"
#include "support/FakePositionSource.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PanelTest;
using Authorization = PositionSource::Authorization;

namespace {

// Makkah at 05:07 on the morning of 13 August 2026, its own clock (UTC+3).
const QDateTime makkahMorning(QDate(2026, 8, 13), QTime(2, 7, 31), Qt::UTC);

} // namespace

TEST(ClockFaceModel, TheWindowChoosesTheLayoutAndTheCanvasScale)
{
    Rig r;
    ClockFaceModel face;
    face.setBundle(BundleRef(newYork()));
    QSignalSpy canvas(&face, &ClockFaceModel::canvasChanged);

    // Each row is a window size and its expected results. 761 wide still gets the canvas, while
    // 760 gets the phone layout. Below 1280 wide the scale here is width / 1280, and the frame
    // height follows it: 880 × 761 / 1280 ≈ 523.2.
    const struct {
        qreal w, h;
        bool phone;
        qreal scale, frameW, frameH, x;
    } cases[] = {
        {1280, 880, false, 1, 1280, 880, 0},
        {640, 440, true, 0.5, 640, 440, 0},
        {2560, 1760, false, 2, 2560, 1760, 0},
        {761, 880, false, 761.0 / 1280, 761, 880 * 761.0 / 1280, 0},
        {760, 880, true, 760.0 / 1280, 760, 880 * 760.0 / 1280, 0},
    };
    for (const auto &c : cases) {
        face.setWindowWidth(c.w);
        face.setWindowHeight(c.h);
        EXPECT_EQ(face.phone(), c.phone) << c.w;
        EXPECT_DOUBLE_EQ(face.scale(), c.scale) << c.w;
        EXPECT_DOUBLE_EQ(face.canvasFrameWidth(), c.frameW) << c.w;
        EXPECT_DOUBLE_EQ(face.canvasFrameHeight(), c.frameH) << c.w;
        EXPECT_DOUBLE_EQ(face.canvasX(), c.x) << c.w;
    }
    EXPECT_GE(canvas.count(), int(std::size(cases)));

    // The phone clock grows with the width, from 168 points at 300 wide to 240 at 400.
    face.setWindowWidth(300);
    EXPECT_EQ(face.phoneClockSize(), 168);
    EXPECT_EQ(face.phoneFlankWidth(), 58);
    face.setWindowWidth(400);
    EXPECT_EQ(face.phoneClockSize(), 240);
}

TEST(ClockFaceModel, TheProbesMoveTheCanvasAndTheEnginesAspectTogether)
{
    Rig r;
    ClockViewModel engine;
    ClockFaceModel face;
    face.setEngine(&engine);
    face.setWindowWidth(1280);
    face.setWindowHeight(880);
    const double startAspect = engine.faceAspect();
    QSignalSpy aspect(&engine, &ClockViewModel::faceAspectChanged);
    QSignalSpy row(&face, &ClockFaceModel::rowChanged);

    EXPECT_DOUBLE_EQ(face.canvasFrameHeight(), 880) << "designed for 860 points of content";
    EXPECT_EQ(face.mainRowH(), 520);
    // A measured content height of 900 sets the engine's aspect to 1280 / 900 ≈ 1.4222 and makes
    // the design 920 tall, 20 more than the content, just as 860 gave an 880 frame. The 880-high
    // window then limits the scale to 880 / 920.
    face.contentMeasured(900);
    EXPECT_NEAR(engine.faceAspect(), 1.4222, 0.0001);
    EXPECT_DOUBLE_EQ(face.scale(), 880.0 / 920) << "the taller design fits the window's height";
    // A change under half a point and two far-off heights all leave the scale as 900 set it.
    for (const qreal ignored : {900.4, 2000.0, 1.0}) {
        face.contentMeasured(ignored);
        EXPECT_DOUBLE_EQ(face.scale(), 880.0 / 920) << ignored;
    }
    EXPECT_EQ(aspect.count(), 1);
    EXPECT_NE(engine.faceAspect(), startAspect);

    // forecastFitHeight moves point for point with mainRowH, so raising the row from 520 to 640
    // adds 120.
    const qreal fitAt520 = face.forecastFitHeight();
    face.rowMeasured(700);
    EXPECT_EQ(face.mainRowH(), 640);
    EXPECT_EQ(face.forecastFitHeight(), fitAt520 + 120);
    // A 150-point row changes nothing, while 300 brings mainRowH down to 480. rowChanged therefore
    // fires twice, once for 640 and once for 480.
    face.rowMeasured(150);
    EXPECT_EQ(face.mainRowH(), 640);
    face.rowMeasured(300);
    EXPECT_EQ(face.mainRowH(), 480);
    EXPECT_EQ(row.count(), 2);
    EXPECT_EQ(aspect.count(), 1) << "the row never touches the aspect";

    // The weather panel and the forecast's heading, as measured, come off
    // the forecast's grid.
    const qreal fit = face.forecastFitHeight();
    // The test pins the reductions: a 67-point forecast heading takes 13 more from the fit, and a
    // 135-point weather panel 11 more. Later headings of 67.3, 0 and 5000 leave the fit where it
    // was.
    face.forecastChromeMeasured(67);
    EXPECT_EQ(face.forecastFitHeight(), fit - 13);
    face.weatherPanelMeasured(135);
    EXPECT_EQ(face.forecastFitHeight(), fit - 13 - 11);
    for (const qreal ignored : {67.3, 0.0, 5000.0}) {
        face.forecastChromeMeasured(ignored);
        EXPECT_EQ(face.forecastFitHeight(), fit - 24) << ignored;
    }
}

TEST(ClockFaceModel, ButtonsOnlyOpenAndEachSheetClosesItself)
{
    Rig r;
    FakePositionSource positions(Authorization::Authorized);
    ClockFaceModel face;
    face.setPositions(&positions);
    face.setBundle(BundleRef(newYork()));
    QSignalSpy shown(&face, &ClockFaceModel::shownChanged);

    const struct {
        const char *action;
        bool (ClockFaceModel::*flag)() const;
    } sheets[] = {
        {"calendar", &ClockFaceModel::showCalendar},
        {"planetarium", &ClockFaceModel::showPlanetarium},
        {"learn", &ClockFaceModel::showLearnAdhan},
        {"quran", &ClockFaceModel::showQuran},
        {"tasbih", &ClockFaceModel::showTasbih},
        {"qibla", &ClockFaceModel::showQibla},
    };
    for (const auto &s : sheets) {
        const QString action = QString::fromLatin1(s.action);
        EXPECT_FALSE((face.*s.flag)()) << s.action;
        shown.clear();
        // Activating twice emits shownChanged once, because the second activate finds the sheet
        // open. Dismissing twice likewise adds only one more signal, two in all.
        face.activate(action);
        face.activate(action);
        EXPECT_TRUE((face.*s.flag)()) << s.action << ": a second tap keeps it open";
        EXPECT_EQ(shown.count(), 1) << s.action;
        face.dismiss(action);
        EXPECT_FALSE((face.*s.flag)()) << s.action;
        face.dismiss(action);
        EXPECT_EQ(shown.count(), 2) << s.action;
    }
    shown.clear();
    // Neither of these names opens or closes a sheet, so no signal is emitted. With positions
    // already Authorized, opening qibla above made no permission request.
    face.activate(u"settings"_s);
    face.dismiss(u"nothing"_s);
    EXPECT_EQ(shown.count(), 0) << "unknown actions do nothing";
    EXPECT_EQ(positions.whenInUseRequests(), 0) << "permission already given";
}

TEST(ClockFaceModel, TheCompassAsksForThePlaceFirstAndOpensWhateverTheAnswer)
{
    Rig r;
    for (const Authorization answer : {Authorization::Authorized, Authorization::Denied}) {
        // A fresh source and model for each answer. The permission starts NotDetermined, so
        // opening qibla makes exactly one when-in-use request, and the sheet opens whether the
        // request is granted or denied.
        FakePositionSource positions(Authorization::NotDetermined);
        positions.setAnswerWhenAsked(answer);
        ClockFaceModel face;
        face.setPositions(&positions);
        face.activate(u"qibla"_s);
        EXPECT_EQ(positions.whenInUseRequests(), 1);
        EXPECT_TRUE(face.showQibla()) << int(answer);
    }
}

TEST(ClockFaceModel, TheSkyMapShowsTheMoonAtThePlacesMinuteWhenItOpens)
{
    // The Rig's clock starts at 02:07:31 UTC. With tzOffsetHours 3 the place's minute is 05:07,
    // which the URL carries as h=05 and m=07.
    Rig r(makkahMorning);
    ClockViewModel engine;
    engine.tick();
    ClockBundle makkahBundle = makkah();
    makkahBundle.location.lat = 21.4225;
    makkahBundle.location.lon = 39.8262;
    makkahBundle.location.tzOffsetHours = 3;

    ClockFaceModel face;
    face.setEngine(&engine);
    face.setBundle(BundleRef(makkahBundle));
    EXPECT_EQ(face.planetariumURL().path(), u"/planetarium"_s);
    EXPECT_EQ(face.planetariumURL().query(),
              u"obj=moon&date=2026-08-13&h=05&m=07&lat=21.4225&lon=39.8262&fov=80"_s);

    // An open page stays as it opened, even as the minutes and bundles move on.
    face.activate(u"planetarium"_s);
    // Five minutes later the engine ticks and the bundle is set again, but the open sheet's URL
    // keeps m=07. Only dismissing and reopening takes the new minute, 07 + 5 = 12.
    r.clock.advance(std::chrono::minutes(5));
    engine.tick();
    face.setBundle(BundleRef(makkahBundle));
    EXPECT_EQ(QUrlQuery(face.planetariumURL()).queryItemValue(u"m"_s), u"07"_s);
    face.dismiss(u"planetarium"_s);
    face.activate(u"planetarium"_s);
    EXPECT_EQ(QUrlQuery(face.planetariumURL()).queryItemValue(u"m"_s), u"12"_s);
}

TEST(ClockFaceModel, WhatTheBundleDecides)
{
    Rig r;
    ClockFaceModel face;
    face.setSettings(r.settings.get());
    ClockBundle bundle = newYork();
    face.setBundle(BundleRef(bundle));
    EXPECT_TRUE(face.hasEvents());
    EXPECT_TRUE(face.sunInClock());
    EXPECT_TRUE(face.moonInClock());
    EXPECT_FALSE(face.showMoonPanel());
    const qreal fitWithoutMoon = face.forecastFitHeight();
    EXPECT_EQ(face.learnButtonTitle(), u"Learn Prayer"_s);
    EXPECT_EQ(face.lang(), u"en"_s);

    bundle.events.clear();
    // A default ThemeConfig with moonInClock off moves the moon into the weather panel:
    // showMoonPanel turns on and the forecast loses 160 points of fit.
    bundle.theme = ThemeConfig{};
    bundle.theme->moonInClock = false;
    face.setBundle(BundleRef(bundle));
    EXPECT_FALSE(face.hasEvents());
    EXPECT_TRUE(face.showMoonPanel());
    EXPECT_EQ(face.forecastFitHeight(), fitWithoutMoon - 160)
        << "the weather panel's moon section takes 160 points from the forecast";
    r.settings->setLearnAdhanButtonTitle(u"  Watch and learn "_s);
    EXPECT_EQ(face.learnButtonTitle(), u"Watch and learn"_s);

    const QVariantMap sizes = ClockFaceModel::sheetSizes();
    EXPECT_EQ(sizes.value(u"planetarium"_s).toSizeF(), QSizeF(960, 640));
    EXPECT_EQ(sizes.size(), 5);
}
