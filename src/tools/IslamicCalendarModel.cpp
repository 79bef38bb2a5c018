/*
 * Connects the IslamicCalendar core to QML. Each input setter compares the new value with the
 * core's and stops on no change; otherwise it hands the value to the core, emits inputsChanged and
 * calls publish(). Navigation and selection calls change the core and then call publish().
 * publish() copies the core's positions into the day list and emits pageChanged, but does nothing
 * between classBegin and componentComplete. The font, type sizes and step symbols are all chosen
 * from rightToLeft().
 */
#include "tools/IslamicCalendarModel.h"

#include "model/Theme.h"
#include "local/HijriAuthority.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Material Design Icons glyphs (the font's private-use points) for the
// design's chevron symbols.
const QString chevronLeft(QChar(0xF141));
const QString chevronRight(QChar(0xF142));
const QString chevronDoubleLeft(QChar(0xF13D));
const QString chevronDoubleRight(QChar(0xF13E));

} // namespace

IslamicCalendarModel::IslamicCalendarModel(QObject *parent)
    : QObject(parent)
{
    // The stored offset is set before open(), so the first page already shows Hijri dates with it.
    // The list is filled directly, without pageChanged, because nothing can be connected to the
    // object yet.
    m_calendar.setDayOffset(HijriAuthority::storedOffset());
    m_calendar.open();
    m_days.setPositions(m_calendar.positions());
}

IslamicCalendarModel::~IslamicCalendarModel() = default;

void IslamicCalendarModel::setLang(const QString &lang)
{
    if (lang == m_calendar.language())
        return;
    m_calendar.setLanguage(lang);
    Q_EMIT inputsChanged();
    publish();
}

