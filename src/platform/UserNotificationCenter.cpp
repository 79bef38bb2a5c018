/*
 * Keeps a schedule of pending notification requests in a JSON file and shows each one through a
 * desktop notification service when its trigger comes. load reads the schedule, preferring bytes
 * still queued in the shared file writer; every change then goes through changed(), which queues
 * one save for the event loop, re-arms a single clock callback for the earliest trigger and emits
 * pendingChanged. wake takes due requests out and hands them to deliver, which asks the delegate
 * how to present and starts the show coroutine. shown moves each result from m_inFlight, keyed by
 * request identifier and token, to m_shown, keyed by the service's id, where action and close
 * signals find it for the delegate.
 */
#include "platform/UserNotificationCenter.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/DesktopNotifications.h"
#include "platform/Diagnostics.h"
#include "platform/FileWriter.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/SaveNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

UserNotificationCenterDelegate::~UserNotificationCenterDelegate() = default;

namespace {

// Set by setCurrent and read by current(); the destructor clears it only while it still points at
// that center.
std::atomic<UserNotificationCenter *> installed = nullptr;

// Written as "version" at the root of the file; load does not read it back.
constexpr int storeVersion = 1;
// The desktop's default sound for a notification, by the sound theme's name.
const QString defaultSoundName = u"message-new-instant"_s;
// Label shown with the default action key, which always comes first in the action list.
const QString defaultActionLabel = u"Open"_s;

// The notification service's reasons for a close.
constexpr quint32 dismissedByUser = 2;

// Urgency hint: 0 low, 1 normal, 2 critical. Only a critical notification
// passes the desktop's "do not disturb", which is what time-sensitive means.
uchar urgency(InterruptionLevel level)
{
    // Passive maps to 0, Active to 1, and both TimeSensitive and Critical to 2.
    switch (level) {
    case InterruptionLevel::Passive:
        return 0;
    case InterruptionLevel::Active:
        return 1;
    case InterruptionLevel::TimeSensitive:
    case InterruptionLevel::Critical:
        return 2;
    }
    // Reached only by a value outside the enum's four cases, which is treated as normal.
    return 1;
}

// One table for both directions: encode writes the name for a level, decode maps a name back, and
// a name not in it spoils the request.
const QList<std::pair<InterruptionLevel, QString>> &levelNames()
{
    static const QList<std::pair<InterruptionLevel, QString>> names{
        {InterruptionLevel::Passive, u"passive"_s},
        {InterruptionLevel::Active, u"active"_s},
        {InterruptionLevel::TimeSensitive, u"timeSensitive"_s},
        {InterruptionLevel::Critical, u"critical"_s}};
    return names;
}

QJsonObject encode(const NotificationRequest &request)
{
    const NotificationContent &c = request.content;
    QJsonObject o;
    o["identifier"_L1] = request.identifier;
    o["title"_L1] = c.title;
    o["body"_L1] = c.body;
    // A missing sound leaves the key out; decode accepts it absent or null.
    if (c.sound)
        o["sound"_L1] = QJsonObject{{"file"_L1, c.sound->fileName}};
    o["userInfo"_L1] = QJsonObject::fromVariantMap(c.userInfo);
    o["category"_L1] = c.categoryIdentifier;
    o["thread"_L1] = c.threadIdentifier;
    // The stored key is the table's name, so a reload is independent of the enum's numeric values.
    for (const auto &[level, name] : levelNames()) {
        if (level == c.interruptionLevel)
            o["interruptionLevel"_L1] = name;
    }
    // JSON has no NaN or infinity, so a non-finite score is stored as 0.
    o["relevanceScore"_L1] = std::isfinite(c.relevanceScore) ? c.relevanceScore : 0.0;
    o["date"_L1] = request.trigger.date.toString(Qt::ISODate);
    // Milliseconds are kept, e.g. "07:30:05.250", so a trigger reads back to the same time it was
    // stored with.
    o["time"_L1] = request.trigger.time.toString(u"HH:mm:ss.zzz"_s);
    // Null means the date and time are wall time in the device's local zone, resolved by fireDate
    // at the time it is asked.
    o["utcOffsetSeconds"_L1] = request.trigger.utcOffsetSeconds
                                   ? QJsonValue(*request.trigger.utcOffsetSeconds)
                                   : QJsonValue(QJsonValue::Null);
    return o;
}

// Every field must be there and of its type; one that is not spoils only its
// own request.
std::optional<NotificationRequest> decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // All eight keys must hold strings; sound and utcOffsetSeconds are checked separately because
    // they may be null.
    for (const char *key : {"identifier", "title", "body", "category", "thread",
                            "interruptionLevel", "date", "time"}) {
        if (!o.value(QLatin1StringView(key)).isString())
            return std::nullopt;
    }
    if (!o.value("userInfo"_L1).isObject() || !o.value("relevanceScore"_L1).isDouble())
        return std::nullopt;

