#pragma once

#include "engine/EngineNotices.h"

// The engine's notices as desktop notifications: the week of prayer
// notifications through the scheduler (which also points the closed-window
// alarm), and each severe alert as a time-sensitive notification of its own.
class DesktopEngineNotices final : public EngineNotices
{
public:
    void configure() override;
    void requestAuthorization() override;
    void reschedule(const ClockBundle &bundle, const QString &mode,
                    const QString &highLat) override;
    void cancelScheduledPrayerAdhan() override;
    void postEmergency(const EmergencyNotice &notice) override;

    static DesktopEngineNotices &shared();
};
