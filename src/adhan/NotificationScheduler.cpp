/*
 * Keeps the desktop's scheduled adhan notifications and the in-app alarm in step with the bundle,
 * the notify mode and the high-latitude rule. reschedule() and cancelScheduledPrayerAdhan()
 * configure the category and delegate, then hand a job to a serial queue. Each job waits for the
 * next event-loop turn, updates MacPrayerAlarmService and removes every pending and delivered
 * notification whose identifier carries the adhan prefix. A reschedule then adds a fresh request
 * per prayer for the coming week. prayerRequests() builds those requests without touching the
 * center, and customAdhanSound() copies the adhan sound to where the desktop can play it.
 */
#include "adhan/NotificationScheduler.h"

#include "adhan/AdhanNotificationDelegate.h"
#include "adhan/MacPrayerAlarmService.h"
#include "adhan/PrayerPlace.h"
#include "local/LocalPrayerTimes.h"
#include "platform/AppEvents.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DesktopSettings.h"
#include "platform/Diagnostics.h"
#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <coroutine>
#include <functional>

using namespace Qt::StringLiterals;

namespace NotificationScheduler {

namespace {

const QStringList prayerKeys{u"fajr"_s, u"dhuhr"_s, u"asr"_s, u"maghrib"_s, u"isha"_s};
// The number of days, today included, scheduled ahead: offsets 0 to 6.
constexpr int days = 7;
// A prayer closer than this is left to the clock itself.
constexpr qint64 leadSeconds = 15;

// Runs the rebuilds and cancellations one at a time, in the order they were
// handed in: a cancellation is never overtaken by an older rebuild, and two
// rebuilds never mix their removals and additions.
class ScheduleGate
{
public:
    QCoro::Task<> run(std::function<QCoro::Task<>()> job) { co_await m_queue.run(std::move(job)); }

private:
    SerialQueue m_queue;
};

ScheduleGate &scheduleGate()
{
    // A function-local static built on first use, so every caller shares one queue.
    static ScheduleGate gate;
    return gate;
}

// Resumes from the event loop, so the caller of reschedule() or
// cancelScheduledPrayerAdhan() has its answer before any of the work runs.
struct NextTurn {
    // Never ready, so co_await always suspends and the rest of the job is posted to the event
    // loop.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const
    {
        // The queued call resumes the coroutine on the application object's thread once control
        // returns to the event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// Keeps only identifiers starting with the adhan prefix, so notifications of other kinds are left
// alone.
QStringList adhanIdentifiers(const QStringList &identifiers)
{
    QStringList adhan;
    for (const QString &identifier : identifiers) {
        if (identifier.startsWith(identifierPrefix))
            adhan.append(identifier);
    }
    return adhan;
}

void clearAllAdhanNotifications()
{
    UserNotificationCenter &center = UserNotificationCenter::current();
    QStringList pending;
    for (const NotificationRequest &request : center.pendingNotificationRequests())
        pending.append(request.identifier);
    center.removePendingNotificationRequests(adhanIdentifiers(pending));
    QStringList delivered;
    for (const DeliveredNotification &notification : center.deliveredNotifications())
        delivered.append(notification.request.identifier);
    center.removeDeliveredNotifications(adhanIdentifiers(delivered));
}

// A request the center refuses is tried once more as an ordinary one.
void addPrayerNotification(const NotificationRequest &request)
{
    UserNotificationCenter &center = UserNotificationCenter::current();
    if (center.add(request))
        return;
    // The retry drops the time-sensitive level, the thread and the relevance score; its own result
    // is not checked.
    NotificationRequest plain = request;
    plain.content.interruptionLevel = InterruptionLevel::Active;
    plain.content.threadIdentifier.clear();
    plain.content.relevanceScore = 0;
    center.add(plain);
}

void scheduleLocalNotifications(const ClockBundle &bundle, const QString &mode,
                                const QString &highLat)
{
    for (const NotificationRequest &request :
         prayerRequests(bundle, mode, highLat, Clock::shared().now()))
        addPrayerNotification(request);
}

QCoro::Task<> rescheduleJob(BundleRef bundle, QString mode, QString highLat)
{
    NextTurn turn;
    co_await turn;
    // With mode off the alarm keeps its old place and times, but every tick returns at once;
    // prayerRequests() gives nothing for off, so the clearing below leaves no adhan notifications.
    if (mode != u"off")
        MacPrayerAlarmService::shared().refresh(*bundle, mode, highLat);
    else
        MacPrayerAlarmService::shared().setMode(u"off"_s);
    // Clearing before adding makes a rebuild replace the whole set instead of adding requests
    // beside the old ones.
    clearAllAdhanNotifications();
    scheduleLocalNotifications(*bundle, mode, highLat);
}

QCoro::Task<> cancelJob()
{
    NextTurn turn;
    co_await turn;
    // Cancelling silences the alarm's ticks but leaves its timer running.
    MacPrayerAlarmService::shared().setMode(u"off"_s);
    clearAllAdhanNotifications();
}

QCoro::Task<> enqueue(std::function<QCoro::Task<>()> job)
{
    // Each job runs only after every job enqueued before it.
    co_await scheduleGate().run(std::move(job));
}

QCoro::Task<> askForAuthorization()
{
    co_await UserNotificationCenter::current().requestAuthorization();
    // The authorization change is posted from the event loop after the request completes, whatever
    // the answer.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] { AppEvents::shared().post(AppEvents::notificationAuthChanged); }, Qt::QueuedConnection);
}

QString title(const ClockBundle &bundle, bool fajr)
{
    // Without adhan texts in the bundle, fixed English titles are used.
    if (bundle.adhan)
        return fajr ? bundle.adhan->fajr.title : bundle.adhan->regular.title;
    return fajr ? u"Fajr Adhan"_s : u"Adhan"_s;
}

QString body(const ClockBundle &bundle, const QString &prayer)
{
    // Example: labels "Adhan for" and "Asr" with city "Leeds" give "Adhan for Asr — Leeds"; an
    // empty or absent city drops the dash part.
    QString text = bundle.label(u"adhan_for"_s) + u' ' + bundle.label(prayer);
    const QString city = bundle.location.city.value_or(QString());
    if (!city.isEmpty())
        text += u" \u2014 "_s + city;
    return text;
}

std::optional<NotificationSound> soundFor(const QString &mode, bool fajr)
{
    // Silent gives no sound and beep the desktop's default; any other mode uses the custom file,
    // which may be absent too.
    if (mode == u"silent")
        return std::nullopt;
    if (mode == u"beep")
        return NotificationSound::defaultSound();
    return customAdhanSound(fajr);
}

} // namespace

void configure()
{
    NotificationCategory category;
    category.identifier = categoryIdentifier;
    category.actions
        = {{playFullAction, u"Play Full Adhan"_s, true}, {openAppAction, u"Open Sorvane"_s, true}};
    category.customDismissAction = true;
    UserNotificationCenter &center = UserNotificationCenter::current();
    center.setNotificationCategories({category});
    center.setDelegate(&AdhanNotificationDelegate::shared());
}

void requestAuthorization()
{
    askForAuthorization();
}

QCoro::Task<NotificationAuthorizationStatus> authorizationStatus()
{
    co_return co_await UserNotificationCenter::current().authorizationStatus();
}

void openSystemSettings()
{
    if (!DesktopSettings::openNotificationSettings())
        Diagnostics::log(u"no notification settings program was found"_s);
}

void reschedule(const BundleRef &bundle, const QString &mode, const QString &highLat)
{
    // An invalid bundle leaves the existing notifications and the alarm as they are.
    if (!bundle.isValid())
        return;
    // Runs on every call, so the category and delegate are set before any job adds a request.
    configure();
    enqueue([=] { return rescheduleJob(bundle, mode, highLat); });
}

void reschedule(const ClockBundle &bundle, const QString &mode, const QString &highLat)
{
    reschedule(BundleRef(bundle), mode, highLat);
}

void cancelScheduledPrayerAdhan()
{
    configure();
    enqueue([] { return cancelJob(); });
}

void requestPlayFull(const QString &prayer, bool force)
{
    AppEvents::shared().post(AppEvents::playPrayer, {{u"prayer"_s, prayer}, {u"force"_s, force}});
}

QList<NotificationRequest> prayerRequests(const ClockBundle &bundle, const QString &mode,
                                          const QString &highLat, const QDateTime &now)
{
    QList<NotificationRequest> requests;
    if (mode == u"off")
        return requests;
    const PrayerPlace place = PrayerPlace::of(bundle);
    // Prayers at or before fifteen seconds from now are skipped: with now at 12:59:50, a dhuhr at
    // 13:00:05 equals the earliest moment and is left to the clock.
    const QDateTime earliest = now.addSecs(leadSeconds);

    for (int offset = 0; offset < days; ++offset) {
        const QDateTime day = place.daysLater(now, offset);
        if (!day.isValid())
            continue;
        // Each day takes its own UTC offset, so a daylight-saving change inside the week shifts
        // only the days after it.
        const double hours = place.offsetHoursOn(day);
        const PlaceClock clock = PlaceClock::fromHours(hours);
        const QDate date = clock.date(day);
        const QMap<QString, QString> times = LocalPrayerTimes::times(
            day, place.lat, place.lon, hours, place.method, place.asr, highLat, 0);
        // Joined into the identifier with the prayer, so each prayer of each place-local day has
        // its own identifier.
        const QString dayKey = date.toString(u"yyyyMMdd"_s);

        for (const QString &prayer : prayerKeys) {
            const QString text = times.value(prayer);
            const std::optional<QTime> time = PlaceClock::prayerTime(text);
            if (!time)
                continue;
            const std::optional<QDateTime> moment = clock.at(date, *time);
            // A time that does not parse, or that the place's clock cannot place, drops only that
            // prayer, not the whole week.
            if (!moment || *moment <= earliest)
                continue;
            const bool fajr = prayer == u"fajr";

            NotificationRequest request;
            request.identifier = identifierPrefix + prayer + u'.' + dayKey;
            NotificationContent &content = request.content;
            content.title = title(bundle, fajr);
            content.body = body(bundle, prayer);
            content.categoryIdentifier = categoryIdentifier;
            content.threadIdentifier = threadIdentifier;
            content.userInfo = {{u"prayer"_s, prayer},
                                {u"kind"_s, fajr ? u"fajr"_s : u"regular"_s},
                                {u"playFull"_s, true},
                                {u"fireHM"_s, text},
                                {u"dayKey"_s, dayKey}};
            // Time-sensitive first; addPrayerNotification() falls back to an ordinary request when
            // the center refuses this.
            content.interruptionLevel = InterruptionLevel::TimeSensitive;
            content.relevanceScore = 1.0;
            content.sound = soundFor(mode, fajr);
            // The trigger is given as the place's date, time and UTC offset rather than the
            // computer's local time.
            request.trigger = {date, *time, clock.utcOffsetSeconds()};
            requests.append(request);
        }
    }
    return requests;
}

std::optional<NotificationSound> customAdhanSound(bool fajr, const QString &folder)
{
    const QString name = fajr ? u"adhan_fajr"_s : u"adhan_regular"_s;
    // What the desktop's notification sounds play: WAV and Ogg Vorbis.
    for (const QString &extension : {u"wav"_s, u"oga"_s}) {
        const QString fileName = name + u'.' + extension;
        QFile source(folder + u'/' + fileName);
        if (!source.exists())
            continue;
        // The desktop plays a file it can read, not one inside our program.
        const QString target = UserNotificationCenter::soundsFolder() + u'/' + fileName;
        // A target of the same size counts as already copied, so nothing is read or written.
        if (QFileInfo(target).size() == source.size())
            return NotificationSound::named(fileName);
        QByteArray bytes;
        // The copy counts only if the whole file was read; a failed copy ends the search instead
        // of trying the Ogg file.
        if (AtomicFile::read(source.fileName(), &bytes) && bytes.size() == source.size()
            && AtomicFile::write(target, bytes))
            return NotificationSound::named(fileName);
        Diagnostics::log(u"the notification sound could not be copied"_s);
        return std::nullopt;
    }
    // Neither file is in the folder, so adhan mode schedules its notifications with no sound.
    return std::nullopt;
}

} // namespace NotificationScheduler
