/*
 * Holds the calendar sheet's state and derives its texts and grid places from it. The state is the
 * language, labels, place, day offset, the current moment, the active grid, the shown Gregorian
 * and Hijri months, and the selection. Every change to the shown month or its inputs ends in
 * `refreshCells`, which rebuilds m_cells for the active grid from LocalHijri. `positions` then
 * lays those cells out after the leading blanks into whole weeks. Dates are written through a
 * CalendarDateFormat that is remade whenever the language or place changes. Both grids' months are
 * tracked, so switching grids recentres on the selected day.
 */
#include "tools/IslamicCalendar.h"

#include "model/LocalLabels.h"
#include "model/Theme.h"
#include "platform/Clock.h"

#include <QLocale>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The years the Gregorian grid may show.
constexpr int firstGregorianYear = 1900;
// The same bounds apply to month steps and year steps.
constexpr int lastGregorianYear = 2200;

// A sum of a shown year and a step, kept within an int; whatever lies beyond
// is refused by every bound anyway.
int clampedYear(qint64 year)
{
    // For example, INT_MAX plus a step of 1 stays INT_MAX, which the later bound checks then
    // refuse.
    return int(
        std::clamp<qint64>(year, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Sets the alpha on the copy passed in and returns it.
    color.setAlphaF(alpha);
    return color;
}

} // namespace

IslamicCalendar::IslamicCalendar()
    : m_language(u"en"_s)
    , m_now(Clock::shared().now())
{
    remakeFormat();
    // Starts on today's month in the Gregorian grid.
    open();
}

IslamicCalendar::~IslamicCalendar() = default;

void IslamicCalendar::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    // Only the formatting depends on the language, so the cells are not rebuilt.
    remakeFormat();
}

void IslamicCalendar::setLabels(const QMap<QString, QString> &labels)
{
    // Labels are read when texts are built, so nothing is rebuilt here.
    m_labels = labels;
}

void IslamicCalendar::setPlace(const LocalHijri::Location &place)
{
    m_place = place;
    remakeFormat();
    refreshCells();
}

void IslamicCalendar::setDayOffset(qint64 dayOffset)
{
    if (dayOffset == m_dayOffset)
        return;
    m_dayOffset = dayOffset;
    refreshCells();
}

bool IslamicCalendar::setNow(const QDateTime &now)
{
    // An invalid moment falls back to the clock.
    const QDateTime moment = now.isValid() ? now : Clock::shared().now();
    // The page depends on the moment only through the day at the place (which
    // day is today) and the civil day (which months are over).
    const bool sameDays
        = zone().date(moment) == zone().date(m_now)
          && LocalHijri::civilZone().date(moment) == LocalHijri::civilZone().date(m_now);
    // The new moment is stored even when the days are the same, so later comparisons use it. The
    // return value tells whether the page was rebuilt.
    m_now = moment;
    if (sameDays)
        return false;
    refreshCells();
    return true;
}

void IslamicCalendar::open()
{
    m_useHijriGrid = false;
    const QDate today = zone().date(m_now);
    m_gy = today.year();
    m_gm = today.month();
    // startOfDay can fail, which leaves no selection.
    m_selectedDate = zone().startOfDay(m_now);
    // Today's Hijri month is also set, so switching to the Hijri grid has a month to show.
    const LocalHijri::YMD hijri = LocalHijri::displayYMD(m_now, m_place, m_now, m_dayOffset);
    m_hy = hijri.year;
    m_hm = hijri.month;
    refreshCells();
}

void IslamicCalendar::setUseHijriGrid(bool useHijriGrid)
{
    if (useHijriGrid == m_useHijriGrid)
        return;
    m_useHijriGrid = useHijriGrid;
    // Recentres on the selected day, or on the first day of the shown month when nothing is
    // selected.
    showMonth(m_selectedDate.value_or(visibleMonthAnchor()), useHijriGrid);
}

void IslamicCalendar::select(const QDateTime &day)
{
    // An invalid day is ignored. Nothing is rebuilt, because positions() reads the selection when
    // it is called.
    if (day.isValid())
        m_selectedDate = day;
}

