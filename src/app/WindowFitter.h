#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include "app/WindowFit.h"

#include <optional>

class AdhanPlayer;
class ClockViewModel;
class QWindow;
class WindowScreen;

// Keeps the clock window fitted to its screen at the clock face's aspect
// ratio: when the window is first shown, and when the face's shape truly
// changes, at once and twice more shortly after (a window manager may still
// be placing it). Only where the application may place its own windows
// (X11); elsewhere (Wayland, offscreen) the window keeps the size the window
// system gives it.
//
// The shape is only ever one of a face laid out: a face still being laid
// out (a height below its least) is passed over, and the window waits for
// the face's real shape. With the shape go the window's limits: its ratio
// locked, its smallest size 900 wide and its largest the screen's free area
// at that ratio (lifted while maximised or full screen, which fill the
// screen). The largest is the free area of the screen the window is on now:
// when the window goes to another screen, or its screen takes another
// resolution, the limits are that screen's, and a window that no longer
// fits there is fitted anew.
//
// A size the user chose is never undone: once the window is no longer the
// size last fitted (resized, maximised, full screen), it is left alone, but
// its limits still follow a new shape of the face, so the window manager
// keeps it at the face's ratio. A window shown again keeps its size. The
// banner an adhan or the emergency alarm adds to the face while it sounds is
// no change of shape: the window neither narrows when it comes nor widens
// when it goes.
class WindowFitter : public QObject
{
    Q_OBJECT

public:
    enum class Placing {
        // Only where the window system lets the application place windows.
        IfAllowed,
        // Always (tests, on a window system that ignores it).
        Always,
    };

    WindowFitter(QWindow *window, ClockViewModel &engine, QObject *parent = nullptr);
    // `screen` tells the window's screen (the desktop's when none is given),
    // and is not the fitter's to delete.
    WindowFitter(QWindow *window, ClockViewModel &engine, AdhanPlayer &player, Placing placing,
                 WindowScreen *screen = nullptr, QObject *parent = nullptr);

    // Whether this window system lets the application size and place its
    // window and lock its aspect ratio.
    static bool windowSystemAllows();

    // Fits now and again 50 ms and 350 ms later, all at the face's present
    // ratio, unless fitSoon() is called again meanwhile.
    void fitSoon();
    // Fits once; whether the window was visible, on a screen, and moved.
    bool fitOnce(double aspect);
    // Whether the window is another size than it was last fitted to, or was
    // maximised or made full screen: the user's choice.
    bool userChoseSize() const;
    // The ratio the window's shape is locked to (0 before any fit).
    double lockedAspect() const { return m_limits ? m_limits->aspect : 0; }

private:
    // What the window is held to: its content's smallest and largest size
    // and its ratio.
    struct Limits {
        QSize minimum;
        QSize maximum;
        double aspect = 0;
    };

    void shown();
    void faceChanged();
    void resized();
    void screenChanged();
    // The limits at `aspect` on the window's screen as it is now; the window
    // fitted anew where it no longer fits within them, unless its size is
    // the user's: that is kept where it fits, and becomes the largest the
    // screen allows where it does not.
    void followScreen(double aspect);
    // Sets the window's limits for `aspect` on its screen, leaving its size
    // to the user: the fit it was set from, if any.
    std::optional<WindowFit::Fit> followShape(double aspect);
    // Hands the limits to the window, as far as its state allows.
    void applyLimits();
    bool isFittedSize(QSize size) const;
    bool faceShowsPassingBanner() const;

    QPointer<QWindow> m_window;
    QPointer<WindowScreen> m_screen;
    ClockViewModel &m_engine;
    AdhanPlayer &m_player;
    // The face's last shape that was one of a face laid out (before, the
    // shape the face starts with), and the last one told to the log (0:
    // none yet).
    double m_shape;
    double m_shapeLogged = 0;
    // What the last fit gave: the content size and the ratio it was fitted at.
    std::optional<QSize> m_fittedSize;
    double m_fittedAspect = 0;
    std::optional<Limits> m_limits;
    // The face's shape changed while the window could not be fitted (hidden).
    bool m_pending = false;
    // Counts the calls of fitSoon(): the fits that follow one are made only
    // while it is the latest.
    quint64 m_fitRound = 0;
    // The window took the size last fitted; a size it is given after that
    // is the user's choice, kept for good.
    bool m_fitTaken = false;
    bool m_userSized = false;
};