    NotificationRequest r;
    r.identifier = o.value("identifier"_L1).toString();
    r.content.title = o.value("title"_L1).toString();
    r.content.body = o.value("body"_L1).toString();
    const QJsonValue sound = o.value("sound"_L1);
    // The sound may be absent, null, or an object with a string "file"; any other shape rejects
    // the whole request.
    if (sound.isObject()) {
        const QJsonValue file = sound.toObject().value("file"_L1);
        if (!file.isString())
            return std::nullopt;
        r.content.sound = NotificationSound::named(file.toString());
    } else if (!sound.isUndefined() && !sound.isNull()) {
        return std::nullopt;
    }
    r.content.userInfo = o.value("userInfo"_L1).toObject().toVariantMap();
    r.content.categoryIdentifier = o.value("category"_L1).toString();
    r.content.threadIdentifier = o.value("thread"_L1).toString();
    const QString level = o.value("interruptionLevel"_L1).toString();
    const auto &names = levelNames();
    const auto named = std::find_if(names.begin(), names.end(),
                                    [&](const auto &entry) { return entry.second == level; });
    if (named == names.end())
        return std::nullopt;
    r.content.interruptionLevel = named->first;
    r.content.relevanceScore = o.value("relevanceScore"_L1).toDouble();
    // An unparseable date or time yields an invalid value here, which the fireDate check below
    // rejects.
    r.trigger.date = QDate::fromString(o.value("date"_L1).toString(), Qt::ISODate);
    r.trigger.time = QTime::fromString(o.value("time"_L1).toString(), u"HH:mm:ss.zzz"_s);
    const QJsonValue offset = o.value("utcOffsetSeconds"_L1);
    if (offset.isDouble()) {
        const double seconds = offset.toDouble();
        // The offset must be whole seconds within one day either side: 3600.5 or 90000 is refused,
        // so the qint32 cast cannot overflow.
        if (seconds != std::trunc(seconds) || std::fabs(seconds) > 24 * 3600)
            return std::nullopt;
        r.trigger.utcOffsetSeconds = qint32(seconds);
    } else if (!offset.isNull()) {
        return std::nullopt;
    }
    // The same two rules add() enforces, so nothing read back could not have been added.
    if (r.identifier.isEmpty() || !r.trigger.fireDate())
        return std::nullopt;
    return r;
}

// A sound file's name as our own code gives it: no folder, no way out.
bool isPlainFileName(const QString &name)
{
    // Refuses empty names, any slash, "." and "..", so joining the name to soundsFolder() names an
    // entry directly in that folder: "../x.ogg" fails on its slash.
    return !name.isEmpty() && !name.contains(u'/') && name != "."_L1 && name != ".."_L1;
}

} // namespace

NotificationTrigger NotificationTrigger::after(std::chrono::milliseconds interval)
{
    // The instant comes from Clock::shared(), so a test clock moves triggers with it.
    return at(Clock::shared().now().addMSecs(interval.count()));
}

NotificationTrigger NotificationTrigger::at(const QDateTime &instant)
{
    // Pinned to UTC with offset 0, the trigger names one instant whatever the device's zone later
    // does: local 09:00 at UTC+2 becomes 07:00 with offset 0.
    const QDateTime utc = instant.toUTC();
    return {utc.date(), utc.time(), 0};
}

std::optional<QDateTime> NotificationTrigger::fireDate() const
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // With an offset the date and time are wall time at that offset: 09:00 with 7200 seconds fires
    // at 07:00 UTC.
    if (utcOffsetSeconds) {
        const QDateTime wall(date, time, Qt::UTC);
        return wall.addSecs(-qint64(*utcOffsetSeconds));
    }
    const QDateTime local(date, time, Qt::LocalTime);
    // A time the device's clock skips (the spring change) names no instant.
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    return local.toUTC();
}

