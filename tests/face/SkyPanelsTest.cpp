/*
 * Checks the sky facts' text helpers and the sky model, then renders the sun and moon side panels
 * and the narrow sky card. The SkyFacts lines are checked as plain functions of a bundle's moon
 * and eclipses. SkyFactsModel is checked after setBundle and setSettings, with a model tester
 * watching its eclipse list from before the first bundle. The panel tests share one Rig, whose
 * settings go to every shot, and check each visible eclipse heading after layout.
 */
#include "PanelTestSupport.h"
#include "face/FaceFormat.h"
#include "face/MoonPhase.h"
#include "face/SkyFacts.h"
#include "face/SkyFactsModel.h"
#include "ui/TextStyles.h"

#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace PanelTest;

TEST(SkyFacts, TheMoonsLines)
{
    // The New York fixture's moon gives the name, phase and percent lines; the day cases below
    // then change age and cycle on a copy.
    const ClockBundle bundle = newYork();
    Moon moon = bundle.moon;
    EXPECT_EQ(SkyFacts::moonName(moon), u"Worm Moon"_s);
    EXPECT_EQ(SkyFacts::phaseLine(moon, bundle), u"Waning Crescent ·\u00A022% lit"_s);
    EXPECT_EQ(SkyFacts::percent(moon), u"22%"_s);

    // Each case expects the age's whole days, rounded down (12.9 gives 12, 29.99 gives 29). A
    // missing cycle shows as 29, and an age that is NaN or infinite shows as day 0.
    const struct {
        double age;
        std::optional<qint64> cycle;
        QString line;
    } days[] = {
        {12.9, 29, u"Day 12 of 29"_s},
        {12.9, std::nullopt, u"Day 12 of 29"_s}, // no cycle: 29
        {0.2, 30, u"Day 0 of 30"_s},
        {29.99, 30, u"Day 29 of 30"_s},
        {std::numeric_limits<double>::quiet_NaN(), 29, u"Day 0 of 29"_s},
        {std::numeric_limits<double>::infinity(), 29, u"Day 0 of 29"_s},
    };
    // Only the copy's age and cycle change, so the bundle handed in stays as the fixture.
    for (const auto &d : days) {
        moon.ageDays = d.age;
        moon.cycleDays = d.cycle;
        EXPECT_EQ(SkyFacts::dayLine(moon, bundle), d.line) << d.age;
    }

    // A missing name and an empty one must both give no name line.
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional(u""_s)})
        EXPECT_FALSE(SkyFacts::moonName(Moon{.name = name}).has_value()) << "no name line";

    // With true the distance is in kilometres. Worked: 384,400 km at about 0.6214 miles per
    // kilometre is 238,855 mi. A distance of 1 km keeps one decimal, 0.6 mi.
    EXPECT_FALSE(SkyFacts::distance(Moon{}, true).has_value());
    EXPECT_EQ(SkyFacts::distance(Moon{.distanceKm = 384400}, true), u"384,400 km"_s);
    EXPECT_EQ(SkyFacts::distance(Moon{.distanceKm = 384400}, false), u"238,855 mi"_s);
    EXPECT_EQ(SkyFacts::distance(Moon{.distanceKm = 1}, false), u"0.6 mi"_s);
}

TEST(SkyFacts, EclipseDatesInTheBundlesLanguage)
{
    const DayTextFormat english(u"en"_s);
    const ClockBundle bundle = newYork();
    const Eclipse solar{u"2026-08-12"_s, u"Total"_s, u"Greenland, Iceland, Spain"_s};
    EXPECT_EQ(SkyFacts::eclipseDate(solar, english), u"12 Aug 2026"_s);
    EXPECT_EQ(SkyFacts::eclipseHeading(u"Solar Eclipse"_s, solar), u"Solar Eclipse ·\u00A0Total"_s);
    EXPECT_EQ(SkyFacts::eclipseDetail(solar, bundle, english),
              u"12 Aug 2026 ·\u00A0Visible in Greenland, Iceland, Spain"_s);
    // An empty region drops the whole visibility part, dot included.
    EXPECT_EQ(SkyFacts::eclipseDetail(Eclipse{u"2026-08-28"_s, u"Partial"_s, {}}, bundle, english),
              u"28 Aug 2026"_s)
        << "no region, the date alone";

    // Anything that is not a date stays as it is.
    for (const QString &odd : {u""_s, u"soon"_s, u"2026-8-12"_s, u"2026-02-30"_s,
                               u"2026-08-12T00:00"_s, u" 2026-08-12"_s})
        EXPECT_EQ(SkyFacts::eclipseDate(Eclipse{odd, {}, {}}, english), odd) << odd.toStdString();

    // An Arabic format gives both the month name and the digits in Arabic.
    EXPECT_EQ(SkyFacts::eclipseDate(solar, DayTextFormat(u"ar"_s)), u"١٢ أغسطس ٢٠٢٦"_s);

    // A heading too long for its line breaks before the dot, never after it.
    for (const QString &heading :
         {SkyFacts::eclipseHeading(u"كسوف الشمس"_s, Eclipse{{}, u"كلي"_s, {}}),
          SkyFacts::eclipseHeading(u"Solar Eclipse"_s, solar)}) {
        // Every position from just after the dot to two past it must not be a line boundary, so
        // the no-break space keeps the dot with the type. The dot's own position must be a
        // boundary, so the line can break in the space before it.
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, heading);
        const qsizetype after = heading.indexOf(u'\u00B7') + 1;
        lines.setPosition(after);
        EXPECT_FALSE(lines.isAtBoundary()) << "no break after the dot";
        for (qsizetype at = after; at <= heading.indexOf(u'\u00B7') + 2; ++at) {
            lines.setPosition(at);
            EXPECT_FALSE(lines.isAtBoundary()) << at;
        }
        lines.setPosition(heading.indexOf(u'\u00B7'));
        EXPECT_TRUE(lines.isAtBoundary()) << "a break before it";
    }
    // A French format gives the month name in French.
    EXPECT_EQ(SkyFacts::eclipseDate(solar, DayTextFormat(u"fr"_s)), u"12 août 2026"_s);
}

