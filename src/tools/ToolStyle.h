#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// The look shared by the tool sheets. Text sizes are in pixels, named after
// the roles a desktop gives its text: body, the smaller callout and captions,
// headline and title for emphasis.
namespace ToolStyle {

constexpr qreal title3 = 18;
constexpr qreal headline = 15; // at semibold weight
constexpr qreal body = 14;
constexpr qreal callout = 13;
constexpr qreal subheadline = 13;
constexpr qreal caption = 12;
constexpr qreal caption2 = 11;

// Amiri draws its letters small for their size; beside Latin text of
// `latinSize` it is set this much larger so both read alike.
qreal arabicSize(qreal latinSize);

inline const QString uiFont = QStringLiteral("Noto Sans");
inline const QString arabicFont = QStringLiteral("Amiri");
inline const QString iconFont = QStringLiteral("Material Icons");

// A palette colour seen through: `opacity` of it over what lies below.
QColor faded(QColor colour, float opacity);

} // namespace ToolStyle
