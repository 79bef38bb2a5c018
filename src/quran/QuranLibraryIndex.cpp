// Turning two stored editions into the reader's lookups, and the lookups.

#include "quran/QuranLibrary.h"

#include "model/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A whole number that fits an int; anything else counts as missing.
std::optional<int> integer(const QJsonValue &value)
{
    // Values the 64-bit codec rejects count as missing. Values it accepts but that lie outside
    // int's range, such as 3000000000, are turned away here instead of being wrapped by the cast.
    const std::optional<qint64> number = Json::Codec<qint64>::decode(value);
    if (!number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

bool holdsOnlyObjects(const QJsonArray &array)
{
    // An empty array passes because all_of holds for no elements, so an edition with an empty
    // surah list is accepted.
    return std::all_of(array.begin(), array.end(),
                       [](const QJsonValue &v) { return v.isObject(); });
}

// The array when it holds only objects; an empty one otherwise.
QJsonArray objectsOrNone(const QJsonValue &value)
{
    // toArray gives an empty array for anything that is not an array. A missing or mistyped ayahs
    // field, or one holding a non-object, therefore leaves the surah with no verses.
    const QJsonArray array = value.toArray();
    return holdsOnlyObjects(array) ? array : QJsonArray{};
}

QString stringOr(const QJsonValue &value, const QString &fallback)
{
    // Only a real JSON string is taken; a number or null in a text field gives the fallback
    // instead of being converted.
    return value.isString() ? value.toString() : fallback;
}

QString surahFallbackName(int number)
{
    // Used as the English name when the edition gives none, and for paras whose surah the text
    // lacks; for example, "Surah 7".
    return u"Surah %1"_s.arg(number);
}

} // namespace

QString QuranLibrary::Ayah::key() const
{
    return u"%1.%2"_s.arg(surah).arg(number);
}

int QuranLibrary::fallbackJuz(int surah, int ayah)
{
    // Walks the starts from the last para backwards and returns the first whose start is at or
    // before (surah, ayah). For example, (2, 200) passes para 3's start (2, 253) and stops at (2,
    // 142), giving 2. A position before every start, such as surah 0, gives 1.
    for (int n = int(paraStarts.size()); n >= 1; --n) {
        const VersePosition start = paraStarts[n - 1];
        if (start.surah < surah || (start.surah == surah && start.ayah <= ayah))
            return n;
    }
    return 1;
}

QuranLibrary::Index::Key QuranLibrary::Index::keyOf(int surah, int ayah)
{
    // Going through quint32 keeps a negative value to the low 32 bits without sign extension, so
    // surah and ayah never overlap. For example, (2, 255) becomes 2 << 32 | 255.
    return (Key(quint32(surah)) << 32) | quint32(ayah);
}

std::optional<QJsonArray> QuranLibrary::Index::surahsOf(const QByteArray &edition)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(edition, &error);
    // Any parse error rejects the whole edition. A document that parses still has to pass the
    // shape check.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return surahsIn(document);
}

std::optional<QJsonArray> QuranLibrary::Index::surahsIn(const QJsonDocument &edition)
{
    // The path must be an object, then "data" an object, then "surahs" an array of objects only. A
    // step of another type gives nothing, not an empty list.
    if (!edition.isObject())
        return std::nullopt;
    const QJsonValue data = edition.object().value("data"_L1);
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue surahs = data.toObject().value("surahs"_L1);
    if (!surahs.isArray())
        return std::nullopt;
    QJsonArray array = surahs.toArray();
    if (!holdsOnlyObjects(array))
        return std::nullopt;
    return array;
}

std::optional<QuranLibrary::Index> QuranLibrary::Index::fromEditions(const QByteArray &arabic,
                                                                     const QByteArray &translation)
{
    const std::optional<QJsonArray> arabicSurahs = surahsOf(arabic);
    const std::optional<QJsonArray> translationSurahs = surahsOf(translation);
    // Both editions are parsed before either result is checked. A failure in either discards both,
    // so an index is built only from a complete pair.
    if (!arabicSurahs || !translationSurahs)
        return std::nullopt;
    return build(*arabicSurahs, *translationSurahs);
}