// Given the width of its line, a heading that does not fit breaks where its
// dot stands and leaves the dot out: no line starts or ends with it.
TEST(SkyFacts, AnEclipseHeadingTooLongForItsLineBreaksWhereItsDotStands)
{
    // Each heading is measured in this font, and the same font goes to eclipseHeading.
    const QFont font = TextStyles::font(TextStyles::Style::Caption2, QFont::DemiBold);
    const Eclipse annular{u"2027-02-06"_s, u"Annular"_s, {}};
    const Eclipse total{{}, u"كلي"_s, {}};
    for (const auto &[title, eclipse] :
         {std::pair{u"Solar Eclipse"_s, annular}, std::pair{u"كسوف الشمس"_s, total}}) {
        const QString line = SkyFacts::eclipseHeading(title, eclipse);
        // Laid out in whole points.
        const qreal needs = std::ceil(QFontMetricsF(font).horizontalAdvance(line));
        // The broken form is the title, a newline and the type; the dot and the spaces around it
        // are gone.
        const QString broken = title + u'\n' + eclipse.type;
        // A width of zero or below keeps the single line unchanged.
        const struct {
            qreal width;
            QString heading;
        } cases[] = {
            {needs + 40, line},  {needs, line}, {needs - 1, broken},
            {needs / 3, broken}, {0, line}, // not laid out yet
            {-5, line},
        };
        for (const auto &c : cases)
            EXPECT_EQ(SkyFacts::eclipseHeading(title, eclipse, font, c.width), c.heading)
                << title.toStdString() << " in " << c.width;
    }
}

TEST(SkyFactsModel, CompactAndPictureOnlyShapes)
{
    // The home is declared before the settings, so it is destroyed after them.
    TempHome home;
    auto settings = PanelTest::settings(u"imperial"_s);
    SkyFactsModel sky;
    // The tester is attached before the first bundle, so every row change the model makes from
    // then on is checked.
    QAbstractItemModelTester tester(sky.eclipses());
    sky.setBundle(BundleRef(newYork()));
    sky.setSettings(settings.get());
    EXPECT_EQ(sky.distanceText(), u"238,855 mi"_s);
    EXPECT_EQ(sky.illumination(), 0.22);
    EXPECT_EQ(sky.tint(), MoonColors::tint(u"moon_worm"_s));
    EXPECT_EQ(sky.lunarHeading(), u"Lunar Eclipse ·\u00A0Partial"_s);
    EXPECT_EQ(sky.solarDate(), u"12 Aug 2026"_s);
    EXPECT_EQ(texts(sky.eclipses(), "icon"),
              (QStringList{"moon.circle.fill", "sun.max.circle.fill"}));
    // Changing the units on the settings object must update the distance text without a new
    // bundle.
    settings->setUnitsMode(u"metric"_s);
    EXPECT_EQ(sky.distanceText(), u"384,400 km"_s) << "the units change at once";

    // The compact form tightens both the spacing and the glow. Pictures only hides the facts and
    // uses the small glow even with compact off.
    EXPECT_EQ(sky.look()["spacing"].toReal(), 8);
    EXPECT_EQ(sky.look()["glowRadius"].toReal(), 10);
    sky.setCompact(true);
    EXPECT_EQ(sky.look()["spacing"].toReal(), 4);
    EXPECT_EQ(sky.look()["glowRadius"].toReal(), 4);
    sky.setCompact(false);
    sky.setImagesOnly(true);
    EXPECT_FALSE(sky.showFacts());
    EXPECT_EQ(sky.look()["glowRadius"].toReal(), 4);

    // With no eclipses and no distance, every has-flag is false and the eclipse list is empty.
    ClockBundle bare = newYork();
    bare.moon.nextEclipse.reset();
    bare.moon.nextSolarEclipse.reset();
    bare.moon.distanceKm.reset();
    sky.setBundle(BundleRef(bare));
    EXPECT_FALSE(sky.hasLunarEclipse());
    EXPECT_FALSE(sky.hasSolarEclipse());
    EXPECT_FALSE(sky.hasDistance());
    EXPECT_EQ(sky.eclipses()->rowCount(), 0);
}

