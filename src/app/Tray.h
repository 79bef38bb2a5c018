#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class TrayMenu;

// The clock's icon in the desktop's tray (a StatusNotifierItem where the
// desktop has a watcher for them, else the older X11 tray), showing the tray
// menu's items. Without a tray it shows nothing and says so once.
class Tray : public QObject
{
    Q_OBJECT

public:
    explicit Tray(TrayMenu &menu, QObject *parent = nullptr);
    ~Tray() override;

    bool shown() const { return m_icon != nullptr; }

private:
    void mirror();

    TrayMenu &m_menu;
    QMenu *m_view = nullptr;
    QSystemTrayIcon *m_icon = nullptr;
};
