// Turning a pair of stored editions into the reader's lookups.

#include "Printing.h"

#include "quran/QuranLibrary.h"
#include "support/QuranEditions.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;
namespace Editions = QuranEditions;
using Index = QuranLibrary::Index;
using Jump = QuranLibrary::Jump;

namespace {

// Builds an index from a small Arabic edition and a small translation edition. A refused edition
// fails the current test, but the helper still returns an empty Index so the caller can carry on.
Index indexOf(const QJsonArray &arabic, const QJsonArray &translation = {})
{
    const std::optional<Index> index
        = Index::fromEditions(Editions::small(arabic), Editions::small(translation));
    EXPECT_TRUE(index.has_value());
    return index.value_or(Index{});
}

// Ayahs numbered 1 to `count`, texts "<prefix> <n>", no para numbers.
QJsonArray numbered(int count, const QString &prefix)
{
    QJsonArray ayahs;
    // Each ayah has a number but no para number, so the index has to take the para from the ayah's
    // position.
    for (int n = 1; n <= count; ++n)
        ayahs.append(Editions::ayah(n, u"%1 %2"_s.arg(prefix).arg(n)));
    return ayahs;
}

// Returns a copy of the object with one member removed; with() below replaces one instead. Both
// are used to build malformed input.
QJsonObject without(QJsonObject object, const char *member)
{
    object.remove(QLatin1StringView(member));
    return object;
}

QJsonObject with(QJsonObject object, const char *member, const QJsonValue &value)
{
    object.insert(QLatin1StringView(member), value);
    return object;
}

// Picks the Arabic or the translation text of each ayah, in order.
QStringList texts(const QList<QuranLibrary::Ayah> &ayahs, bool translation = false)
{
    QStringList list;
    for (const auto &ayah : ayahs)
        list << (translation ? ayah.translation : ayah.arabic);
    return list;
}

} // namespace

TEST(QuranIndex, ASurahWhoseAyahsAreMissingOrMistypedHasNoVerses)
{
    const QJsonObject surah = Editions::surah(1, numbered(3, u"a"_s));
    // Each case damages only the ayahs member. The surah is still listed, but it counts 0 ayahs
    // and has no verses, and jump(1, 1) falls back to index 0.
    const QList<std::pair<const char *, QJsonObject>> cases{
        {"no ayahs member", without(surah, "ayahs")},
        {"ayahs as text", with(surah, "ayahs", u"none"_s)},
        {"an ayah that is not an object",
         with(surah, "ayahs", QJsonArray{Editions::ayah(1, u"a"_s), 7})},
    };
    for (const auto &[name, object] : cases) {
        SCOPED_TRACE(name);
        const Index index = indexOf({object});
        ASSERT_EQ(index.surahs().size(), 1);
        EXPECT_EQ(index.surahs()[0].numberOfAyahs, 0);
        EXPECT_TRUE(index.ayahs(1).isEmpty());
        EXPECT_EQ(index.jump(1, 1), (Jump{1, 0}));
    }
}

TEST(QuranIndex, MissingOrMistypedMembersTakeTheirDefaults)
{
    // Ayah 5 loses its number and ayah 6 gets a number as its text; the surah then loses its
    // number and names and gets a numeric revelation type.
    QJsonArray secondAyahs = numbered(6, u"b"_s);
    secondAyahs[4] = without(secondAyahs[4].toObject(), "numberInSurah");
    secondAyahs[5] = with(secondAyahs[5].toObject(), "text", 42);
    QJsonObject second = Editions::surah(2, secondAyahs);
    for (const char *member : {"number", "name", "englishName", "englishNameTranslation"})
        second.remove(QLatin1StringView(member));
    second.insert("revelationType"_L1, 3);

    const Index index = indexOf({Editions::surah(1, numbered(1, u"a"_s)), second});

    ASSERT_EQ(index.surahs().size(), 2);
    // The second surah of the file, numberless, is surah 2.
    EXPECT_EQ(index.surahs()[1], (QuranLibrary::SurahMeta{.id = 2,
                                                          .name = {},
                                                          .englishName = u"Surah 2"_s,
                                                          .englishNameTranslation = {},
                                                          .revelationType = {},
                                                          .numberOfAyahs = 6}));
    const QList<QuranLibrary::Ayah> ayahs = index.ayahs(2);
    ASSERT_EQ(ayahs.size(), 6);
    // The ayah at position 4 without a number is ayah 5.
    EXPECT_EQ(ayahs[4].key(), u"2.5"_s);
    EXPECT_EQ(ayahs[4].arabic, u"b 5"_s);
    // A text that is not a string reads as the empty string.
    EXPECT_EQ(ayahs[5].arabic, QString());
    // Para 2 starts in surah 2, so that para's start name is the same fallback "Surah 2".
    EXPECT_EQ(index.paras()[1].startSurahName, u"Surah 2"_s);
}