void IslamicCalendar::selectPosition(qsizetype index)
{
    // Converts a grid index to a cell. With 3 blanks, index 5 is cell 2. Blanks and trailing
    // places select nothing.
    const qsizetype cell = index - leadingBlanks();
    if (index >= 0 && cell >= 0 && cell < m_cells.size())
        select(m_cells[cell].gregorian);
}

std::optional<std::pair<int, int>> IslamicCalendar::shiftedGregorian(int months) const
{
    if (m_gm < 1 || m_gm > 12 || !QDate(m_gy, m_gm, 1).isValid())
        return std::nullopt;
    // Counts months from year 0: March 2024 plus 11 gives 2024*12 + 2 + 11 = 24301, which is year
    // 2025, month 2, February 2025.
    const qint64 total = qint64(m_gy) * 12 + (m_gm - 1) + months;
    // Floor division for negative totals: a total of -1 gives year -1 and month 12.
    const qint64 year = total >= 0 ? total / 12 : (total - 11) / 12;
    const int month = int(total - year * 12) + 1;
    if (year < firstGregorianYear || year > lastGregorianYear)
        return std::nullopt;
    return std::pair{int(year), month};
}

bool IslamicCalendar::canShiftYear(int step) const
{
    if (m_useHijriGrid)
        return LocalHijri::canGoTo(clampedYear(qint64(m_hy) + step), m_hm);
    const qint64 year = qint64(m_gy) + step;
    return m_gm >= 1 && m_gm <= 12 && year >= firstGregorianYear && year <= lastGregorianYear;
}

std::pair<int, int> IslamicCalendar::hijriStep(int step) const
{
    // Only the sign of the step matters. Any step of zero or less goes back one month, and any
    // positive step goes forward one. Going back from month 1 gives month 12 of the year before.
    if (step <= 0)
        return m_hm < 2 ? std::pair{clampedYear(qint64(m_hy) - 1), 12} : std::pair{m_hy, m_hm - 1};
    return m_hm > 11 ? std::pair{clampedYear(qint64(m_hy) + 1), 1} : std::pair{m_hy, m_hm + 1};
}

bool IslamicCalendar::canShiftMonth(int step) const
{
    if (!m_useHijriGrid)
        return shiftedGregorian(step).has_value();
    const auto [year, month] = hijriStep(step);
    return LocalHijri::canGoTo(year, month);
}

void IslamicCalendar::shiftYear(int step)
{
    if (!canShiftYear(step))
        return;
    if (m_useHijriGrid)
        m_hy += step;
    else
        m_gy += step;
    // After a year step, the selection moves to the first day of the new month.
    m_selectedDate = visibleMonthAnchor();
    refreshCells();
}

void IslamicCalendar::shiftMonth(int step)
{
    if (m_useHijriGrid) {
        const auto [year, month] = hijriStep(step);
        if (!LocalHijri::canGoTo(year, month))
            return;
        m_hy = year;
        m_hm = month;
    } else {
        const auto shifted = shiftedGregorian(step);
        if (!shifted)
            return;
        std::tie(m_gy, m_gm) = *shifted;
    }
    m_selectedDate = visibleMonthAnchor();
    refreshCells();
}

void IslamicCalendar::jumpToday()
{
    // The old selection is kept when today's start of day cannot be found.
    if (const auto today = zone().startOfDay(m_now))
        m_selectedDate = today;
    showMonth(m_now, m_useHijriGrid);
}

QDateTime IslamicCalendar::visibleMonthAnchor() const
{
    if (m_useHijriGrid)
        return LocalHijri::monthStart(m_hy, m_hm, m_place, m_now, m_dayOffset).value_or(m_now);
    return zone().startOfDate(QDate(m_gy, m_gm, 1)).value_or(m_now);
}

void IslamicCalendar::showMonth(const QDateTime &containing, bool hijri)
{
    if (hijri) {
        const LocalHijri::YMD shown
            = LocalHijri::displayYMD(containing, m_place, m_now, m_dayOffset);
        m_hy = shown.year;
        m_hm = shown.month;
    } else if (const QDate date = zone().date(containing); date.isValid()) {
        m_gy = date.year();
        m_gm = date.month();
    }
    refreshCells();
}

