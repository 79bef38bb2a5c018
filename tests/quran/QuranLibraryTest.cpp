// The Qur'an text store: what it fetches, what it keeps, what it publishes.

#include "Printing.h"

#include "quran/QuranLibrary.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"

#include "support/QuranEditions.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;
namespace Editions = QuranEditions;

namespace {

// The id of the Arabic edition; every load fetches it first when it is not stored.
const QString arabic = QuranLibrary::arabicEditionId;

// A small edition of one surah whose texts name the edition, padded past the
// size below which a stored edition is fetched again.
QByteArray smallEdition(const QString &id)
{
    // 12000 bytes clears the 10000-byte line that the store tests use. Its texts, such as
    // "en.sahih 1:1", show which edition supplied a verse.
    return Editions::small({Editions::surah(1, {Editions::ayah(1, id + u" 1:1"_s),
                                                Editions::ayah(2, id + u" 1:2"_s)})},
                           12'000);
}

// Every change of the library's published state, in order, as "name=value".
class StateLog
{
public:
    // Each watched signal appends "name=value", with the value read at the moment of emission, so
    // the log shows the state as each signal reported it.
    explicit StateLog(QuranLibrary &library)
    {
        const auto watch
            = [this, &library](auto signal, const char *name, std::function<QString()> value) {
                  QObject::connect(&library, signal, &library,
                                   [this, name, value] { m_entries << (name + u"="_s + value()); });
              };
        watch(&QuranLibrary::isReadyChanged, "isReady",
              [&library] { return library.isReady() ? u"true"_s : u"false"_s; });
        watch(&QuranLibrary::isDownloadingChanged, "isDownloading",
              [&library] { return library.isDownloading() ? u"true"_s : u"false"_s; });
        watch(&QuranLibrary::progressTextChanged, "progressText",
              [&library] { return library.progressText(); });
        watch(&QuranLibrary::errorMessageChanged, "errorMessage",
              [&library] { return library.errorMessage(); });
        watch(&QuranLibrary::surahsChanged, "surahs",
              [&library] { return QString::number(library.surahs().size()); });
    }

    QStringList entries() const { return m_entries; }
    // Returns the values of one name in order, with the "name=" prefix removed; after a cold load,
    // values("surahs") is {"114"}.
    QStringList values(const QString &name) const
    {
        QStringList found;
        for (const QString &entry : m_entries) {
            if (entry.startsWith(name + u'='))
                found << entry.mid(name.size() + 1);
        }
        return found;
    }
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};

class QuranLibraryTest : public ::testing::Test
{
protected:
    QuranLibraryTest() { server.serveAs("ALQURAN"); }

    // Editions are served at /v1/quran/<id>, and requested() reads the id back as the fourth
    // '/'-separated section of that path.
    void serve(const QString &id, Answer answer) { server.onGet(u"/v1/quran/"_s + id, answer); }
    void serve(const QString &id, const QByteArray &body) { serve(id, Answer::json(body)); }
    void serveSmall(const QStringList &ids)
    {
        for (const QString &id : ids)
            serve(id, smallEdition(id));
    }

    static void load(QuranLibrary &library, const QString &code)
    {
        // Blocks on the coroutine, running an event loop until the load ends, whether it succeeds
        // or fails.
        QCoro::waitFor(library.ensureLoaded(code));
    }
    void load(const QString &code) { load(library, code); }

    // The editions asked for, in order.
    QStringList requested() const
    {
        QStringList ids;
        for (const auto &request : server.received())
            ids << request.path.section(u'/', 3);
        return ids;
    }

    // Stored editions live under the temporary home's data folder, one <id>.json file each.
    QString folder() const { return home.dataHome() + u"/Sorvane/Quran"_s; }
    QString storedPath(const QString &id) const { return folder() + u'/' + id + u".json"_s; }
    bool isStored(const QString &id) const { return QFile::exists(storedPath(id)); }
    QByteArray stored(const QString &id) const
    {
        QFile file(storedPath(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void store(const QString &id, const QByteArray &bytes) const
    {
        QDir().mkpath(folder());
        // QSaveFile writes to a temporary file and replaces the target only on commit, so the
        // library never reads half of a file written here.
        QSaveFile file(storedPath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }
    void storeSmall(const QStringList &ids) const
    {
        for (const QString &id : ids)
            store(id, smallEdition(id));
    }
    void forgetStored() const { QDir(folder()).removeRecursively(); }

    static QString firstTranslation(const QuranLibrary &library)
    {
        const QList<QuranLibrary::Ayah> ayahs = library.ayahs(1);
        return ayahs.isEmpty() ? QString() : ayahs.first().translation;
    }

    static void expectReady(const QuranLibrary &library)
    {
        EXPECT_TRUE(library.isReady());
        EXPECT_FALSE(library.isDownloading());
        EXPECT_EQ(library.progressText(), QString());
        EXPECT_EQ(library.errorMessage(), QString());
    }

    TempHome home;
    FakeHttpServer server;
    QuranLibrary library;
};

} // namespace

TEST(QuranEditionsTable, HoldsTwelveTranslationsOfTheServiceInTheSettingsOrder)
{
    // Twelve rows in the order the settings list them; each id begins with its language code and a
    // dot, each row has a title and a native name, and the ids are unique.
    const QList<QuranLibrary::Edition> &rows = QuranLibrary::translations();
    QStringList codes;
    QStringList ids;
    for (const auto &row : rows) {
        codes << row.code;
        ids << row.id;
        // The service names each edition by its language code first.
        EXPECT_TRUE(row.id.startsWith(row.code + u'.')) << qPrintable(row.id);
        EXPECT_FALSE(row.title.isEmpty());
        EXPECT_FALSE(row.native.isEmpty());
    }
    EXPECT_EQ(codes, (QStringList{u"en"_s, u"ur"_s, u"de"_s, u"fr"_s, u"it"_s, u"es"_s, u"ru"_s,
                                  u"hi"_s, u"ja"_s, u"zh"_s, u"ms"_s, u"id"_s}));
    // removeDuplicates returns how many entries it removed, so 0 means every id is distinct.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    EXPECT_EQ(rows.first(), (QuranLibrary::Edition{u"en.sahih"_s, u"en"_s, u"English"_s,
                                                   u"English — Sahih International"_s}));
    EXPECT_EQ(ids[8], u"ja.japanese"_s);
    EXPECT_EQ(ids[11], u"id.indonesian"_s);
}

TEST(QuranEditionsTable, ACodeSelectsItsRowExactlyAndAnyOtherCodeSelectsEnglish)
{
    // Only an exact lower-case code picks its own row; the empty string, "EN", "De" and unknown
    // codes all fall back to en.sahih.
    const QList<std::pair<QString, QString>> cases{
        {u""_s, u"en.sahih"_s},   {u"EN"_s, u"en.sahih"_s},     {u"xx"_s, u"en.sahih"_s},
        {u"en"_s, u"en.sahih"_s}, {u"ur"_s, u"ur.jalandhry"_s}, {u"de"_s, u"de.aburida"_s},
        {u"De"_s, u"en.sahih"_s}, {u"ms"_s, u"ms.basmeih"_s},
    };
    for (const auto &[code, id] : cases)
        EXPECT_EQ(QuranLibrary::edition(code).id, id) << "code \"" << qPrintable(code) << "\"";
}

TEST_F(QuranLibraryTest, AColdLoadFetchesFourEditionsAndAWarmOneNone)
{
    // Arabic and German are served as full editions, English and Urdu as small ones that the
    // follow-up fetch stores after the German load.
    const QByteArray arabicBody = Editions::full(arabic, Editions::Script::arabic);
    const QByteArray germanBody = Editions::full(u"de.aburida"_s, Editions::Script::latin);
    serve(arabic, arabicBody);
    serve(u"de.aburida"_s, germanBody);
    serveSmall({u"en.sahih"_s, u"ur.jalandhry"_s});

    // Whenever an observer hears of a change, the rest of the state is already there.
    QStringList seenWhenReady;
    // Records the state at the moment isReady changes, to show that surahs, paras and progress are
    // already set when observers hear of readiness.
    QObject::connect(&library, &QuranLibrary::isReadyChanged, [&] {
        seenWhenReady << u"%1 surahs, %2 paras, progress \"%3\", 2:255 %4"_s
                             .arg(library.surahs().size())
                             .arg(library.paras().size())
                             .arg(library.progressText())
                             .arg(library.ayahs(2).value(254).key());
    });
    StateLog log(library);
    load(u"de"_s);

    EXPECT_EQ(requested(),
              (QStringList{arabic, u"de.aburida"_s, u"en.sahih"_s, u"ur.jalandhry"_s}));
    // Each of the two downloads announces its progress, which is cleared when both are done; the
    // follow-up saves then announce themselves and clear it again at the end.
    EXPECT_EQ(
        log.values(u"progressText"_s),
        (QStringList{u"Downloading Arabic text…"_s, u"Downloading German translation…"_s, QString(),
                     u"Saving en.sahih…"_s, u"Saving ur.jalandhry…"_s, QString()}));
    EXPECT_EQ(log.values(u"surahs"_s), QStringList{u"114"_s});
    EXPECT_EQ(seenWhenReady, QStringList{u"114 surahs, 30 paras, progress \"\", 2:255 2.255"_s});
    expectReady(library);
    EXPECT_EQ(stored(arabic), arabicBody);
    EXPECT_EQ(stored(u"de.aburida"_s), germanBody);
    EXPECT_EQ(stored(u"ur.jalandhry"_s), smallEdition(u"ur.jalandhry"_s));

    // jump returns a zero-based index: 2:255 is index 254, and its translation is the German text.
    const QuranLibrary::Jump jump = library.jump(2, 255);
    EXPECT_EQ(jump, (QuranLibrary::Jump{2, 254}));
    const QuranLibrary::Ayah verse = library.ayahs(jump.surah).value(jump.ayahIndex);
    EXPECT_EQ(verse.number, 255);
    EXPECT_EQ(verse.translation,
              Editions::ayahText(u"de.aburida"_s, 2, 255, Editions::Script::latin));

    // The second load reads both files again and never stops being ready.
    server.clearLog();
    log.clear();
    load(u"de"_s);
    EXPECT_EQ(requested(), QStringList());
    EXPECT_EQ(log.values(u"isReady"_s), QStringList());
    // On the warm load, isDownloading still goes to true and back to false, and surahs is emitted
    // once more, but isReady never changes.
    EXPECT_EQ(log.values(u"isDownloading"_s), (QStringList{u"true"_s, u"false"_s}));
    EXPECT_EQ(log.values(u"surahs"_s), QStringList{u"114"_s});
    expectReady(library);
}

TEST_F(QuranLibraryTest, UnknownCodesLoadTheEnglishTranslation)
{
    serveSmall({arabic, u"en.sahih"_s, u"ur.jalandhry"_s});
    // Each code starts from an empty store and a new library, so every fetch is a cold one.
    for (const QString &code : {u""_s, u"EN"_s, u"xx"_s}) {
        SCOPED_TRACE(qPrintable(u"code \"%1\""_s.arg(code)));
        forgetStored();
        server.clearLog();
        QuranLibrary fresh;
        StateLog log(fresh);
        load(fresh, code);

        EXPECT_TRUE(log.values(u"progressText"_s).contains(u"Downloading English translation…"_s));
        EXPECT_EQ(requested(), (QStringList{arabic, u"en.sahih"_s, u"ur.jalandhry"_s}));
        EXPECT_EQ(firstTranslation(fresh), u"en.sahih 1:1"_s);
        expectReady(fresh);
    }
}

TEST_F(QuranLibraryTest, TheFollowUpFetchStoresEnglishAndUrduExceptTheOneJustLoaded)
{
    serveSmall({arabic, u"en.sahih"_s, u"ur.jalandhry"_s, u"fr.hamidullah"_s});
    // The follow-up fetches English and Urdu but skips the one just loaded: "en" fetches only
    // Urdu, "ur" only English, and "fr" both.
    const QList<std::pair<QString, QStringList>> cases{
        {u"en"_s, {arabic, u"en.sahih"_s, u"ur.jalandhry"_s}},
        {u"ur"_s, {arabic, u"ur.jalandhry"_s, u"en.sahih"_s}},
        {u"fr"_s, {arabic, u"fr.hamidullah"_s, u"en.sahih"_s, u"ur.jalandhry"_s}},
    };
    for (const auto &[code, expected] : cases) {
        SCOPED_TRACE(qPrintable(code));
        forgetStored();
        server.clearLog();
        QuranLibrary fresh;
        load(fresh, code);
        EXPECT_EQ(requested(), expected);
        for (const QString &id : expected)
            EXPECT_EQ(stored(id), smallEdition(id)) << qPrintable(id);
        expectReady(fresh);
    }
}

TEST_F(QuranLibraryTest, ASmallStoredFileIsFetchedAgainOnlyWhenItIsNoEdition)
{
    const QByteArray fresh = smallEdition(arabic);
    serve(arabic, fresh);
    storeSmall({u"en.sahih"_s, u"ur.jalandhry"_s});
    // A valid edition under 10000 bytes whose texts read "old", which tells a kept file apart from
    // a fetched one.
    const QByteArray oldEdition = Editions::small(
        {Editions::surah(1, {Editions::ayah(1, u"old"_s), Editions::ayah(2, u"old"_s)})});
    // A stored file of at most 10000 bytes is parsed: it is kept when it is a whole edition and
    // fetched again when it is not. A file of 10001 bytes is kept without being read, as its "old"
    // texts show.
    const struct {
        const char *name;
        QByteArray old;
        bool fetched;
    } cases[] = {
        {"a small edition", oldEdition, false},
        {"a small edition of exactly 10000 bytes", Editions::small({Editions::surah(1, {Editions::ayah(1, u"old"_s), Editions::ayah(2, u"old"_s)})}, 10'000), false},
        {"a file of 10000 bytes cut off", Editions::full(arabic, Editions::Script::arabic).left(10'000), true},
        {"a small file cut off", oldEdition.chopped(3), true},
        {"a large edition, taken unread", Editions::small({Editions::surah(1, {Editions::ayah(1, u"old"_s), Editions::ayah(2, u"old"_s)})}, 10'001), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(arabic, c.old);
        server.clearLog();

        load(u"en"_s);

        // A fetch replaces the file with the served edition and shows its text; a kept file leaves
        // the old bytes and texts in place.
        EXPECT_EQ(requested(), c.fetched ? QStringList{arabic} : QStringList());
        EXPECT_EQ(stored(arabic), c.fetched ? fresh : c.old);
        EXPECT_EQ(library.ayahs(1).value(0).arabic, c.fetched ? arabic + u" 1:1"_s : u"old"_s);
        expectReady(library);

        // Whatever was stored, the next load asks for nothing.
        server.clearLog();
        load(u"en"_s);
        EXPECT_EQ(requested(), QStringList());
    }
}

TEST_F(QuranLibraryTest, ARefusedAnswerWritesNothingAndSaysWhy)
{
    // A surah with no ayahs inside an otherwise proper envelope; textCode turns "code" into a
    // string, and noData drops "data".
    const QJsonObject surahs{{"surahs"_L1, QJsonArray{Editions::surah(1, {})}}};
    QJsonObject textCode = Editions::answer(surahs);
    textCode.insert("code"_L1, u"200"_s);
    QJsonObject noData = Editions::answer(surahs);
    noData.remove("data"_L1);
    const auto padded = [](const QJsonObject &object) {
        return Editions::padded(QJsonDocument(object).toJson(QJsonDocument::Compact), 12'000);
    };
    const auto withData = [&padded](const QJsonValue &data) {
        return Answer::json(padded(Editions::answer(data)));
    };
    const QString notTheText = u"something other than the whole Qur’an text"_s;
    // Answers that cannot be read say "could not be read", a bad status names its HTTP code, and
    // readable answers that are not a whole edition get the "something other" message.
    const struct {
        const char *name;
        Answer answer;
        QString says;
    } cases[] = {
        {"\"code\" as text", Answer::json(padded(textCode)), u"could not be read"_s},
        {"no \"data\"", Answer::json(padded(noData)), u"could not be read"_s},
        {"malformed JSON", Answer::json(smallEdition(arabic).left(11'000)), u"could not be read"_s},
        {"status 404", Answer::html("<h1>Not found</h1>", 404), u"HTTP 404"_s},
        {"status 500", Answer::json(smallEdition(arabic), 500), u"HTTP 500"_s},
        {"an empty list of surahs", withData(QJsonObject{{"surahs"_L1, QJsonArray{}}}), notTheText},
        {"one surah instead of the edition", withData(Editions::surah(1, {Editions::ayah(1, u"a"_s)})),
         notTheText},
        {"null data", withData(QJsonValue::Null), notTheText},
        {"data as a list", withData(QJsonArray{Editions::surah(1, {})}), notTheText},
        {"a surah that is not an object",
         withData(QJsonObject{{"surahs"_L1, QJsonArray{Editions::surah(1, {}), 2}}}), notTheText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(arabic, c.answer);
        QuranLibrary fresh;
        load(fresh, u"en"_s);

        // After every failure nothing is written, the load ends neither ready nor downloading, and
        // the last progress text stays in place.
        EXPECT_EQ(requested().constLast(), arabic);
        EXPECT_FALSE(isStored(arabic));
        EXPECT_TRUE(fresh.errorMessage().contains(c.says)) << qPrintable(fresh.errorMessage());
        EXPECT_FALSE(fresh.isReady());
        EXPECT_FALSE(fresh.isDownloading());
        EXPECT_EQ(fresh.progressText(), u"Downloading Arabic text…"_s);
    }
}

TEST_F(QuranLibraryTest, AnUnreachableServerIsReportedAndNothingIsStored)
{
    // Points the endpoint at a URL that refuses connections, for the length of this test.
    ScopedEnv unreachable("SORVANE_ENDPOINT_ALQURAN", FakeHttpServer::refusingUrl().toEncoded());
    load(u"en"_s);
    EXPECT_TRUE(library.errorMessage().startsWith(u"Could not reach the Qur’an server"_s))
        << qPrintable(library.errorMessage());
    EXPECT_FALSE(library.isReady());
    EXPECT_FALSE(isStored(arabic));
}

TEST_F(QuranLibraryTest, AFailedTranslationKeepsTheArabicTextForTheNextLoad)
{
    serveSmall({arabic, u"en.sahih"_s, u"ur.jalandhry"_s});
    serve(u"de.aburida"_s, Answer::json("{}", 500));
    // The German fetch fails with HTTP 500 after the Arabic text has already been stored.
    load(u"de"_s);

    EXPECT_EQ(library.progressText(), u"Downloading German translation…"_s);
    EXPECT_TRUE(library.errorMessage().contains(u"HTTP 500"_s));
    EXPECT_FALSE(library.isReady());
    EXPECT_FALSE(library.isDownloading());
    EXPECT_TRUE(isStored(arabic));
    EXPECT_FALSE(isStored(u"de.aburida"_s));

    serveSmall({u"de.aburida"_s});
    server.clearLog();
    // The retry reuses the stored Arabic file and fetches German and then the follow-up.
    load(u"de"_s);
    EXPECT_EQ(requested(), (QStringList{u"de.aburida"_s, u"en.sahih"_s, u"ur.jalandhry"_s}));
    EXPECT_EQ(firstTranslation(library), u"de.aburida 1:1"_s);
    expectReady(library);
}

TEST_F(QuranLibraryTest, AFailedFollowUpFetchLeavesTheLoadReady)
{
    // Both follow-up fetches fail, yet the load stays ready with German, and no error message is
    // left behind.
    serveSmall({arabic, u"de.aburida"_s});
    serve(u"en.sahih"_s, Answer::html("<h1>Not found</h1>", 404));
    serve(u"ur.jalandhry"_s, Answer::json("{}", 500));
    load(u"de"_s);
    EXPECT_EQ(requested(),
              (QStringList{arabic, u"de.aburida"_s, u"en.sahih"_s, u"ur.jalandhry"_s}));
    expectReady(library);
    EXPECT_EQ(firstTranslation(library), u"de.aburida 1:1"_s);
}

TEST_F(QuranLibraryTest, ADamagedStoredFileIsSetAsideAndFetchedAgain)
{
    // Stored by an earlier run: one cut short on the way to the disk, one an
    // answer whose data the service left out.
    const QList<std::pair<const char *, QByteArray>> damages{
        {"cut short", Editions::full(arabic, Editions::Script::arabic).left(50'000)},
        {"null data", Editions::padded(R"({"code":200,"data":null})", 12'000)},
        {"no surahs", Editions::padded(R"({"code":200,"data":{"surahs":[]}})", 12'000)},
    };
    serveSmall({arabic, u"de.aburida"_s});
    storeSmall({u"en.sahih"_s, u"ur.jalandhry"_s});
    // Each damage is tried on the Arabic file and on the translation, with every other file valid.
    for (const auto &[name, damaged] : damages) {
        for (const QString &id : {arabic, u"de.aburida"_s}) {
            SCOPED_TRACE(qPrintable(u"%1 %2"_s.arg(QLatin1StringView(name), id)));
            forgetStored();
            storeSmall({arabic, u"de.aburida"_s, u"en.sahih"_s, u"ur.jalandhry"_s});
            store(id, damaged);
            server.clearLog();
            QuranLibrary fresh;

            // The first load asks the server for nothing, reports the file as damaged and moves it
            // aside with a ".damaged" suffix; the second load fetches only that edition.
            load(fresh, u"de"_s);
            EXPECT_EQ(requested(), QStringList());
            EXPECT_FALSE(fresh.isReady());
            EXPECT_TRUE(fresh.errorMessage().contains(u"damaged"_s));
            EXPECT_FALSE(isStored(id));
            QFile aside(storedPath(id) + u".damaged"_s);
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), damaged);

            load(fresh, u"de"_s);
            EXPECT_EQ(requested(), QStringList{id});
            EXPECT_EQ(stored(id), smallEdition(id));
            expectReady(fresh);
        }
    }
}

TEST_F(QuranLibraryTest, AWrongAnswerIsTheServersFaultEveryTimeAndNeverADamagedFile)
{
    // What the server sent for the surah list was one surah, padded past the
    // size a stored edition is trusted at unread.
    const QByteArray oneSurah = Editions::padded(
        QJsonDocument(Editions::answer(Editions::surah(1, {Editions::ayah(1, u"a"_s)})))
            .toJson(QJsonDocument::Compact),
        12'000);
    // The wrong answer is never written to disk, so every attempt asks the server again and no
    // file is ever set aside as damaged.
    serve(arabic, oneSurah);
    storeSmall({u"en.sahih"_s, u"ur.jalandhry"_s});
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        server.clearLog();
        load(u"en"_s);
        EXPECT_EQ(requested(), QStringList{arabic}) << "asked again at every try";
        EXPECT_FALSE(library.isReady());
        EXPECT_TRUE(library.errorMessage().startsWith(u"The Qur’an server sent something other"_s))
            << qPrintable(library.errorMessage());
        EXPECT_FALSE(library.errorMessage().contains(u"damaged"_s));
        EXPECT_EQ(library.progressText(), u"Downloading Arabic text…"_s);
        EXPECT_FALSE(isStored(arabic));
        EXPECT_FALSE(QFile::exists(storedPath(arabic) + u".damaged"_s));
    }

    // A small answer that is an edition is kept once and asked for no more.
    const QByteArray smallButWhole = Editions::small(
        {Editions::surah(1, {Editions::ayah(1, u"a"_s), Editions::ayah(2, u"b"_s)})});
    // Below the 10001-byte line, so the store parses it and keeps it as a whole edition.
    ASSERT_LT(smallButWhole.size(), 10'001);
    serve(arabic, smallButWhole);
    load(u"en"_s);
    expectReady(library);
    server.clearLog();
    load(u"en"_s);
    EXPECT_EQ(requested(), QStringList());
    expectReady(library);
}

TEST_F(QuranLibraryTest, AnAnswerPastTheLimitIsReportedAsTooLargeNotAsTooSlow)
{
    // Announced as longer than the limit and then sent slowly: refused as
    // soon as its length is known, never waited for until it times out. (A
    // body really sent past the limit costs a loaded machine minutes; the
    // HTTP helper's own tests cut one short with a small limit.)
    serve(arabic, Answer::json(smallEdition(arabic))
                      .with("Content-Length", QByteArray::number(33 * 1024 * 1024))
                      .streamed());
    // The declared length of 33 MB is over the 32 MB limit, so the load fails on the header alone.
    load(u"en"_s);
    EXPECT_EQ(library.errorMessage(),
              u"The Qur’an server sent far more than a Qur’an text (over 32 MB); it was not kept. "
              u"Try again later."_s);
    EXPECT_FALSE(isStored(arabic));
}

TEST_F(QuranLibraryTest, OverlappingLoadsEndWithTheLaterTranslation)
{
    storeSmall({arabic, u"en.sahih"_s, u"ur.jalandhry"_s});
    // The first translation arrives last: without taking turns it would be
    // the one applied.
    serve(u"de.aburida"_s, Answer::json(smallEdition(u"de.aburida"_s)).whenReleased());
    serveSmall({u"fr.hamidullah"_s});
    StateLog log(library);

    // Both loads start before either has ended, while the server holds the German answer back.
    QCoro::Task<> first = library.ensureLoaded(u"de"_s);
    QCoro::Task<> second = library.ensureLoaded(u"fr"_s);
    // The German answer comes only once the French load has been asked for.
    // Released only once it waits: a request logged but not yet held would
    // miss the release and wait for its time-out.
    ASSERT_TRUE(eventually([this] { return server.waitingForRelease() == 1; }));
    server.release();
    // The first call returns once the later load has ended.
    QCoro::waitFor(std::move(first));
    // The first call already sees French, so the German answer, which arrived last, was never
    // applied over it.
    EXPECT_EQ(firstTranslation(library), u"fr.hamidullah 1:1"_s);
    QCoro::waitFor(std::move(second));

    EXPECT_EQ(firstTranslation(library), u"fr.hamidullah 1:1"_s);
    expectReady(library);
    // One load as far as anyone watching can tell, applied once.
    EXPECT_EQ(log.values(u"isDownloading"_s), (QStringList{u"true"_s, u"false"_s}));
    // The surahs signal is emitted once, with the single surah of the small edition.
    EXPECT_EQ(log.values(u"surahs"_s), QStringList{u"1"_s});
    EXPECT_EQ(log.values(u"progressText"_s).constLast(), QString());
}