TEST(QuranIndex, AnAyahWithoutParaNumberTakesTheParaOfItsPosition)
{
    // None of these ayahs carries a para number, so position decides. 2:141 is in para 1 and 2:142
    // begins para 2; surah 77 lies in para 29, while 78 and 114 lie in para 30.
    const Index index = indexOf({
        Editions::surah(2, numbered(142, u"b"_s)),
        Editions::surah(77, numbered(50, u"c"_s)),
        Editions::surah(78, numbered(1, u"d"_s)),
        Editions::surah(114, numbered(6, u"e"_s)),
    });
    const struct {
        int surah, ayah, juz;
    } cases[] = {{2, 1, 1}, {2, 141, 1}, {2, 142, 2}, {77, 50, 29}, {78, 1, 30}, {114, 6, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.surah << ":" << c.ayah);
        const QList<QuranLibrary::Ayah> ayahs = index.ayahs(c.surah);
        ASSERT_GE(ayahs.size(), c.ayah);
        EXPECT_EQ(ayahs[c.ayah - 1].juz, c.juz);
    }
    // The counts follow from that: para 1 holds 2:1 to 2:141 and para 2 only 2:142. Para 29 holds
    // the 50 ayahs of surah 77, and para 30 holds 1 plus 6 from surahs 78 and 114.
    EXPECT_EQ(index.paras()[0].ayahCount, 141);
    EXPECT_EQ(index.paras()[1].ayahCount, 1);
    EXPECT_EQ(index.paras()[28].ayahCount, 50);
    EXPECT_EQ(index.paras()[29].ayahCount, 7);
}

TEST(QuranIndex, AParaNumberOutsideOneToThirtyIsKeptButCountedNowhere)
{
    // Para numbers 0 and 31 stay on their ayahs but add to no para's count. Only the ayah marked 5
    // is counted, in para 5 at index 4.
    const Index index
        = indexOf({Editions::surah(1, {Editions::ayah(1, u"a"_s, 0), Editions::ayah(2, u"b"_s, 31),
                                       Editions::ayah(3, u"c"_s, 5)})});
    const QList<QuranLibrary::Ayah> ayahs = index.ayahs(1);
    ASSERT_EQ(ayahs.size(), 3);
    EXPECT_EQ(ayahs[0].juz, 0);
    EXPECT_EQ(ayahs[1].juz, 31);
    EXPECT_EQ(ayahs[2].juz, 5);
    int counted = 0;
    for (const auto &para : index.paras())
        counted += para.ayahCount;
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(index.paras()[4].ayahCount, 1);
}

TEST(QuranIndex, TheTranslationIsMatchedByPositionAndNeverReadBeyondTheArabic)
{
    // The second translated ayah has a null text, which reads as empty.
    QJsonArray firstTranslated = numbered(3, u"t1"_s);
    firstTranslated[1] = with(firstTranslated[1].toObject(), "text", QJsonValue::Null);
    // Translation surahs pair with Arabic surahs by their position in the list, and ayahs pair by
    // position within a surah. Surah 1 gets two t1 texts, because the third t1 ayah lies beyond
    // its two Arabic ayahs. Surah 2 gets t2's single text, and surah 3 gets none. The
    // translation's own numbers, 50 and 60, create no surahs.
    const Index index = indexOf(
        {
            Editions::surah(1, numbered(2, u"a1"_s)),
            Editions::surah(2, numbered(2, u"a2"_s)),
            Editions::surah(3, numbered(1, u"a3"_s)),
        },
        {
            // Its own numbers are not read: position decides.
            Editions::surah(50, firstTranslated),
            Editions::surah(60, numbered(1, u"t2"_s)),
        });

    EXPECT_EQ(texts(index.ayahs(1), true), (QStringList{u"t1 1"_s, QString()}));
    EXPECT_EQ(texts(index.ayahs(2), true), (QStringList{u"t2 1"_s, QString()}));
    EXPECT_EQ(texts(index.ayahs(3), true), QStringList{QString()});
    EXPECT_EQ(texts(index.ayahs(3)), QStringList{u"a3 1"_s});
    EXPECT_TRUE(index.ayahs(50).isEmpty());
}

