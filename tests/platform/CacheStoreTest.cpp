// Entries kept apart from the settings, one file each.

#include "platform/CacheStore.h"
#include "platform/Preferences.h"
#include "support/FullDisk.h"
#include "support/SlowDisk.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CacheStore, AnEntryCutShortByAFullDiskLeavesTheLastWholeOneAndThisRunKeepsTheNew)
{
    TempHome home;
    CacheStore &store = CacheStore::shared();
    const QByteArray day = QByteArray(8000, 'd');
    // The entry is stored with stamp 100 and flushed, so the 8000-byte version is on disk before
    // the fault.
    ASSERT_TRUE(store.store(u"cachedBundle.DEVICE-A"_s, {day, 100}));
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.lastWriteFailed());
    {
        const FullDisk disk(4096);
        // store() accepts the entry even though the later disk write fails; the failure shows only
        // through lastWriteFailed after flush.
        EXPECT_TRUE(store.store(u"cachedBundle.DEVICE-A"_s, {QByteArray(9000, 'n'), 200}))
            << "accepted";
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(store.lastWriteFailed());
    }
    EXPECT_EQ(store.data(u"cachedBundle.DEVICE-A"_s), QByteArray(9000, 'n'))
        << "served from memory for the rest of the run";
    // resetShared drops the in-memory store, so the next shared() reads from disk, where the last
    // whole entry, stamp 100, remains.
    CacheStore::resetShared();
    const auto entry = CacheStore::shared().entry(u"cachedBundle.DEVICE-A"_s);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->data, day);
    EXPECT_EQ(entry->stamp, 100);
    // Only the entry's own file is in the folder, so the failed write left no partial or temporary
    // file.
    EXPECT_EQ(QDir(CacheStore::shared().folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"cachedBundle.DEVICE-A"_s});
}

TEST(CacheStore, EveryKeyNamesAFileInsideItsFolderAndNoTwoKeysShareOne)
{
    TempHome home;
    CacheStore &store = CacheStore::shared();
    // The keys include path separators, dot names, the empty string, an encoded slash, non-Latin
    // text, and two 300-character keys that differ only in the last character. Each could collide
    // with another key or escape the folder if mapped naively.
    const QStringList keys{u"net.geo.40.713,-74.006"_s, u"../../config/Sorvane/Sorvane.conf"_s,
                           u"."_s,  u".."_s, u""_s, u"a/b"_s, u"a%2Fb"_s, u"مكة"_s,
                           QString(300, u'k'), QString(299, u'k') + u'l'};
    QSet<QString> paths;
    for (const QString &key : keys) {
        SCOPED_TRACE(qPrintable(key.left(40)));
        const QString path = store.pathOf(key);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(store.folder()).absolutePath());
        // No file name may start with a dot, so no key maps to a hidden name, ".", or "..".
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(u'.'));
        // File names stay within 200 characters, even for the 300-character keys.
        EXPECT_LE(QFileInfo(path).fileName().size(), 200);
        paths.insert(path);
        ASSERT_TRUE(store.store(key, {key.toUtf8(), 1}));
    }
    // The set holds as many paths as there are keys, so every key got its own file.
    EXPECT_EQ(paths.size(), keys.size());
    CacheStore::resetShared();
    for (const QString &key : keys)
        EXPECT_EQ(CacheStore::shared().data(key), key.toUtf8()) << qPrintable(key.left(40));
    // The preferences file stays empty, so no key, including the relative config path, wrote into
    // it.
    EXPECT_EQ(QFileInfo(Preferences::standardPath()).size(), 0) << "no key reaches another file";
}

TEST(CacheStore, EntriesStoredWhileTheDiskIsSlowServeAtOnceCostOneWriteAndKeepTheirOrder)
{
    TempHome home;
    CacheStore &store = CacheStore::shared();
    const QString bundle = u"cachedBundle.DEVICE-A"_s;
    const QString place = u"cachedPlace.DEVICE-A"_s;
    {
        SlowDisk disk;
        ASSERT_TRUE(store.store(bundle, {QByteArray("day 1"), 1}));
        // The first store blocks in the disk, and waitUntilHeld must return, which shows the store
        // call itself did not wait.
        ASSERT_TRUE(disk.waitUntilHeld()) << "the caller itself waited for the disk";
        // Loads in a row while the first write is held.
        for (int day = 2; day <= 10; ++day)
            store.store(bundle, {"day " + QByteArray::number(day), double(day)});
        store.store(place, {QByteArray("Leeds"), 1});
        // The store and removal of the place queue behind the held write, so the removal must land
        // after it.
        store.remove(place);
        EXPECT_EQ(store.data(bundle), QByteArray("day 10")) << "served at once";
        EXPECT_EQ(store.data(place), std::nullopt);
        EXPECT_FALSE(disk.syncedOnCaller());
        // A store opened afresh meanwhile reads what is on its way, not the disk.
        const CacheStore opened(store.folder());
        EXPECT_EQ(opened.data(bundle), QByteArray("day 10"));
        EXPECT_EQ(opened.stamp(bundle), 10);
        EXPECT_EQ(opened.entry(place), std::nullopt);

        disk.release();
        ASSERT_TRUE(store.flush());
        // Nine later bundle stores, plus the place store and its removal, fold into one more sync
        // after the held one, making 2 in all.
        EXPECT_EQ(disk.syncs(), 2) << "the held write, then one for the nine after it";
    }
    EXPECT_FALSE(QFileInfo::exists(store.pathOf(place))) << "the removal came after the write";
    CacheStore::resetShared();
    EXPECT_EQ(CacheStore::shared().data(bundle), QByteArray("day 10"));
    EXPECT_EQ(CacheStore::shared().stamp(bundle), 10);
}
