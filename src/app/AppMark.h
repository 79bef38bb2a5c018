#pragma once

#include <QString>

// The clock's mark as the full-window cards show it: the moon and stars
// symbol over the product's name.
namespace AppMark {

inline QString symbol()
{
    return QStringLiteral("moon.stars.fill");
}

inline QString name()
{
    return QStringLiteral("Sorvane");
}

} // namespace AppMark
