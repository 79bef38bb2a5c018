#include "adhan/AdhanAudioCache.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
