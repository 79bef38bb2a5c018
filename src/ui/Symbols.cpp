/*
 * Defines a table of named symbols and paints any of them into a box at any size. Each symbol is a
 * stack of layers on a 24-unit square, drawn from one of two icon fonts or from paths built here.
 * A layer is placed by its box, may carry its own colour, and may clear a gap around itself in the
 * layers below or cut a hole in them instead of showing. Each symbol's outlines are built once and
 * cached under a lock for use from any thread; prepareAhead builds them all on a pool. Symbols
 * with emoji paint as emoji text when the colour font is present.
 */
#include "ui/Symbols.h"

#include "ui/AppFonts.h"

#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QThreadPool>

#include <cmath>

namespace Symbols {

namespace {

// The side of the square that every box, drawing and glyph outline is measured in; painting scales
// this square to the target box.
constexpr qreal unit = 24;

// Colours of symbols that have their own, drawn in multicolour.
const QColor sunYellow = QColor::fromRgbF(1.00f, 0.80f, 0.20f);
const QColor cloudWhite = QColor::fromRgbF(0.93f, 0.95f, 0.98f);
const QColor rainBlue = QColor::fromRgbF(0.38f, 0.72f, 1.00f);
const QColor badgeRed = QColor::fromRgbF(1.00f, 0.27f, 0.23f);
const QColor markRed = QColor::fromRgbF(0.93f, 0.23f, 0.20f);
const QColor markOrange = QColor::fromRgbF(1.00f, 0.60f, 0.10f);
const QColor waveGrey = QColor::fromRgbF(0.70f, 0.74f, 0.80f);

// The cloud of a weather symbol with something falling from it: raised and
// narrowed so the lower third of the square stays free.
const QRectF cloudAbove = {2, -4.0 / 3.0, 20, 20};
// A cloud in front of a sun or moon that stands behind its upper right.
const QRectF cloudInFront = {0.8, 5.2, 19.2, 19.2};
// The cloud glyph is the full 24 units wide; a unit's margin keeps its
// rounded ends off the edges of the square, where smoothing would be cut.
const QRectF cloudAlone = {1, 1, 22, 22};

Layer mi(char32_t codePoint, QRectF box = {0, 0, unit, unit})
{
    return {.source = Source::MaterialIcons, .codePoint = codePoint, .box = box};
}

Layer mdi(char32_t codePoint)
{
    return {.source = Source::MaterialDesignIcons, .codePoint = codePoint};
}

Layer drawn(Drawing drawing)
{
    return {.source = Source::Drawing, .drawing = drawing};
}

// These helpers take the layer by value and return the changed copy, so they nest, as in
// withGap(coloured(mi(...), colour), 1.3).
Layer coloured(Layer layer, const QColor &colour)
{
    layer.ownColour = colour;
    return layer;
}

Layer withGap(Layer layer, qreal gap)
{
    layer.gap = gap;
    return layer;
}

// A cutting layer is never shown: build only uses its outline to remove that shape from the layers
// below it.
Layer cutting(Layer layer)
{
    layer.cut = true;
    return layer;
}

// A filled disc with the glyph punched out, so whatever lies behind the symbol shows through in
// the glyph's shape.
Symbol disc(const QString &name, Layer hole)
{
    return {name, {drawn(Drawing::Disc), cutting(hole)}, {}};
}

// In single-colour painting both the cloud and the falling drawing take the caller's colour; their
// own colours show only in multicolour.
Symbol fallingFrom(const QString &name, Drawing falling, const QColor &colour)
{
    return {
        name, {coloured(mi(0xe2bd, cloudAbove), cloudWhite), coloured(drawn(falling), colour)}, {}};
}

// Called once, through table(). Within each symbol the layer order matters, because later layers
// lie over earlier ones and may clear gaps in them or cut holes.
QList<Symbol> buildTable()
{
    // The 1.3-unit gap is cleared around the cloud, so the sun or moon behind it stops short of
    // the cloud's outline.
    const Layer cloudFront = withGap(coloured(mi(0xe2bd, cloudInFront), cloudWhite), 1.3);
    return {
        // Clock face and panels.
        {QStringLiteral("moon.stars.fill"), {drawn(Drawing::MoonAndStars)}, {}},
        {QStringLiteral("gearshape.fill"), {mi(0xe8b8)}, {}},
        {QStringLiteral("play.fill"), {mi(0xe037)}, {}},
        {QStringLiteral("text.book.closed.fill"), {mi(0xe865)}, {}},
        {QStringLiteral("book.fill"), {mi(0xea19)}, {}},
        {QStringLiteral("calendar"), {mi(0xebcc)}, {}},
        {QStringLiteral("sparkles"), {mi(0xe65f)}, {}},
        {QStringLiteral("circle.grid.3x3.fill"), {drawn(Drawing::DotGrid)}, {}},
        {QStringLiteral("location.north.line"), {mi(0xf1e0)}, {}},
        {QStringLiteral("exclamationmark.triangle.fill"), {mi(0xe002)}, {}},
        {QStringLiteral("speaker.wave.3.fill"), {mi(0xe050)}, {}},
        {QStringLiteral("checkmark.shield.fill"), {mi(0xe8e8)}, {}},
        {QStringLiteral("bell.badge.fill"),
         {mi(0xe7f4), withGap(coloured(drawn(Drawing::Badge), badgeRed), 1.2)},
         {}},
        {QStringLiteral("stop.fill"), {mi(0xe047)}, {}},
        {QStringLiteral("drop.fill"), {mdi(0xf58c)}, {}},
        {QStringLiteral("wind"), {mi(0xefd8)}, {}},
        {QStringLiteral("sun.max.fill"), {coloured(mi(0xe430), sunYellow)}, {}},
        disc(QStringLiteral("moon.circle.fill"), mi(0xe51c, {5.5, 5.5, 13, 13})),
        disc(QStringLiteral("sun.max.circle.fill"), mi(0xe430, {4.5, 4.5, 15, 15})),
        // Weather conditions, by day and by night.
        {QStringLiteral("cloud.fill"), {coloured(mi(0xe2bd, cloudAlone), cloudWhite)}, {}},
        {QStringLiteral("cloud.sun.fill"),
         {coloured(mi(0xe430, {6.5, 0, 17, 17}), sunYellow), cloudFront},
         {}},
        {QStringLiteral("cloud.moon.fill"), {mi(0xe51c, {8, 0, 16, 16}), cloudFront}, {}},
        fallingFrom(QStringLiteral("cloud.fog.fill"), Drawing::Fog, cloudWhite),
        fallingFrom(QStringLiteral("cloud.drizzle.fill"), Drawing::Drizzle, rainBlue),
        fallingFrom(QStringLiteral("cloud.rain.fill"), Drawing::Rain, rainBlue),
        fallingFrom(QStringLiteral("cloud.sleet.fill"), Drawing::Sleet, rainBlue),
        fallingFrom(QStringLiteral("cloud.snow.fill"), Drawing::Snow, cloudWhite),
        {QStringLiteral("cloud.bolt.rain.fill"),
         {coloured(mi(0xe2bd, cloudAbove), cloudWhite),
          withGap(coloured(mi(0xea0b, {7, 12.5, 11, 11}), sunYellow), 0.9),
          coloured(drawn(Drawing::RainBesideBolt), rainBlue)},
         {}},
        // Qibla, calendar, reader and settings.
        {QStringLiteral("location.north.fill"), {mi(0xe55d)}, {}},
        {QStringLiteral("safari"), {mi(0xe87a)}, {}},
        {QStringLiteral("map"), {mi(0xe55b)}, {}},
        {QStringLiteral("eye.slash"), {mi(0xe8f5)}, {}},
        {QStringLiteral("chevron.left"), {mi(0xe5cb)}, {}},
        {QStringLiteral("chevron.right"), {mi(0xe5cc)}, {}},
        {QStringLiteral("chevron.left.2"), {mi(0xeac3)}, {}},
        {QStringLiteral("chevron.right.2"), {mi(0xeac9)}, {}},
        disc(QStringLiteral("chevron.left.circle.fill"), mi(0xe5cb, {3, 3, 18, 18})),
        disc(QStringLiteral("chevron.right.circle.fill"), mi(0xe5cc, {3, 3, 18, 18})),
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), {mi(0xf1ce)}, {}},
        {QStringLiteral("list.bullet.rectangle"), {mi(0xe0ee)}, {}},
        {QStringLiteral("textformat.size.smaller"), {mi(0xeadd)}, {}},
        {QStringLiteral("textformat.size.larger"), {mi(0xeae2)}, {}},
        {QStringLiteral("book.closed"), {mi(0xe865)}, {}},
        disc(QStringLiteral("mappin.circle.fill"), mi(0xe55f, {5, 4.5, 14, 14})),
        {QStringLiteral("mappin.and.ellipse"), {mi(0xe55e)}, {}},
        {QStringLiteral("globe"), {mi(0xe894)}, {}},
        {QStringLiteral("speaker.wave.2.fill"), {mi(0xe050)}, {}},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), {mi(0xe86f)}, {}},
        {QStringLiteral("person.crop.circle"), {mi(0xe853)}, {}},
        {QStringLiteral("doc.text.fill"), {mi(0xe873)}, {}},
        {QStringLiteral("hand.raised.fill"), {mi(0xe764)}, {}},
        // Alert marks: emoji where the colour font is installed.
        {QStringLiteral("🔴"), {coloured(drawn(Drawing::Disc), markRed)}, QStringLiteral("🔴")},
        {QStringLiteral("🟠"),
         {coloured(drawn(Drawing::Disc), markOrange)},
         QStringLiteral("🟠")},
        {QStringLiteral("〰️"),
         {coloured(drawn(Drawing::Wave), waveGrey)},
         QStringLiteral("〰️")},
    };
}

