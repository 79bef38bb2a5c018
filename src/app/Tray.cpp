/*
 * Shows a tray icon whose context menu mirrors the items of the TrayMenu it was given, copying
 * them again whenever that menu signals a change. A plain click triggers the Open action. When no
 * system tray is available, nothing is created and shown() returns false.
 */
#include "app/Tray.h"

#include "app/TrayMenu.h"
#include "platform/Diagnostics.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

Tray::Tray(TrayMenu &menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Diagnostics::log(u"no system tray here: start Sorvane again to bring back a closed window"_s);
        return;
    }
    // Created without a parent, so the destructor deletes it.
    m_view = new QMenu();
    m_icon = new QSystemTrayIcon(QIcon(u":/resources/sorvane.svg"_s), this);
    m_icon->setToolTip(u"Sorvane"_s);
    m_icon->setContextMenu(m_view);
    connect(&m_menu.menu(), &GuardedMenu::changed, this, &Tray::mirror);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        // Only a plain click opens the window; other activations, such as the context click, show
        // the menu.
        if (why == QSystemTrayIcon::Trigger)
            m_menu.openAction()->trigger();
    });
    mirror();
    m_icon->show();
}

Tray::~Tray()
{
    // When no tray was available, m_view is null and the delete does nothing.
    delete m_view;
}

void Tray::mirror()
{
    // The menu's actions belong to the tray menu; clearing only lets go of them.
    m_view->clear();
    m_view->addActions(m_menu.menu().items());
}
