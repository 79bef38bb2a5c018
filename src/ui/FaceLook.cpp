/*
 * Enlarges pixel sizes for right-to-left text by rightToLeftTextScale, applied to one font or to
 * each font and MinimumPixelSize entry in a look map.
 */
#include "ui/FaceLook.h"

#include <algorithm>
#include <cmath>

namespace FaceLook {

namespace {

int scaled(int pixelSize)
{
    // For example, 20 × 1.2 rounds to 24.
    return int(std::lround(pixelSize * rightToLeftTextScale));
}

} // namespace

int minimumPixelSize(int pixelSize, qreal scale)
{
    // Rounds down and is never below 1; for example, 20 × 0.55 gives 11.
    return std::max(1, int(std::floor(pixelSize * scale)));
}

QFont forScript(QFont font, bool rightToLeft)
{
    // A font sized in points has no positive pixel size and is left unchanged.
    if (rightToLeft && font.pixelSize() > 0)
        font.setPixelSize(scaled(font.pixelSize()));
    return font;
}

QVariantMap forScript(QVariantMap look, bool rightToLeft)
{
    if (!rightToLeft)
        return look;
    for (auto it = look.begin(); it != look.end(); ++it) {
        if (it.value().typeId() == QMetaType::QFont)
            it.value() = forScript(it.value().value<QFont>(), true);
        else if (it.key().endsWith(QLatin1String("MinimumPixelSize")))
            it.value() = scaled(it.value().toInt());
    }
    return look;
}

} // namespace FaceLook
