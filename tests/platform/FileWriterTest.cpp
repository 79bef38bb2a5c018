// The end of the writer thread: what the user set outlasts the caches, and a
// disk that does not answer does not hold the quit up.

#include "platform/FileWriter.h"
#include "platform/KeychainStore.h"
#include "support/FullDisk.h"
#include "support/Eventually.h"
#include "support/SlowDisk.h"
#include "support/TempHome.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Kind = FileWriter::Kind;

bool holds(const QString &path, const QByteArray &bytes)
{
    QByteArray read;
    return AtomicFile::read(path, &read) && read == bytes;
}

// A writer of its own whose first write, the day's bundle, the disk holds.
struct HeldWriter {
    explicit HeldWriter(const QString &bundle) { writer.write(Kind::Cache, bundle, "day"); }

    FileWriter writer;
    SlowDisk disk;
};

} // namespace

TEST(FileWriter, AtTheEndASlowDiskCostsCachesBeforeWhatTheUserSetAndADeadOneHoldsNothingUp)
{
    TempHome home;
    const auto file = [&home](const QString &name) { return home.path() + u'/' + name; };
    {
        SCOPED_TRACE("a disk that answers at once");
        FileWriter writer;
        writer.write(Kind::Cache, file(u"bundle"_s), "day");
        writer.write(Kind::Kept, file(u"settings"_s), "method=ISNA");
        EXPECT_TRUE(writer.finish(1h, 1h));
        EXPECT_TRUE(holds(file(u"bundle"_s), "day"));
        EXPECT_TRUE(holds(file(u"settings"_s), "method=ISNA"));
    }
    {
        SCOPED_TRACE("a slow disk");
        HeldWriter held(file(u"slow.bundle"_s));
        ASSERT_TRUE(held.disk.waitUntilHeld());
        FileWriter &writer = held.writer;
        writer.write(Kind::Cache, file(u"slow.theme"_s), "theme");
        writer.write(Kind::Kept, file(u"slow.settings"_s), "method=ISNA");
        std::future<bool> finished
            = std::async(std::launch::async, [&writer] { return writer.finish(0ms, 1h); });
        // The cache not yet begun is given up first; what the user set waits.
        ASSERT_TRUE(
            eventually([&writer, &file] { return !writer.pending(file(u"slow.theme"_s)); }));
        EXPECT_TRUE(writer.pending(file(u"slow.settings"_s)));
        held.disk.release();
        EXPECT_FALSE(finished.get()) << "a cache was left behind";
        EXPECT_TRUE(holds(file(u"slow.bundle"_s), "day")) << "the write begun is ended";
        EXPECT_TRUE(holds(file(u"slow.settings"_s), "method=ISNA"));
        EXPECT_FALSE(QFile::exists(file(u"slow.theme"_s)));
    }
    {
        SCOPED_TRACE("a disk that never answers");
        HeldWriter held(file(u"dead.bundle"_s));
        ASSERT_TRUE(held.disk.waitUntilHeld());
        FileWriter &writer = held.writer;
        writer.write(Kind::Kept, file(u"dead.settings"_s), "method=ISNA");
        EXPECT_FALSE(writer.finish(0ms, 0ms));
        EXPECT_FALSE(writer.finish(1h, 1h)) << "given up once, it waits no more";
        EXPECT_FALSE(QFile::exists(file(u"dead.settings"_s)));
        EXPECT_TRUE(writer.pending(file(u"dead.settings"_s)))
            << "still on its way, should the disk answer before the process ends";
    }
}

TEST(FileWriter, WhatTheUserSetGoesBeforeEveryCacheStillWaiting)
{
    TempHome home;
    const auto file = [&home](const QString &name) { return home.path() + u'/' + name; };
    std::mutex mutex;
    QStringList order;
    const auto note = [&mutex, &order](const QString &name) {
        return [&mutex, &order, name](const AtomicFile::Outcome &) {
            const std::lock_guard lock(mutex);
            order.append(name);
        };
    };
    // Start-up's burst of cache writes, one of them held by a slow disk.
    HeldWriter held(file(u"bundle"_s));
    ASSERT_TRUE(held.disk.waitUntilHeld());
    FileWriter &writer = held.writer;
    for (const QString &name : {u"theme"_s, u"logo"_s, u"weather"_s})
        writer.write(Kind::Cache, file(name), "cached", AtomicFile::Access::Usual, note(name));
    // A setting changed meanwhile, long before the end of the program.
    writer.write(Kind::Kept, file(u"settings"_s), "method=ISNA", AtomicFile::Access::Usual,
                 note(u"settings"_s));
    held.disk.release();
    ASSERT_TRUE(writer.waitUntilIdle());
    const std::lock_guard lock(mutex);
    EXPECT_EQ(order, (QStringList{u"settings"_s, u"theme"_s, u"logo"_s, u"weather"_s}));
}

// The end of the program asks every store to hand over what a failed save
// could not keep; that work is the writer's, within the same patience, so a
// disk that never answers holds the quit up no more than it would a setting.
TEST(FileWriter, AtTheEndAStoresUnsavedWorkGoesToTheWriterWithinThePatience)
{
    TempHome home;
    const QString path = home.path() + u"/Keychain/items.json"_s;
    FileWriter writer;
    FileKeychainStore keychain(path, writer);
    {
        const FullDisk disk(0);
        ASSERT_FALSE(keychain.write(u"sorvane.clockId"_s, "clk-ffff6666"));
    }
    SlowDisk disk;
    EXPECT_FALSE(writer.finish(0ms, 0ms)) << "the disk holds the identity's write";
    EXPECT_FALSE(disk.syncedOnCaller()) << "the quit itself wrote the identity and waited on the disk";
    disk.release();
    ASSERT_TRUE(writer.waitUntilIdle());
    EXPECT_EQ(FileKeychainStore(path, writer).read(u"sorvane.clockId"_s), QByteArray("clk-ffff6666"));
}

TEST(FileWriter, AFlusherMayDropItsOwnHandleWhileItIsCalled)
{
    FileWriter writer;
    const auto calls = std::make_shared<int>(0);
    std::unique_ptr<FileWriter::Flusher> handle;
    handle = std::make_unique<FileWriter::Flusher>(writer, [&handle, calls] {
        handle.reset();
        // Its own captures, once its handle is gone.
        ++*calls;
    });
    EXPECT_TRUE(writer.finish(1h, 1h));
    EXPECT_EQ(*calls, 1);
    EXPECT_FALSE(handle);
}
