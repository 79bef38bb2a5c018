#pragma once

#include <QObject>
#include <QPointer>

class ClockViewModel;
class QWindow;

// Keeps the clock window fitted to its screen at the clock face's aspect
// ratio: when the window is shown and whenever the face's ratio changes, at
// once and twice more shortly after (a window manager may still be placing
// it). Only where the application may place its own windows (X11); elsewhere
// (Wayland, offscreen) the window keeps the size the window system gives it.
class WindowFitter : public QObject
{
    Q_OBJECT

public:
    WindowFitter(QWindow *window, ClockViewModel &engine, QObject *parent = nullptr);

    // Whether this window system lets the application size and place its
    // window and lock its aspect ratio.
    static bool windowSystemAllows();

    // Fits now and again 50 ms and 350 ms later, all at the face's present ratio.
    void fitSoon();
    // Fits once; whether the window was visible, on a screen, and moved.
    bool fitOnce(double aspect);

private:
    QPointer<QWindow> m_window;
    ClockViewModel &m_engine;
};
