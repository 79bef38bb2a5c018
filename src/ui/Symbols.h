#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QThreadPool;

// Every symbol the interface names ("gearshape.fill", "moon.stars.fill", …),
// each built from glyphs of the two Material icon fonts and a few drawings of
// our own, laid out on a 24-unit square. Layers stack in order; a layer can
// clear a thin gap around itself in the layers below it, or cut a hole, so a
// sun half behind a cloud still reads as two shapes in a single colour.
namespace Symbols {

enum class Source {
    MaterialIcons,       // "Material Icons" (fonts-material-design-icons-iconfont)
    MaterialDesignIcons, // "Material Design Icons" (fonts-materialdesignicons-webfont)
    Drawing,             // a shape of our own, below
};

enum class Drawing {
    None,
    MoonAndStars,
    Disc,
    DotGrid,
    Badge,
    Drizzle,
    Rain,
    Sleet,
    Snow,
    Fog,
    RainBesideBolt,
    Wave,
};

struct Layer {
    Source source = Source::Drawing;
    char32_t codePoint = 0; // the glyph, for the two fonts
    Drawing drawing = Drawing::None;
    // Where this layer's 24-unit square lands in the symbol's square.
    QRectF box = {0, 0, 24, 24};
    // Clears this much space (in units of the symbol's square) around the
    // layer from the layers below it.
    qreal gap = 0;
    // Only clears: the layer itself is not drawn.
    bool cut = false;
    // Its colour when drawn in multicolour; otherwise it takes the caller's.
    std::optional<QColor> ownColour;
};

struct Symbol {
    QString name;
    QList<Layer> layers;
    // An emoji shown with the colour emoji font when that is installed; the
    // layers are then only its stand-in, always in their own colours.
    QString emoji;
};

// The whole table, in a stable order.
const QList<Symbol> &table();
// Nothing for a name the table does not hold.
const Symbol *find(const QString &name);

// One filled outline of a symbol, on the 24-unit square.
struct Shape {
    QPainterPath path;
    std::optional<QColor> ownColour;
};
// The symbol's outlines after gaps and cuts; built once per name and kept.
// Empty for an unknown name or when a needed font is missing.
QList<Shape> shapes(const QString &name);
// Starts making every symbol's outlines on a thread of `pool`, so the first
// paint of a view finds them made.
void prepareAhead(QThreadPool &pool);

// Draws the symbol filling `box` (a square works best): every shape in
// `colour`, or in its own colour where `multicolour` asks for it. Draws
// nothing for an unknown name.
void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &colour,
           bool multicolour = false);
// The same with the emoji font's presence given, so both forms can be shown.
void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &colour,
           bool multicolour, bool colourEmoji);

// The side of a symbol's square for a symbol set at a text size: the design
// sizes symbols like text, and a Material glyph fills about five sixths of
// its square.
qreal side(qreal textSize);

} // namespace Symbols
