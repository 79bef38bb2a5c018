/*
 * Maps each named style to a pixel size and weight, and builds every font over the same family
 * fallback list. A caller can replace a style's weight, and a panel title adds capitals and letter
 * spacing on top of the Caption2 size.
 */
#include "ui/TextStyles.h"

#include "ui/AppFonts.h"

#include <algorithm>

namespace TextStyles {

Metrics metrics(Style style)
{
    switch (style) {
    case Style::LargeTitle:
        return {26, QFont::Normal};
    case Style::Title:
        return {22, QFont::Normal};
    case Style::Title2:
        return {17, QFont::Normal};
    case Style::Title3:
        return {15, QFont::Normal};
    case Style::Headline:
        return {13, QFont::Bold};
    case Style::Body:
        return {13, QFont::Normal};
    case Style::Callout:
        return {12, QFont::Normal};
    case Style::Subheadline:
        return {11, QFont::Normal};
    case Style::Footnote:
        return {10, QFont::Normal};
    case Style::Caption:
        return {10, QFont::Normal};
    case Style::Caption2:
        return {10, QFont::Medium};
    }
    // Reached only for a value outside the listed styles, such as one cast from an integer; it
    // falls back to the same metrics as Body.
    return {13, QFont::Normal};
}

QStringList families()
{
    return {AppFonts::interfaceFamily, AppFonts::arabicFamily, AppFonts::emojiFamily};
}

QFont font(Style style, std::optional<QFont::Weight> weight)
{
    // Example: Headline with no weight gives 13 px Bold, and Headline with QFont::Light gives 13
    // px Light.
    const Metrics m = metrics(style);
    return font(m.pixelSize, weight.value_or(m.weight));
}

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(families());
    // Pixels, not points: layout sizes are pixels too, so text keeps its
    // place whatever dots-per-inch the desktop reports.
    f.setPixelSize(std::max(1, pixelSize));
    f.setWeight(weight);
    return f;
}

QFont panelTitle(const QString &title, qreal tracking)
{
    // Caption2 keeps its 10 px size, but DemiBold replaces its own Medium weight.
    QFont f = font(Style::Caption2, QFont::DemiBold);
    f.setCapitalization(QFont::AllUppercase);
    f.setLetterSpacing(QFont::AbsoluteSpacing, title.isRightToLeft() ? 0.0 : tracking);
    return f;
}

} // namespace TextStyles
