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

constexpr auto tickInterval = 1s;
constexpr qint64 ticksPerRefreshTest = 60;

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
    m_tickSettings = &settings;
    if (m_loopStop)
        return;
    m_loopStop = std::make_shared<bool>(false);
    m_lastDay = m_bundle.isValid() ? std::optional(m_bundle->date.gregorian) : std::nullopt;
    runLoop(this, m_loopStop);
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
        // keep going while it waits on the network.
        if (ticks % ticksPerRefreshTest == 0 && !self->m_maintaining && self->m_tickSettings)
            self->maintain(self->m_tickSettings);
        co_await Clock::shared().sleep(tickInterval);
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
    if (shown->date.gregorian != m_firedDate) {
        m_firedDate = shown->date.gregorian;
        m_firedToday.clear();
    }
    const PlaceClock clock = PlaceClock::fromHours(shown->location.tzOffsetHours);
    const QDate today = clock.date(m_now);
    for (const QString &key : adhanPrayers) {
        if (m_firedToday.contains(key))
            continue;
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

QCoro::Task<> ClockViewModel::maintain(QPointer<AppSettings> settings)
{
    // Nothing is fetched for a user who has not accepted the terms yet.
    if (!settings->acceptedPrivacy())
        co_return;
    m_maintaining = true;
    co_await maybeRefreshIfDue(*settings);
    if (settings && m_bundle.isValid()) {
        const QString day = civilDayString(*m_bundle);
        // A day-change load that could not run now is tried again next time,
        // so the shown day never stays behind.
        if ((!m_lastDay || *m_lastDay != day) && co_await softLocalTick(*settings))
            m_lastDay = day;
    }
    m_maintaining = false;
}

QCoro::Task<> ClockViewModel::maybeRefreshIfDue(AppSettings &settings)
{
    co_await syncDialLogos(settings, false);
    const int hours
        = std::max(1, std::min({settings.prayerRefreshHours(), settings.weatherRefreshHours(),
                                settings.alertsRefreshHours(), settings.nasaRefreshHours(),
                                settings.geoRefreshHours()}));
    const QDateTime current = Clock::shared().now();
    if (!m_lastFullRefreshAt || m_lastFullRefreshAt->secsTo(current) >= qint64(hours) * 3600)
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
