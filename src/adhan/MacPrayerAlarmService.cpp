/*
 * Runs the application-wide prayer alarm: refresh() copies the place, method and mode into the
 * service, computes today's times and starts a one-second timer whose tick() fires each prayer at
 * most once per place-local day. tick() clears the fired set when the place's date changes. It
 * recomputes the times then, and that day's offset when a zone is known, but only if the
 * coordinates are not both near zero. A prayer fires only in the first minute after its time: the
 * main window is reopened and activated when none is visible, then a full-adhan request is posted.
 */
#include "adhan/MacPrayerAlarmService.h"

#include "adhan/NotificationScheduler.h"
#include "adhan/PrayerPlace.h"
#include "local/LocalBundleBuilder.h"
#include "local/LocalPrayerTimes.h"
#include "platform/AppWindows.h"
#include "platform/Clock.h"
#include "platform/RepeatingTimer.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

MacPrayerAlarmService::MacPrayerAlarmService(QObject *parent)
    : QObject(parent)
{}

MacPrayerAlarmService::~MacPrayerAlarmService() = default;

MacPrayerAlarmService &MacPrayerAlarmService::shared()
{
    // Lives as long as the process: the alarm outlives every window.
    static MacPrayerAlarmService *const instance = new MacPrayerAlarmService;
    return *instance;
}

void MacPrayerAlarmService::start()
{
    // A second start() keeps the running timer rather than making another.
    if (m_timer)
        return;
    m_timer = new RepeatingTimer(
        1s, [this] { tick(); }, this);
    m_timer->start();
}

void MacPrayerAlarmService::invalidateTimer()
{
    if (!m_timer)
        return;
    // The timer is stopped first and deleted from the event loop; clearing the pointer lets a
    // later start() make a new one.
    m_timer->invalidate();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void MacPrayerAlarmService::refresh(const ClockBundle &bundle, const QString &mode,
                                    const QString &highLat)
{
    const PrayerPlace place = PrayerPlace::of(bundle);
    m_mode = mode;
    m_lat = place.lat;
    m_lon = place.lon;
    m_tzOffsetHours = place.tzOffsetHours;
    m_method = place.method;
    m_asr = place.asr;
    m_highLat = highLat;
    m_zone = place.zone;
    // Times are computed with the new settings at once, before the timer's first tick.
    computePrayers(Clock::shared().now());
    start();
}

void MacPrayerAlarmService::computePrayers(const QDateTime &now)
{
    m_prayers = LocalPrayerTimes::times(now, m_lat, m_lon, m_tzOffsetHours, m_method, m_asr,
                                        m_highLat, 0);
}

void MacPrayerAlarmService::tick()
{
    if (m_mode == u"off")
        return;
    const QDateTime now = Clock::shared().now();
    PlaceClock clock = PlaceClock::fromHours(m_tzOffsetHours);

    // The day is the place's calendar date, not the computer's, so the fired set resets at the
    // place's midnight.
    const QString day = clock.date(now).toString(u"yyyy-MM-dd"_s);
    if (day != m_firedDate) {
        m_firedDate = day;
        m_firedToday.clear();
        // Both coordinates at zero: no place is known, and the old times stay.
        if (std::fabs(m_lat) > 0.001 || std::fabs(m_lon) > 0.001) {
            if (m_zone) {
                m_tzOffsetHours = LocalBundleBuilder::dayOffsetHours(*m_zone, now);
                clock = PlaceClock::fromHours(m_tzOffsetHours);
            }
            computePrayers(now);
        }
    }
    if (m_prayers.isEmpty())
        return;

    const QDate today = clock.date(now);
    for (const QString &key : std::as_const(m_prayerKeys)) {
        if (m_firedToday.contains(key))
            continue;
        const std::optional<QTime> time = PlaceClock::prayerTime(m_prayers.value(key));
        if (!time)
            continue;
        const std::optional<QDateTime> moment = clock.at(today, *time);
        if (!moment)
            continue;
        // Example: a prayer at 05:12:00 fires on a tick from 05:12:00 up to 05:12:59.999; a tick
        // before gives a negative difference, and one a minute or more later is skipped, so a
        // missed minute never fires late.
        const qint64 after = moment->msecsTo(now);
        if (after < 0 || after >= 60'000)
            continue;
        // Marked before firing, so the other ticks in the same minute skip this prayer.
        m_firedToday.insert(key);
        if (!AppWindows::shared().hasVisibleMainWindow()) {
            AppWindows::reopen();
            AppWindows::shared().activate();
        }
        NotificationScheduler::requestPlayFull(key, false);
    }
}
