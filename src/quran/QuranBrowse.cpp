/*
 * Narrows the browse sheet's surah and para lists to those matching a search. query() gives the
 * trimmed, lowercased text that both filters compare against the Latin names and numbers. An empty
 * query returns the input list unchanged, and a non-empty one keeps the input's order.
 */
#include "quran/QuranBrowse.h"

using namespace Qt::StringLiterals;

namespace QuranBrowse {

QString query(const QString &search)
{
    return search.trimmed().toLower();
}

QList<QuranLibrary::SurahMeta> filteredSurahs(const QList<QuranLibrary::SurahMeta> &surahs,
                                              const QString &search)
{
    const QString wanted = query(search);
    // A search of only spaces or line breaks trims to empty, so it lists everything as well.
    if (wanted.isEmpty())
        return surahs;
    QList<QuranLibrary::SurahMeta> found;
    for (const QuranLibrary::SurahMeta &surah : surahs) {
        // The Arabic name is matched as typed: lowercasing and trimming mean
        // nothing to it, and a space typed between two words is part of the name.
        if (QString::number(surah.id).contains(wanted)
            || surah.englishName.toLower().contains(wanted)
            || surah.englishNameTranslation.toLower().contains(wanted)
            || surah.name.contains(search) || surah.revelationType.toLower().contains(wanted))
            found.append(surah);
    }
    return found;
}

QList<QuranLibrary::ParaMeta> filteredParas(const QList<QuranLibrary::ParaMeta> &paras,
                                            const QString &search)
{
    const QString wanted = query(search);
    if (wanted.isEmpty())
        return paras;
    QList<QuranLibrary::ParaMeta> found;
    for (const QuranLibrary::ParaMeta &para : paras) {
        // For a para with id 12 starting at surah 11, ayah 6, the queries "1", "12", "juz 12",
        // "para 1" and "11:6" all match. A bare "1" matches every para whose number contains a 1.
        const QString number = QString::number(para.id);
        const QString start = u"%1:%2"_s.arg(para.startSurah).arg(para.startAyah);
        if (number.contains(wanted) || (u"para "_s + number).contains(wanted)
            || (u"juz "_s + number).contains(wanted)
            || para.startSurahName.toLower().contains(wanted) || start.contains(wanted))
            found.append(para);
    }
    return found;
}

} // namespace QuranBrowse
