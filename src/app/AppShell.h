#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

#include <QCoro/QCoroTask>

class AppSettings;
class LocationManager;
class MacAppDelegate;
class QQmlApplicationEngine;
class QQuickWindow;
class RootController;
class WindowFitter;

// The running clock's one window and what stands behind it. The window
// comes first, so the user sees it at once; what may wait on the world
// outside (the keyring for the settings, the system bus for the location
// service) is set up only once its first frame is painted, and the window
// gets its controller when that is done.
class AppShell : public QObject
{
    Q_OBJECT

public:
    // `sinceStart` runs from the start of the process, for the diagnostics.
    AppShell(MacAppDelegate &delegate, QElapsedTimer sinceStart, QObject *parent = nullptr);
    ~AppShell() override;

    // Loads the window; false when it could not be made.
    bool load();
    QQuickWindow *window() const;
    RootController *controller() const { return m_controller.get(); }

    // Links to open once the clock can answer them; at once when it can.
    void openWhenReady(const QList<QUrl> &urls);

Q_SIGNALS:
    void firstFramePainted();
    void controllerAttached();
    // The first frame drawn with the controller attached: the face (or the
    // consent or loading view) is on screen.
    void contentPainted();

private:
    void afterFirstFrame();
    static QCoro::Task<> readSettings(QPointer<AppShell> self);
    void attach(std::unique_ptr<AppSettings> settings);

    MacAppDelegate &m_delegate;
    QElapsedTimer m_sinceStart;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    WindowFitter *m_fitter = nullptr;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<RootController> m_controller;
    QList<QUrl> m_pendingLinks;
    bool m_painted = false;
    bool m_contentPainted = false;
};