TEST(QuranIndex, SurahsAreListedByNumberAndARepeatedNumberLeadsToItsFirstHeader)
{
    // Two headers share the number 2, and one of them comes before surah 1. The surah list is
    // sorted by number and keeps both headers in file order, while verse lookups for surah 2 use
    // the first header's count.
    QJsonObject earlierTwo = Editions::surah(2, numbered(2, u"early"_s));
    earlierTwo.insert("englishName"_L1, u"Early"_s);
    QJsonObject laterTwo = Editions::surah(2, {Editions::ayah(3, u"late 3"_s)});
    laterTwo.insert("englishName"_L1, u"Late"_s);
    const Index index = indexOf({
        earlierTwo,
        Editions::surah(1, numbered(1, u"one"_s)),
        Editions::surah(3, numbered(1, u"three"_s)),
        laterTwo,
    });

    QList<int> ids;
    QStringList names;
    for (const auto &surah : index.surahs()) {
        ids << surah.id;
        names << surah.englishName;
    }
    EXPECT_EQ(ids, (QList<int>{1, 2, 2, 3}));
    EXPECT_EQ(names[1], u"Early"_s);
    EXPECT_EQ(names[2], u"Late"_s);
    // The first header counts two ayahs; 2.3 came from the later one and is
    // beyond that count.
    EXPECT_EQ(texts(index.ayahs(2)), (QStringList{u"early 1"_s, u"early 2"_s}));
    EXPECT_EQ(index.paras()[1].startSurahName, u"Early"_s);
}

TEST(QuranIndex, TwoAyahsWithOneNumberLeaveOneVerse)
{
    // The header counts both ayahs, but the second ayah with the same number replaces the first,
    // leaving one verse. A jump to the missing 1:2 then falls back to index 0.
    const Index index = indexOf(
        {Editions::surah(1, {Editions::ayah(1, u"first"_s), Editions::ayah(1, u"second"_s)})});
    EXPECT_EQ(index.surahs()[0].numberOfAyahs, 2);
    const QList<QuranLibrary::Ayah> ayahs = index.ayahs(1);
    ASSERT_EQ(ayahs.size(), 1);
    EXPECT_EQ(ayahs[0].arabic, u"second"_s);
    EXPECT_EQ(index.jump(1, 2), (Jump{1, 0}));
}

TEST(QuranIndex, AnEditionWithoutSurahsLoadsWithThirtyEmptyParas)
{
    // With no surahs, the 30 paras still exist, taken from fixed start points with fallback "Surah
    // N" names and zero counts. jump keeps the surah it was asked for and returns index 0.
    const Index index = indexOf({});
    EXPECT_TRUE(index.surahs().isEmpty());
    ASSERT_EQ(index.paras().size(), 30);
    EXPECT_EQ(index.paras()[1], (QuranLibrary::ParaMeta{.id = 2,
                                                        .startSurah = 2,
                                                        .startAyah = 142,
                                                        .startSurahName = u"Surah 2"_s,
                                                        .ayahCount = 0}));
    for (const auto &para : index.paras()) {
        EXPECT_EQ(para.startSurahName, u"Surah %1"_s.arg(para.startSurah));
        EXPECT_EQ(para.ayahCount, 0);
    }
    EXPECT_TRUE(index.ayahs(1).isEmpty());
    EXPECT_EQ(index.jump(2, 255), (Jump{2, 0}));
}

