/*
 * Tests the clock's centre column at four levels. CenterColumn's pure functions choose the sun and
 * moon flanks, the next-prayer line, the prayer row and the capsule rows from a ClockBundle.
 * ClockTexts formats the time, the Gregorian date and the Hijri date for the place's offset and
 * the bundle's language. ClockCenterColumnModel combines these with settings and the current
 * moment into texts, list models and a look map. The ClockCenterColumn QML component is laid out,
 * rendered and clicked on a PanelStage. The bundles come from the newYork() and makkah() fixtures.
 */
#include "face/CenterColumn.h"
#include "PanelTestSupport.h"
#include "face/ClockCenterColumnModel.h"
#include "face/FaceFormat.h"
#include "local/LocalHijri.h"
#include "model/Theme.h"
#include "local/HijriAuthority.h"
#include "platform/Preferences.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"
#include "support/Times.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace PanelTest;

namespace {
} // namespace

// Sizes are held to the flank width. A theme sun of 120 in a 116 flank is drawn at 116, while one
// of 96 keeps its size inside a 116 frame. In the narrow layout a moon of 40 narrows its frame to
// 40 too. With no flank width for the layout in use, both sun and moon are hidden, even if a width
// for the other layout is given.
TEST(CenterColumn, TheFlanksFollowTheLayoutAndTheTheme)
{
    using CenterColumn::FlankInput;
    const struct {
        const char *what;
        FlankInput in;
        bool sun, moon, detail, imagesOnly;
        qreal sunSize, sunFrame, moonSize, moonFrame;
    } cases[] = {
        {"wide, theme sun of 120",
         {true, false, 116, 0, true, true, 120, 120},
         true,
         true,
         false,
         false,
         116,
         116,
         116,
         116},
        {"wide, small sun",
         {true, false, 116, 0, true, true, 96, 130},
         true,
         true,
         false,
         false,
         96,
         116,
         116,
         116},
        {"wide, moon in the weather panel",
         {true, false, 116, 0, true, false, 120, 120},
         true,
         false,
         false,
         false,
         116,
         116,
         116,
         116},
        {"narrow with flanks, sun only",
         {false, true, 0, 58, true, false, 120, 120},
         true,
         false,
         true,
         true,
         58,
         58,
         58,
         58},
        {"narrow with flanks, small moon",
         {false, true, 0, 58, true, true, 120, 40},
         true,
         true,
         true,
         true,
         58,
         58,
         40,
         40},
        {"narrow without flanks",
         {false, true, 0, 0, true, true, 120, 120},
         false,
         false,
         false,
         false,
         0,
         0,
         0,
         0},
        {"wide without flanks",
         {true, false, 0, 0, true, true, 120, 120},
         false,
         false,
         false,
         false,
         0,
         0,
         0,
         0},
        {"narrow, flank width meant for the wide layout",
         {false, true, 116, 0, true, true, 120, 120},
         false,
         false,
         false,
         false,
         0,
         0,
         0,
         0},
    };
    for (const auto &c : cases) {
        const CenterColumn::Flanks f = CenterColumn::flanks(c.in);
        EXPECT_EQ(f.showSun, c.sun) << c.what;
        EXPECT_EQ(f.showMoon, c.moon) << c.what;
        EXPECT_EQ(f.showSkyDetail, c.detail) << c.what;
        EXPECT_EQ(f.imagesOnly, c.imagesOnly) << c.what;
        EXPECT_FALSE(f.compact) << c.what;
        // Sizes are only checked for a body that is shown; a hidden one's sizes are not part of
        // the rule.
        if (f.showSun) {
            EXPECT_EQ(f.sunSize, c.sunSize) << c.what;
            EXPECT_EQ(f.sunFrameWidth, c.sunFrame) << c.what;
        }
        if (f.showMoon) {
            EXPECT_EQ(f.moonSize, c.moonSize) << c.what;
            EXPECT_EQ(f.moonFrameWidth, c.moonFrame) << c.what;
        }
    }
}

