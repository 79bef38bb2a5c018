#pragma once

#include <QColor>

// The fixed dark palette of the whole interface, in sRGB.
namespace Theme {

QColor bg();      // window background
QColor panel();   // panel fill
QColor panelHi(); // raised parts inside a panel
QColor line();    // panel outline: white at 8 %
QColor gold();    // the next prayer
QColor green();
QColor textMuted(); // panel titles

} // namespace Theme