QuranLibrary::Index QuranLibrary::Index::build(const QJsonArray &arabicSurahs,
                                               const QJsonArray &translationSurahs)
{
    // One pass over the Arabic surahs fills the three per-verse tables and counts each para's
    // verses. The headers are then sorted and mapped, and the para rows come last because they
    // read those headers.
    Index index;
    // Indexed by para number 1 to 30; slot 0 is never counted.
    std::array<int, 31> paraSizes{}; // by para number; 0 stays unused

    for (qsizetype i = 0; i < arabicSurahs.size(); ++i) {
        const QJsonObject surah = arabicSurahs.at(i).toObject();
        // A surah without a usable number takes its position plus one, so the third element
        // becomes surah 3.
        const int number = integer(surah.value("number"_L1)).value_or(int(i + 1));
        const QJsonArray ayahs = objectsOrNone(surah.value("ayahs"_L1));
        // The translation's surah at the same position, not the same number, supplies the text. A
        // shorter translation leaves the later surahs untranslated.
        const QJsonArray translated
            = i < translationSurahs.size()
                  ? objectsOrNone(translationSurahs.at(i).toObject().value("ayahs"_L1))
                  : QJsonArray{};

        index.m_surahs.append(SurahMeta{
            .id = number,
            .name = stringOr(surah.value("name"_L1), {}),
            .englishName = stringOr(surah.value("englishName"_L1), surahFallbackName(number)),
            .englishNameTranslation = stringOr(surah.value("englishNameTranslation"_L1), {}),
            .revelationType = stringOr(surah.value("revelationType"_L1), {}),
            .numberOfAyahs = int(ayahs.size()),
        });

        for (qsizetype j = 0; j < ayahs.size(); ++j) {
            const QJsonObject ayah = ayahs.at(j).toObject();
            // A verse without a usable number takes its position plus one. Two verses with one
            // number share a key, and the later one overwrites the earlier in each table.
            const int n = integer(ayah.value("numberInSurah"_L1)).value_or(int(j + 1));
            const Key key = keyOf(number, n);
            index.m_arabicByKey.insert(key, stringOr(ayah.value("text"_L1), {}));
            // Translated verses are matched by position within the surah. Extra ones are ignored,
            // and absent ones leave no entry, which ayahs() reads as an empty translation.
            if (j < translated.size())
                index.m_translationByKey.insert(
                    key, stringOr(translated.at(j).toObject().value("text"_L1), {}));
            const std::optional<int> stated = integer(ayah.value("juz"_L1));
            // A stated juz is kept even when it lies outside 1 to 30. The table is used only when
            // the field is absent or not a whole number that fits an int.
            const int juz = stated ? *stated : fallbackJuz(number, n);
            index.m_juzByKey.insert(key, juz);
            // Out-of-range values stay on the verse but are left out of every para's count.
            if (juz >= 1 && juz <= 30)
                ++paraSizes[juz];
        }
    }

    // The sort is stable, so two headers with one number keep the edition's order and the first is
    // the one mapped below.
    std::stable_sort(index.m_surahs.begin(), index.m_surahs.end(),
                     [](const SurahMeta &a, const SurahMeta &b) { return a.id < b.id; });
    // A number the edition repeats leads to its first header, as in ayahs().
    for (qsizetype i = 0; i < index.m_surahs.size(); ++i) {
        if (!index.m_headerBySurah.contains(index.m_surahs[i].id))
            index.m_headerBySurah.insert(index.m_surahs[i].id, i);
    }

    // Para rows come from the fixed start table, not from the text. All 30 are present even when
    // the edition lacks their surah, in which case they carry the fallback name and an ayahCount
    // of 0.
    for (int n = 1; n <= int(paraStarts.size()); ++n) {
        const VersePosition start = paraStarts[n - 1];
        const auto header = index.m_headerBySurah.constFind(start.surah);
        index.m_paras.append(ParaMeta{
            .id = n,
            .startSurah = start.surah,
            .startAyah = start.ayah,
            .startSurahName = header != index.m_headerBySurah.cend()
                                  ? index.m_surahs[*header].englishName
                                  : surahFallbackName(start.surah),
            .ayahCount = paraSizes[n],
        });
    }
    return index;
}

// Tries numbers 1 up to the header's ayah count and keeps those that have Arabic text. Gaps are
// skipped, and numbers above the count are never returned; a header counting 3 with verses
// numbered 1, 2 and 5 yields only 1 and 2.
QList<QuranLibrary::Ayah> QuranLibrary::Index::ayahs(int forSurah) const
{
    const auto header = m_headerBySurah.constFind(forSurah);
    if (header == m_headerBySurah.cend())
        return {};
    const int count = m_surahs[*header].numberOfAyahs;
    QList<Ayah> verses;
    verses.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const Key key = keyOf(forSurah, n);
        const auto arabic = m_arabicByKey.constFind(key);
        if (arabic == m_arabicByKey.cend())
            continue;
        // An absent translation reads as an empty string, and an absent juz reads as 1.
        verses.append(Ayah{
            .surah = forSurah,
            .number = n,
            .arabic = *arabic,
            .translation = m_translationByKey.value(key),
            .juz = m_juzByKey.value(key, 1),
        });
    }
    return verses;
}

QuranLibrary::Jump QuranLibrary::Index::jump(int toSurah, int ayah) const
{
    const QList<Ayah> verses = ayahs(toSurah);
    const auto found = std::find_if(verses.cbegin(), verses.cend(),
                                    [ayah](const Ayah &verse) { return verse.number == ayah; });
    // The index is the position in ayahs(), which differs from number − 1 when gaps were skipped.
    // An absent verse or surah gives index 0, with the surah still returned as asked.
    return {toSurah, found == verses.cend() ? 0 : int(found - verses.cbegin())};
}