UserNotificationCenter::UserNotificationCenter(DesktopNotifications *desktop,
                                               const QString &storePath, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_storePath(storePath)
    , m_flusher(FileWriter::shared(), [this] { saveForTheEnd(); })
{
    connect(desktop, &DesktopNotifications::actionInvoked, this,
            &UserNotificationCenter::onActionInvoked);
    connect(desktop, &DesktopNotifications::notificationClosed, this,
            &UserNotificationCenter::onNotificationClosed);
    // load runs before plan so the first arming sees the stored requests; plan alone is used so
    // what was just read is not saved again or signalled.
    load();
    plan();
}

UserNotificationCenter::~UserNotificationCenter()
{
    UserNotificationCenter *self = this;
    // Only clears the installed pointer if it is this center, so destroying one that was replaced
    // leaves the newer one current.
    installed.compare_exchange_strong(self, nullptr);
    // A save still waiting in the event loop would be dropped with this object, so it is done now.
    if (m_saveQueued)
        save();
}

UserNotificationCenter &UserNotificationCenter::current()
{
    // An installed center wins; otherwise one is built once on the session bus with the default
    // store path.
    if (UserNotificationCenter *center = installed.load())
        return *center;
    // Never destroyed: its bus connection must not outlive the application
    // object in a static destructor. Pending requests are written as they
    // change, not at exit.
    static UserNotificationCenter *const desktop = [] {
        auto *service = new FreedesktopNotifications(QDBusConnection::sessionBus());
        return new UserNotificationCenter(service, defaultStorePath());
    }();
    return *desktop;
}

void UserNotificationCenter::setCurrent(UserNotificationCenter *center)
{
    // Takes no ownership; nullptr sends current() back to the built-in center.
    installed.store(center);
}

QString UserNotificationCenter::defaultStorePath()
{
    return AppPaths::applicationSupport() + u"/Notifications/pending.json"_s;
}

QString UserNotificationCenter::soundsFolder()
{
    // show looks a request's sound file up here by its plain name.
    return AppPaths::caches() + u"/NotificationSounds"_s;
}

void UserNotificationCenter::setNotificationCategories(
    const QList<NotificationCategory> &categories)
{
    m_categories = categories;
}

QCoro::Task<bool> UserNotificationCenter::requestAuthorization()
{
    // No prompt is shown: authorization is just the status this center reports.
    const NotificationAuthorizationStatus status = co_await authorizationStatus();
    co_return status == NotificationAuthorizationStatus::Authorized;
}

QCoro::Task<NotificationAuthorizationStatus> UserNotificationCenter::authorizationStatus()
{
    // Authorized when the service answers serverInformation, NotDetermined otherwise; no denied
    // status is produced here.
    const QPointer<DesktopNotifications> desktop = m_desktop;
    if (!desktop)
        co_return NotificationAuthorizationStatus::NotDetermined;
    const auto information = co_await desktop->serverInformation();
    co_return information ? NotificationAuthorizationStatus::Authorized
                          : NotificationAuthorizationStatus::NotDetermined;
}

bool UserNotificationCenter::add(const NotificationRequest &request)
{
    // Rejected requests change nothing and report false.
    if (request.identifier.isEmpty() || !request.trigger.fireDate())
        return false;
    const auto same = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto &r) {
        return r.identifier == request.identifier;
    });
    // A request with a known identifier replaces the old one in its place; a new one goes to the
    // end.
    if (same != m_pending.end())
        *same = request;
    else
        m_pending.append(request);
    changed();
    return true;
}

