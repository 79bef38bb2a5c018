// The adhan trigger and the notices of severe alerts.

#include "engine/ClockViewModel.h"

#include "adhan/AdhanPlayer.h"
#include "engine/EngineNotices.h"
#include "model/AdhanTexts.h"
#include "model/Rakat.h"
#include "platform/CacheStore.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

using namespace Qt::StringLiterals;

// Records the play in m_fired before playing, so the per-second check in checkPrayerTriggers,
// which calls this on every tick of a prayer's first minute, plays it only once. A forced play
// skips the check but still records it, so a test play in that minute also blocks the automatic
// one.
void ClockViewModel::triggerAdhan(const QString &prayer, const ClockBundle &bundle, bool force)
{
    if (!force && m_adhanNotifyMode == u"off")
        return;
    const QString day = prayerDay(prayer, bundle);
    // The key starts with the ISO day's ten characters, which the pruning below compares.
    const QString played = day + u'/' + prayer;
    if (!force && m_fired.contains(played))
        return;
    // What played before yesterday can no longer be asked for again.
    const QString yesterday = QDate::fromString(day, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    // ISO dates sort correctly as text, so comparing the first ten characters keeps the entries of
    // yesterday and the prayer's day and drops older ones; with day D, D-1 stays and D-2 goes.
    m_fired.removeIf([&yesterday](const QString &entry) { return entry.left(10) < yesterday; });
    m_fired.insert(played);

    const bool isFajr = prayer == u"fajr";
    const QString kind = isFajr ? u"fajr"_s : u"regular"_s;
    // The titles follow the adhan language even when the bundle brings its own adhan texts.
    const AdhanTexts::Table table = AdhanTexts::table(m_adhanLang);
    const QString title = isFajr ? table.fajrTitle : table.regularTitle;

    QString text;
    QString prayerName;
    QString rakatTitle;
    QStringList rakatLines;
    QString rakatTotal;
    // With adhan texts in the bundle, the heading and rak'at rows come from Rakat::info. When it
    // reports Jumuah, the "jumah" label replaces the prayer's.
    if (bundle.adhan) {
        const AdhanItem &item = isFajr ? bundle.adhan->fajr : bundle.adhan->regular;
        text = AdhanTexts::resolvedBody(isFajr, m_adhanLang, item.text);
        const Rakat::Info info = Rakat::info(prayer, isFridayNow(bundle));
        const QString heading = bundle.label(info.isJumuah ? u"jumah"_s : prayer);
        prayerName = heading;
        rakatTitle = heading;
        for (const Rakat::Row &row : info.rows)
            rakatLines.append(row.count + u' ' + bundle.label(row.labelKey));
        // The total line is shown only for a positive count; otherwise it stays empty.
        if (info.total > 0)
            rakatTotal = QString::number(info.total) + u' ' + bundle.label(u"rk_total"_s);
    } else {
        // Without adhan texts there are no rak'at lines, only the table's body and the prayer's
        // label.
        text = isFajr ? table.fajr : table.regular;
        prayerName = bundle.label(prayer);
    }

    AdhanPlayer::shared().play(kind, title, text, prayerName, QString(), QString(),
                               m_adhanMaxSeconds, false, rakatTitle, rakatLines, rakatTotal);
}

void ClockViewModel::testPlay()
{
    if (m_bundle.isValid()) {
        const BundleRef shown = m_bundle;
        QString key = shown->nextPrayer.key;
        // Sunrise is not in adhanPrayers, so the button plays the next adhan prayer's call
        // instead. Forcing bypasses the "off" mode and the played record.
        if (key == u"sunrise")
            key = u"dhuhr"_s;
        triggerAdhan(key, *shown, true);
        return;
    }
    // Without a bundle, the regular adhan plays with a fixed title and no text or prayer name.
    AdhanPlayer::shared().play(u"regular"_s, u"Adhan"_s, QString(), QString(), QString(), QString(),
                               m_adhanMaxSeconds, false, QString(), {}, QString());
}

// ---- Severe alerts ----------------------------------------------------------

namespace {

bool isSevere(const Alert &alert)
{
    // An explicit emergency flag decides either way: false excludes even an "Extreme" alert.
    if (alert.emergency)
        return *alert.emergency;
    return alert.severity == u"Severe" || alert.severity == u"Extreme";
}

QString noticeTitle(const Alert &alert, const ClockBundle &bundle)
{
    if (alert.event)
        return *alert.event;
    if (alert.type == u"earthquake")
        return u"Earthquake"_s;
    return bundle.label(u"emergency_alert"_s);
}

} // namespace

QString ClockViewModel::seenEmergencyKey(const QString &deviceId)
{
    return u"seenEmergencyIds."_s + deviceId;
}

QStringList ClockViewModel::seenEmergencyIds(const QString &deviceId)
{
    const std::optional<QByteArray> stored
        = CacheStore::shared().data(seenEmergencyKey(deviceId));
    if (!stored)
        return {};
    // A stored value that does not decode yields no identities, so every current alert counts as
    // unseen.
    return Json::decode<QList<QString>>(*stored).value_or(QStringList());
}

void ClockViewModel::handleEmergencyAlerts(const ClockBundle &bundle, AppSettings &settings)
{
    QList<const Alert *> candidates;
    for (const Alert &alert : bundle.alerts) {
        if (isSevere(alert))
            candidates.append(&alert);
    }
    if (candidates.isEmpty())
        return;

    const QString deviceId = settings.deviceId();
    const QStringList stored = seenEmergencyIds(deviceId);
    const QSet<QString> seen(stored.cbegin(), stored.cend());
    QList<const Alert *> fresh;
    for (const Alert *alert : std::as_const(candidates)) {
        if (!seen.contains(alert->id()))
            fresh.append(alert);
    }
    if (fresh.isEmpty())
        return;

    // "off" posts no notices but still allows the alarm, and the identities are stored anyway, so
    // these alerts are not told about later. "silent" posts without sound.
    const QString mode = settings.notifyMode();
    if (mode != u"off") {
        for (const Alert *alert : std::as_const(fresh)) {
            const QString body = alert->headline.value_or(
                alert->description.value_or(alert->place.value_or(QString())));
            m_notices->postEmergency({.identifier = u"emergency."_s + alert->id(),
                                      .title = noticeTitle(*alert, bundle),
                                      .body = body,
                                      .sound = mode != u"silent"});
        }
    }
    if (settings.emergencyAlarm()) {
        // The alarm sounds only for the first unseen alert, in bundle order.
        const Alert &first = *fresh.first();
        AdhanPlayer::shared().playEmergency(
            noticeTitle(first, bundle),
            first.headline.value_or(first.description.value_or(QString())), settings.vibrate());
    }

    // The newest identities in the order they arrived, the alerts of this
    // bundle counting as the newest: an alert still active is never cut away
    // and told about again.
    QSet<QString> current;
    for (const Alert *alert : std::as_const(candidates))
        current.insert(alert->id());
    QStringList kept;
    QSet<QString> added;
    auto keep = [&kept, &added](const QString &id) {
        if (!added.contains(id)) {
            added.insert(id);
            kept.append(id);
        }
    };
    // Stored identities that are absent from this bundle go first, then all of this bundle's
    // severe alerts, without duplicates. Trimming from the front drops the oldest. For example,
    // 195 stored with 3 of them current gives 192 + 10 candidates = 202, so the first 2 are cut.
    for (const QString &id : stored) {
        if (!current.contains(id))
            keep(id);
    }
    for (const Alert *alert : std::as_const(candidates))
        keep(alert->id());
    if (kept.size() > seenEmergencyLimit)
        kept = kept.mid(kept.size() - seenEmergencyLimit);
    // If encoding fails nothing is stored, and the same alerts are told about again on the next
    // load.
    if (const auto json = Json::encode(QList<QString>(kept)))
        CacheStore::shared().store(seenEmergencyKey(deviceId),
                                   {*json, Clock::shared().secondsSince1970()});
}
