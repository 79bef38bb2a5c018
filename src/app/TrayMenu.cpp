/*
 * Builds the Open, Stop adhan and Quit actions, each owned by this object, wires them to the
 * delegate, the shared adhan player and the application, and appends them to the GuardedMenu that
 * trays mirror.
 */
#include "app/TrayMenu.h"

#include "adhan/AdhanPlayer.h"
#include "app/MacAppDelegate.h"

#include <QAction>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

TrayMenu::TrayMenu(MacAppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_open(new QAction(u"Open"_s, this))
    , m_stopAdhan(new QAction(u"Stop adhan"_s, this))
    , m_quit(new QAction(u"Quit"_s, this))
{
    connect(m_open, &QAction::triggered, &delegate, &MacAppDelegate::reopenFromDesktop);
    connect(m_stopAdhan, &QAction::triggered, this, [] { AdhanPlayer::shared().stop(); });
    // Stopping the adhan only makes sense while one plays.
    const auto follow = [this] { m_stopAdhan->setEnabled(AdhanPlayer::shared().ringing()); };
    connect(&AdhanPlayer::shared(), &AdhanPlayer::ringingChanged, this, follow);
    // Sets the initial state, because ringingChanged fires only on later changes.
    follow();
    connect(m_quit, &QAction::triggered, this, [] { QCoreApplication::quit(); });

    m_menu.append(m_open);
    m_menu.append(m_stopAdhan);
    m_menu.append(m_quit);
}
