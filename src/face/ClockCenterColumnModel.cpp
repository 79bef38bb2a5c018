/*
 * Feeds ClockCenterColumn.qml. Layout inputs set from QML pass through setInput into relayout,
 * which redoes the flanks and turns CenterColumn::look into a script map. refresh runs at
 * construction and whenever the base class calls it; it rebuilds the prayer and capsule list
 * models and the next-prayer line from the shown bundle. setNow drives updateClockTexts, which
 * redoes the time on every change but the two dates only when a day turns. The ClockTexts object
 * is kept between calls and is first made in refresh, which therefore must run before
 * updateClockTexts dereferences it.
 */
#include "face/ClockCenterColumnModel.h"

#include "face/FaceFrame.h"
#include "ui/FaceLook.h"
#include "model/Theme.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

QVariantMap lookMap(const CenterColumn::Look &l)
{
    // The capsules share the theme gold: the fill at 20% opacity, the stroke at 50%, and the text
    // at full strength.
    QColor fill = Theme::gold();
    fill.setAlphaF(0.2f);
    QColor stroke = Theme::gold();
    stroke.setAlphaF(0.5f);
    return {
        {u"spacing"_s, l.spacing},
        {u"padding"_s, l.padding},
        {u"radius"_s, l.radius},
        {u"dialRowSpacing"_s, l.dialRowSpacing},
        {u"timeFont"_s, l.timeFont},
        {u"dateFont"_s, l.dateFont},
        {u"hijriFont"_s, l.hijriFont},
        {u"nextFont"_s, l.nextFont},
        {u"buttonSpacing"_s, l.buttonSpacing},
        {u"capsuleFont"_s, l.capsuleFont},
        {u"capsuleHPadding"_s, l.capsuleHPadding},
        {u"capsuleVPadding"_s, l.capsuleVPadding},
        {u"capsuleMinimumScale"_s, l.capsuleMinimumScale},
        {u"capsuleMinimumPixelSize"_s,
         FaceLook::minimumPixelSize(l.capsuleFont.pixelSize(), l.capsuleMinimumScale)},
        {u"capsuleSymbolSize"_s, l.capsuleSymbolSize},
        {u"capsuleIconSpacing"_s, l.capsuleIconSpacing},
        {u"capsuleFill"_s, fill},
        {u"capsuleStroke"_s, stroke},
        {u"capsuleText"_s, Theme::gold()},
        {u"prayerTopPadding"_s, l.prayerTopPadding},
        {u"prayerCellSpacing"_s, l.prayerCellSpacing},
        {u"prayerLabelFont"_s, l.prayerLabelFont},
        {u"prayerTimeFont"_s, l.prayerTimeFont},
        {u"prayerTimeMinimumScale"_s, l.prayerTimeMinimumScale},
        {u"prayerTimeMinimumPixelSize"_s,
         FaceLook::minimumPixelSize(l.prayerTimeFont.pixelSize(), l.prayerTimeMinimumScale)},
    };
}

// Each capsule becomes a row in the title, symbol, action order that the button models' roles are
// declared in.
QList<QVariantList> capsuleRows(const QList<CenterColumn::Capsule> &capsules)
{
    QList<QVariantList> rows;
    for (const CenterColumn::Capsule &c : capsules)
        rows.append({c.title, c.symbol, c.action});
    return rows;
}

} // namespace

ClockCenterColumnModel::ClockCenterColumnModel(QObject *parent)
    : BundleView(parent)
    , m_prayers({"key", "label", "time", "timeColor"})
    , m_firstButtons({"title", "symbol", "action"})
    , m_secondButtons({"title", "symbol", "action"})
{
    // relayout comes first so the flanks and look exist. refresh then creates m_texts, which
    // setNow needs.
    relayout();
    refresh();
}

ClockCenterColumnModel::~ClockCenterColumnModel() = default;

void ClockCenterColumnModel::setNow(const QDateTime &now)
{
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT nowChanged();
    updateClockTexts();
}

template<typename T>
void ClockCenterColumnModel::setInput(T CenterColumn::FlankInput::*field, T value)
{
    // Equal values return early, so an unchanged input emits nothing and rebuilds no look map.
    if (m_in.*field == value)
        return;
    m_in.*field = value;
    relayout();
}

