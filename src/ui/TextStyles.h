#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

// The named text sizes every view draws with, and the one family list behind
// them: Noto Sans for Latin text, Amiri for Arabic, Noto Color Emoji for
// emoji. Sizes are logical pixels; the narrow layout picks smaller styles
// itself rather than scaling these.
namespace TextStyles {

enum class Style {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

struct Metrics {
    int pixelSize;
    QFont::Weight weight;
};

Metrics metrics(Style style);

// Fallback order per glyph: a character Noto Sans lacks is looked up in the
// next family, so Arabic shapes in Amiri and emoji come in colour.
QStringList families();

// The style's font; `weight` replaces the style's own when given.
QFont font(Style style, std::optional<QFont::Weight> weight = std::nullopt);
// A font of an explicit size, for the few places that give one.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// A panel's heading: caption 2, semibold, in capitals, its letters spaced
// out by `tracking` pixels; a heading that reads right to left keeps its
// letters together, since spacing breaks the joins of the Arabic script.
QFont panelTitle(const QString &title, qreal tracking);

} // namespace TextStyles
