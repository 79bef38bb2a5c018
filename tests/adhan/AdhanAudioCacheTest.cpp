/*
 * Checks the folder that holds the user's own adhan recordings, one per kind ("fajr" and
 * "regular"). Each test runs under a temporary home, so storageDir resolves inside it. The tests
 * cover installs from a picked file with their size and content limits, the outcome each install
 * reports, and the purge run at start. They also check that nothing is left behind: an existing
 * recording survives every refused import, and no temporary copies stay in the folder.
 */
#include "adhan/AdhanAudioCache.h"
#include "support/TempHome.h"
#include "support/ToneRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

TEST(AdhanAudioCache, PurgeRemovesOldDownloadLeftoversAndKeepsTheUsersRecordings)
{
    TempHome home;
    const QString folder = home.dataHome() + "/Sorvane/AdhanAudio";
    EXPECT_EQ(AdhanAudioCache::storageDir(), folder);
    // Each file is written with the same 2000 bytes, so whether the purge keeps it can depend only
    // on its name: manifest.json and the .download leftovers go, while recordings and unrelated
    // files stay.
    const struct {
        const char *name;
        bool kept;
    } files[] = {
        {"manifest.json", false}, {"fajr.mp3.download", false}, {"regular.mp3.download", false},
        {"fajr.mp3", true},       {"regular.mp3", true},        {"notes.txt", true},
    };
    for (const auto &f : files) {
        QFile file(folder + "/" + f.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'x'));
    }
    AdhanAudioCache::purgeLegacyServerCacheArtifacts();
    for (const auto &f : files)
        EXPECT_EQ(QFileInfo::exists(folder + "/" + f.name), f.kept) << f.name;
}

