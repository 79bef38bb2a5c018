#pragma once

#include "platform/UserNotificationCenter.h"

#include <QObject>

#include <chrono>

// Turns a prayer notification into the adhan: one due while the clock runs
// starts the adhan in the clock (and is shown silently while it rings); a
// click on it or on one of its actions brings the window back and plays the
// full adhan a moment later. Main thread only; its delay runs on
// Clock::shared().
class AdhanNotificationDelegate final : public QObject, public UserNotificationCenterDelegate
{
    Q_OBJECT

public:
    // The pause between asking for the window and asking for the adhan, so the
    // window is there to show it.
    static constexpr std::chrono::milliseconds playDelay{350};

    static AdhanNotificationDelegate &shared();

    PresentationOptions willPresent(const DeliveredNotification &notification) override;
    void didReceive(const NotificationResponse &response) override;
    // Posts AppEvents::openNotificationSettings.
    void openSettingsFor() override;

private:
    using QObject::QObject;
};
