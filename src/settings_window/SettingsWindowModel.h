#pragma once

#include "settings_window/SettingsChoiceList.h"
#include "settings_window/SettingsPane.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The settings window's frame: its six tabs, which one shows, and when the
// clock is asked to reload. "Done" asks for a reload and closes the window;
// closing it any other way (its title bar's button, Escape) asks for the
// same reload, so no change made in the window waits for the next refresh.
// Each arrival on the Location tab (opening the window on it included)
// reloads too, so the clock there always follows the place chosen.
class SettingsWindowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsPanes::SettingsPane initialPane READ initialPane WRITE setInitialPane NOTIFY
                   initialPaneChanged)
    Q_PROPERTY(
        SettingsPanes::SettingsPane selectedPane READ selectedPane NOTIFY selectedPaneChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedPaneChanged)
    Q_PROPERTY(SettingsChoiceList *tabs READ tabs CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)

public:
    explicit SettingsWindowModel(QObject *parent = nullptr);
    ~SettingsWindowModel() override;

    SettingsPane initialPane() const { return m_initialPane; }
    // The pane to open on; it is the selection until the window is shown.
    void setInitialPane(SettingsPane pane);
    SettingsPane selectedPane() const { return m_selectedPane; }
    int selectedIndex() const { return int(m_selectedPane); }
    SettingsChoiceList *tabs() const { return m_tabs; }
    QString title() const;
    QString doneLabel() const;

    // The window came on screen; only its first call per window counts.
    Q_INVOKABLE void windowShown();
    // The window left the screen: no more refreshes of the notification status.
    Q_INVOKABLE void windowHidden();
    Q_INVOKABLE void select(SettingsPanes::SettingsPane pane);
    Q_INVOKABLE void selectIndex(int index);
    // "Done": a reload, then the window closes.
    Q_INVOKABLE void done();
    // The window is closing, however it was asked to: the reload of "Done",
    // unless "Done" already asked for it.
    Q_INVOKABLE void windowClosing();

Q_SIGNALS:
    void initialPaneChanged();
    void selectedPaneChanged();
    // The clock should reload with the settings as they now stand.
    void applyRequested();
    void closeRequested();
    // Every pane should take the moment the window came on screen.
    void shown();
    // The adhan pane's line on notification permission should be read again:
    // when the window comes on screen, and whenever a permission request
    // made anywhere in the app ends while it is on screen.
    void notificationStatusRefreshRequested();

private:
    void arrivedAt(SettingsPane pane);

    SettingsChoiceList *m_tabs;
    SettingsPane m_initialPane = SettingsPane::General;
    SettingsPane m_selectedPane = SettingsPane::General;
    bool m_shown = false;
    bool m_onScreen = false;
    bool m_closeApplied = false;
    QMetaObject::Connection m_events;
};