TEST(QuranIndex, EditionsOfTheWrongShapeAreRefused)
{
    // A valid small edition that serves as the good side of each pair, so every bad input is tried
    // both as the Arabic edition and as the translation.
    const QByteArray good = Editions::small({Editions::surah(1, numbered(1, u"a"_s))});
    const auto envelope
        = [](const QJsonValue &data) { return QJsonDocument(Editions::answer(data)).toJson(); };
    // Each case breaks one level of the envelope: the parse, the top-level object, the data
    // member, the data type, the surahs member, the surahs type, or a single surah entry.
    const QList<std::pair<const char *, QByteArray>> cases{
        {"not JSON", good.left(good.size() / 2)},
        {"an array at the top", "[1, 2]"},
        {"no data", R"({"code": 200, "status": "OK"})"},
        {"null data", envelope(QJsonValue::Null)},
        {"data as an array", envelope(QJsonArray{})},
        {"no surahs", envelope(QJsonObject{{"edition"_L1, 1}})},
        {"surahs as an object", envelope(QJsonObject{{"surahs"_L1, QJsonObject{}}})},
        {"a surah that is not an object",
         envelope(QJsonObject{{"surahs"_L1, QJsonArray{Editions::surah(1, {}), 2}}})},
    };
    // Confirms that the good input is accepted, so any refusal below comes from the bad side.
    ASSERT_TRUE(Index::fromEditions(good, good).has_value());
    for (const auto &[name, bad] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Index::surahsOf(bad).has_value());
        EXPECT_FALSE(Index::fromEditions(bad, good).has_value());
        EXPECT_FALSE(Index::fromEditions(good, bad).has_value());
    }
}

TEST(QuranIndex, TheRealStructureHasParasOf148To564Ayahs)
{
    // Para numbers given by the edition and those taken from the positions agree.
    for (const bool withJuz : {true, false}) {
        SCOPED_TRACE(withJuz ? "para numbers given" : "para numbers from the positions");
        // The full editions are loaded twice, once with para numbers in the file and once without,
        // and both paths must give the same 30 counts.
        const std::optional<Index> index = Index::fromEditions(
            Editions::full(QuranLibrary::arabicEditionId, Editions::Script::arabic, withJuz),
            Editions::full(u"en.sahih"_s, Editions::Script::latin));
        ASSERT_TRUE(index.has_value());

        ASSERT_EQ(index->surahs().size(), 114);
        const int ayahs
            = std::accumulate(index->surahs().begin(), index->surahs().end(), 0,
                              [](int sum, const auto &surah) { return sum + surah.numberOfAyahs; });
        // There are 6236 ayahs in all; the sizes of all 30 paras add up to the same total.
        EXPECT_EQ(ayahs, 6236);

        QList<int> sizes;
        for (const auto &para : index->paras())
            sizes << para.ayahCount;
        ASSERT_EQ(sizes.size(), 30);
        EXPECT_EQ(sizes.mid(0, 4), (QList<int>{148, 111, 126, 131}));
        EXPECT_EQ(sizes.last(), 564);
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), 6236);
        EXPECT_EQ(index->paras()[2].startSurahName, u"Sūrat 2"_s);

        const QList<QuranLibrary::Ayah> baqarah = index->ayahs(2);
        ASSERT_EQ(baqarah.size(), 286);
        // Index 254 of surah 2 is ayah 255, which lies in para 3, and jump maps (2, 255) to that
        // index. An ayah or a surah that does not exist gives index 0, with the surah kept as it
        // was asked for.
        EXPECT_EQ(baqarah[254].key(), u"2.255"_s);
        EXPECT_EQ(baqarah[254].juz, 3);
        EXPECT_EQ(baqarah[254].arabic, Editions::ayahText(QuranLibrary::arabicEditionId, 2, 255,
                                                          Editions::Script::arabic));
        EXPECT_EQ(baqarah[254].translation,
                  Editions::ayahText(u"en.sahih"_s, 2, 255, Editions::Script::latin));
        EXPECT_EQ(index->jump(2, 255), (Jump{2, 254}));
        EXPECT_EQ(index->jump(2, 999), (Jump{2, 0}));
        EXPECT_EQ(index->jump(200, 1), (Jump{200, 0}));
    }
}
