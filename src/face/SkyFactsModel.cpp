/*
 * Turns the bundle that shown() returns into the moon, sun and eclipse words, numbers and styling
 * that the sky panels bind to. Each getter reads shown() again when called. refresh() rebuilds the
 * eclipse list model and emits factsChanged, so every fact property is read again. compact and
 * imagesOnly change both the layout flags and look(), so their setters emit both signals. The two
 * heading widths only affect how lunarHeading and solarHeading break; headingFor measures each
 * heading in the eclipseHeadingFont that look() publishes.
 */
#include "face/SkyFactsModel.h"

#include "face/FaceFormat.h"
#include "face/MoonPhase.h"
#include "face/SkyFacts.h"
#include "model/Theme.h"
#include "ui/FaceLook.h"
#include "ui/TextStyles.h"

using namespace Qt::StringLiterals;
using TextStyles::Style;

// The role names fix the column order; every row that refresh() builds must give icon, heading,
// date and detail in this same order.
SkyFactsModel::SkyFactsModel(QObject *parent)
    : BundleView(parent)
    , m_eclipses({"icon", "heading", "date", "detail"})
{}

void SkyFactsModel::setCompact(bool compact)
{
    // Returns early when the value is unchanged, so no signal is emitted and bindings are not read
    // again.
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Both signals fire because compact feeds the layout properties and also look(): spacing is 4
    // instead of 8, glowRadius is 4, and liveSunFont becomes the compact caption.
    Q_EMIT layoutChanged();
    Q_EMIT lookChanged();
}

void SkyFactsModel::setImagesOnly(bool imagesOnly)
{
    if (imagesOnly == m_imagesOnly)
        return;
    m_imagesOnly = imagesOnly;
    // imagesOnly flips showFacts, which is under layoutChanged, and it also shrinks glowRadius in
    // look().
    Q_EMIT layoutChanged();
    Q_EMIT lookChanged();
}

void SkyFactsModel::refresh()
{
    // The list's entries are as wide as their panel: a heading on one line.
    QList<QVariantList> eclipses;
    // The lunar row goes in first, so the list holds 0, 1 or 2 rows, with lunar ahead of solar.
    // Width 0 makes eclipseHeading skip measuring, so list headings always stay on one line.
    if (hasLunarEclipse())
        eclipses.append({u"moon.circle.fill"_s,
                         headingFor(u"lunar_eclipse"_s, shown().moon.nextEclipse, 0), lunarDate(),
                         lunarDetail()});
    if (hasSolarEclipse())
        eclipses.append({u"sun.max.circle.fill"_s,
                         headingFor(u"solar_eclipse"_s, shown().moon.nextSolarEclipse, 0),
                         solarDate(), solarDetail()});
    // Replaces the whole row set rather than merging it, so an eclipse that has disappeared leaves
    // the list.
    m_eclipses.setRows(eclipses);
    Q_EMIT factsChanged();
}

double SkyFactsModel::illumination() const
{
    // Turns the whole percent into a fraction: 23 gives 0.23.
    return double(shown().moon.illuminationPct) / 100.0;
}

QColor SkyFactsModel::tint() const
{
    return MoonColors::tint(shown().moon.nameKey);
}

bool SkyFactsModel::hasMoonName() const
{
    return SkyFacts::moonName(shown().moon).has_value();
}

QString SkyFactsModel::moonName() const
{
    // An empty string stands for "no name" here; QML should check hasMoonName, because a name that
    // is present but empty also comes back empty.
    return SkyFacts::moonName(shown().moon).value_or(QString());
}

QString SkyFactsModel::percentText() const
{
    return SkyFacts::percent(shown().moon);
}

QString SkyFactsModel::phaseLine() const
{
    return SkyFacts::phaseLine(shown().moon, shown());
}

QString SkyFactsModel::distanceText() const
{
    // Empty when the bundle has no distance; hasDistance tells that case apart.
    return SkyFacts::distance(shown().moon, metric()).value_or(QString());
}

QString SkyFactsModel::dayLine() const
{
    return SkyFacts::dayLine(shown().moon, shown());
}

void SkyFactsModel::setLunarHeadingWidth(qreal width)
{
    if (width == m_lunarHeadingWidth)
        return;
    // The headings hang off factsChanged, so a new width re-emits it, and QML then reads every
    // fact property again, not just the heading.
    m_lunarHeadingWidth = width;
    Q_EMIT factsChanged();
}

QString SkyFactsModel::lunarHeading() const
{
    return headingFor(u"lunar_eclipse"_s, shown().moon.nextEclipse, m_lunarHeadingWidth);
}

QString SkyFactsModel::headingFor(const QString &titleKey, const std::optional<Eclipse> &eclipse,
                                  qreal width) const
{
    // Without an eclipse there is no title either, so the heading is empty.
    if (!eclipse)
        return QString();
    // The heading is measured in the font that look() publishes. For example, a heading that
    // measures 130.4 points is rounded up to 131; with a width of 120 it becomes title, newline,
    // type. look() builds its whole map on each call.
    return SkyFacts::eclipseHeading(shown().label(titleKey), *eclipse,
                                    look().value(u"eclipseHeadingFont"_s).value<QFont>(), width);
}