TEST(ClockTexts, TheTimeAndDateAreThePlacesInTheBundlesLanguage)
{
    // 13:35:09 UTC is 19:05:09 at UTC+05:30.
    const QDateTime moment = utc(2026, 3, 14, 13, 35, 9);
    // 13:35:09 UTC plus 5:30 is 19:05:09, shown as 7:05:09 PM or 19:05:09.
    const ClockTexts india(u"en"_s, 5.5);
    EXPECT_EQ(india.time(moment, false), u"7:05:09 PM"_s);
    EXPECT_EQ(india.time(moment, true), u"19:05:09"_s);
    EXPECT_EQ(india.gregorian(moment), u"Saturday, Mar 14, 2026"_s);

    // 18:40 UTC is already the 15th at UTC+05:30, still the 14th at UTC-03:30.
    const QDateTime evening = utc(2026, 3, 14, 18, 40);
    // 18:40 plus 5:30 crosses midnight into 00:10 on the 15th, so the 12-hour text reads 12:10 AM.
    EXPECT_EQ(india.time(evening, false), u"12:10:00 AM"_s);
    EXPECT_EQ(india.gregorian(evening), u"Sunday, Mar 15, 2026"_s);
    EXPECT_EQ(india.placeDate(evening), QDate(2026, 3, 15));
    const ClockTexts newfoundland(u"en"_s, -3.5);
    // 18:40 minus 3:30 is 15:10, still on the 14th.
    EXPECT_EQ(newfoundland.time(evening, true), u"15:10:00"_s);
    EXPECT_EQ(newfoundland.gregorian(evening), u"Saturday, Mar 14, 2026"_s);

    // Beyond ±18 hours, or not a number, there is no fixed zone: the
    // device's own (UTC in the tests) stands in.
    for (const double broken : {19.0, -25.0, std::numeric_limits<double>::quiet_NaN()}) {
        const ClockTexts device(u"en"_s, broken);
        // The device zone is UTC in the tests, so the moment comes out unchanged.
        EXPECT_EQ(device.time(moment, true), u"13:35:09"_s) << broken;
    }

    // Arabic: its own names and digits, the Gregorian calendar still.
    const ClockTexts makkah(u"ar"_s, 3);
    // 13:35:09 UTC plus 3 hours is 16:35:09, written in Arabic-Indic digits.
    EXPECT_EQ(makkah.time(moment, true), u"١٦:٣٥:٠٩"_s);
    EXPECT_TRUE(makkah.gregorian(moment).contains(u"مارس"_s))
        << makkah.gregorian(moment).toStdString();
    EXPECT_EQ(ClockTexts(u"en"_s, 0).time(QDateTime(), true), QString()) << "no moment, no text";
}

TEST(ClockTexts, TheHijriLineIsTheDateTheClockShowsForThePlace)
{
    TempHome home;
    ClockBundle bundle;
    // 14 Jumada al-Awwal 1403 began at midnight UTC on 27 February 1983.
    const QDateTime past = utc(1983, 2, 27, 12, 0);
    EXPECT_EQ(ClockTexts::hijri(past, bundle), u"14 Jumada al-Awwal 1403 AH"_s);
    // A label keyed hmonth_5 in the bundle replaces the built-in name of the fifth month.
    bundle.labels.insert(u"hmonth_5"_s, u"Jumādā al-Ūlā"_s);
    EXPECT_EQ(ClockTexts::hijri(past, bundle), u"14 Jumādā al-Ūlā 1403 AH"_s);

    // The authority's day offset moves the month in progress, as it moves
    // the date the engine puts in the bundle; a month fully past keeps its days.
    const QDateTime now = utc(2026, 3, 14, 12, 0);
    const LocalHijri::YMD civil = LocalHijri::civilYMD(now);
    HijriAuthority::keepOffset(1, 0);
    const LocalHijri::YMD shown = LocalHijri::displayYMD(now, std::nullopt, now);
    // The offset has to change today's date, or the check that follows could not tell an offset
    // date from the civil one.
    EXPECT_NE(shown, civil);
    // An empty bundle carries no month labels, so the built-in month name is expected.
    EXPECT_EQ(ClockTexts::hijri(now, ClockBundle()),
              QString::number(shown.day) + u' ' + LocalHijri::monthName(shown.month, {}) + u' '
                  + QString::number(shown.year) + u" AH"_s);
}

