/*
 * Converts between QLocale and icu::Locale by locale name, and between QString and
 * icu::UnicodeString, both of which hold UTF-16 code units.
 */
#pragma once

// Small bridges between Qt and ICU texts and locales.

#include <QLocale>
#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Icu {

inline icu::Locale locale(const QLocale &locale)
{
    // Qt's name, such as "de_DE", is passed as the ICU locale id.
    return icu::Locale(locale.name().toLatin1().constData());
}

inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline icu::UnicodeString fromQString(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()),
                              int32_t(text.size()));
}

} // namespace Icu