// A purge with no folder present creates the folder and puts nothing in it.
TEST(AdhanAudioCache, PurgeWithNoFolderOnlyCreatesIt)
{
    TempHome home;
    const QString folder = home.dataHome() + "/Sorvane/AdhanAudio";
    ASSERT_FALSE(QFileInfo::exists(folder));
    AdhanAudioCache::purgeLegacyServerCacheArtifacts();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

namespace {

// Returns the path even when the file cannot be opened, so it can be used inline inside
// initialisers; a failed write then shows up later as a wrong outcome.
QString write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// A missing file reads as empty bytes, so a recording that was removed fails the comparisons with
// the old content below.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

using Install = AdhanAudioCache::Install;

// The cases bracket the limit: 1000 bytes is still TooSmall and 1002 bytes is installed, so a
// recording must be strictly larger than 1000 bytes.
TEST(AdhanAudioCache, OnlyARecordingOfMoreThan1000BytesIsInstalled)
{
    TempHome home;
    QTemporaryDir picked;
    const QString fajr = AdhanAudioCache::storageDir() + "/fajr.mp3";
    const struct {
        QByteArray content;
        Install outcome;
    } cases[] = {
        {QByteArray(), Install::TooSmall},
        {toneRecordingOfSize(900), Install::TooSmall},
        {toneRecordingOfSize(1000), Install::TooSmall},
        {toneRecordingOfSize(1002), Install::Installed},
        {toneRecordingOfSize(250'000), Install::Installed},
    };
    for (const auto &c : cases) {
        // Clearing first keeps an earlier installed case from making hasCustom or the file check
        // pass for a later refused one.
        AdhanAudioCache::clearCustom("fajr");
        const QString source = write(picked.filePath("pick.mp3"), c.content);
        const bool installed = c.outcome == Install::Installed;
        EXPECT_EQ(AdhanAudioCache::installCustom("fajr", QUrl::fromLocalFile(source)), c.outcome)
            << c.content.size();
        EXPECT_EQ(AdhanAudioCache::hasCustom("fajr"), installed) << c.content.size();
        EXPECT_EQ(QFileInfo::exists(fajr), installed) << "nothing too small is left behind";
        if (installed) {
            EXPECT_EQ(AdhanAudioCache::customURL("fajr"), QUrl::fromLocalFile(fajr));
            EXPECT_EQ(read(fajr), c.content);
        }
        EXPECT_FALSE(AdhanAudioCache::hasCustom("regular")) << "the other kind is untouched";
    }
    // Hidden files are listed as well, so a dot-named temporary copy of an import would also be
    // counted here.
    EXPECT_EQ(QDir(AdhanAudioCache::storageDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"fajr.mp3"})
        << "no temporary copies stay in the folder";
}

// A file whose content is not sound is refused as NotAudio whatever its name ends in, and one past
// largestRecordingBytes is refused as TooLarge. In every case the earlier recording keeps its
// exact bytes.
TEST(AdhanAudioCache, AFileThatIsNoSoundOrTooLargeIsRefusedAndTheRecordingBeforeItStays)
{
    TempHome home;
    QTemporaryDir picked;
    const QString fajr = AdhanAudioCache::storageDir() + "/fajr.mp3";
    const QByteArray old = toneRecording(300, 440);
    ASSERT_EQ(AdhanAudioCache::installCustom(
                  "fajr", QUrl::fromLocalFile(write(picked.filePath("old.mp3"), old))),
              Install::Installed);

    // Larger than any adhan recording, without taking the disk space: sparse.
    const QString huge = picked.filePath("huge.mp3");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toneRecordingOfSize(2000));
        // The file starts as a real recording and is then grown to one byte past the limit, so
        // only the size check can cause its refusal.
        ASSERT_TRUE(file.resize(AdhanAudioCache::largestRecordingBytes + 1));
    }
    const struct {
        const char *what;
        QString path;
        Install outcome;
    } refused[] = {
        {"text", write(picked.filePath("notes.mp3"), QByteArray("this is not audio\n").repeated(300)),
         Install::NotAudio},
        {"an HTML page", write(picked.filePath("page.mp3"), QByteArray("<html><body>Not found</body></html>\n").repeated(100)),
         Install::NotAudio},
        {"noise", write(picked.filePath("noise.ogg"), QByteArray(6000, '\x5a')), Install::NotAudio},
        {"too large", huge, Install::TooLarge},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(AdhanAudioCache::installCustom("fajr", QUrl::fromLocalFile(r.path)), r.outcome)
            << r.what;
        EXPECT_EQ(read(fajr), old) << r.what;
    }
    EXPECT_EQ(QDir(AdhanAudioCache::storageDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"fajr.mp3"})
        << "no copies stay behind";

    // The same through the worker thread the settings use.
    QCoro::Task<Install> background = AdhanAudioCache::installCustomInBackground(
        "fajr", QUrl::fromLocalFile(picked.filePath("notes.mp3")));
    EXPECT_EQ(QCoro::waitFor(std::move(background)), Install::NotAudio);
    const QByteArray fresh = toneRecording(400, 660);
    background = AdhanAudioCache::installCustomInBackground(
        "fajr", QUrl::fromLocalFile(write(picked.filePath("fresh.wav"), fresh)));
    EXPECT_EQ(QCoro::waitFor(std::move(background)), Install::Installed);
    EXPECT_EQ(read(fajr), fresh);
}

// Only the two kinds are accepted; any other name, including one that reaches outside the folder,
// is Unreadable and leaves the folder empty.
TEST(AdhanAudioCache, OnlyTheTwoKindsHaveRecordings)
{
    TempHome home;
    QTemporaryDir picked;
    const QString source = write(picked.filePath("pick.mp3"), toneRecording());
    EXPECT_EQ(AdhanAudioCache::installCustom("isha", QUrl::fromLocalFile(source)),
              Install::Unreadable);
    EXPECT_EQ(AdhanAudioCache::installCustom("../fajr", QUrl::fromLocalFile(source)),
              Install::Unreadable);
    EXPECT_TRUE(QDir(AdhanAudioCache::storageDir()).isEmpty()) << "nothing changes";

    // A file of another name in the folder is no recording, whatever its size.
    write(AdhanAudioCache::storageDir() + "/isha.mp3", QByteArray(5000, 'r'));
    EXPECT_EQ(AdhanAudioCache::customURL("isha"), std::nullopt);
    AdhanAudioCache::clearCustom("isha");
    EXPECT_TRUE(QFileInfo::exists(AdhanAudioCache::storageDir() + "/isha.mp3"));

    // The bytes are not audio, yet hasCustom counts the file as a recording, so the check it makes
    // here rests on name and size.
    write(AdhanAudioCache::storageDir() + "/regular.mp3", QByteArray(1001, 'r'));
    EXPECT_TRUE(AdhanAudioCache::hasCustom("regular")) << "placed by hand, large enough";
    AdhanAudioCache::clearCustom("regular");
    EXPECT_FALSE(AdhanAudioCache::hasCustom("regular"));
    AdhanAudioCache::clearCustom("regular"); // already gone: nothing happens
}

// Every failing source keeps the earlier recording: a file that is too small, a missing path, a
// directory, or a URL that is not a local file.
TEST(AdhanAudioCache, AFailedImportKeepsThePreviousRecording)
{
    TempHome home;
    QTemporaryDir picked;
    const QString fajr = AdhanAudioCache::storageDir() + "/fajr.mp3";
    const QByteArray old = toneRecording(250, 440);
    ASSERT_EQ(AdhanAudioCache::installCustom(
                  "fajr", QUrl::fromLocalFile(write(picked.filePath("old.mp3"), old))),
              Install::Installed);

    const struct {
        const char *what;
        QUrl from;
        Install outcome;
    } failures[] = {
        {"too small", QUrl::fromLocalFile(write(picked.filePath("small.mp3"), "tiny")),
         Install::TooSmall},
        {"missing", QUrl::fromLocalFile(picked.filePath("gone.mp3")), Install::Unreadable},
        {"a folder", QUrl::fromLocalFile(picked.path()), Install::Unreadable},
        {"not a local file", QUrl("https://example.org/adhan.mp3"), Install::Unreadable},
    };
    for (const auto &f : failures) {
        EXPECT_EQ(AdhanAudioCache::installCustom("fajr", f.from), f.outcome) << f.what;
        EXPECT_EQ(read(fajr), old) << f.what;
    }

    // The installed recording picked as the source leaves it as it is.
    EXPECT_EQ(AdhanAudioCache::installCustom("fajr", QUrl::fromLocalFile(fajr)),
              Install::Installed);
    EXPECT_EQ(read(fajr), old);

    const QByteArray fresh = toneRecording(300, 880);
    EXPECT_EQ(AdhanAudioCache::installCustom(
                  "fajr", QUrl::fromLocalFile(write(picked.filePath("new.mp3"), fresh))),
              Install::Installed);
    EXPECT_EQ(read(fajr), fresh) << "a good import replaces the old recording";
    EXPECT_EQ(QDir(AdhanAudioCache::storageDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"fajr.mp3"});
}

// A dot-named .incoming- copy left by an import that was cut off is removed by the purge at start,
// while the installed recording stays.
TEST(AdhanAudioCache, ACopyLeftByAnImportCutOffIsRemovedAtTheNextStart)
{
    TempHome home;
    const QString folder = AdhanAudioCache::storageDir();
    write(folder + "/.incoming-Ab12Cd", QByteArray(3000, 'p'));
    write(folder + "/regular.mp3", toneRecording());
    AdhanAudioCache::purgeLegacyServerCacheArtifacts();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"regular.mp3"});
}