// Strokes of the given width with round ends, as a fillable outline.
QPainterPath stroked(const QPainterPath &line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

// All the segments go into one path as separate subpaths and are stroked together, so any overlaps
// merge into one outline.
QPainterPath segments(const QList<QLineF> &lines, qreal width)
{
    QPainterPath path;
    for (const QLineF &line : lines) {
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    return stroked(path, width);
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A four-pointed sparkle whose sides curve inwards.
QPainterPath sparkle(QPointF c, qreal radius)
{
    // k sets how far the sides bow inwards. Each control point sits on a diagonal, k from the
    // centre on both axes; for a radius of 3.6, k is 0.576.
    const qreal k = 0.16 * radius;
    QPainterPath path(c + QPointF(0, -radius));
    path.quadTo(c + QPointF(k, -k), c + QPointF(radius, 0));
    path.quadTo(c + QPointF(k, k), c + QPointF(0, radius));
    path.quadTo(c + QPointF(-k, k), c + QPointF(-radius, 0));
    path.quadTo(c + QPointF(-k, -k), c + QPointF(0, -radius));
    path.closeSubpath();
    return path;
}

QPainterPath drawingPath(Drawing drawing)
{
    switch (drawing) {
    case Drawing::None:
        return {};
    case Drawing::MoonAndStars: {
        // A crescent opening to the upper right, with a large and a small star there.
        QPainterPath moon = circle({10.2, 13.6}, 8.6).subtracted(circle({14.6, 9.6}, 7.6));
        moon.addPath(sparkle({18.6, 4.4}, 3.6));
        moon.addPath(sparkle({21.4, 11.0}, 2.1));
        return moon;
    }
    case Drawing::Disc:
        return circle({12, 12}, 10);
    case Drawing::DotGrid: {
        QPainterPath dots;
        for (qreal y : {5.0, 12.0, 19.0})
            for (qreal x : {5.0, 12.0, 19.0})
                dots.addPath(circle({x, y}, 2.3));
        return dots;
    }
    case Drawing::Badge:
        return circle({18.5, 5.5}, 4.2);
    case Drawing::Drizzle:
        return segments({{7.6, 17.4, 6.8, 19.2},
                         {12.6, 17.4, 11.8, 19.2},
                         {17.6, 17.4, 16.8, 19.2},
                         {10.1, 20.9, 9.3, 22.7},
                         {15.1, 20.9, 14.3, 22.7}},
                        1.7);
    case Drawing::Rain:
        return segments(
            {{8.6, 17.3, 6.6, 22.7}, {13.1, 17.3, 11.1, 22.7}, {17.6, 17.3, 15.6, 22.7}}, 1.9);
    case Drawing::Sleet: {
        QPainterPath sleet = segments({{8.6, 17.3, 6.6, 22.7}, {17.6, 17.3, 15.6, 22.7}}, 1.9);
        sleet.addPath(circle({12.7, 18.3}, 1.2));
        sleet.addPath(circle({11.5, 21.7}, 1.2));
        return sleet;
    }
    case Drawing::Snow: {
        QList<QLineF> arms;
        for (QPointF c : {QPointF(7, 18.6), QPointF(17, 18.6), QPointF(12, 21.4)}) {
            for (int i = 0; i < 3; ++i) {
                // Three strokes 60° apart through each centre, the first vertical, make six-armed
                // flakes. Each arm reaches 1.8 units out, so each stroke is 3.6 units long.
                const qreal a = M_PI / 2 + i * M_PI / 3;
                const QPointF d(1.8 * std::cos(a), 1.8 * std::sin(a));
                arms.append({c - d, c + d});
            }
        }
        return segments(arms, 1.0);
    }
    case Drawing::Fog:
        return segments({{4.5, 18.4, 16.5, 18.4}, {8, 21.8, 20, 21.8}}, 2.0);
    case Drawing::RainBesideBolt:
        // Only two streaks, at the far left and right, leaving the middle for the bolt layer of
        // cloud.bolt.rain.fill.
        return segments({{7.4, 17.3, 5.8, 21.6}, {19.4, 17.3, 17.8, 21.6}}, 1.9);
    // Three S-curves, each 6 units wide, from x 3 to x 21; their control points swing 4.5 units
    // above and below y 12.
    case Drawing::Wave: {
        QPainterPath wave(QPointF(3, 12));
        wave.cubicTo(5, 7.5, 7, 7.5, 9, 12);
        wave.cubicTo(11, 16.5, 13, 16.5, 15, 12);
        wave.cubicTo(17, 7.5, 19, 7.5, 21, 12);
        return stroked(wave, 2.4);
    }
    }
    // Reached only for a value outside the enum; the empty path is skipped by build, so nothing is
    // drawn.
    return {};
}

// A glyph's outline on its font's 24-unit grid. The two fonts place that grid
// differently on the baseline: Material Icons fills the em above it, Material
// Design Icons sits an eighth lower.
QPainterPath glyphPath(Source source, char32_t codePoint)
{
    // The outline is taken at 240 pixels and scaled by 24/240 = 0.1 down to the unit grid.
    constexpr int pixels = 240; // large, so the outline keeps its precision
    const bool materialIcons = source == Source::MaterialIcons;
    const QString family
        = materialIcons ? AppFonts::materialIconsFamily : AppFonts::materialDesignIconsFamily;
    QFont font(family);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without font merging, a missing glyph is not taken from a fallback font. If QFontInfo
    // reports another family, or the glyph is absent, the empty path makes build skip the layer.
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family() != family
        || !QRawFont::fromFont(font).supportsCharacter(codePoint))
        return {};
    QPainterPath path;
    // addText places the baseline at y. For Material Icons, 240 puts the em from 0 to 240; for the
    // other font, 240 × 0.875 = 210 lifts its glyphs 30 pixels onto the same grid.
    path.addText(0, materialIcons ? pixels : pixels * 0.875, font,
                 QString::fromUcs4(&codePoint, 1));
    return QTransform::fromScale(unit / pixels, unit / pixels).map(path);
}

QPainterPath layerPath(const Layer &layer)
{
    // Both kinds of path lie on the 0..24 grid. The box then maps that square into place: for box
    // {6.5, 0, 17, 17}, the path is scaled by 17/24 ≈ 0.708 and moved 6.5 to the right.
    const QPainterPath path = layer.source == Source::Drawing
                                  ? drawingPath(layer.drawing)
                                  : glyphPath(layer.source, layer.codePoint);
    QTransform place;
    place.translate(layer.box.x(), layer.box.y());
    place.scale(layer.box.width() / unit, layer.box.height() / unit);
    return place.map(path);
}

// Walks the layers from bottom to top. An empty layer, such as a glyph whose font did not load, is
// dropped without clearing anything.
QList<Shape> build(const Symbol &symbol)
{
    QList<Shape> built;
    for (const Layer &layer : symbol.layers) {
        QPainterPath path = layerPath(layer);
        if (path.isEmpty())
            continue;
        // The cleared area is the layer grown by its gap on every side (a stroke twice the gap
        // wide, half of it outside), or just its outline for a cut with no gap. It is taken from
        // every shape built so far and never from later layers.
        if (layer.cut || layer.gap > 0) {
            const QPainterPath clear
                = layer.gap > 0 ? stroked(path, 2 * layer.gap).united(path) : path;
            for (Shape &below : built)
                below.path = below.path.subtracted(clear);
        }
        if (!layer.cut)
            built.append({path, layer.ownColour});
    }
    return built;
}

} // namespace

// A function-local static: C++ runs its initialisation exactly once, even if the pool and the
// render thread reach the first call together.
const QList<Symbol> &table()
{
    static const QList<Symbol> symbols = buildTable();
    return symbols;
}

// An exact-name linear search. The returned pointer stays valid for the whole run because the
// table never changes; an unknown name gives nullptr.
const Symbol *find(const QString &name)
{
    for (const Symbol &symbol : table()) {
        if (symbol.name == name)
            return &symbol;
    }
    return nullptr;
}

namespace {

// Views paint on the scene graph's thread and the outlines may be made ahead
// on another, so the shared store is locked; never while an outline is built,
// so a painter never waits for another symbol's outline.
QMutex builtMutex;
// Keyed by symbol name. An unknown name is never stored, so each call for it repeats the failed
// lookup.
QHash<QString, QList<Shape>> builtShapes;

} // namespace

QList<Shape> shapes(const QString &name)
{
    {
        const QMutexLocker lock(&builtMutex);
        const auto found = builtShapes.constFind(name);
        if (found != builtShapes.constEnd())
            return *found;
    }
    const Symbol *symbol = find(name);
    if (!symbol)
        return {};
    QList<Shape> made = build(*symbol);
    // insert replaces any entry under the name and returns an iterator to it, so the caller gets a
    // copy of what is stored.
    const QMutexLocker lock(&builtMutex);
    // Another thread may have made it meanwhile: the same outline either way.
    return *builtShapes.insert(name, std::move(made));
}

// The task is queued on the pool and painting never waits for it; a symbol the task has not
// reached yet is built by whichever painter first asks for it.
void prepareAhead(QThreadPool &pool)
{
    // Outlines cut from the icon fonts at a large size cost milliseconds
    // each; made beside the window's opening, the face's first paint finds
    // them ready.
    pool.start([] {
        for (const Symbol &symbol : table())
            shapes(symbol.name);
    });
}

void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &colour,
           bool multicolour)
{
    // Checks on each call whether the colour emoji font is present, and passes the answer on.
    paint(painter, box, name, colour, multicolour, AppFonts::hasColourEmoji());
}

