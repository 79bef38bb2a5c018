#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// The look of the settings window: its fixed size, the grouped form its
// panes are made of, and the few colours the palette lacks. Sizes are
// logical pixels; text sizes are those of the tool sheets.
namespace SettingsStyle {

// The window keeps this size whatever the clock window's.
constexpr qreal windowWidth = 640;
constexpr qreal windowHeight = 520;
// The tabs and the form sit this far inside the window's edges.
constexpr qreal inset = 8;

constexpr qreal barHeight = 44;
constexpr qreal tabHeight = 54;
constexpr qreal tabWidth = 88;
constexpr qreal tabSymbol = 20;

// The form: sections one under another, each a heading over a card of rows.
constexpr qreal formPadding = 12;
constexpr qreal sectionSpacing = 20;
constexpr qreal headingSpacing = 6;
constexpr qreal cardRadius = 10;
constexpr qreal rowMinHeight = 38;
constexpr qreal rowVerticalPadding = 8;
constexpr qreal rowHorizontalPadding = 12;
constexpr qreal rowSpacing = 10;
// Lines of one row (a note under its value) sit this close.
constexpr qreal lineSpacing = 3;

// Controls.
constexpr qreal controlHeight = 28;
constexpr qreal controlRadius = 6;
constexpr qreal pickerWidth = 230;
constexpr qreal switchWidth = 38;
constexpr qreal switchHeight = 22;
constexpr qreal suggestionSymbol = 16;

QColor primaryText();
QColor secondaryText();
// A failed action's message.
QColor errorText();
QColor fieldFill();
QColor controlFill();
QColor accent();
// A hovered tab.
QColor hoverFill();
// Text set in the fixed-width face: identifiers, addresses, requests.
QString monospaceFamily();
// The mark of a pop-up list, turned to point down.
QString pickerSymbol();

} // namespace SettingsStyle
