#pragma once

#include "model/BundleModels.h"

#include <QString>

// What the clock asks of the notification side: the notification categories
// and permission, the week of prayer notifications with the alarm timer that
// covers a closed window (or their removal), and a notice for each new
// severe alert.
// Each call returns at once; whatever it does takes its own time and reports
// nothing back.
class EngineNotices
{
public:
    // One severe-alert notice, shown about a second after it is posted.
    struct EmergencyNotice {
        // "emergency." and the alert's identity: a second post of the same
        // alert replaces the first.
        QString identifier;
        // Plain text.
        QString title;
        // Plain text, outside text among it: whoever shows it escapes it
        // for a server that reads markup.
        QString body;
        // The default notification sound, or none ("silent" mode).
        bool sound = true;

        bool operator==(const EmergencyNotice &) const = default;
    };

    virtual ~EngineNotices();

    // Registers the prayer notifications' category and actions; calling it
    // again changes nothing.
    virtual void configure() = 0;
    // Asks whether notifications may be shown; the answer is told app-wide.
    virtual void requestAuthorization() = 0;
    // Rebuilds the week of prayer notifications from the bundle for the
    // notify mode and high-latitude rule, and points the closed-window alarm
    // at the bundle's times (mode "off" silences both). Rebuilds run one after
    // another in the order asked.
    virtual void reschedule(const ClockBundle &bundle, const QString &mode, const QString &highLat)
        = 0;
    // Removes every prayer notification and silences the closed-window alarm.
    virtual void cancelScheduledPrayerAdhan() = 0;
    // Posts one time-sensitive notice; a failure is not reported.
    virtual void postEmergency(const EmergencyNotice &notice) = 0;

    // Does nothing: an engine without a notification side.
    static EngineNotices &none();
};
