/*
 * Scales Arabic text sizes beside Latin text and sets colour opacity.
 */
#include "tools/ToolStyle.h"

#include <cmath>

namespace ToolStyle {

qreal arabicSize(qreal latinSize)
{
    return std::round(latinSize * 1.3);
}

QColor faded(QColor colour, float opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace ToolStyle
