#pragma once

#include "support/Times.h"

#include <QDateTime>
#include <QString>

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
