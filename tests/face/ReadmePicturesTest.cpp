// The README's two pictures of the face, drawn from one moment as the clock
// itself builds it: the time on the dial, the next prayer, the dates, the moon
// and the coming days all come from the bundle builder at that instant. Only
// what outside services would add (the weather, the alerts, the city's name,
// the Qibla picture addresses) and, for the Arabic face, the texts a
// translated bundle carries are laid over it from the face's fixtures.

#include "PanelTestSupport.h"
#include "engine/ClockViewModel.h"
#include "face/CenterColumn.h"
#include "face/ClockCenterColumnModel.h"
#include "local/LocalBundleBuilder.h"
#include "local/LocalHijri.h"
#include "local/LocalMoon.h"
#include "model/Theme.h"
#include "network/GoogleMapsClient.h"
#include "support/BuilderSettings.h"
#include "support/Fixtures.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PanelTest;

namespace {

// The bundle the builder makes for the fixture's place at the virtual
// clock's moment, with the fixture's outside parts laid over it. Every
// outside service is a fake that answers nothing, so the builder asks the
// network for nothing real.
ClockBundle builtAtThisMoment(const ClockBundle &fixture, const QString &method,
                              const QString &zone)
{
    const ScopedEnv noKey(GoogleMapsClient::apiKeyVariable, std::nullopt);
    FakeHttpServer services;
    for (const char *name : {"GOOGLEMAPS", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS"})
        services.serveAs(name);
    const double lat = fixture.location.lat;
    const double lon = fixture.location.lon;
    // The place as a fixed address with its zone, as the settings keep one.
    LocalBundleBuilder::Settings settings = builderSettings(fixture.lang, method);
    settings.useManualLocation = true;
    settings.manualCity = fixture.location.city.value_or(QString());
    settings.manualTimeZoneId = zone;
    ClockBundle bundle = QCoro::waitFor(LocalBundleBuilder::build(
        lat, lon, settings, fixture.location.city, fixture.location.countryCode, false));

    bundle.location.city = fixture.location.city;
    bundle.weather = fixture.weather;
    bundle.alerts = fixture.alerts;
    bundle.qibla.images = fixture.qibla.images;
    bundle.sources = fixture.sources;
    bundle.branding = fixture.branding;
    // As the services would have answered.
    bundle.answered = SourceAnswers{.alerts = true, .geo = true};
    return bundle;
}

// The builder's English names, put in the bundle's own language with the
// same rules the builder follows, as a translated bundle carries them.
void translate(ClockBundle &bundle, const ClockBundle &fixture, const QDateTime &now)
{
    QMap<QString, QString> labels = fixture.labels;
    const QJsonObject more = Fixtures::readObject(u"face/labels_ar_more.json"_s);
    for (auto it = more.begin(); it != more.end(); ++it)
        labels.insert(it.key(), it.value().toString());
    bundle.labels = labels;

    const double tz = bundle.location.tzOffsetHours;
    bundle.nextPrayer = LocalBundleBuilder::computeNext(bundle.prayers, now, tz, labels);
    bundle.date.hijri.monthName = LocalHijri::monthName(bundle.date.hijri.month, labels);
    LocalHijri::Location place;
    place.latitude = bundle.location.lat;
    place.longitude = bundle.location.lon;
    place.tzOffsetHours = tz;
    bundle.events = LocalHijri::upcomingEvents(now, 6, labels, place);

    Moon moon = LocalMoon::info(now, labels);
    // The eclipses' kind and region, where the fixture has the same eclipse.
    const auto carry = [](std::optional<Eclipse> &built, const std::optional<Eclipse> &known) {
        if (built && known && built->date == known->date) {
            built->type = known->type;
            built->region = known->region;
        }
    };
    carry(moon.nextEclipse, fixture.moon.nextEclipse);
    carry(moon.nextSolarEclipse, fixture.moon.nextSolarEclipse);
    bundle.moon = moon;
}

// What the face drew in its centre column.
struct Drawn {
    QString time;
    QString nextPrayer;
};

// The face in a window of its own size, as the root view shows it, for the
// engine's present moment; saved under `name`.
Drawn drawFace(QSizeF size, qreal scale, const ClockBundle &bundle, AppSettings *settings,
               const QString &name, ClockViewModel &engine)
{
    OffscreenRender::Stage stage(size, Theme::bg(), scale);
    QQuickItem *face = stage.load("ClockFaceView {}");
    EXPECT_NE(face, nullptr);
    if (!face)
        return {};
    face->setSize(size);
    face->setProperty("engine", QVariant::fromValue(&engine));
    face->setProperty("settings", QVariant::fromValue(settings));
    face->setProperty("bundle", handed(bundle));
    stage.show();
    waitForSunPictures(face);
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::processEvents();
        face->window()->grabWindow();
    }
    OffscreenRender::save(stage.grab(), name);

    const QQuickItem *centre = findAll(face, "centre").value(0);
    const auto *column
        = centre ? centre->findChild<ClockCenterColumnModel *>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
    EXPECT_NE(column, nullptr);
    if (!column)
        return {};
    return {column->digitalTime(), column->nextPrayerText()};
}

} // namespace

TEST(ReadmePictures, TheWideFaceForNewYorkAtTwoInTheAfternoon)
{
    // 14:05:09 in New York (UTC−4): after Dhuhr, Asr is next.
    const QDateTime now(QDate(2026, 3, 14), QTime(18, 5, 9), Qt::UTC);
    Rig r(now);
    const ClockBundle fixture = newYork();
    const ClockBundle bundle = builtAtThisMoment(fixture, u"ISNA"_s, u"America/New_York"_s);
    ASSERT_EQ(bundle.location.tzOffsetHours, -4);
    EXPECT_EQ(bundle.date.gregorian, u"2026-03-14"_s);
    EXPECT_EQ(bundle.nextPrayer.key, u"asr"_s);
    EXPECT_GT(bundle.prayers.value(u"asr"_s), u"14:05"_s);
    EXPECT_LT(bundle.prayers.value(u"dhuhr"_s), u"14:05"_s);
    ASSERT_TRUE(bundle.weather);
    EXPECT_EQ(bundle.weather->daily.constFirst().date, bundle.date.gregorian);
    EXPECT_TRUE(bundle.weather->current.isDay) << "daylight at two";

    ClockViewModel engine;
    engine.tick();
    const Drawn drawn
        = drawFace({1280, 860}, 1, bundle, r.settings.get(), u"readme-face-wide.png"_s, engine);
    EXPECT_EQ(drawn.time, u"2:05:09 PM"_s);
    EXPECT_EQ(drawn.nextPrayer, CenterColumn::nextPrayerLine(bundle, false));
    EXPECT_TRUE(drawn.nextPrayer.startsWith(u"Next: Asr "_s)) << drawn.nextPrayer.toStdString();
}

TEST(ReadmePictures, TheNarrowArabicFaceForMakkahAfterMaghrib)
{
    // 19:05:09 in Makkah (UTC+3): after Maghrib, Isha is next.
    const QDateTime now(QDate(2026, 3, 14), QTime(16, 5, 9), Qt::UTC);
    Rig r(now);
    const ClockBundle fixture = makkah();
    ClockBundle bundle = builtAtThisMoment(fixture, u"Makkah"_s, u"Asia/Riyadh"_s);
    translate(bundle, fixture, now);
    ASSERT_EQ(bundle.location.tzOffsetHours, 3);
    EXPECT_TRUE(bundle.rtl);
    EXPECT_EQ(bundle.date.gregorian, u"2026-03-14"_s);
    EXPECT_EQ(bundle.nextPrayer.key, u"isha"_s);
    EXPECT_EQ(bundle.nextPrayer.name, u"العشاء"_s);
    EXPECT_LT(bundle.prayers.value(u"maghrib"_s), u"19:05"_s);
    ASSERT_TRUE(bundle.weather);
    EXPECT_FALSE(bundle.weather->current.isDay) << "night after Maghrib";

    ClockViewModel engine;
    engine.tick();
    const Drawn drawn = drawFace({402, 850}, 2, bundle, r.settings.get(),
                                 u"readme-face-narrow-ar.png"_s, engine);
    EXPECT_TRUE(drawn.time.contains(u"\u0667:\u0660\u0665"_s)) << "7:05 in Arabic digits, "
                                                             << drawn.time.toStdString();
    EXPECT_EQ(drawn.nextPrayer, CenterColumn::nextPrayerLine(bundle, false));
    EXPECT_TRUE(drawn.nextPrayer.contains(u"العشاء"_s)) << drawn.nextPrayer.toStdString();
}