void ClockCenterColumnModel::setWide(bool wide)
{
    setInput(&CenterColumn::FlankInput::wide, wide);
}

void ClockCenterColumnModel::setPhone(bool phone)
{
    setInput(&CenterColumn::FlankInput::phone, phone);
}

void ClockCenterColumnModel::setFlankW(qreal width)
{
    setInput(&CenterColumn::FlankInput::flankW, width);
}

void ClockCenterColumnModel::setPhoneFlankW(qreal width)
{
    setInput(&CenterColumn::FlankInput::phoneFlankW, width);
}

void ClockCenterColumnModel::setSunInClock(bool in)
{
    setInput(&CenterColumn::FlankInput::sunInClock, in);
}

void ClockCenterColumnModel::setMoonInClock(bool in)
{
    setInput(&CenterColumn::FlankInput::moonInClock, in);
}

void ClockCenterColumnModel::setSunSize(qreal size)
{
    setInput(&CenterColumn::FlankInput::sunSize, size);
}

void ClockCenterColumnModel::setMoonSize(qreal size)
{
    setInput(&CenterColumn::FlankInput::moonSize, size);
}

void ClockCenterColumnModel::setLearnTitle(const QString &title)
{
    if (title == m_learnTitle)
        return;
    m_learnTitle = title;
    Q_EMIT learnTitleChanged();
    refresh();
}

void ClockCenterColumnModel::relayout()
{
    m_flanks = CenterColumn::flanks(m_in);
    m_look = lookMap(CenterColumn::look(m_in.phone));
    Q_EMIT layoutChanged();
    Q_EMIT lookChanged();
}

void ClockCenterColumnModel::refresh()
{
    const ClockBundle &bundle = shown();
    const bool use24 = use24Hour();

    QList<QVariantList> cells;
    for (const CenterColumn::PrayerCell &cell : CenterColumn::prayerCells(bundle, use24)) {
        cells.append(
            {cell.key, cell.label, cell.time, cell.next ? Theme::gold() : QColor(Qt::white)});
    }
    m_prayers.setRows(cells);
    m_firstButtons.setRows(
        capsuleRows(CenterColumn::firstRow(bundle, FaceFrame::learnTitle(m_learnTitle, bundle))));
    m_secondButtons.setRows(capsuleRows(CenterColumn::secondRow(bundle)));

    const QString next = CenterColumn::nextPrayerLine(bundle, use24);
    if (next != m_nextPrayerText) {
        m_nextPrayerText = next;
        Q_EMIT contentChanged();
    }

    // The texts object is rebuilt only if it is absent or the bundle's language or offset has
    // moved; otherwise the existing one is reused.
    if (!m_texts || m_textsLanguage != bundle.lang
        || m_textsOffset != bundle.location.tzOffsetHours) {
        m_texts = std::make_unique<ClockTexts>(bundle.lang, bundle.location.tzOffsetHours);
        m_textsLanguage = bundle.lang;
        m_textsOffset = bundle.location.tzOffsetHours;
    }
    // A new bundle may carry a new day offset or other month names.
    m_datesDay.reset();
    // Because the day was just cleared, this call always redoes the Gregorian and Hijri texts, not
    // only when a day turns.
    updateClockTexts();
}

void ClockCenterColumnModel::updateClockTexts()
{
    bool changed = false;
    // set copies a differing value and records the change, so clockTextsChanged fires at most once
    // per call, and only if some text differed.
    auto set = [&changed](QString &field, const QString &value) {
        if (field == value)
            return;
        field = value;
        changed = true;
    };
    set(m_digitalTime, m_texts->time(m_now, use24Hour()));
    // The dates move only when a day begins, at the place or (for the Hijri
    // date's civil day) in UTC.
    const std::pair<QDate, QDate> day{m_texts->placeDate(m_now), m_now.toUTC().date()};
    // The pair moves at the place's midnight and again at UTC midnight. With an offset of +3, both
    // date texts are also redone at 03:00 local, when the UTC date turns.
    if (day != m_datesDay) {
        m_datesDay = day;
        set(m_gregorianText, m_texts->gregorian(m_now));
        set(m_hijriText, m_now.isValid() ? ClockTexts::hijri(m_now, shown()) : QString());
    }
    if (changed)
        Q_EMIT clockTextsChanged();
}
