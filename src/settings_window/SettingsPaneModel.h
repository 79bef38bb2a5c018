#pragma once

#include "settings/AppSettings.h"
#include "settings_window/SettingsChoiceList.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// What every pane of the settings window shares: the settings store its
// controls edit (each edit is stored at once; there is no save step; the
// pane's pickers, its SettingsPicker children, follow the store it is given),
// the moment the window comes on screen, and the request to reload the clock
// that some panes make after an action.
class SettingsPaneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each pane has a model of its own")

    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    explicit SettingsPaneModel(QObject *parent = nullptr);
    ~SettingsPaneModel() override;

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

    // The window came on screen (once each time it is presented).
    Q_INVOKABLE virtual void windowShown();

Q_SIGNALS:
    void settingsChanged();
    // The clock should reload with the settings as they now stand.
    void applyRequested();

protected:
    // Opens the address a row of a list of links holds in the desktop's browser.
    static void openLinkAt(const SettingsChoiceList &links, int row);

    // A new store was set; `settings()` is already the new one. Connections
    // to the previous store are gone by then.
    virtual void attach() {}

    QPointer<AppSettings> m_settings;
};
