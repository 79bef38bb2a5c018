/*
 * Gives the interface's fixed dark palette, one function per role; each builds its colour once in
 * a function-local static, so every call returns the same value without rebuilding it.
 */
#include "model/Theme.h"

namespace Theme {

QColor bg()
{
    static const QColor c = QColor::fromRgbF(0.02f, 0.03f, 0.06f);
    return c;
}

QColor panel()
{
    static const QColor c = QColor::fromRgbF(0.07f, 0.10f, 0.15f);
    return c;
}

QColor panelHi()
{
    static const QColor c = QColor::fromRgbF(0.10f, 0.14f, 0.21f);
    return c;
}

QColor line()
{
    // The only colour with partial alpha: 0.08, drawn over whatever panel lies beneath.
    static const QColor c = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.08f);
    return c;
}

QColor gold()
{
    static const QColor c = QColor::fromRgbF(0.91f, 0.73f, 0.29f);
    return c;
}

QColor green()
{
    static const QColor c = QColor::fromRgbF(0.21f, 0.75f, 0.54f);
    return c;
}

QColor textMuted()
{
    static const QColor c = QColor::fromRgbF(0.54f, 0.63f, 0.74f);
    return c;
}

} // namespace Theme
