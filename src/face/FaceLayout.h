#pragma once

#include "model/SideRecords.h"

#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

// Where everything on the clock face goes: the choice between the scaled
// desktop canvas and the scrolling narrow column, the canvas's scale, the
// two height probes, the middle row's columns, the narrow layout's clock,
// what the theme puts in the dial, and the smallest size of each sheet.
// Sizes are in the canvas's design points.
namespace FaceLayout {

// The canvas is designed 1280 points wide and scaled as a whole.
inline constexpr double canvasWidth = 1280;
// A window this wide or narrower gets the scrolling column.
inline constexpr double phoneMaxWidth = 760;
inline constexpr double canvasMargin = 14;
inline constexpr double spacing = 12;
// The canvas is never laid out for less than this height.
inline constexpr double minimumContentHeight = 860;
// Room kept under the canvas's content.
inline constexpr double designSlack = 20;
inline constexpr double startContentHeight = 860;
inline constexpr double startRowHeight = 520;

// The middle row: a quarter-and-a-bit of the inner width for each side
// column, the dial and its flanks in the centre.
inline constexpr double sideColumnWidth = 0.26 * (canvasWidth - 2 * canvasMargin); // 325.52
inline constexpr double wideClockSize = 264.96;
inline constexpr double wideFlankWidth = 116;
// The middle row is as tall as the centre column, within these bounds.
inline constexpr double minimumRowHeight = 480;
inline constexpr double maximumRowHeight = 640;
// No laid-out canvas is lower than its margins around the middle row at its
// lowest; a canvas measured lower is still being laid out (its column not yet
// measured, only the margins: 28 points).
inline constexpr double leastContentHeight = 2 * canvasMargin + minimumRowHeight;
// Centre columns this short or shorter are still being laid out.
inline constexpr double rowProbeFloor = 200;

// The narrow layout.
inline constexpr double phoneMargin = 12;
inline constexpr double phoneFlankWidth = 58;

// A window W wide shows the narrow column (760 and less) or the canvas.
bool isPhone(double width);

// The scale that lets a column's content of natural height `natural` fit
// the middle row's `available` height: below 1 only when it would run under
// the panels beneath the row (a centre column in a taller script).
double shrinkToFit(double natural, double available);

// The canvas's design height for the measured content height.
double designHeight(double contentH);

// The canvas for a W × H window: scaled by `scale` from its top edge, framed
// `width` × `height` and placed `x` from the window's left, at the top.
struct Canvas {
    double scale = 1;
    double width = 0;
    double height = 0;
    double x = 0;
};
Canvas canvas(double width, double height, double contentH);

// A measured canvas height: the new content height, or nothing when it lies
// outside (1, 2000) or moves by 0.5 points or less.
std::optional<double> measuredContent(double h, double contentH);
// The face's aspect ratio for a content height.
double faceAspect(double contentH);
// A measured centre column: the new row height (held between 480 and 640),
// or nothing when the column is 200 points or shorter or the row would move
// by 0.5 points or less.
std::optional<double> measuredRow(double h, double mainRowH);

// The right column: the weather panel's height as designed (with the moon
// section when the moon is not drawn in the dial) and what is left for the
// forecast's grid in a column `columnHeight` high, under a weather panel
// `weatherHeight` high and inside the forecast panel's own heading and
// padding (`forecastChrome`). Our panels' real heights, once measured,
// replace the designed ones so the grid ends where the column does.
inline constexpr double designForecastChrome = 54;
double weatherPanelHeight(bool moonInClock);
double forecastFitHeight(double columnHeight, bool moonInClock);
double forecastFitHeight(double columnHeight, double weatherHeight, double forecastChrome);
// A measured part of the right column: the new height, or nothing when it
// is not a plausible one or moves by 0.5 points or less.
std::optional<double> measuredColumnPart(double h, double current);

// The narrow layout for a window W wide.
struct Phone {
    double avail = 0;
    double clockSize = 0;
    double flankWidth = 0;
};
// `anyInClock`: the sun or the moon is drawn beside the dial.
Phone phone(double width, bool anyInClock);

// What the bundle's theme (or its absence) decides for the dial.
struct ThemeLook {
    bool sunInClock = true;
    bool moonInClock = true;
    double sunSize = 120;
    double moonSize = 120;
    QString sunImageURL;
    // The weather panel's moon section: only when a theme takes the moon out
    // of the dial.
    bool showMoonPanel = false;
    bool anyInClock() const { return sunInClock || moonInClock; }
};
ThemeLook themeLook(const std::optional<ThemeConfig> &theme);

// The dial's logo: the engine's pick, else the bundle's branded logo on the
// maker's server; nothing when neither is there or the address is unusable.
QUrl logoURL(const QUrl &dialLogoURL, const std::optional<Branding> &branding);

// The tools the face opens over itself.
enum class Sheet { Calendar, Planetarium, LearnAdhan, Tasbih, Qibla };
QSizeF sheetMinimumSize(Sheet sheet);

} // namespace FaceLayout
