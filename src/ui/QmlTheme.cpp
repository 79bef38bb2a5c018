/*
 * Forwards to the QML Theme singleton the Theme palette, the Caption2 pixel size and the interface
 * font family; each getter just reads its source when called.
 */
#include "ui/QmlTheme.h"

#include "model/Theme.h"
#include "ui/AppFonts.h"
#include "ui/TextStyles.h"

QColor QmlTheme::bg() const
{
    return Theme::bg();
}
QColor QmlTheme::panel() const
{
    return Theme::panel();
}
QColor QmlTheme::panelHi() const
{
    return Theme::panelHi();
}
QColor QmlTheme::line() const
{
    return Theme::line();
}
QColor QmlTheme::gold() const
{
    return Theme::gold();
}
QColor QmlTheme::green() const
{
    return Theme::green();
}
QColor QmlTheme::textMuted() const
{
    return Theme::textMuted();
}
qreal QmlTheme::panelTitleSize() const
{
    // Read from the style's metrics, so panel titles follow any change to Caption2's size.
    return TextStyles::metrics(TextStyles::Style::Caption2).pixelSize;
}
QString QmlTheme::uiFont() const
{
    return AppFonts::interfaceFamily;
}