void UserNotificationCenter::removePendingNotificationRequests(const QStringList &identifiers)
{
    const qsizetype removed = m_pending.removeIf(
        [&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
    // Nothing is saved or re-armed when none of the identifiers was pending.
    if (removed > 0)
        changed();
}

QList<DeliveredNotification> UserNotificationCenter::deliveredNotifications() const
{
    QList<DeliveredNotification> all;
    for (const Shown &shown : m_shown)
        all.append(shown.notification);
    for (const InFlight &flight : m_inFlight)
        all.append(flight.notification);
    // Shown and in-flight notifications sorted by delivery time; the stable sort keeps shown
    // before in-flight on equal times.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto &a, const auto &b) { return a.date < b.date; });
    return all;
}

void UserNotificationCenter::removeDeliveredNotifications(const QStringList &identifiers)
{
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (identifiers.contains(it->notification.request.identifier)) {
            // The service is asked to close each shown one by its service id.
            if (m_desktop)
                m_desktop->close(it.key());
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    // One still on its way to the service is closed as soon as it is shown.
    for (const QString &identifier : identifiers)
        m_inFlight.remove(identifier);
}

void UserNotificationCenter::load()
{
    AtomicFile::removeLeftovers(m_storePath);
    QByteArray bytes;
    // A center closed a moment ago may still have its schedule on the way:
    // that is the schedule, whether or not the disk has it yet.
    if (const std::optional<FileWriter::Pending> pending
        = FileWriter::shared().pending(m_storePath)) {
        if (pending->removed)
            return;
        bytes = pending->bytes;
    } else {
        QFile file(m_storePath);
        if (!file.exists())
            return;
        // A schedule that cannot be read is not an empty one: it is kept as
        // it is, and nothing this run schedules replaces it. One that may
        // not be written now is asked about again at every save.
        const AtomicFile::Outcome standing = AtomicFile::replaceable(m_storePath);
        // A file that may not be replaced sets m_saveFailed, so saveForTheEnd tries again at the
        // end.
        if (!standing) {
            SaveNotice::shared().saveFailed(SaveNotice::Kept::NotificationSchedule,
                                            standing.reason());
            m_saveFailed->store(true);
        }
        if (!file.open(QIODevice::ReadOnly)) {
            // A non-empty m_outOfReach stops every later save, keeping the unreadable file; its
            // text is the replaceability reason, or the open error when that check passed.
            m_outOfReach = standing ? file.errorString() : standing.reason();
            Diagnostics::log(u"pending notifications could not be read; none are scheduled"_s);
            return;
        }
        bytes = file.readAll();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    // The root must be an object holding a "requests" array; anything else loads no request.
    if (error.error != QJsonParseError::NoError || !root.value("requests"_L1).isArray()) {
        Diagnostics::log(u"pending notifications were unreadable; none are scheduled"_s);
        return;
    }
    int skipped = 0;
    // Each request is decoded on its own, so one bad entry drops only itself.
    for (const QJsonValue &value : root.value("requests"_L1).toArray()) {
        if (const auto request = decode(value))
            m_pending.append(*request);
        else
            ++skipped;
    }
    if (skipped > 0)
        Diagnostics::log(u"%1 unreadable pending notifications were dropped"_s.arg(skipped));
}

void UserNotificationCenter::changed()
{
    // Save first, then re-arm, then tell listeners, who then see a schedule already armed.
    saveSoon();
    plan();
    Q_EMIT pendingChanged();
}

// A rebuild adds its requests one by one: they are written together, once
// control is back in the event loop.
void UserNotificationCenter::saveSoon()
{
    // Many changes in one pass of the loop share one queued save.
    if (m_saveQueued)
        return;
    m_saveQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because a direct save() from the destructor or saveForTheEnd may
            // already have run and cleared the flag.
            if (m_saveQueued)
                save();
        },
        Qt::QueuedConnection);
}

void UserNotificationCenter::save()
{
    // Cleared first so the queued lambda does nothing if it runs after this save.
    m_saveQueued = false;
    // While the stored file could not be read, nothing is written and the reason is reported at
    // every save.
    if (!m_outOfReach.isEmpty()) {
        SaveNotice::shared().saveFailed(SaveNotice::Kept::NotificationSchedule, m_outOfReach);
        return;
    }
    QJsonArray requests;
    for (const NotificationRequest &request : std::as_const(m_pending))
        requests.append(encode(request));
    // The file holds {"version":1,"requests":[...]} with each request encoded as above.
    const QJsonObject root{{"version"_L1, storeVersion}, {"requests"_L1, requests}};

    // The schedule on disk stays whole until the new one is; the writer
    // thread puts it there, so a slow disk never holds up the interface.
    FileWriter::shared().write(
        FileWriter::Kind::Kept, m_storePath, QJsonDocument(root).toJson(QJsonDocument::Compact),
        AtomicFile::Access::Usual, [failed = m_saveFailed](const AtomicFile::Outcome &outcome) {
            // The result callback captures the m_saveFailed pointer, not this, and records failure
            // so saveForTheEnd writes again.
            failed->store(!outcome);
            if (outcome)
                SaveNotice::shared().saved(SaveNotice::Kept::NotificationSchedule);
            else
                SaveNotice::shared().saveFailed(SaveNotice::Kept::NotificationSchedule,
                                                outcome.reason());
        });
}

void UserNotificationCenter::saveForTheEnd()
{
    // The schedule is this thread's to read.
    if (QThread::currentThread() != thread())
        return;
    // Saves when a save is waiting or the last write failed; otherwise the disk already matches.
    if (m_saveQueued || m_saveFailed->load())
        save();
}

void UserNotificationCenter::plan()
{
    // Bumping the generation turns any earlier callback into a no-op, even when nothing is armed
    // below.
    const quint64 generation = ++m_armGeneration;
    std::optional<QDateTime> next;
    for (const NotificationRequest &request : std::as_const(m_pending)) {
        const std::optional<QDateTime> due = request.trigger.fireDate();
        // Keeps the earliest fire instant; a request naming no instant is skipped once an instant
        // has been found.
        if (!next || (due && *due < *next))
            next = due;
    }
    // An empty schedule leaves nothing armed.
    if (m_pending.isEmpty())
        return;
    const QDateTime now = Clock::shared().now();
    // No instant at all means wake now, where such requests are dropped. A trigger 90 s ahead
    // waits 90000 ms, one already past waits 0, and one further than longestWait waits only that
    // long, after which wake finds nothing due and re-arms.
    auto wait = std::chrono::milliseconds(next ? now.msecsTo(*next) : 0);
    wait = std::clamp<std::chrono::milliseconds>(wait, 0ms, longestWait);
    Clock::shared().callAfter(wait, this, [this, generation] {
        if (generation == m_armGeneration)
            wake();
    });
}

void UserNotificationCenter::wake()
{
    const QDateTime now = Clock::shared().now();
    QList<std::pair<QDateTime, NotificationRequest>> due;
    QStringList late;
    const qsizetype before = m_pending.size();
    // Partitions the schedule: no instant or more than lateLimit overdue goes to late, past but
    // within the limit goes to due, future stays pending.
    m_pending.removeIf([&](const NotificationRequest &request) {
        const std::optional<QDateTime> at = request.trigger.fireDate();
        if (!at) {
            late.append(request.identifier);
            return true;
        }
        if (*at > now)
            return false;
        if (at->msecsTo(now) > std::chrono::milliseconds(lateLimit).count())
            late.append(request.identifier);
        else
            due.append({*at, request});
        return true;
    });
    if (!late.isEmpty())
        Diagnostics::log(u"%1 notifications were dropped, too late to show: %2"_s.arg(late.size())
                             .arg(late.join(u", "_s)));
    // Removals save, re-arm and signal; otherwise only re-arm, since this wake used up the armed
    // callback.
    if (m_pending.size() != before)
        changed();
    else
        plan();

    // Delivered in fire order, ties keeping schedule order, after the schedule has been updated.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[at, request] : std::as_const(due))
        deliver(request, now);
}

std::optional<NotificationCategory>
UserNotificationCenter::category(const QString &identifier) const
{
    // The first category with the identifier wins; none means only the default action is offered.
    for (const NotificationCategory &c : m_categories) {
        if (c.identifier == identifier)
            return c;
    }
    return std::nullopt;
}

void UserNotificationCenter::deliver(const NotificationRequest &request, const QDateTime &now)
{
    const DeliveredNotification notification{request, now};
    // With no delegate, default options are used; options allowing neither banner nor list drop
    // the notification without recording it as delivered.
    const PresentationOptions options
        = m_delegate ? m_delegate->willPresent(notification) : PresentationOptions{};
    if (!options.banner && !options.list)
        return;
    // A fresh token per delivery: a redelivery of the same identifier overwrites the in-flight
    // entry, so the older show's result is closed in shown().
    const quint64 token = ++m_lastToken;
    m_inFlight.insert(request.identifier, InFlight{token, notification});
    show(this, m_desktop, notification, options, token);
}

QCoro::Task<> UserNotificationCenter::show(QPointer<UserNotificationCenter> center,
                                           QPointer<DesktopNotifications> desktop,
                                           DeliveredNotification notification,
                                           PresentationOptions options, quint64 token)
{
    // Both pointers are held by value as QPointer because either object may go while this
    // coroutine is suspended; they are checked after each await.
    if (!desktop)
        co_return;
    const QStringList capabilities = co_await desktop->capabilities();
    if (!center || !desktop)
        co_return;

    const NotificationContent &content = notification.request.content;
    DesktopNotification n;
    n.appName = QCoreApplication::applicationName();
    n.summary = content.title;
    // Outside text (a city, an alert's headline) may hold "<" or "&": where
    // the service reads markup, it must read them as text.
    n.body = capabilities.contains(u"body-markup"_s) ? content.body.toHtmlEscaped() : content.body;

    // The default action is always first; category actions follow as identifier and title pairs.
    QStringList actionKeys{NotificationResponse::defaultActionIdentifier};
    n.actions = {NotificationResponse::defaultActionIdentifier, defaultActionLabel};
    const std::optional<NotificationCategory> category
        = center->category(content.categoryIdentifier);
    if (category) {
        for (const NotificationAction &action : category->actions) {
            n.actions << action.identifier << action.title;
            actionKeys << action.identifier;
        }
    }
    // A notification already shown for the same request is replaced in place by the service.
    for (const auto &[id, shown] : center->m_shown.asKeyValueRange()) {
        if (shown.notification.request.identifier == notification.request.identifier)
            n.replacesId = id;
    }

    n.hints.insert(u"urgency"_s, QVariant::fromValue(urgency(content.interruptionLevel)));
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        n.hints.insert(u"desktop-entry"_s, desktopEntry);
    // Sound is suppressed when the options refuse it or the content has none; otherwise a
    // plain-named existing file in soundsFolder() is used, and anything else falls back to the
    // theme sound.
    if (!options.sound || !content.sound) {
        n.hints.insert(u"suppress-sound"_s, true);
    } else {
        const QString file = soundsFolder() + u'/' + content.sound->fileName;
        if (isPlainFileName(content.sound->fileName) && QFileInfo(file).isFile())
            n.hints.insert(u"sound-file"_s, file);
        else
            n.hints.insert(u"sound-name"_s, defaultSoundName);
    }

    const std::optional<quint32> id = co_await desktop->notify(n);
    // With the center gone nothing could answer the notification, so the service is asked to close
    // it.
    if (!center) {
        if (id && desktop)
            desktop->close(*id);
        co_return;
    }
    // Dismissals are reported only when the category asks for them.
    center->shown(notification, token, id, actionKeys, category && category->customDismissAction);
}

void UserNotificationCenter::shown(const DeliveredNotification &notification, quint64 token,
                                   std::optional<quint32> id, const QStringList &actionKeys,
                                   bool tellDismiss)
{
    const QString &identifier = notification.request.identifier;
    const auto flight = m_inFlight.constFind(identifier);
    // Wanted only when the in-flight entry still carries this delivery's token.
    const bool wanted = flight != m_inFlight.constEnd() && flight->token == token;
    if (wanted)
        m_inFlight.erase(flight);
    // No id means the service did not show it; the failure is logged only if it was still wanted.
    if (!id) {
        if (wanted)
            Diagnostics::log(u"no notification service showed %1"_s.arg(identifier));
        return;
    }
    if (!wanted) {
        // Removed, or replaced by a newer delivery, while on its way.
        if (m_desktop)
            m_desktop->close(*id);
        return;
    }
    // Drops entries for the same request, which may sit under a different service id.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->notification.request.identifier == identifier)
            it = m_shown.erase(it);
        else
            ++it;
    }
    m_shown.insert(*id, Shown{notification, actionKeys, tellDismiss});
}

void UserNotificationCenter::onActionInvoked(quint32 id, const QString &actionKey)
{
    const auto it = m_shown.constFind(id);
    // Unknown ids and keys this notification did not offer are ignored.
    if (it == m_shown.constEnd() || !it->actionKeys.contains(actionKey))
        return;
    // Answered: the service takes it away, and its close is no dismissal.
    const DeliveredNotification notification = it->notification;
    // Erased before the delegate is called, so the service's close that follows finds nothing and
    // is not reported as a dismissal.
    m_shown.erase(it);
    if (m_delegate)
        m_delegate->didReceive(NotificationResponse{notification, actionKey});
}

void UserNotificationCenter::onNotificationClosed(quint32 id, quint32 reason)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd())
        return;
    const DeliveredNotification notification = it->notification;
    // Every close removes the entry; only a user dismissal on a category that asked for it reaches
    // the delegate.
    const bool tell = it->tellDismiss && reason == dismissedByUser;
    m_shown.erase(it);
    if (tell && m_delegate)
        m_delegate->didReceive(
            NotificationResponse{notification, NotificationResponse::dismissActionIdentifier});
}
