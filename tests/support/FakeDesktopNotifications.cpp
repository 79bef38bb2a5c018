/*
 * Answers the fake service's calls as coroutines and runs a notification center on it, stored in a
 * temporary folder. With answers false, each call replies as if no service were on the bus. stop()
 * keeps the center's categories and delegate before ending it, so start() can build a new center
 * on the same store with the same settings.
 */
#include "support/FakeDesktopNotifications.h"

#include "platform/FileWriter.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

QCoro::Task<std::optional<NotificationServerInformation>>
FakeDesktopNotifications::serverInformation()
{
    if (!answers)
        co_return std::nullopt;
    co_return NotificationServerInformation{QStringLiteral("fake"), QStringLiteral("Sorvane tests"),
                                            QStringLiteral("1"), QStringLiteral("1.2")};
}

QCoro::Task<QStringList> FakeDesktopNotifications::capabilities()
{
    co_return answers ? serviceCapabilities : QStringList();
}

QCoro::Task<std::optional<quint32>> FakeDesktopNotifications::notify(DesktopNotification n)
{
    if (holdReplies) {
        // The fake may be destroyed while the call waits for release(); the guarded pointer then
        // reads null, and the call returns without touching members.
        const QPointer<FakeDesktopNotifications> self = this;
        co_await qCoro(this, &FakeDesktopNotifications::released);
        if (!self)
            co_return std::nullopt;
    }
    if (!answers)
        co_return std::nullopt;
    // A replacement keeps the id it replaces; otherwise ids count up from 1, so two new
    // notifications get 1 and 2, and replacing 1 records it again as 1.
    const quint32 id = n.replacesId != 0 ? n.replacesId : ++m_lastId;
    m_shown.append(Shown{id, n});
    co_return id;
}

TestNotificationCenter::TestNotificationCenter()
    : m_desktop(std::make_unique<FakeDesktopNotifications>())
    , m_center(std::make_unique<UserNotificationCenter>(m_desktop.get(), storePath()))
{
    UserNotificationCenter::setCurrent(m_center.get());
}

TestNotificationCenter::~TestNotificationCenter()
{
    stop();
}

void TestNotificationCenter::stop()
{
    if (!m_center)
        return;
    // Saved before the reset because start() hands both to the next center.
    m_categories = m_center->notificationCategories();
    m_delegate = m_center->delegate();
    m_center.reset();
    // The schedule is on the disk, as the quit leaves it (and before the
    // folder goes).
    FileWriter::shared().waitUntilIdle();
}

void TestNotificationCenter::start()
{
    // Does nothing while a center runs, so calling it twice keeps one center.
    if (m_center)
        return;
    m_center = std::make_unique<UserNotificationCenter>(m_desktop.get(), storePath());
    m_center->setNotificationCategories(m_categories);
    m_center->setDelegate(m_delegate);
    UserNotificationCenter::setCurrent(m_center.get());
}
