#include "settings_window/AccountPaneModel.h"

#include "platform/LoginItem.h"

using namespace Qt::StringLiterals;

QString AccountPaneModel::sectionTitle() const
{
    return u"Startup"_s;
}

QString AccountPaneModel::launchAtLoginLabel() const
{
    return u"Launch at Login"_s;
}

QString AccountPaneModel::launchAtLoginNote() const
{
    return u"Recommended so prayer times can open Sorvane and play the full adhan after reboot."_s;
}

void AccountPaneModel::windowShown()
{
    const bool enabled = LoginItem::mainApp().status() == LoginItem::Status::Enabled;
    if (enabled == m_launchAtLogin)
        return;
    m_launchAtLogin = enabled;
    Q_EMIT launchAtLoginChanged();
}

void AccountPaneModel::setLaunchAtLogin(bool on)
{
    if (on == m_launchAtLogin)
        return;
    m_launchAtLogin = on;
    Q_EMIT launchAtLoginChanged();

    LoginItem &item = LoginItem::mainApp();
    const bool done = on ? item.registerItem() : item.unregisterItem();
    if (done)
        return;
    // Refused: the switch shows the record as it stands. Should that differ
    // from the choice, this runs once more for it; a second refusal puts
    // back the same value and ends there.
    setLaunchAtLogin(item.status() == LoginItem::Status::Enabled);
}
