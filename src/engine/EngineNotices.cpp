/*
 * Provides the do-nothing notices for an engine with no notification side. none() hands out one
 * shared instance whose five calls all return without acting.
 */
#include "engine/EngineNotices.h"

namespace {

class NoNotices final : public EngineNotices
{
public:
    void configure() override {}
    void requestAuthorization() override {}
    void reschedule(const ClockBundle &, const QString &, const QString &) override {}
    void cancelScheduledPrayerAdhan() override {}
    void postEmergency(const EmergencyNotice &) override {}
};

} // namespace

EngineNotices::~EngineNotices() = default;

EngineNotices &EngineNotices::none()
{
    static NoNotices notices;
    return notices;
}
