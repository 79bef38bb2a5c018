/*
 * Shared fixtures for the adhan tests. `bundleFor` builds a `ClockBundle` for one place, with
 * English as the language and the MWL method with an asr value of 1. `makkah` and `afterMidnight`
 * give most tests a common place and instant to start from. A `PostedEvents` hears only what
 * `AppEvents` posts while it exists, so a test creates one before it drives the code under test
 * and reads it afterwards.
 */
#pragma once

#include "model/BundleModels.h"
#include "platform/AppEvents.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// A day's bundle for a place, as the adhan parts read it.
inline ClockBundle bundleFor(double lat, double lon, double tzOffsetHours,
                             std::optional<QString> city = QStringLiteral("Makkah"),
                             std::optional<QString> timeZoneId = std::nullopt)
{
    ClockBundle bundle;
    bundle.location.lat = lat;
    bundle.location.lon = lon;
    bundle.location.tzOffsetHours = tzOffsetHours;
    // The city defaults to "Makkah" and can be passed as `std::nullopt` to build a bundle with no
    // city at all.
    bundle.location.city = city;
    bundle.location.timeZoneId = timeZoneId;
    bundle.lang = QStringLiteral("en");
    MethodInfo method;
    method.key = QStringLiteral("MWL");
    method.asr = 1;
    bundle.method = method;
    return bundle;
}

// Makkah (UTC+3), the place most adhan tests keep.
inline const ClockBundle makkah = bundleFor(21.4225, 39.8262, 3);
// 00:30 on 14 March in Makkah: every prayer of the day is still ahead.
inline const QDateTime afterMidnight(QDate(2026, 3, 13), QTime(21, 30), Qt::UTC);

// Every app-wide event posted while it lives.
class PostedEvents
{
public:
    struct Event {
        QString name;
        QVariantMap userInfo;
    };

    PostedEvents()
    {
        // The lambda captures `this`, so the connection handle is kept and the destructor can cut
        // it before the object is gone.
        m_connection = QObject::connect(&AppEvents::shared(), &AppEvents::posted,
                                        [this](const QString &name, const QVariantMap &info) {
                                            m_events.append({name, info});
                                        });
    }
    ~PostedEvents() { QObject::disconnect(m_connection); }
    // Copying is barred because the lambda stays bound to the original object: a copy would record
    // nothing, and its destructor would cut the original's connection.
    PostedEvents(const PostedEvents &) = delete;
    PostedEvents &operator=(const PostedEvents &) = delete;

    QList<Event> all() const { return m_events; }
    // The play requests, as "prayer force" ("isha false").
    QStringList playRequests() const
    {
        QStringList requests;
        for (const Event &e : m_events) {
            // Only play-prayer events count here. A missing "force" key reads as false, so
            // {prayer: "isha"} becomes "isha false".
            if (e.name == AppEvents::playPrayer)
                requests.append(e.userInfo.value(QStringLiteral("prayer")).toString()
                                + (e.userInfo.value(QStringLiteral("force")).toBool()
                                       ? QStringLiteral(" true")
                                       : QStringLiteral(" false")));
        }
        return requests;
    }
    int count(const QString &name) const
    {
        int n = 0;
        for (const Event &e : m_events)
            n += e.name == name ? 1 : 0;
        return n;
    }
    void clear() { m_events.clear(); }

private:
    QList<Event> m_events;
    QMetaObject::Connection m_connection;
};
