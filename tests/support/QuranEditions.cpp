/*
 * Builds, from code alone, JSON answers shaped like an online Qur'an text service's. ayahText
 * derives each ayah's text from a hash of edition, surah and ayah, so the same inputs always give
 * the same text. full() walks every ayah listed in ayahCounts. It gives each a running number, a
 * juz taken from QuranLibrary::paraStarts, and other divisions spread evenly. answer, ayah and
 * surah are the building blocks. small() and padded() wrap hand-built surahs, optionally grown to
 * an exact byte size.
 */
#include "support/QuranEditions.h"

#include "quran/QuranLibrary.h"

#include <QJsonDocument>
#include <QStringList>

#include <numeric>

using namespace Qt::StringLiterals;

namespace QuranEditions {

namespace {

// Word pools that ayahText draws from, chosen by script.
const QStringList arabicWords{
    u"بِسْمِ"_s,     u"ٱللَّهِ"_s, u"ٱلرَّحْمَٰنِ"_s, u"ٱلرَّحِيمِ"_s, u"ٱلْحَمْدُ"_s,  u"رَبِّ"_s,
    u"ٱلْعَٰلَمِينَ"_s, u"مَٰلِكِ"_s,  u"يَوْمِ"_s,    u"ٱلدِّينِ"_s,  u"وَٱلَّذِينَ"_s, u"ءَامَنُوا۟"_s,
};
const QStringList latinWords{
    u"the"_s,   u"mercy"_s, u"of"_s,      u"Lord"_s, u"worlds"_s,   u"and"_s,
    u"those"_s, u"who"_s,   u"believe"_s, u"day"_s,  u"guidance"_s, u"indeed"_s,
};

// Chapters revealed in Medina; the rest are Meccan.
bool isMedinan(int surah)
{
    static const QList<int> medinan{2,  3,  4,  5,  8,  9,  22, 24, 33, 47, 48, 49, 57,
                                    58, 59, 60, 61, 62, 63, 64, 65, 66, 76, 98, 110};
    return medinan.contains(surah);
}

// A small deterministic generator, so every run makes the same texts.
quint32 mix(quint32 value)
{
    // Alternating xor-shifts and multiplications spread every input bit over the whole value; the
    // unsigned products wrap modulo 2^32.
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

quint32 seedOf(const QString &identifier, int surah, int ayah)
{
    // Each UTF-16 unit of the identifier is folded in by xor then multiply. surah * 1000 + ayah is
    // distinct for every position because no surah has 1000 ayahs (the most is 286).
    quint32 seed = 2166136261U;
    for (const QChar c : identifier)
        seed = (seed ^ c.unicode()) * 16777619U;
    return mix(seed ^ quint32(surah * 1000 + ayah));
}

} // namespace

QString ayahText(const QString &identifier, int surah, int ayah, Script script)
{
    const QStringList &words = script == Script::arabic ? arabicWords : latinWords;
    quint32 state = seedOf(identifier, surah, ayah);
    // Target length from 20 to 259 characters.
    const qsizetype length = 20 + state % 240;
    // E.g. identifier "x", surah 2, ayah 255 starts as "x 2:255". Words are added until the length
    // is reached, so the last word may overrun it, and a prefix already as long gets no words.
    QString text = u"%1 %2:%3"_s.arg(identifier).arg(surah).arg(ayah);
    while (text.size() < length) {
        state = mix(state + 1);
        text += u' ' + words[state % words.size()];
    }
    return text;
}

QJsonObject answer(const QJsonValue &data)
{
    return {{"code"_L1, 200}, {"status"_L1, "OK"_L1}, {"data"_L1, data}};
}

QJsonObject ayah(int numberInSurah, const QString &text, std::optional<int> juz)
{
    QJsonObject object{{"numberInSurah"_L1, numberInSurah}, {"text"_L1, text}};
    if (juz)
        object.insert("juz"_L1, *juz);
    return object;
}

QJsonObject surah(int number, const QJsonArray &ayahs)
{
    return {
        {"number"_L1, number},
        {"name"_L1, u"سُورَةُ %1"_s.arg(number)},
        {"englishName"_L1, u"Sūrat %1"_s.arg(number)},
        {"englishNameTranslation"_L1, u"Chapter %1"_s.arg(number)},
        {"revelationType"_L1, isMedinan(number) ? "Medinan"_L1 : "Meccan"_L1},
        {"ayahs"_L1, ayahs},
    };
}

QByteArray full(const QString &identifier, Script script, bool withJuz)
{
    // The sum of all surahs' ayah counts, 6,236, used to spread the divisions below.
    const int total = std::accumulate(ayahCounts.begin(), ayahCounts.end(), 0);
    QJsonArray surahs;
    int global = 0;
    int juz = 1;
    for (int s = 1; s <= int(ayahCounts.size()); ++s) {
        QJsonArray ayahs;
        for (int a = 1; a <= ayahCounts[s - 1]; ++a) {
            ++global;
            // paraStarts[juz] is compared as the start of the next para; reaching that position
            // advances juz, and the check stops at 30.
            if (juz < 30 && QuranLibrary::paraStarts[juz] == QuranLibrary::VersePosition{s, a})
                ++juz;
            QJsonObject object = ayah(a, ayahText(identifier, s, a, script));
            object.insert("number"_L1, global);
            if (withJuz)
                object.insert("juz"_L1, juz);
            // Each division is spread proportionally over the running number. Ayah 1 gets 1
            // everywhere. Ayah 6,236 gets manzil 1 + 6235*7/6236 = 7 and page 1 + 6235*604/6236 =
            // 604.
            object.insert("manzil"_L1, 1 + (global - 1) * 7 / total);
            object.insert("page"_L1, 1 + (global - 1) * 604 / total);
            object.insert("ruku"_L1, 1 + (global - 1) * 556 / total);
            object.insert("hizbQuarter"_L1, 1 + (global - 1) * 240 / total);
            // No ayah is marked as a prostration.
            object.insert("sajda"_L1, false);
            ayahs.append(object);
        }
        surahs.append(surah(s, ayahs));
    }
    // The part before the first '.', e.g. "en.x" gives "en"; Arabic editions report "ar" whatever
    // the identifier says.
    const QString language = identifier.section(u'.', 0, 0);
    const QJsonObject edition{
        {"identifier"_L1, identifier},
        {"language"_L1, script == Script::arabic ? u"ar"_s : language},
        {"name"_L1, identifier},
        {"englishName"_L1, identifier},
        {"format"_L1, "text"_L1},
        {"type"_L1, script == Script::arabic ? "quran"_L1 : "translation"_L1},
        {"direction"_L1, script == Script::arabic ? "rtl"_L1 : "ltr"_L1},
    };
    const QJsonObject data{{"surahs"_L1, surahs}, {"edition"_L1, edition}};
    return QJsonDocument(answer(data)).toJson(QJsonDocument::Compact);
}

QByteArray small(const QJsonArray &surahs, qsizetype size)
{
    const QByteArray body
        = QJsonDocument(answer(QJsonObject{{"surahs"_L1, surahs}})).toJson(QJsonDocument::Compact);
    // The default size 0 leaves the body unpadded.
    return size > 0 ? padded(body, size) : body;
}

QByteArray padded(const QByteArray &body, qsizetype size)
{
    // {"padding":"xxx…", followed by the rest of the object.
    const QByteArray head = R"({"padding":")";
    const QByteArray tail = R"(",)";
    // The head is 12 bytes and the tail 2, and body.mid(1) drops one byte, hence +1. For a
    // 100-byte body and size 150, filler = 150 - 100 - 12 - 2 + 1 = 37, and 12 + 37 + 2 + 99 =
    // 150. A filler of 0 gives body.size() + 13.
    const qsizetype filler = size - body.size() - head.size() - tail.size() + 1;
    Q_ASSERT(body.startsWith('{') && filler >= 0);
    // With assertions compiled out, a negative filler becomes 0, and the result is body.size() +
    // 13 bytes.
    return head + QByteArray(qMax<qsizetype>(0, filler), 'x') + tail + body.mid(1);
}

} // namespace QuranEditions
