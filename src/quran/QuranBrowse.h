#pragma once

#include "quran/QuranLibrary.h"

#include <QList>
#include <QString>

// Which surahs and paras the browse sheet lists for the text in its search
// field.
namespace QuranBrowse {

// The search as compared with the Latin texts: white space and line breaks
// trimmed at both ends, then lowercased.
QString query(const QString &search);

// All surahs, in their order, for an empty query; else those whose number,
// English name, its meaning or place of revelation (lowercased) contains the
// query, or whose Arabic name contains the search exactly as typed.
QList<QuranLibrary::SurahMeta> filteredSurahs(const QList<QuranLibrary::SurahMeta> &surahs,
                                              const QString &search);
// All paras for an empty query; else those where the query is part of the
// number, "para <n>", "juz <n>", the starting surah's name (lowercased) or
// the start written "surah:ayah".
QList<QuranLibrary::ParaMeta> filteredParas(const QList<QuranLibrary::ParaMeta> &paras,
                                            const QString &search);

} // namespace QuranBrowse
