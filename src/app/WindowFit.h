#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// How the clock window fills the screen: as wide as the screen's free area
// allows at the clock face's aspect ratio, narrower when that would be too
// tall, and centred. Pure arithmetic; WindowFitter applies it.
namespace WindowFit {

// Left free around the window, in each direction together.
inline constexpr double screenMargin = 12;
// No aspect ratio narrower than this (a face twice as tall as wide).
inline constexpr double minimumAspect = 0.5;
// The narrowest the window may be made.
inline constexpr double minimumContentWidth = 900;

struct Fit {
    // The window's frame (content plus title bar and borders), in screen
    // coordinates.
    QRectF frame;
    // The content area inside that frame.
    QRectF content;
    // The content's width over height.
    double aspect = minimumAspect;
    // 900 points wide at the aspect ratio.
    QSizeF minimumContentSize;
    // The largest content at the aspect ratio whose frame stays inside the
    // screen's free area: widened by hand, the window (its height following
    // the ratio) never runs off the screen.
    QSizeF maximumContentSize;
    // The minimum the window is given: the one above, made no larger than the
    // content just fitted, so a tall face on a small screen never asks the
    // window to be bigger than the screen it was fitted to.
    QSizeF appliedMinimumSize() const;
};

// Whether the window is fitted at all: not while HALVORO_PHONE is set (any
// value, the empty one too), which keeps the phone-sized window as it is.
bool enabled();

// The face's aspect ratio made usable: at least minimumAspect; not a number
// or infinite counts as minimumAspect.
double aspectFor(double faceAspect);

// Whether a face's aspect ratio is the shape of a face laid out: one whose
// content is at least as high as the face's own minimum. A face still being
// laid out measures little more than its margins (1280 by 28), a shape no
// window should take; nor one that is not a number.
bool isLaidOut(double faceAspect);

// Whether two ratios are one shape: their heights at one width differ by
// no more than a quarter of a percent (about 2 points of the face's 880).
bool sameShape(double a, double b);

// The fit on a screen whose free area is `visibleFrame`, for a window whose
// frame adds `frameMargins` around its content. Nothing when that area leaves
// no room for a window.
std::optional<Fit> fit(const QRectF &visibleFrame, const QMarginsF &frameMargins, double aspect);

} // namespace WindowFit
