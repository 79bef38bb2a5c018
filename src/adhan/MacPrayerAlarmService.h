#pragma once

#include "model/BundleModels.h"
#include "platform/RepeatingTimer.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The alarm that rings with the window closed: a one-second timer owned by
// the application (not by a window) that keeps today's prayer times of the
// last known place and, in the first minute of each prayer, brings the clock
// window back and asks for that prayer's adhan. It fires with the window open
// too; the clock engine then ignores a prayer it has already played. A minute
// missed (the computer slept through it) is not fired late. Main thread only;
// its timer runs on Clock::shared().
class MacPrayerAlarmService : public QObject
{
    Q_OBJECT

public:
    // The application uses shared(); tests make their own.
    explicit MacPrayerAlarmService(QObject *parent = nullptr);
    ~MacPrayerAlarmService() override;

    static MacPrayerAlarmService &shared();

    // Starts the one-second timer unless it runs.
    void start();
    // Takes the place and method from the day's bundle, the notify mode and
    // the high-latitude rule, works out today's times and makes sure the
    // timer runs.
    void refresh(const ClockBundle &bundle, const QString &mode, const QString &highLat);
    // The timer, for the application to end at quit; nullptr before start().
    RepeatingTimer *timer() const { return m_timer; }
    // Stops the timer and lets it go (the application's quit).
    void invalidateTimer();

    // "adhan", "beep", "silent" or "off"; "off" makes every tick do nothing.
    QString mode() const { return m_mode; }
    void setMode(const QString &mode) { m_mode = mode; }

    QMap<QString, QString> prayers() const { return m_prayers; }
    double lat() const { return m_lat; }
    double lon() const { return m_lon; }
    double tzOffsetHours() const { return m_tzOffsetHours; }
    QString method() const { return m_method; }
    int asr() const { return m_asr; }
    QString highLat() const { return m_highLat; }
    QSet<QString> firedToday() const { return m_firedToday; }
    QString firedDate() const { return m_firedDate; }
    QStringList prayerKeys() const { return m_prayerKeys; }

private:
    void tick();
    void computePrayers(const QDateTime &now);

    QPointer<RepeatingTimer> m_timer;
    QMap<QString, QString> m_prayers;
    double m_lat = 0;
    double m_lon = 0;
    double m_tzOffsetHours = 0;
    QString m_method = QStringLiteral("ISNA");
    int m_asr = 1;
    QString m_highLat = QStringLiteral("angle");
    QString m_mode = QStringLiteral("adhan");
    QSet<QString> m_firedToday;
    QString m_firedDate;
    QStringList m_prayerKeys{QStringLiteral("fajr"), QStringLiteral("dhuhr"), QStringLiteral("asr"),
                             QStringLiteral("maghrib"), QStringLiteral("isha")};
    // The place's zone when the bundle named one: a new day takes that day's
    // offset, so the alarm keeps the place's clock across a daylight-saving
    // change.
    std::optional<QTimeZone> m_zone;
};
