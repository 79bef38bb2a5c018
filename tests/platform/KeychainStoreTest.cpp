/*
 * Tests FileKeychainStore, which keeps account-to-bytes items in one JSON file, and
 * SystemKeychainStore, which falls back to such a file when no secret service answers on the
 * session bus. Every call returns a QCoro task, driven here to completion with QCoro::waitFor. The
 * tests check that items persist across store instances and that empty values or values that are
 * not text read as absent through copyMatching, while data() keeps the bytes. They also check that
 * the file is 0600 and its folder 0700, and that damaged files read as empty and are replaced by
 * the next write. A failed write keeps the value in memory, leaves the last good file, and sets
 * the shared SaveNotice text.
 */
#include "platform/KeychainStore.h"
#include "platform/SaveNotice.h"
#include "support/FullDisk.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/FileModes.h"

namespace {

// Writes the content as it is, making the folders first; ASSERT_TRUE can stop the test here
// because the function returns void.
void writeRaw(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A clock's identity: its device and clock identifiers.
bool keepsAnIdentity(FileKeychainStore &store)
{
    // Both upserts must succeed; && skips the second one when the first fails.
    return QCoro::waitFor(store.upsert("sorvane.deviceId", "DEVICE-A"))
           && QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111"));
}

} // namespace

TEST(KeychainStore, PrivateFileLivesUnderTheApplicationDataFolder)
{
    TempHome home;
    // The standard path sits under the data home that TempHome sets, in the application's Keychain
    // folder.
    EXPECT_EQ(FileKeychainStore::standardPath(), home.dataHome() + "/Sorvane/Keychain/items.json");
}

// The inner store is destroyed at the end of the block, so reopened reads only what reached the
// file. The second clockId upsert replaces the first, and non-ASCII accounts and values come back
// as written.
TEST(KeychainStore, ItemsAreKeptPerAccountAndReplaced)
{
    TempHome home;
    const QString path = home.path() + "/keys/items.json";
    {
        FileKeychainStore store(path);
        EXPECT_FALSE(QCoro::waitFor(store.copyMatching("sorvane.deviceId"))) << "no file yet";
        EXPECT_TRUE(QCoro::waitFor(store.upsert("sorvane.deviceId", "DEVICE-A")));
        EXPECT_TRUE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111")));
        EXPECT_TRUE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-bbbb2222")));
        EXPECT_TRUE(QCoro::waitFor(store.upsert("name with ünïcode", "Ämina ✓")));
    }
    FileKeychainStore reopened(path);
    EXPECT_EQ(QCoro::waitFor(reopened.copyMatching("sorvane.deviceId")), "DEVICE-A");
    EXPECT_EQ(QCoro::waitFor(reopened.copyMatching("sorvane.clockId")), "clk-bbbb2222");
    EXPECT_EQ(QCoro::waitFor(reopened.copyMatching("name with ünïcode")), "Ämina ✓");
    EXPECT_FALSE(QCoro::waitFor(reopened.copyMatching("sorvane.other")));
}

TEST(KeychainStore, EmptyOrNonTextValuesReadAsNoItem)
{
    TempHome home;
    FileKeychainStore store(home.path() + "/items.json");
    ASSERT_TRUE(QCoro::waitFor(store.upsert("empty", "")));
    // Raw bytes that copyMatching does not take as text.
    ASSERT_TRUE(QCoro::waitFor(store.upsert("binary", QByteArray("\xff\xfe\x80", 3))));
    EXPECT_FALSE(QCoro::waitFor(store.copyMatching("empty")));
    EXPECT_FALSE(QCoro::waitFor(store.copyMatching("binary")));
    EXPECT_EQ(QCoro::waitFor(store.data("binary")), QByteArray("\xff\xfe\x80", 3))
        << "the bytes themselves are kept";
}

// With umask 0, new files would be readable and writable by all. The store must set 0600 and 0700
// itself, including when the second upsert replaces the file.
TEST(KeychainStore, FileAndFolderAreClosedToOthersWhateverTheUmask)
{
    TempHome home;
    const ScopedUmask open{0};
    const QString path = home.path() + "/fresh/Keychain/items.json";
    FileKeychainStore store(path);
    ASSERT_TRUE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111")));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), mode_t(0700));
    ASSERT_TRUE(QCoro::waitFor(store.upsert("sorvane.deviceId", "DEVICE-A")));
    EXPECT_EQ(modeOf(path), mode_t(0600)) << "a replacement is as closed as the first file";
}

// Opening the file to group and others after a write, then reading, checks that a read tightens
// the mode back to 0600.
TEST(KeychainStore, LoosenedFileIsClosedAgainWhenRead)
{
    TempHome home;
    const QString path = home.path() + "/items.json";
    FileKeychainStore store(path);
    ASSERT_TRUE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111")));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    EXPECT_EQ(QCoro::waitFor(store.copyMatching("sorvane.clockId")), "clk-aaaa1111");
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

// Each content must read as no item: broken JSON, an array, a number value, a value that is not
// base64, and an empty file. The next upsert must then write a usable file over it.
TEST(KeychainStore, DamagedFileHoldsNoItemsAndIsReplacedByTheNextWrite)
{
    const QByteArray damaged[] = {"{not json", "[1,2]", "{\"sorvane.clockId\": 42}",
                                  "{\"sorvane.clockId\": \"@@not base64@@\"}", ""};
    for (const QByteArray &content : damaged) {
        // A fresh home for each case, so no file carries over between cases.
        TempHome home;
        const QString path = home.path() + "/items.json";
        writeRaw(path, content);
        FileKeychainStore store(path);
        EXPECT_FALSE(QCoro::waitFor(store.copyMatching("sorvane.clockId"))) << content.constData();
        EXPECT_TRUE(QCoro::waitFor(store.upsert("sorvane.deviceId", "DEVICE-A")));
        EXPECT_EQ(QCoro::waitFor(store.copyMatching("sorvane.deviceId")), "DEVICE-A");
    }
}

TEST(KeychainStore, WriteThatCannotReachTheDiskReportsFalseAndTellsTheUser)
{
    TempHome home;
    // A plain file where the folder should be makes the folder impossible to create, so the write
    // cannot reach the disk.
    writeRaw(home.path() + "/blocker", "a file where the folder should be");
    const QString path = home.path() + "/blocker/items.json";
    FileKeychainStore store(path);
    EXPECT_FALSE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111")));
    // The failed upsert still updates the items in memory, while a new store on the same path
    // finds nothing.
    EXPECT_EQ(QCoro::waitFor(store.copyMatching("sorvane.clockId")), "clk-aaaa1111")
        << "it lives in memory for the run";
    EXPECT_FALSE(QCoro::waitFor(FileKeychainStore(path).copyMatching("sorvane.clockId")))
        << "but nothing reached the disk";
    EXPECT_TRUE(SaveNotice::shared().text().startsWith(u"This clock's identity could not be saved"))
        << "a folder that cannot be made is the identity not saved: "
        << qPrintable(SaveNotice::shared().text());
    // The notice names the folder that could not be made.
    EXPECT_TRUE(SaveNotice::shared().text().contains(home.path() + "/blocker"));
}

// Writing an unchanged value back is skipped. With FullDisk(0) any real write would fail, so
// success together with an unchanged inode shows that nothing was written.
TEST(KeychainStore, AnUnchangedItemIsNotWrittenAgainSoAFullDiskTellsNothing)
{
    TempHome home;
    const QString path = home.path() + "/keys/items.json";
    FileKeychainStore store(path);
    ASSERT_TRUE(keepsAnIdentity(store));
    // A file made anew and moved into place would carry a different inode, so an equal inode means
    // the file was not rewritten.
    const auto inode = [&path] {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_ino;
    };
    const ino_t before = inode();
    {
        // Every start keeps the identity it already has.
        const FullDisk disk(0);
        EXPECT_TRUE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111")));
        // A second store opened on the path also finds the value already there and skips the
        // write.
        EXPECT_TRUE(QCoro::waitFor(FileKeychainStore(path).upsert("sorvane.deviceId", "DEVICE-A")));
    }
    EXPECT_EQ(inode(), before) << "the file was not made anew";
    EXPECT_EQ(SaveNotice::shared().text(), QString()) << "nothing failed, nothing is told";
}

TEST(KeychainStore, WithoutASecretServiceTheSystemStoreUsesThePrivateFile)
{
    TempHome home;
    // A session bus that cannot be reached: the service fails at once.
    const QByteArray bus = "unix:path=" + QFile::encodeName(home.path()) + "/no-bus";
    // Saved so it can be restored at the end; an empty previous value is treated as unset.
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);

    const QString path = home.path() + "/fallback/items.json";
    {
        // With the bus unreachable, the store falls back to the file at path; the block destroys
        // the store before the file is checked directly.
        SystemKeychainStore store(path);
        EXPECT_FALSE(QCoro::waitFor(store.copyMatching("sorvane.clockId")));
        EXPECT_TRUE(QCoro::waitFor(store.upsert("sorvane.clockId", "clk-aaaa1111")));
        EXPECT_EQ(QCoro::waitFor(store.copyMatching("sorvane.clockId")), "clk-aaaa1111");
    }
    EXPECT_EQ(QCoro::waitFor(FileKeychainStore(path).copyMatching("sorvane.clockId")),
              "clk-aaaa1111");
    EXPECT_EQ(modeOf(path), mode_t(0600));

    if (previous.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
}

// A disk with only 10 bytes more room than the current file cannot take a 400-byte value, so the
// upsert fails and the notice is set. Reopening then shows the earlier items intact.
TEST(KeychainStore, AFullDiskNeverCostsTheItemsAlreadyKept)
{
    TempHome home;
    const QString path = home.path() + "/keys/items.json";
    FileKeychainStore store(path);
    ASSERT_TRUE(keepsAnIdentity(store));
    {
        const FullDisk disk(QFileInfo(path).size() + 10);
        EXPECT_FALSE(QCoro::waitFor(store.upsert("a long account", QByteArray(400, 'v'))));
    }
    EXPECT_TRUE(SaveNotice::shared().text().startsWith(u"This clock's identity could not be saved"));
    FileKeychainStore reopened(path);
    EXPECT_EQ(QCoro::waitFor(reopened.copyMatching("sorvane.deviceId")), "DEVICE-A");
    EXPECT_EQ(QCoro::waitFor(reopened.copyMatching("sorvane.clockId")), "clk-aaaa1111");
}