// Copies the core's QString map into a QVariantMap on every read, since that is the type the
// property exposes.
QVariantMap IslamicCalendarModel::labels() const
{
    QVariantMap map;
    for (auto it = m_calendar.labels().cbegin(); it != m_calendar.labels().cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void IslamicCalendarModel::setLabels(const QVariantMap &labels)
{
    QMap<QString, QString> texts;
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        // Only texts are labels; anything else the opener passes is no text.
        if (it.value().typeId() == QMetaType::QString)
            texts.insert(it.key(), it.value().toString());
    }
    // The comparison runs on the filtered map, so writing the same texts again, even with extra
    // non-text entries, emits nothing.
    if (texts == m_calendar.labels())
        return;
    m_calendar.setLabels(texts);
    Q_EMIT inputsChanged();
    publish();
}

void IslamicCalendarModel::setLatitude(double latitude)
{
    setPlaceField(&LocalHijri::Location::latitude, latitude);
}

void IslamicCalendarModel::setLongitude(double longitude)
{
    setPlaceField(&LocalHijri::Location::longitude, longitude);
}

void IslamicCalendarModel::setTzOffsetHours(double hours)
{
    setPlaceField(&LocalHijri::Location::tzOffsetHours, hours);
}

// Takes a pointer to one field of Location. For example, setLatitude(21.4) changes only latitude
// on a copy and sets the whole copy back. The exact double comparison makes a repeated write of
// the same value a no-op.
void IslamicCalendarModel::setPlaceField(double LocalHijri::Location::*field, double value)
{
    if (m_calendar.place().*field == value)
        return;
    LocalHijri::Location place = m_calendar.place();
    place.*field = value;
    m_calendar.setPlace(place);
    Q_EMIT inputsChanged();
    publish();
}

void IslamicCalendarModel::setDayOffset(qint64 dayOffset)
{
    if (dayOffset == m_calendar.dayOffset())
        return;
    m_calendar.setDayOffset(dayOffset);
    Q_EMIT inputsChanged();
    publish();
}

void IslamicCalendarModel::setToday(const QDateTime &today)
{
    if (today == m_calendar.now())
        return;
    // inputsChanged fires for every new moment, but the page is republished only when the core
    // reports a change. A clock tick within the same day therefore moves nothing.
    const bool pageMoved = m_calendar.setNow(today);
    Q_EMIT inputsChanged();
    if (pageMoved)
        publish();
}

// Emits no inputsChanged, because this property notifies pageChanged, which publish() emits.
void IslamicCalendarModel::setUseHijriGrid(bool useHijriGrid)
{
    if (useHijriGrid == m_calendar.useHijriGrid())
        return;
    m_calendar.setUseHijriGrid(useHijriGrid);
    publish();
}

QString IslamicCalendarModel::navigationTitle() const
{
    return m_calendar.label(u"calendar"_s);
}

// A fixed English text, not taken from the labels, which is why its property is CONSTANT.
QString IslamicCalendarModel::doneText() const
{
    return u"Done"_s;
}

QString IslamicCalendarModel::todayText() const
{
    return m_calendar.label(u"calendar_today"_s);
}

QString IslamicCalendarModel::gregorianModeText() const
{
    return m_calendar.label(u"calendar_mode_gregorian"_s);
}

QString IslamicCalendarModel::hijriModeText() const
{
    return m_calendar.label(u"calendar_mode_hijri"_s);
}

QString IslamicCalendarModel::captionText() const
{
    return m_calendar.label(u"calendar_caption"_s);
}

QString IslamicCalendarModel::fontFamily() const
{
    // Arabic script reads best in Amiri; everything else in the interface face.
    return rightToLeft() ? u"Amiri"_s : u"Noto Sans"_s;
}

QColor IslamicCalendarModel::textColor() const
{
    return Qt::white;
}

// For example, scaled(14) is round(16.8) = 17 right-to-left and 14 left-to-right.
qreal IslamicCalendarModel::scaled(qreal size) const
{
    return rightToLeft() ? std::round(size * 1.2) : size;
}

QString IslamicCalendarModel::symbolFont() const
{
    return u"Material Design Icons"_s;
}

QString IslamicCalendarModel::yearBackSymbol() const
{
    // Back points right on a right-to-left page, so each pair of symbols swaps sides.
    return rightToLeft() ? chevronDoubleRight : chevronDoubleLeft;
}

QString IslamicCalendarModel::monthBackSymbol() const
{
    return rightToLeft() ? chevronRight : chevronLeft;
}

QString IslamicCalendarModel::monthForwardSymbol() const
{
    return rightToLeft() ? chevronLeft : chevronRight;
}

QString IslamicCalendarModel::yearForwardSymbol() const
{
    return rightToLeft() ? chevronDoubleLeft : chevronDoubleRight;
}

void IslamicCalendarModel::open()
{
    m_calendar.open();
    publish();
}

void IslamicCalendarModel::shiftMonth(int step)
{
    m_calendar.shiftMonth(step);
    publish();
}

void IslamicCalendarModel::shiftYear(int step)
{
    m_calendar.shiftYear(step);
    publish();
}

void IslamicCalendarModel::jumpToday()
{
    m_calendar.jumpToday();
    publish();
}

void IslamicCalendarModel::selectPosition(int index)
{
    m_calendar.selectPosition(index);
    publish();
}

QColor IslamicCalendarModel::navSymbolColor(bool enabled) const
{
    if (enabled)
        return Theme::gold();
    // A disabled step shows the muted text colour at 35% opacity.
    QColor faint = Theme::textMuted();
    faint.setAlphaF(0.35);
    return faint;
}

QColor IslamicCalendarModel::segmentFill(bool selected) const
{
    return selected ? Theme::panelHi() : QColor(Qt::transparent);
}

QColor IslamicCalendarModel::segmentTextColor(bool selected) const
{
    return selected ? textColor() : Theme::textMuted();
}

void IslamicCalendarModel::classBegin()
{
    // m_complete starts true, so an object created from C++ publishes at once; only QML creation
    // clears it here.
    m_complete = false;
}

void IslamicCalendarModel::componentComplete()
{
    m_complete = true;
    // open() both resets the sheet to today's month and publishes the page, now that all declared
    // properties are in.
    open();
}

void IslamicCalendarModel::publish()
{
    // While QML sets the opener's values one by one, the showing has not
    // begun yet: it opens on all of them together.
    if (!m_complete)
        return;
    m_days.setPositions(m_calendar.positions());
    Q_EMIT pageChanged();
}
