/*
 * Printers that GoogleTest calls when a failed comparison shows Qt strings, string lists, or the
 * library's jump, surah and para values. Each one writes a short single-line form of its value to
 * the given stream, so a failure shows contents rather than raw bytes.
 */
#pragma once

// Readable failure messages for the values these tests compare.

#include "quran/QuranLibrary.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(u", ").toStdString() << ']';
}

// Printed as (surah, ayahIndex), where ayahIndex counts from zero: verse 2:255 prints as (2, 254).
inline void PrintTo(const QuranLibrary::Jump &jump, std::ostream *os)
{
    *os << '(' << jump.surah << ", " << jump.ayahIndex << ')';
}

inline void PrintTo(const QuranLibrary::SurahMeta &surah, std::ostream *os)
{
    *os << "surah " << surah.id << " \"" << surah.englishName.toStdString() << "\" ("
        << surah.name.toStdString() << ", \"" << surah.englishNameTranslation.toStdString()
        << "\", \"" << surah.revelationType.toStdString() << "\", " << surah.numberOfAyahs
        << " ayahs)";
}

inline void PrintTo(const QuranLibrary::ParaMeta &para, std::ostream *os)
{
    *os << "para " << para.id << " from " << para.startSurah << ':' << para.startAyah << " \""
        << para.startSurahName.toStdString() << "\", " << para.ayahCount << " ayahs";
}