QString IslamicCalendar::label(const QString &key) const
{
    // A key with no label shows as itself.
    return LocalLabels::lookup(m_labels, key).value_or(key);
}

QString IslamicCalendar::titleText() const
{
    if (m_useHijriGrid)
        return u"%1 %2 AH"_s.arg(LocalHijri::monthName(m_hm, m_labels), QString::number(m_hy));
    QString title;
    if (const auto first = zone().startOfDate(QDate(m_gy, m_gm, 1)))
        title = m_format->format(*first, u"LLLL yyyy"_s);
    // When the title cannot be formatted, it falls back to month/year, for example "3/2024".
    return title.isEmpty() ? u"%1/%2"_s.arg(QString::number(m_gm), QString::number(m_gy)) : title;
}

QString IslamicCalendar::subtitleText() const
{
    if (!m_useHijriGrid)
        return hijriRange();
    // On the Hijri grid, the subtitle names the Gregorian months the page spans.
    return m_cells.isEmpty() ? QString() : gregorianRange(m_cells.first());
}

QString IslamicCalendar::hijriRange() const
{
    if (m_cells.isEmpty())
        return {};
    const LocalHijri::MonthCell &first = m_cells.first();
    const LocalHijri::MonthCell &last = m_cells.last();
    // A range within one Hijri month gives "first–last Month Year AH". A range across months in
    // one year gives both short month names and one year. A range across years gives both years.
    if (first.hijriYear == last.hijriYear && first.hijriMonth == last.hijriMonth) {
        return u"%1–%2 %3 %4 AH"_s.arg(
            QString::number(first.hijriDay), QString::number(last.hijriDay),
            LocalHijri::monthName(first.hijriMonth, m_labels), QString::number(first.hijriYear));
    }
    const QString firstMonth = LocalHijri::shortMonthName(first.hijriMonth, m_labels);
    const QString lastMonth = LocalHijri::shortMonthName(last.hijriMonth, m_labels);
    if (first.hijriYear != last.hijriYear) {
        return u"%1 %2 %3 – %4 %5 %6 AH"_s.arg(
            QString::number(first.hijriDay), firstMonth, QString::number(first.hijriYear),
            QString::number(last.hijriDay), lastMonth, QString::number(last.hijriYear));
    }
    return u"%1 %2 – %3 %4 %5 AH"_s.arg(QString::number(first.hijriDay), firstMonth,
                                        QString::number(last.hijriDay), lastMonth,
                                        QString::number(last.hijriYear));
}

QString IslamicCalendar::gregorianRange(const LocalHijri::MonthCell &first) const
{
    // With no cells, the range starts and ends on the given cell.
    const QDateTime &lastDay = m_cells.isEmpty() ? first.gregorian : m_cells.last().gregorian;
    const QString from = m_format->format(first.gregorian, u"MMM yyyy"_s);
    const QString to = m_format->format(lastDay, u"MMM yyyy"_s);
    // A page inside one Gregorian month names that month only once.
    return from == to ? from : u"%1 – %2"_s.arg(from, to);
}

bool IslamicCalendar::rightToLeft() const
{
    return QLocale(m_language).textDirection() == Qt::RightToLeft;
}

QStringList IslamicCalendar::weekdaySymbols() const
{
    QStringList symbols = m_format->veryShortWeekdaySymbols();
    // Falls back to English initials when ICU does not give exactly seven names.
    if (symbols.size() != 7)
        symbols = {u"S"_s, u"M"_s, u"T"_s, u"W"_s, u"T"_s, u"F"_s, u"S"_s};
    return symbols;
}

bool IslamicCalendar::sameDay(const QDateTime &a, const QDateTime &b) const
{
    const QDate day = zone().date(a);
    // An invalid day never matches, not even another invalid day.
    return day.isValid() && day == zone().date(b);
}

std::optional<LocalHijri::MonthCell> IslamicCalendar::selectedCell() const
{
    if (!m_selectedDate)
        return std::nullopt;
    const auto found
        = std::find_if(m_cells.cbegin(), m_cells.cend(), [this](const LocalHijri::MonthCell &cell) {
              return sameDay(cell.gregorian, *m_selectedDate);
          });
    if (found == m_cells.cend())
        return std::nullopt;
    return *found;
}

