/*
 * Works out the centre column's content and measures from plain inputs. These are which sun and
 * moon panels flank the dial and how large, the five prayer cells, the next-prayer line in the
 * bundle's language and clock style, the two capsule rows, and the spacing and fonts of the narrow
 * or wide layout. The functions keep no state; each call builds its result afresh from the bundle
 * or flags it is given.
 */
#include "face/CenterColumn.h"

#include "model/DisplayFormat.h"
#include "ui/TextStyles.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CenterColumn {

Flanks flanks(const FlankInput &in)
{
    // A flank counts only when its layout is active and its width is positive. If wide and phone
    // are both set with both widths positive, the wide width sizes the panels while imagesOnly
    // still follows the phone flank.
    const bool wideFlank = in.wide && in.flankW > 0;
    const bool phoneFlank = in.phone && in.phoneFlankW > 0;
    Flanks out;
    out.on = wideFlank || phoneFlank;
    if (!out.on)
        return out;
    const qreal width = wideFlank ? in.flankW : in.phoneFlankW;
    out.imagesOnly = phoneFlank;
    // Since out.on holds here, this is true only when the phone layout is showing the wide flank.
    out.compact = in.phone && !phoneFlank;
    out.showSun = in.sunInClock;
    out.showMoon = in.moonInClock;
    out.showSkyDetail = phoneFlank && (in.sunInClock || in.moonInClock);
    // Panels never exceed the flank: a width of 90 with sunSize 120 gives a 90 sun. On the phone
    // flank the frame hugs the panel; otherwise it spans the whole wide flank.
    out.sunSize = std::min(width, in.sunSize);
    out.moonSize = std::min(width, in.moonSize);
    out.sunFrameWidth = phoneFlank ? out.sunSize : in.flankW;
    out.moonFrameWidth = phoneFlank ? out.moonSize : in.flankW;
    return out;
}

QStringList rowOrder()
{
    return {u"fajr"_s, u"dhuhr"_s, u"asr"_s, u"maghrib"_s, u"isha"_s};
}

QList<PrayerCell> prayerCells(const ClockBundle &bundle, bool use24Hour)
{
    const QLocale locale(bundle.lang);
    QList<PrayerCell> cells;
    for (const QString &key : rowOrder()) {
        // A prayer missing from the bundle shows as "--:--", passed through
        // DisplayFormat::prayerTime like any other time.
        const QString time = bundle.prayers.value(key, u"--:--"_s);
        cells.append({key, bundle.label(key), DisplayFormat::prayerTime(time, use24Hour, locale),
                      key == bundle.nextPrayer.key});
    }
    return cells;
}

QString nextPrayerLine(const ClockBundle &bundle, bool use24Hour)
{
    return bundle.label(u"next_prayer"_s) + u": "_s + bundle.nextPrayer.name + u' '
           + DisplayFormat::prayerTime(bundle.nextPrayer.time, use24Hour, QLocale(bundle.lang));
}

QList<Capsule> firstRow(const ClockBundle &bundle, const QString &learnTitle)
{
    return {
        {bundle.label(u"play_adhan"_s), u"play.fill"_s, Action::play},
        {learnTitle, u"text.book.closed.fill"_s, Action::learn},
        {bundle.label(u"read_quran"_s), u"book.fill"_s, Action::quran},
    };
}

QList<Capsule> secondRow(const ClockBundle &bundle)
{
    return {
        {bundle.label(u"calendar"_s), u"calendar"_s, Action::calendar},
        {bundle.label(u"sky_map"_s), u"sparkles"_s, Action::planetarium},
        {bundle.label(u"tasbih"_s), u"circle.grid.3x3.fill"_s, Action::tasbih},
        {bundle.label(u"qibla"_s), u"location.north.line"_s, Action::qibla},
    };
}

Look look(bool phone)
{
    using TextStyles::Style;
    Look l{};
    l.spacing = phone ? 8 : 10;
    l.padding = phone ? 14 : 18;
    l.radius = phone ? 16 : 20;
    l.dialRowSpacing = phone ? 8 : 12;
    l.timeFont = TextStyles::font(phone ? 34 : 40, QFont::DemiBold);
    l.dateFont = phone ? TextStyles::font(Style::Subheadline, QFont::DemiBold)
                       : TextStyles::font(Style::Headline);
    l.hijriFont = TextStyles::font(Style::Caption, QFont::DemiBold);
    l.nextFont = TextStyles::font(Style::Subheadline);
    l.buttonSpacing = phone ? 5 : 8;
    l.capsuleFont = phone ? TextStyles::font(Style::Caption, QFont::DemiBold)
                          : TextStyles::font(Style::Callout, QFont::DemiBold);
    l.capsuleHPadding = phone ? 6 : 10;
    l.capsuleVPadding = phone ? 9 : 11;
    l.capsuleMinimumScale = phone ? 0.42 : 0.7;
    l.capsuleSymbolSize = l.capsuleFont.pixelSize();
    l.capsuleIconSpacing = phone ? 3 : 4;
    l.prayerTopPadding = 6;
    l.prayerCellSpacing = 3;
    l.prayerLabelFont = TextStyles::font(Style::Caption2);
    l.prayerTimeFont = TextStyles::font(Style::Callout, QFont::DemiBold);
    l.prayerTimeMinimumScale = 0.75;
    return l;
}

} // namespace CenterColumn
