/*
 * Exposes the app's text styles to QML as a singleton, turning the plain ints and enum values QML
 * passes into TextStyles calls. Out-of-range styles are clamped into the known list, and a weight
 * of zero or less means the style keeps its own weight. tracked works on a copy of the font it is
 * given, changing only its spacing and capitals.
 */
#include "ui/QmlTextStyles.h"

#include "ui/TextStyles.h"

#include <algorithm>

namespace {

// The QML names stand for the same styles, in the same order.
static_assert(int(QmlTextStyles::LargeTitle) == int(TextStyles::Style::LargeTitle));
static_assert(int(QmlTextStyles::Body) == int(TextStyles::Style::Body));
static_assert(int(QmlTextStyles::Caption2) == int(TextStyles::Style::Caption2));

// Any positive weight is clamped to 1..1000, so 1200 becomes 1000; 0 or -5 gives nullopt.
std::optional<QFont::Weight> weightOrStyle(int weight)
{
    if (weight <= 0)
        return std::nullopt;
    return QFont::Weight(std::clamp(weight, 1, 1000));
}

} // namespace

QFont QmlTextStyles::font(Style style, int weight) const
{
    // An int from QML outside the enum lands on the nearest end: 42 gives Caption2 and -3 gives
    // LargeTitle.
    const auto s = TextStyles::Style(std::clamp(int(style), int(LargeTitle), int(Caption2)));
    return TextStyles::font(s, weightOrStyle(weight));
}

QFont QmlTextStyles::sized(int pixelSize, int weight) const
{
    // An explicit size has no style weight to keep, so a weight of zero or less falls back to
    // QFont::Normal.
    return TextStyles::font(pixelSize, weightOrStyle(weight).value_or(QFont::Normal));
}

QFont QmlTextStyles::tracked(const QFont &font, qreal letterSpacing, bool allUppercase) const
{
    QFont f = font;
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    if (allUppercase)
        f.setCapitalization(QFont::AllUppercase);
    return f;
}

QFont QmlTextStyles::panelTitle(const QString &title, qreal tracking) const
{
    return TextStyles::panelTitle(title, tracking);
}