TEST(SkyPanels, SidePanelsAndTheNarrowCard)
{
    // This first loop only renders and saves each shot; the stages it returns are dropped.
    Rig r;
    for (const Shot &shot : {
             Shot{"sun-side-panel-wide", "SunSidePanel { size: 116 }", 116, newYork()},
             Shot{"moon-side-panel-wide", "MoonSidePanel { size: 116 }", 116, newYork()},
             Shot{"moon-side-panel-compact", "MoonSidePanel { size: 96; compact: true }", 116,
                  newYork()},
             Shot{"sky-card-narrow", "PhoneSkyDetailPanel {}", 350, newYork()},
             Shot{"sky-card-narrow-ar", "PhoneSkyDetailPanel {}", 350, makkah()},
             Shot{"moon-side-panel-wide-ar", "MoonSidePanel { size: 116 }", 116, makkah()},
         })
        shoot(shot, r.settings.get());

    // Beside the dial, a heading too long for the panel stands on two lines
    // broken where its dot was, in either script; nothing else wraps it.
    ClockBundle annular = newYork();
    // This line dereferences the optional, so it depends on the New York fixture having a solar
    // eclipse.
    annular.moon.nextSolarEclipse->type = u"Annular"_s;
    for (const Shot &shot : {
             Shot{"sun-side-panel-annular", "SunSidePanel { size: 116 }", 116, annular},
             Shot{"sun-side-panel-wide-ar", "SunSidePanel { size: 116 }", 116, makkah()},
             Shot{"moon-side-panel-wide", "MoonSidePanel { size: 116 }", 116, newYork()},
             Shot{"moon-side-panel-wide-ar", "MoonSidePanel { size: 116 }", 116, makkah()},
             Shot{"sky-card-narrow-annular", "PhoneSkyDetailPanel {}", 350, annular},
         }) {
        const auto panel = shoot(shot, r.settings.get());
        // Hidden headings are skipped, but each shot must have at least one visible heading to
        // check.
        const QList<QQuickItem *> headings = findAll(panel->item(), "eclipseHeading");
        ASSERT_FALSE(headings.isEmpty()) << shot.name;
        int checked = 0;
        for (const QQuickItem *heading : headings) {
            if (!heading->isVisible())
                continue;
            ++checked;
            const QString text = heading->property("text").toString();
            const int lines = heading->property("lineCount").toInt();
            // A heading on more than one line must have lost its dot. Its line count must equal
            // its newlines plus one, so only the built-in break wraps it. Its right edge must stay
            // within the shot's width, with half a point to spare.
            EXPECT_TRUE(lines == 1 || !text.contains(u'\u00B7'))
                << shot.name << ": " << text.toStdString() << " wraps on " << lines << " lines";
            EXPECT_EQ(lines, text.count(u'\n') + 1) << shot.name << ": " << text.toStdString();
            EXPECT_LE(rectIn(heading, panel->item()).right(), shot.width + 0.5) << shot.name;
        }
        EXPECT_GT(checked, 0) << shot.name << ": every shot here shows an eclipse's heading";
    }

    // Pictures only: the picture and nothing under it.
    const auto pictures = shoot({"sun-side-panel-pictures-only",
                                 "SunSidePanel { size: 58; imagesOnly: true }", 58, newYork()},
                                r.settings.get());
    // In pictures-only mode the panel is exactly as tall as its size, within half a point.
    EXPECT_NEAR(pictures->item()->height(), 58, 0.5);

    // The card with the moon alone has no divider and no sun column.
    const auto moonOnly = shoot(
        {"sky-card-narrow-moon-only", "PhoneSkyDetailPanel { showSun: false }", 350, newYork()},
        r.settings.get());
    // Only the moon column stays visible when showSun is false.
    EXPECT_FALSE(moonOnly->find("divider")->isVisible());
    EXPECT_FALSE(moonOnly->find("sunColumn")->isVisible());
    EXPECT_TRUE(moonOnly->find("moonColumn")->isVisible());
}