QString SkyFactsModel::lunarDate() const
{
    const auto &eclipse = shown().moon.nextEclipse;
    // A DayTextFormat is built from the bundle's language on every call, so a language change
    // shows up as soon as the property is read again.
    return eclipse ? SkyFacts::eclipseDate(*eclipse, DayTextFormat(shown().lang)) : QString();
}

QString SkyFactsModel::lunarDetail() const
{
    const auto &eclipse = shown().moon.nextEclipse;
    // The detail is the date, plus the region clause only when the eclipse has a region.
    return eclipse ? SkyFacts::eclipseDetail(*eclipse, shown(), DayTextFormat(shown().lang))
                   : QString();
}

QString SkyFactsModel::liveSunText() const
{
    return shown().label(u"live_sun"_s);
}

QString SkyFactsModel::sunSourceText() const
{
    return SkyFacts::sunSource();
}

void SkyFactsModel::setSolarHeadingWidth(qreal width)
{
    if (width == m_solarHeadingWidth)
        return;
    m_solarHeadingWidth = width;
    Q_EMIT factsChanged();
}

QString SkyFactsModel::solarHeading() const
{
    return headingFor(u"solar_eclipse"_s, shown().moon.nextSolarEclipse, m_solarHeadingWidth);
}

QString SkyFactsModel::solarDate() const
{
    const auto &eclipse = shown().moon.nextSolarEclipse;
    return eclipse ? SkyFacts::eclipseDate(*eclipse, DayTextFormat(shown().lang)) : QString();
}

QString SkyFactsModel::solarDetail() const
{
    const auto &eclipse = shown().moon.nextSolarEclipse;
    return eclipse ? SkyFacts::eclipseDetail(*eclipse, shown(), DayTextFormat(shown().lang))
                   : QString();
}

// Builds the map fresh on each call from m_compact, m_imagesOnly and the theme, so lookChanged is
// the only cue to read it again.
QVariantMap SkyFactsModel::look() const
{
    QColor glow = Theme::gold();
    // The glow is the theme gold at a quarter of its opacity; the card is panelHi at 0.55.
    glow.setAlphaF(0.25f);
    QColor card = Theme::panelHi();
    card.setAlphaF(0.55f);
    const QFont compactPhase = TextStyles::font(Style::Caption2);
    const QFont compactLiveSun = TextStyles::font(Style::Caption2, QFont::DemiBold);
    // The minimum pixel sizes derive from the compact Caption2 font's pixel size with shares of
    // 0.8 and 0.7, whether compact is set or not.
    return forScript({
        {u"spacing"_s, m_compact ? 4.0 : 8.0},
        {u"glowRadius"_s, m_compact || m_imagesOnly ? 4.0 : 10.0},
        {u"glowColor"_s, glow},
        {u"ringColor"_s, Theme::line()},
        {u"nameFont"_s, TextStyles::font(Style::Subheadline, QFont::Bold)},
        {u"phaseFont"_s, TextStyles::font(Style::Caption)},
        {u"distanceFont"_s, TextStyles::font(Style::Caption2)},
        {u"dayFont"_s, TextStyles::font(Style::Caption, QFont::DemiBold)},
        {u"compactPhaseFont"_s, compactPhase},
        {u"compactPercentFont"_s, TextStyles::font(Style::Caption2, QFont::DemiBold)},
        {u"phaseNameMinimumPixelSize"_s, FaceLook::minimumPixelSize(compactPhase.pixelSize(), 0.8)},
        {u"liveSunFont"_s,
         m_compact ? compactLiveSun : TextStyles::font(Style::Subheadline, QFont::Bold)},
        {u"liveSunMinimumPixelSize"_s, FaceLook::minimumPixelSize(compactLiveSun.pixelSize(), 0.7)},
        {u"sourceFont"_s, TextStyles::font(Style::Caption2)},
        {u"eclipseSymbolSize"_s, TextStyles::metrics(Style::Caption2).pixelSize},
        {u"eclipseHeadingFont"_s, TextStyles::font(Style::Caption2, QFont::DemiBold)},
        {u"eclipseDateFont"_s, TextStyles::font(10)},
        {u"eclipseSpacing"_s, 4.0},
        {u"eclipseTopSpace"_s, 2.0},
        {u"eclipseLineSpacing"_s, 2.0},
        {u"cardPadding"_s, 10.0},
        {u"cardRadius"_s, 12.0},
        {u"cardColor"_s, card},
        {u"cardSpacing"_s, 12.0},
        {u"cardColumnSpacing"_s, 4.0},
        {u"cardDividerHeight"_s, 72.0},
        {u"cardTitleFont"_s, TextStyles::font(Style::Caption, QFont::Bold)},
        {u"cardSymbolSize"_s, TextStyles::metrics(Style::Caption).pixelSize},
        {u"cardNameFont"_s, TextStyles::font(Style::Caption, QFont::Bold)},
        {u"cardLineFont"_s, TextStyles::font(Style::Caption2)},
        {u"cardDayFont"_s, TextStyles::font(Style::Caption2, QFont::DemiBold)},
    });
}
