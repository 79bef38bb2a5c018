// The engine's state and its one-second loop.

#include "engine/ClockViewModel.h"

#include "engine/EngineNotices.h"
#include "model/PlaceClock.h"
#include "local/LocalBundleBuilder.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 ticksPerRefreshTest = 60;

// The wait from `now` until the next whole second.
std::chrono::milliseconds untilNextTick(const QDateTime &now)
{
    const qint64 intoSecond = ((now.toMSecsSinceEpoch() % 1000) + 1000) % 1000;
    return std::chrono::milliseconds(1000 - intoSecond);
}

} // namespace

const QStringList ClockViewModel::adhanPrayers{u"fajr"_s, u"dhuhr"_s, u"asr"_s, u"maghrib"_s,
                                               u"isha"_s};

ClockViewModel &ClockViewModel::shared()
{
    // Never destroyed: it ticks until the process ends, and a QObject must not
    // outlive the application object as a static would.
    static ClockViewModel *engine = new ClockViewModel;
    return *engine;
}

ClockViewModel::ClockViewModel(QObject *parent)
    : QObject(parent)
    , m_now(Clock::shared().now())
    , m_notices(&EngineNotices::none())
{}

ClockViewModel::~ClockViewModel()
{
    stopTicking();
}

void ClockViewModel::setBundle(const BundleRef &bundle)
{
    if (bundle == m_bundle)
        return;
    m_bundle = bundle;
    Q_EMIT bundleChanged();
}

void ClockViewModel::publish(ClockBundle bundle)
{
    setBundle(BundleRef(std::move(bundle)));
}

void ClockViewModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void ClockViewModel::setFaceAspect(double aspect)
{
    if (!std::isfinite(aspect) || aspect <= 0 || aspect == m_faceAspect)
        return;
    m_faceAspect = aspect;
    Q_EMIT faceAspectChanged();
}

void ClockViewModel::setNow(const QDateTime &now)
{
    m_now = now;
    Q_EMIT nowChanged();
}

void ClockViewModel::setServerOnline(bool online)
{
    if (online == m_serverOnline)
        return;
    m_serverOnline = online;
    Q_EMIT serverOnlineChanged();
}

void ClockViewModel::setDialLogoURL(const QUrl &url)
{
    if (url == m_dialLogoURL)
        return;
    m_dialLogoURL = url;
    Q_EMIT dialLogoURLChanged();
}

void ClockViewModel::setAdhanNotifyMode(const QString &mode)
{
    m_adhanNotifyMode = mode;
}

void ClockViewModel::setNotices(EngineNotices &notices)
{
    m_notices = &notices;
}

// ---- The loop ---------------------------------------------------------------

void ClockViewModel::startTicking(AppSettings &settings)
{
    followSettings(settings);
    if (m_loopStop)
        return;
    m_loopStop = std::make_shared<bool>(false);
    m_lastDay = m_bundle.isValid() ? std::optional(m_bundle->date.gregorian) : std::nullopt;
    runLoop(this, m_loopStop);
}

void ClockViewModel::followSettings(AppSettings &settings)
{
    // Before the first tick: a clock started in a prayer's first minute
    // (a login, a restart) must not play an adhan the user switched off, nor
    // at a length or in a language the user did not choose.
    m_adhanNotifyMode = settings.notifyMode();
    m_adhanMaxSeconds = settings.adhanLength();
    m_adhanLang = settings.adhanLang();
    if (m_tickSettings == &settings)
        return;
    for (const QMetaObject::Connection &watch : std::as_const(m_settingsWatches))
        disconnect(watch);
    m_tickSettings = &settings;
    m_settingsWatches = {
        connect(&settings, &AppSettings::notifyModeChanged, this,
                [this, &settings] { m_adhanNotifyMode = settings.notifyMode(); }),
        connect(&settings, &AppSettings::adhanLengthChanged, this,
                [this, &settings] { m_adhanMaxSeconds = settings.adhanLength(); }),
        connect(&settings, &AppSettings::adhanLangChanged, this,
                [this, &settings] { m_adhanLang = settings.adhanLang(); }),
    };
}

void ClockViewModel::stopTicking()
{
    if (m_loopStop)
        *m_loopStop = true;
    m_loopStop.reset();
}

QCoro::Task<> ClockViewModel::runLoop(QPointer<ClockViewModel> self, std::shared_ptr<bool> stopped)
{
    qint64 ticks = 0;
    while (self && !*stopped) {
        self->tick();
        ++ticks;
        // The refresh runs beside the loop, so the clock and the adhan test
        // keep going while it waits on the network. A new day at the place
        // is seen at its first tick, and its load never queues behind the
        // once-a-minute logo and picture syncs.
        const bool minuteDue = ticks % ticksPerRefreshTest == 0;
        if (self->m_tickSettings && !self->m_followingDay
            && (self->dayChangePending() || (minuteDue && !self->m_lastDay)))
            self->followDay(self->m_tickSettings);
        if (minuteDue && !self->m_maintaining && self->m_tickSettings)
            self->maintain(self->m_tickSettings);
        // On the whole second, where the seconds shown change and the face's
        // moving parts have a frame of their own.
        const std::chrono::milliseconds wait = untilNextTick(Clock::shared().now());
        co_await Clock::shared().sleep(wait);
    }
}

