#pragma once

#include "settings/QuranTextSize.h"

#include <QString>
#include <QtGlobal>

// How the reader sets one ayah: the type sizes for the user's text size, the
// growth in reading full screen, and which way the translation runs.
namespace QuranPageStyle {

// Sizes and the space between lines, in pixels.
struct Sizes {
    qreal arabic = 0;
    qreal translation = 0;
    qreal surahName = 0;
    qreal arabicLineSpacing = 0;
    qreal translationLineSpacing = 0;

    friend bool operator==(const Sizes &, const Sizes &) = default;
};

// Reading full screen sets everything this much larger.
inline constexpr qreal fullScreenFactor = 1.12;

// The stored text size as drawn: any text that is not one of the four raw
// values (case counts) is drawn as the largest.
QuranTextSize drawnSize(const QString &stored);
// The size's row of the table; every value times `factor`.
Sizes sizes(QuranTextSize size, qreal factor = 1);
// The size's name in the bottom bar: "Small", "Normal", "Large", "Huge".
QString name(QuranTextSize size);
// The raw value `delta` steps away from the stored size (an unknown one
// counting as the largest), held within the four sizes.
QString stepped(const QString &stored, int delta);

// Urdu and Arabic translations run right to left; every other one left to right.
bool isRightToLeft(const QString &translationCode);

} // namespace QuranPageStyle
