#include "adhan/AdhanAudioCache.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

TEST(AdhanAudioCache, PurgeRemovesOldDownloadLeftoversAndKeepsTheUsersRecordings)
{
    TempHome home;
    const QString folder = home.dataHome() + "/Sorvane/AdhanAudio";
    EXPECT_EQ(AdhanAudioCache::storageDir(), folder);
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

QString write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AdhanAudioCache, OnlyARecordingOfMoreThan1000BytesIsInstalled)
{
    TempHome home;
    QTemporaryDir picked;
    const QString fajr = AdhanAudioCache::storageDir() + "/fajr.mp3";
    const struct {
        qsizetype size;
        bool installed;
    } cases[] = {{0, false}, {900, false}, {1000, false}, {1001, true}, {250'000, true}};
    for (const auto &c : cases) {
        AdhanAudioCache::clearCustom("fajr");
        const QByteArray content(c.size, 'r');
        const QString source = write(picked.filePath("pick.mp3"), content);
        EXPECT_EQ(AdhanAudioCache::installCustom("fajr", QUrl::fromLocalFile(source)), c.installed)
            << c.size;
        EXPECT_EQ(AdhanAudioCache::hasCustom("fajr"), c.installed) << c.size;
        EXPECT_EQ(QFileInfo::exists(fajr), c.installed) << "nothing too small is left behind";
        if (c.installed) {
            EXPECT_EQ(AdhanAudioCache::customURL("fajr"), QUrl::fromLocalFile(fajr));
            EXPECT_EQ(read(fajr), content);
        }
        EXPECT_FALSE(AdhanAudioCache::hasCustom("regular")) << "the other kind is untouched";
    }
    EXPECT_EQ(QDir(AdhanAudioCache::storageDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"fajr.mp3"})
        << "no temporary copies stay in the folder";
}

TEST(AdhanAudioCache, OnlyTheTwoKindsHaveRecordings)
{
    TempHome home;
    QTemporaryDir picked;
    const QString source = write(picked.filePath("pick.mp3"), QByteArray(5000, 'r'));
    EXPECT_FALSE(AdhanAudioCache::installCustom("isha", QUrl::fromLocalFile(source)));
    EXPECT_FALSE(AdhanAudioCache::installCustom("../fajr", QUrl::fromLocalFile(source)));
    EXPECT_TRUE(QDir(AdhanAudioCache::storageDir()).isEmpty()) << "nothing changes";

    // A file of another name in the folder is no recording, whatever its size.
    write(AdhanAudioCache::storageDir() + "/isha.mp3", QByteArray(5000, 'r'));
    EXPECT_EQ(AdhanAudioCache::customURL("isha"), std::nullopt);
    AdhanAudioCache::clearCustom("isha");
    EXPECT_TRUE(QFileInfo::exists(AdhanAudioCache::storageDir() + "/isha.mp3"));

    write(AdhanAudioCache::storageDir() + "/regular.mp3", QByteArray(1001, 'r'));
    EXPECT_TRUE(AdhanAudioCache::hasCustom("regular")) << "placed by hand, large enough";
    AdhanAudioCache::clearCustom("regular");
    EXPECT_FALSE(AdhanAudioCache::hasCustom("regular"));
    AdhanAudioCache::clearCustom("regular"); // already gone: nothing happens
}

TEST(AdhanAudioCache, AFailedImportKeepsThePreviousRecording)
{
    TempHome home;
    QTemporaryDir picked;
    const QString fajr = AdhanAudioCache::storageDir() + "/fajr.mp3";
    const QByteArray old(4000, 'o');
    ASSERT_TRUE(AdhanAudioCache::installCustom(
        "fajr", QUrl::fromLocalFile(write(picked.filePath("old.mp3"), old))));

    const struct {
        const char *what;
        QUrl from;
    } failures[] = {
        {"too small", QUrl::fromLocalFile(write(picked.filePath("small.mp3"), "tiny"))},
        {"missing", QUrl::fromLocalFile(picked.filePath("gone.mp3"))},
        {"a folder", QUrl::fromLocalFile(picked.path())},
        {"not a local file", QUrl("https://example.org/adhan.mp3")},
    };
    for (const auto &f : failures) {
        EXPECT_FALSE(AdhanAudioCache::installCustom("fajr", f.from)) << f.what;
        EXPECT_EQ(read(fajr), old) << f.what;
    }

    // The installed recording picked as the source leaves it as it is.
    EXPECT_TRUE(AdhanAudioCache::installCustom("fajr", QUrl::fromLocalFile(fajr)));
    EXPECT_EQ(read(fajr), old);

    const QByteArray fresh(3000, 'n');
    EXPECT_TRUE(AdhanAudioCache::installCustom(
        "fajr", QUrl::fromLocalFile(write(picked.filePath("new.mp3"), fresh))));
    EXPECT_EQ(read(fajr), fresh) << "a good import replaces the old recording";
    EXPECT_EQ(QDir(AdhanAudioCache::storageDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"fajr.mp3"});
}