int IslamicCalendar::leadingBlanks() const
{
    // A first cell with weekday 1 sits in the first column; the weekday minus 1 is clamped to 0–6.
    return m_cells.isEmpty() ? 0 : std::clamp(m_cells.first().weekday - 1, 0, 6);
}

int IslamicCalendar::rowCount() const
{
    const qsizetype filled = leadingBlanks() + m_cells.size();
    // Rounds up to whole weeks, with at least five rows. 6 blanks plus 31 days is 37 places, which
    // needs 6 rows; 0 blanks plus 28 days would be 4 rows and is raised to 5.
    return int(std::max<qsizetype>(5, (filled + 6) / 7));
}

QList<IslamicCalendar::Position> IslamicCalendar::positions() const
{
    const int blanks = leadingBlanks();
    const std::optional<QDate> selectedDay
        = m_selectedDate ? std::optional(zone().date(*m_selectedDate)) : std::nullopt;
    // Places not filled below keep Position's defaults.
    QList<Position> positions(qsizetype(rowCount()) * 7);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const LocalHijri::MonthCell &cell = m_cells[i];
        Position &position = positions[blanks + i];
        position.blank = false;
        position.date = cell.gregorian;
        position.number
            = m_useHijriGrid ? QString::number(cell.hijriDay) : gregorianDayNumber(cell.gregorian);
        position.caption = captionText(cell);
        position.isToday = cell.isToday;
        // The selection is compared by its date in the place's zone.
        position.isSelected
            = selectedDay && selectedDay->isValid() && zone().date(cell.gregorian) == *selectedDay;
        if (position.isToday || position.isSelected) {
            // Today is solid gold with no outline. A selected day that is not today is gold at 55%
            // with a gold outline.
            position.fill = position.isToday ? Theme::gold() : withAlpha(Theme::gold(), 0.55);
            position.stroke = position.isToday ? QColor(Qt::transparent) : Theme::gold();
            position.numberColor = Theme::bg();
            position.captionColor = withAlpha(Theme::bg(), 0.72);
        } else {
            position.fill = Theme::panelHi();
            position.stroke = QColor(Qt::transparent);
            position.numberColor = QColor(Qt::white);
            position.captionColor = Theme::textMuted();
        }
    }
    return positions;
}

QString IslamicCalendar::captionText(const LocalHijri::MonthCell &cell) const
{
    // Each caption shows the date in the other calendar.
    if (m_useHijriGrid)
        return m_format->format(cell.gregorian, u"d MMM"_s);
    return u"%1 %2"_s.arg(QString::number(cell.hijriDay),
                          LocalHijri::shortMonthName(cell.hijriMonth, m_labels));
}

QString IslamicCalendar::gregorianDayNumber(const QDateTime &date) const
{
    return m_format->format(date, u"d"_s);
}

QString IslamicCalendar::longGregorian(const QDateTime &date) const
{
    return m_format->format(date, u"EEEE, d MMMM yyyy"_s);
}

QString IslamicCalendar::detailHijriText() const
{
    const auto cell = selectedCell();
    if (!cell)
        return {};
    return u"%1 %2 %3 AH"_s.arg(QString::number(cell->hijriDay),
                                LocalHijri::monthName(cell->hijriMonth, m_labels),
                                QString::number(cell->hijriYear));
}

QString IslamicCalendar::detailGregorianText() const
{
    const auto cell = selectedCell();
    return cell ? longGregorian(cell->gregorian) : QString();
}

void IslamicCalendar::remakeFormat()
{
    // A new formatter starts with empty pattern and weekday caches.
    m_format = std::make_unique<CalendarDateFormat>(m_language, zone());
}

void IslamicCalendar::refreshCells()
{
    // Only the active grid's cells are built; the other grid's year and month stay as they were.
    m_cells = m_useHijriGrid
                  ? LocalHijri::monthCells(m_hy, m_hm, m_place, m_now, m_dayOffset)
                  : LocalHijri::gregorianMonthCells(m_gy, m_gm, m_place, m_now, m_dayOffset);
}
