#pragma once

#include <QFont>
#include <QVariantMap>
#include <QtGlobal>

// Small rules of the panels' look shared by their presenters.
namespace FaceLook {

// Arabic letters sit smaller on the line than Latin ones of the same size
// (Amiri beside Noto Sans), so text of a right-to-left bundle is set this
// much larger.
constexpr qreal rightToLeftTextScale = 1.2;

// The smallest pixel size a text of `pixelSize` may shrink to before it is
// cut off, for a text allowed to shrink to `scale` of its size.
int minimumPixelSize(int pixelSize, qreal scale);

// A panel's look for the bundle's script: right to left, every font in it
// (and every "…MinimumPixelSize") is set larger; otherwise it stays as it is.
QVariantMap forScript(QVariantMap look, bool rightToLeft);
QFont forScript(QFont font, bool rightToLeft);

} // namespace FaceLook