void ClockViewModel::tick()
{
    setNow(Clock::shared().now());
    if (m_bundle.isValid()) {
        const ClockBundle &shown = *m_bundle;
        NextPrayer next = LocalBundleBuilder::computeNext(
            shown.prayers, m_now, shown.location.tzOffsetHours, shown.labels);
        // The name alone changing is no reason to hand every view a new bundle.
        if (next.key != shown.nextPrayer.key || next.time != shown.nextPrayer.time) {
            ClockBundle updated = shown;
            updated.nextPrayer = std::move(next);
            publish(std::move(updated));
        }
    }
    checkPrayerTriggers();
}

void ClockViewModel::checkPrayerTriggers()
{
    if (m_adhanNotifyMode == u"off" || !m_bundle.isValid())
        return;
    // Held here: a trigger may lead to a new bundle being published.
    const BundleRef shown = m_bundle;
    const PlaceClock clock = PlaceClock::fromHours(shown->location.tzOffsetHours);
    const QDate today = clock.date(m_now);
    for (const QString &key : adhanPrayers) {
        const auto text = shown->prayers.constFind(key);
        if (text == shown->prayers.constEnd())
            continue;
        const std::optional<QTime> time = PlaceClock::prayerTime(*text);
        if (!time)
            continue;
        const std::optional<QDateTime> moment = clock.at(today, *time);
        if (!moment)
            continue;
        const qint64 elapsedMs = moment->msecsTo(m_now);
        if (elapsedMs >= 0 && elapsedMs < 60'000)
            triggerAdhan(key, *shown, false);
    }
}

bool ClockViewModel::dayChangePending() const
{
    return m_bundle.isValid() && m_lastDay && *m_lastDay != civilDayString(*m_bundle);
}

QCoro::Task<> ClockViewModel::followDay(QPointer<AppSettings> settings)
{
    // Nothing is fetched for a user who has not accepted the terms yet.
    if (!settings->acceptedPrivacy() || !m_bundle.isValid())
        co_return;
    m_followingDay = true;
    const QString day = civilDayString(*m_bundle);
    // A day-change load that could not run now is tried again at the next
    // tick, so the shown day never stays behind.
    if (co_await softLocalTick(*settings))
        m_lastDay = day;
    m_followingDay = false;
}

QCoro::Task<> ClockViewModel::maintain(QPointer<AppSettings> settings)
{
    if (!settings->acceptedPrivacy())
        co_return;
    m_maintaining = true;
    co_await maybeRefreshIfDue(*settings);
    m_maintaining = false;
}

QCoro::Task<> ClockViewModel::maybeRefreshIfDue(AppSettings &settings)
{
    co_await syncDialLogos(settings, false);
    const int hours
        = std::max(1, std::min({settings.prayerRefreshHours(), settings.weatherRefreshHours(),
                                settings.alertsRefreshHours(), settings.nasaRefreshHours(),
                                settings.geoRefreshHours()}));
    const std::chrono::milliseconds since
        = m_lastFullRefreshAt ? Clock::shared().monotonicNow() - *m_lastFullRefreshAt
                              : std::chrono::milliseconds::max();
    if (since >= std::chrono::hours(hours))
        co_await reload(settings);
}

QString ClockViewModel::civilDayString(const ClockBundle &bundle) const
{
    return PlaceClock::fromHours(bundle.location.tzOffsetHours).dayString(m_now);
}

QCoro::Task<bool> ClockViewModel::softLocalTick(AppSettings &settings)
{
    if (!m_lastLat || !m_lastLon || loading())
        co_return false;
    co_await load(*m_lastLat, *m_lastLon, settings, false, std::nullopt);
    co_return true;
}

bool ClockViewModel::isFridayNow(const ClockBundle &bundle) const
{
    return PlaceClock::fromHours(bundle.location.tzOffsetHours).weekday(m_now) == 6;
}

QString ClockViewModel::prayerDay(const QString &prayer, const ClockBundle &bundle) const
{
    const QDateTime current = Clock::shared().now();
    const PlaceClock clock = PlaceClock::fromHours(bundle.location.tzOffsetHours);
    QDate day = clock.date(current);
    // Later today at the place, the prayer's latest time was yesterday's
    // (an isha told of just after midnight).
    if (const std::optional<QTime> time = PlaceClock::prayerTime(bundle.prayers.value(prayer))) {
        const std::optional<QDateTime> moment = clock.at(day, *time);
        if (moment && *moment > current)
            day = day.addDays(-1);
    }
    return day.toString(Qt::ISODate);
}