void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &colour,
           bool multicolour, bool colourEmoji)
{
    const Symbol *symbol = find(name);
    // An unknown name or an empty box paints nothing and leaves the painter untouched.
    if (!symbol || box.isEmpty())
        return;
    // Saved so that the hint, font, pen, brush and transform set below do not reach the caller;
    // both ways out below restore it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Only symbols with emoji text take this branch, and only when the colour font exists;
    // otherwise they are drawn from their layers below.
    if (!symbol->emoji.isEmpty() && colourEmoji) {
        QFont font(AppFonts::emojiFamily);
        // The emoji font's pictures are a little wider than their size.
        font.setPixelSize(std::max(1, int(std::lround(box.height() * 0.78))));
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignCenter, symbol->emoji);
        painter.restore();
        return;
    }
    // Emoji symbols drawn as shapes keep their mark colours even with multicolour off; all other
    // symbols use the caller's colour unless multicolour is set.
    const bool ownColours = multicolour || !symbol->emoji.isEmpty();
    painter.translate(box.topLeft());
    // Maps the 24-unit grid onto the box, so a box that is not square stretches the symbol.
    painter.scale(box.width() / unit, box.height() / unit);
    painter.setPen(Qt::NoPen);
    for (const Shape &shape : shapes(name)) {
        // A shape without its own colour always takes the caller's colour.
        painter.setBrush(ownColours && shape.ownColour ? *shape.ownColour : colour);
        painter.drawPath(shape.path);
    }
    painter.restore();
}

// The square is 1.2 times the text size; SymbolView uses it as its natural size.
qreal side(qreal textSize)
{
    return textSize * 1.2;
}

} // namespace Symbols