TEST(CenterColumn, NextPrayerAndThePrayerRow)
{
    ClockBundle bundle = newYork();
    bundle.nextPrayer = {u"asr"_s, u"Asr"_s, u"15:41"_s};
    // The bundle's "15:41" is reformatted for the 12-hour clock and kept as it is for the 24-hour
    // clock.
    EXPECT_EQ(CenterColumn::nextPrayerLine(bundle, false), u"Next: Asr 3:41 PM"_s);
    EXPECT_EQ(CenterColumn::nextPrayerLine(bundle, true), u"Next: Asr 15:41"_s);

    // The row holds the five prayers in rowOrder. The cell whose key matches the bundle's next
    // prayer is the one marked next.
    QList<CenterColumn::PrayerCell> cells = CenterColumn::prayerCells(bundle, false);
    ASSERT_EQ(cells.size(), 5);
    QStringList keys, labels, times;
    for (const auto &cell : cells) {
        keys << cell.key;
        labels << cell.label;
        times << cell.time;
        EXPECT_EQ(cell.next, cell.key == u"asr"_s) << cell.key.toStdString();
    }
    EXPECT_EQ(keys, CenterColumn::rowOrder());
    EXPECT_EQ(labels, (QStringList{"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}));
    EXPECT_EQ(times, (QStringList{"5:54 AM", "1:06 PM", "4:26 PM", "7:02 PM", "8:17 PM"}));

    // Sunrise is no cell, so a next sunrise lights none; a time the
    // calculation could not give shows as such.
    bundle.nextPrayer = {u"sunrise"_s, u"Sunrise"_s, u"07:09"_s};
    // Removing asr and storing "--:--" for isha both make the cell show "--:--" instead of a
    // formatted time.
    bundle.prayers.remove(u"asr"_s);
    bundle.prayers.insert(u"isha"_s, u"--:--"_s);
    cells = CenterColumn::prayerCells(bundle, true);
    for (const auto &cell : cells)
        EXPECT_FALSE(cell.next) << cell.key.toStdString();
    EXPECT_EQ(cells[2].time, u"--:--"_s);
    EXPECT_EQ(cells[4].time, u"--:--"_s);
    // The 24-hour format keeps the leading zero: 05:54.
    EXPECT_EQ(cells[0].time, u"05:54"_s);
}

TEST(CenterColumn, ButtonsInTheirRowsWithTheBundlesTitles)
{
    const ClockBundle english = newYork();
    // Each capsule is flattened to title|symbol|action so a whole row compares in one check.
    auto titles = [](const QList<CenterColumn::Capsule> &row) {
        QStringList list;
        for (const auto &c : row)
            list << c.title + u'|' + c.symbol + u'|' + c.action;
        return list;
    };
    // The first row takes its middle title from the argument; the other titles come from the
    // bundle.
    EXPECT_EQ(titles(CenterColumn::firstRow(english, u"Learn Prayer"_s)),
              (QStringList{"Play adhan|play.fill|play", "Learn Prayer|text.book.closed.fill|learn",
                           u"Read Qur’an|book.fill|quran"_s}));
    EXPECT_EQ(
        titles(CenterColumn::secondRow(english)),
        (QStringList{"Calendar|calendar|calendar", "Sky map|sparkles|planetarium",
                     "Tasbih|circle.grid.3x3.fill|tasbih", "Qibla|location.north.line|qibla"}));
    const ClockBundle arabic = makkah();
    // The Arabic bundle gives its own titles; only the first is checked here.
    EXPECT_EQ(CenterColumn::secondRow(arabic).first().title, u"التقويم"_s);
}

TEST(ClockCenterColumnModel, FollowsTheEngineSecondBySecond)
{
    TempHome home;
    auto settings = PanelTest::settings();
    ClockCenterColumnModel model;
    // The testers check every change the three list models signal, so resets and updates must stay
    // consistent with their row counts.
    QAbstractItemModelTester prayersTester(model.prayers());
    QAbstractItemModelTester firstTester(model.firstButtons());
    QAbstractItemModelTester secondTester(model.secondButtons());

    ClockBundle bundle = newYork();
    model.setBundle(BundleRef(bundle));
    model.setSettings(settings.get());
    // New York is at UTC-4 in the fixture: 23:05:09 UTC is 19:05:09 local time.
    model.setNow(utc(2026, 3, 14, 23, 5, 9)); // 19:05:09 at UTC-4
    EXPECT_EQ(model.digitalTime(), u"7:05:09 PM"_s);
    EXPECT_EQ(model.gregorianText(), u"Saturday, Mar 14, 2026"_s);
    EXPECT_TRUE(model.hijriText().endsWith(u" AH"_s));
    // The next prayer line is formatted from the bundle with the 12-hour clock the settings give
    // here.
    EXPECT_EQ(model.nextPrayerText(), u"Next: Asr 4:26 PM"_s);
    EXPECT_EQ(texts(model.firstButtons(), "title")[1], u"Learn Prayer"_s)
        << "no title handed in: the label";

    QSignalSpy clock(&model, &ClockCenterColumnModel::clockTextsChanged);
    QSignalSpy content(&model, &ClockCenterColumnModel::contentChanged);
    model.setNow(utc(2026, 3, 14, 23, 5, 10));
    EXPECT_EQ(model.digitalTime(), u"7:05:10 PM"_s);
    // A new second emits clockTextsChanged once and leaves contentChanged silent, so the prayer
    // and button lists are not rebuilt every second.
    EXPECT_EQ(clock.count(), 1);
    EXPECT_EQ(content.count(), 0) << "a second moves only the clock texts";
    // 04:00 UTC is midnight at UTC-4, so the Gregorian line moves to Sunday the 15th.
    model.setNow(utc(2026, 3, 15, 4, 0, 0)); // midnight at the place
    EXPECT_EQ(model.gregorianText(), u"Sunday, Mar 15, 2026"_s);

    // Changing the settings object after it is handed in reformats the clock, the prayer times and
    // the next-prayer line.
    settings->setUse24HourClock(true);
    EXPECT_EQ(model.digitalTime(), u"00:00:00"_s);
    EXPECT_EQ(texts(model.prayers(), "time")[0], u"05:54"_s);
    EXPECT_EQ(model.nextPrayerText(), u"Next: Asr 16:26"_s);

    model.setLearnTitle(u"  Learn with us "_s);
    // The handed-in title is trimmed of surrounding spaces.
    EXPECT_EQ(texts(model.firstButtons(), "title")[1], u"Learn with us"_s);

    // The next prayer's cell is gold, the others white.
    const QVariantList colours = column(model.prayers(), "timeColor");
    ASSERT_EQ(colours.size(), 5);
    // Asr is the third prayer in the row and the fixture's next prayer, hence gold at index 2.
    EXPECT_EQ(colours[2].value<QColor>(), Theme::gold());
    EXPECT_EQ(colours[0].value<QColor>(), QColor(Qt::white));

    // A new bundle for another place and language.
    model.setBundle(BundleRef(makkah()));
    EXPECT_EQ(model.tzOffsetHours(), 3);
    EXPECT_EQ(model.digitalTime(), u"٠٧:٠٠:٠٠"_s);
    EXPECT_TRUE(model.rightToLeft());
}

TEST(ClockCenterColumnModel, TheNarrowLayoutIsTighterAndSmaller)
{
    const struct {
        bool phone;
        qreal spacing, padding, radius;
        int timeSize;
        qreal capsuleScale;
    } cases[] = {{false, 10, 18, 20, 40, 0.7}, {true, 8, 14, 16, 34, 0.42}};
    for (const auto &c : cases) {
        ClockCenterColumnModel model;
        // Each layout gets the flank width it reads, 116 wide or 58 narrow, with the other set to
        // 0, so the flanks are shown in both cases.
        model.setWide(!c.phone);
        model.setPhone(c.phone);
        model.setFlankW(c.phone ? 0 : 116);
        model.setPhoneFlankW(c.phone ? 58 : 0);
        const QVariantMap look = model.look();
        EXPECT_EQ(look["spacing"].toReal(), c.spacing) << c.phone;
        EXPECT_EQ(look["padding"].toReal(), c.padding) << c.phone;
        EXPECT_EQ(look["radius"].toReal(), c.radius) << c.phone;
        EXPECT_EQ(look["timeFont"].value<QFont>().pixelSize(), c.timeSize) << c.phone;
        EXPECT_EQ(look["capsuleMinimumScale"].toReal(), c.capsuleScale) << c.phone;
        EXPECT_EQ(model.sidePanelsImagesOnly(), c.phone);
        EXPECT_EQ(model.showSkyDetail(), c.phone);
        // The sun panel takes the flank width of the layout in use.
        EXPECT_EQ(model.sunPanelSize(), c.phone ? 58 : 116);
    }
}

TEST(ClockCenterColumn, WideAndNarrowRendersWithEveryPart)
{
    // The rig fixes the moment and imperial units for everything the stage renders.
    Rig r(utc(2026, 3, 14, 23, 5, 9), u"imperial"_s);
    const struct {
        const char *name;
        ClockBundle bundle;
        bool phone;
        qreal width, clockSize, flank;
        QDateTime now;
        qreal dialWidth;
    } cases[] = {
        // The narrow layout asks for a 240 dial between two 58 flanks in a
        // 378 column: with the column's own padding that is 22 too wide,
        // and the dial gives way (378 - 2 × 14 - 2 × 58 - 2 × 8 = 218).
        {"centre-column-wide-new-york", newYork(), false, 576.96, 264.96, 116,
         utc(2026, 3, 14, 23, 5, 9), 264.96},
        {"centre-column-narrow-new-york", newYork(), true, 378, 240, 58, utc(2026, 3, 14, 23, 5, 9),
         218},
        {"centre-column-wide-makkah-ar", makkah(), false, 576.96, 264.96, 116,
         utc(2026, 3, 15, 15, 2, 41), 264.96},
        {"centre-column-narrow-makkah-ar", makkah(), true, 378, 240, 58,
         utc(2026, 3, 15, 15, 2, 41), 218},
    };
    for (const auto &c : cases) {
        r.clock.set(c.now);
        PanelStage stage("ClockCenterColumn {}", c.width, 1000);
        ASSERT_TRUE(stage.ok());
        stage.set("bundle", handed(c.bundle));
        stage.set("settings", QVariant::fromValue(r.settings.get()));
        stage.set("now", c.now);
        stage.set("wide", !c.phone);
        stage.set("phone", c.phone);
        stage.set("clockSize", c.clockSize);
        // Each layout reads its own flank property, so only that one is set.
        stage.set(c.phone ? "phoneFlankW" : "flankW", c.flank);
        stage.shoot(QString::fromLatin1(c.name) + u"@2x.png"_s);

        QQuickItem *panel = stage.item();
        const QRectF dial = rectIn(stage.find("dial"), panel);
        const QRectF time = rectIn(stage.find("digitalTime"), panel);
        const QRectF row = rectIn(stage.find("prayerRow"), panel);
        // In the wide cases the dial keeps the asked 264.96; in the narrow cases it gives way to
        // 218.
        EXPECT_NEAR(dial.width(), c.dialWidth, 0.5) << c.name;
        EXPECT_NEAR(dial.height(), dial.width(), 0.5) << c.name;
        EXPECT_NEAR(dial.center().x(), panel->width() / 2, 1)
            << c.name << ": the dial is centred, at " << dial.center().x();
        EXPECT_NEAR(time.center().x(), panel->width() / 2, 1) << c.name;
        EXPECT_GT(time.top(), dial.bottom()) << c.name;
        EXPECT_LE(row.bottom(), panel->height()) << c.name << ": nothing hangs out";
        // The Qibla capsule ends the second row and must stay at least 14 inside the column's
        // right edge.
        for (QQuickItem *child : findAll(panel, "button-qibla")) {
            EXPECT_LE(rectIn(child, panel).right(), panel->width() - 14) << c.name;
        }
        EXPECT_EQ(stage.find("skyDetail")->isVisible(), c.phone) << c.name;
        const QRectF sun = rectIn(stage.find("sunPanel"), panel);
        const QRectF moon = rectIn(stage.find("moonPanel"), panel);
        // Right to left, the sun stands on the right of the dial.
        const bool rtl = c.bundle.rtl;
        // Left to right, the sun is left of the dial and the moon right of it; right to left, the
        // two swap.
        EXPECT_EQ(sun.center().x() < dial.center().x(), !rtl) << c.name;
        EXPECT_EQ(moon.center().x() > dial.center().x(), !rtl) << c.name;
    }
}

TEST(ClockCenterColumn, EachButtonReportsItsAction)
{
    Rig r;
    PanelStage stage("ClockCenterColumn {}", 576.96, 1000);
    ASSERT_TRUE(stage.ok());
    stage.set("bundle", handed(newYork()));
    stage.set("wide", true);
    stage.set("flankW", 116);
    stage.shoot(u"centre-column-buttons@2x.png"_s);
    QSignalSpy activated(stage.item(), SIGNAL(activated(QString)));
    const QStringList actions
        = {"play", "learn", "quran", "calendar", "planetarium", "tasbih", "qibla"};
    for (const QString &action : actions) {
        QQuickItem *button = stage.find(("button-" + action).toLatin1().constData());
        ASSERT_NE(button, nullptr) << action.toStdString();
        const QPointF centre
            = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // Clicks go to the window at each button's scene centre, so a button covered by another
        // item or laid out elsewhere would not report.
        QTest::mouseClick(stage.item()->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    QStringList seen;
    for (const QList<QVariant> &args : activated)
        seen << args.value(0).toString();
    // One activation per click, in click order, each carrying its button's action name.
    EXPECT_EQ(seen, actions);
}
