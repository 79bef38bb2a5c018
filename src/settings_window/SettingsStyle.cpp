/*
 * Gives the settings window's colours and fonts, most taken from the app's Theme palette, a few
 * fixed as RGBA fractions where the palette has no match.
 */
#include "settings_window/SettingsStyle.h"

#include "model/Theme.h"

#include <QFontDatabase>

namespace SettingsStyle {

QColor primaryText()
{
    return QColor::fromRgbF(1, 1, 1, 0.92F);
}

QColor secondaryText()
{
    return Theme::textMuted();
}

QColor errorText()
{
    return QColor::fromRgbF(0.96F, 0.42F, 0.40F);
}

QColor fieldFill()
{
    return Theme::bg();
}

QColor controlFill()
{
    return Theme::panelHi();
}

QColor accent()
{
    return Theme::gold();
}

QColor hoverFill()
{
    return QColor::fromRgbF(1, 1, 1, 0.03F);
}

QString monospaceFamily()
{
    // The system's fixed-width face, so it follows the platform's choice.
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString pickerSymbol()
{
    return QStringLiteral("chevron.right");
}

} // namespace SettingsStyle
