#pragma once

#include "face/FaceLayout.h"

#include <QList>

#include <cmath>

// Window sizes the clock is given, at which the desktop face is scaled by a
// fraction: the face's own shape (the window keeps it) from 900 to 1920 wide,
// two sizes where its status pills once came apart and its buttons lost the
// bottom of their outline, two near them where neither happened, and a
// screen's size.
namespace FaceWindows {

struct Size {
    int width;
    int height;
};

inline QList<Size> common()
{
    QList<Size> sizes{{1050, 774}, {1113, 820}, {1129, 832}, {1412, 1041}, {1920, 1080}};
    for (int width = 900; width <= 1900; width += 50)
        sizes.append({width, int(std::lround(width * 820.0 / 1113))});
    return sizes;
}

// The scale the face's canvas takes in that window, its content filling it.
inline double scale(const Size &size)
{
    const double contentH = FaceLayout::canvasWidth * size.height / size.width;
    return FaceLayout::canvas(size.width, size.height, contentH).scale;
}

} // namespace FaceWindows
