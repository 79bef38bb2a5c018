#include "network/QueryText.h"

#include <QLocale>

#include <cmath>

namespace QueryText {

QString decimal(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.'))
        text += QLatin1String(".0");
    return text;
}

} // namespace QueryText
