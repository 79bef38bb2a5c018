#pragma once

#include "support/PrivateXServer.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

struct xcb_connection_t;

// A private X server with a reparenting window manager (openbox) on it, as a
// user's desktop has: what the program's windows look like there is read
// back through the X protocol, and clicks reach them as a user's would
// (xdotool). Everything goes when the object does.
class PrivateDesktop
{
public:
    explicit PrivateDesktop(const QString &screen = QStringLiteral("1280x1024x24"));
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop &) = delete;
    PrivateDesktop &operator=(const PrivateDesktop &) = delete;

    // Whether the server runs and the window manager manages it; why not,
    // otherwise.
    bool isRunning() const { return m_connection != nullptr && m_error.isEmpty(); }
    QString error() const { return m_error; }
    // ":123", for the programs that are to show on it.
    QString display() const { return m_server.display(); }
    // The screen's size.
    QSize screenSize() const;

    // An application window as the window manager shows it.
    struct Window {
        quint32 id = 0;
        QString title;
        // Drawn on screen (mapped inside a mapped frame).
        bool viewable = false;
        // Its content area, in screen coordinates.
        QRect geometry;
    };
    // The application windows of the client whose process is `pid`, in
    // stacking order (bottom to top).
    QList<Window> windowsOf(qint64 pid) const;
    // The one of those titled `title`, when there is one.
    std::optional<Window> windowOf(qint64 pid, const QString &title) const;

    // What the window asks of the window manager (its size hints).
    struct SizeHints {
        QSize minimum;
        QSize maximum;
        // Width over height it is locked to; 0 when not locked.
        double aspect = 0;
    };
    SizeHints sizeHints(quint32 window) const;

    // The window's content as it is on screen now; a null image when the
    // window is gone.
    QImage grab(quint32 window) const;

    // A user's click with the first button at `at` in screen coordinates, and
    // a key pressed on the focused window (an xdotool key name); whether
    // xdotool did it.
    bool click(QPoint at) const;
    bool key(const QString &name) const;
    // A user's resizing of the window's content to `size`.
    bool resize(quint32 window, QSize size) const;

private:
    bool xdotool(const QStringList &arguments) const;
    bool windowManagerRuns() const;

    PrivateXServer m_server;
    QProcess m_windowManager;
    xcb_connection_t *m_connection = nullptr;
    QString m_error;
};
