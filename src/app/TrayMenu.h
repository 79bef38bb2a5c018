#pragma once

#include "platform/GuardedMenu.h"

#include <QObject>

class MacAppDelegate;
class QAction;

// The tray's menu: Open (the clock window back, or to the front), Stop
// adhan, and Quit. Its items are plain actions, so whichever tray shows them
// (the system tray here) only mirrors them.
class TrayMenu : public QObject
{
    Q_OBJECT

public:
    explicit TrayMenu(MacAppDelegate &delegate, QObject *parent = nullptr);

    GuardedMenu &menu() { return m_menu; }
    QAction *openAction() const { return m_open; }
    QAction *stopAdhanAction() const { return m_stopAdhan; }
    QAction *quitAction() const { return m_quit; }

private:
    GuardedMenu m_menu;
    QAction *m_open;
    QAction *m_stopAdhan;
    QAction *m_quit;
};
