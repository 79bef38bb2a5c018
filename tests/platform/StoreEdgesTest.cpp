// The edges of the three stores the user's own things live in (the settings,
// the keychain's private file, the notification schedule): a file the clock
// may not touch is never replaced, and a save that failed is tried again at
// the end of the program.

#include "platform/FileWriter.h"
#include "platform/KeychainStore.h"
#include "platform/Preferences.h"
#include "platform/SaveNotice.h"
#include "platform/UserNotificationCenter.h"
#include "support/Eventually.h"
#include "support/FakeDesktopNotifications.h"
#include "support/FullDisk.h"
#include "support/TempHome.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Store {
    const char *name;
    // Where the store keeps its file, below the home.
    QString file;
    QByteArray bytes;
    // What the helper reads before its change, when it can read the file.
    QString readBefore;
};

const QList<Store> &stores()
{
    static const QList<Store> all{
        {"settings", u"config/Sorvane/Sorvane.conf"_s,
         "[General]\ndeviceId=DEVICE-A\nprofile.DEVICE-A.lang=ar\nprofile.DEVICE-A.method=Makkah\n"
         "sorvane.lastLocalWipeBuild=earlier\nsorvane.lastLocalWipeServerHost=earlier\n",
         u"Makkah"_s},
        {"keychain", u"data/Sorvane/Keychain/items.json"_s,
         R"({"sorvane.clockId":"Y2xrLWFhYWExMTEx","sorvane.deviceId":"REVWSUNFLUE="})", {}},
        {"schedule", u"data/Sorvane/Notifications/pending.json"_s,
         R"({"requests":[],"version":1})", {}},
    };
    return all;
}

struct Target {
    const char *name;
    // Owned by another user (root) rather than the one who runs the clock.
    bool othersFile;
    mode_t mode;
    // The clock runs as the user who runs the tests, root included, rather
    // than as an unprivileged user: root may write any file, but what the
    // owner made read-only stays so all the same.
    bool asTheTestsUser = false;
};

const QList<Target> &targets()
{
    static const QList<Target> all{
        // The user's own file, which the user may not read.
        {"unreadable", false, 0200},
        // Left by a run under sudo that kept $HOME.
        {"anotherUsers", true, 0600},
        {"anotherUsersReadable", true, 0644},
        // The user's own, made read-only by the user: it stays so.
        {"ownersReadOnly", false, 0444, true},
    };
    return all;
}

struct Stat {
    uid_t owner = 0;
    mode_t mode = 0;
    friend bool operator==(const Stat &, const Stat &) = default;
};

Stat statOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_uid, mode_t(info.st_mode & 07777)};
}

QByteArray bytesOf(const QString &path)
{
    // Read as root (or, not root, after the test opened it up again).
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QMap<QString, QString> report(const QByteArray &output)
{
    QMap<QString, QString> values;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

class StoreFileOutOfReach : public testing::TestWithParam<std::tuple<int, int>>
{};

} // namespace

TEST_P(StoreFileOutOfReach, IsKeptByteForByteWhileTheChangeLivesInMemoryAndTheUserIsToldOnce)
{
    const Store &store = stores()[std::get<0>(GetParam())];
    const Target &target = targets()[std::get<1>(GetParam())];
    const bool root = Unprivileged::root();
    if (target.othersFile && !root)
        GTEST_SKIP() << "another user's file can be made only by root";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(store.file);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // A cache the clean-up after a new build would remove.
    const QString cached = home.filePath(u"cache/Sorvane/Entries/bundle"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cached).absolutePath()));
    for (const QString &file : {path, cached}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file == path ? store.bytes : QByteArray("{}"));
    }
    // The helper runs as the unprivileged user, in a home of its own,
    // unless the row is about the tests' own user.
    const bool dropsRoot = root && !target.asTheTestsUser;
    if (dropsRoot)
        Unprivileged::handOver(home.path());
    const uid_t owner = target.othersFile ? 0 : (dropsRoot ? Unprivileged::user : ::geteuid());
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), target.mode), 0);
    const Stat before = statOf(path);

    const QString program = QCoreApplication::applicationDirPath() + u"/store_edges_helper"_s;
    const QStringList arguments{QString::fromLatin1(store.name)};
    const QProcessEnvironment environment = Unprivileged::environmentIn(home.path());
    const Unprivileged::Ended helper = dropsRoot
                                           ? Unprivileged::run(program, arguments, environment)
                                           : Unprivileged::runAsIs(program, arguments, environment);
    ASSERT_TRUE(helper.exited) << helper.errors.constData();
    ASSERT_EQ(helper.exitCode, 0) << helper.errors.constData();
    const QMap<QString, QString> seen = report(helper.output);

    EXPECT_EQ(statOf(path), before) << "the file keeps its owner and permissions";
    if (!root)
        ::chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_EQ(bytesOf(path), store.bytes) << "and its bytes";
    EXPECT_FALSE(seen.value(u"kept"_s).isEmpty()) << "the change lives in memory for the run";
    EXPECT_EQ(seen.value(u"told"_s), u"1"_s) << "told once";
    EXPECT_TRUE(seen.value(u"notice"_s).contains(path))
        << "what is wrong and where: " << qPrintable(seen.value(u"notice"_s));
    if (QString(QString::fromLatin1(store.name)) == u"settings"_s) {
        EXPECT_EQ(seen.value(u"kept"_s), u"fr"_s);
        EXPECT_EQ(seen.value(u"unsaved"_s), u"1"_s);
        EXPECT_EQ(seen.value(u"method"_s), target.mode & 0044 ? store.readBefore : QString())
            << "what can be read is served";
        EXPECT_TRUE(QFile::exists(cached)) << "an unreadable file is not a fresh install";
    } else if (QString(QString::fromLatin1(store.name)) == u"keychain"_s) {
        EXPECT_EQ(seen.value(u"written"_s), u"0"_s);
        EXPECT_EQ(seen.value(u"kept"_s), u"clk-cccc3333"_s);
    } else {
        EXPECT_EQ(seen.value(u"kept"_s), u"isha"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreFileOutOfReach,
    testing::Combine(testing::Range(0, int(stores().size())), testing::Range(0, int(targets().size()))),
    [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
        return std::string(stores()[std::get<0>(info.param)].name) + "_"
               + targets()[std::get<1>(info.param)].name;
    });

// ---- A failed save at the end -----------------------------------------------

namespace {

// One store of each kind, its change and whether its file holds it.
struct Saving {
    const char *name;
    std::function<void(const TempHome &)> change;
    std::function<bool(const TempHome &)> onDisk;
};

QString schedulePath(const TempHome &home)
{
    return home.dataHome() + u"/retry/pending.json"_s;
}

} // namespace

TEST(StoreAtTheEnd, ASaveThatFailedIsWrittenAgainBeforeTheWriterFinishes)
{
    // Each store lives through its row, as the clock's do through the run.
    std::unique_ptr<Preferences> settings;
    std::unique_ptr<FileKeychainStore> keychain;
    FakeDesktopNotifications desktop;
    std::unique_ptr<UserNotificationCenter> center;
    const QList<Saving> rows{
        {"settings",
         [&settings](const TempHome &home) {
             settings = std::make_unique<Preferences>(home.configHome() + u"/retry.conf"_s);
             settings->setString(u"profile.DEVICE-A.method"_s, u"Karachi"_s);
         },
         [](const TempHome &home) {
             return Preferences(home.configHome() + u"/retry.conf"_s)
                        .string(u"profile.DEVICE-A.method"_s)
                    == u"Karachi"_s;
         }},
        {"keychain",
         [&keychain](const TempHome &home) {
             keychain = std::make_unique<FileKeychainStore>(home.dataHome() + u"/retry/items.json"_s);
             keychain->write(u"sorvane.clockId"_s, "clk-dddd4444");
         },
         [](const TempHome &home) {
             return FileKeychainStore(home.dataHome() + u"/retry/items.json"_s)
                        .read(u"sorvane.clockId"_s)
                    == QByteArray("clk-dddd4444");
         }},
        {"schedule",
         [&center, &desktop](const TempHome &home) {
             center = std::make_unique<UserNotificationCenter>(&desktop, schedulePath(home));
             NotificationRequest request;
             request.identifier = u"fajr"_s;
             request.trigger = NotificationTrigger::at(QDateTime::currentDateTimeUtc().addSecs(3600));
             center->add(request);
             // The save gathered for the end of the turn goes to the full disk.
             QCoreApplication::sendPostedEvents(center.get());
         },
         [](const TempHome &home) { return bytesOf(schedulePath(home)).contains("\"fajr\""); }},
    };
    for (const Saving &row : rows) {
        SCOPED_TRACE(row.name);
        TempHome home;
        {
            const FullDisk disk(8);
            row.change(home);
            FileWriter::shared().waitUntilIdle();
        }
        ASSERT_FALSE(row.onDisk(home)) << "the disk was full";
        // Room again, and the clock quits without another change.
        FileWriter::shared().finish(std::chrono::hours(1), std::chrono::hours(1));
        EXPECT_TRUE(row.onDisk(home));
        settings.reset();
        keychain.reset();
        center.reset();
    }
}

// ---- Nothing written that did not change ------------------------------------

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What a start hands each store, the same every time; the store lives only
// through the call, as it does through a run of the clock.
struct Start {
    const char *name;
    std::function<QString(const TempHome &)> file;
    std::function<void(const QString &)> run;
};

} // namespace

TEST(StoreUnchanged, ASecondStartThatChangesNothingLeavesTheFileAloneEvenOnAFullDisk)
{
    const QDateTime fajr = QDateTime::currentDateTimeUtc().addSecs(3600);
    FakeDesktopNotifications desktop;
    const QList<Start> starts{
        {"settings", [](const TempHome &home) { return home.configHome() + u"/same.conf"_s; },
         [](const QString &file) {
             Preferences settings(file);
             settings.setString(u"profile.DEVICE-A.lang"_s, u"ar"_s);
             settings.setBool(u"profile.DEVICE-A.alertsScopeCityDefault"_s, true);
             settings.setValues({{u"profile.DEVICE-A.manualLat"_s, 21.4225},
                                 {u"profile.DEVICE-A.manualLon"_s, 39.8262}});
             settings.sync();
             EXPECT_FALSE(settings.hasUnsavedChanges());
         }},
        {"schedule", schedulePath,
         [&desktop, fajr](const QString &file) {
             UserNotificationCenter center(&desktop, file);
             NotificationRequest request;
             request.identifier = u"adhan.fajr.20261216"_s;
             request.content.title = u"Fajr"_s;
             request.trigger = NotificationTrigger::at(fajr);
             center.removePendingNotificationRequests({request.identifier});
             center.add(request);
             // The save gathered for the end of the turn.
             QCoreApplication::sendPostedEvents(&center);
             FileWriter::shared().waitUntilIdle();
         }},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        TempHome home;
        const QString file = start.file(home);
        start.run(file);
        const QByteArray settled = bytesOf(file);
        const ino_t inode = inodeOf(file);
        ASSERT_NE(inode, ino_t(0));
        {
            // The disk filled up between the two starts.
            const FullDisk disk(0);
            start.run(file);
        }
        QCoreApplication::sendPostedEvents(&SaveNotice::shared());
        EXPECT_EQ(inodeOf(file), inode) << "the file was not made anew";
        EXPECT_EQ(bytesOf(file), settled);
        EXPECT_EQ(SaveNotice::shared().text(), QString()) << "nothing failed, nothing is told";
    }
}

// ---- A save that works again -------------------------------------------------

TEST(StoreRetry, WhenOneSaveWorksAgainEveryKindThatFailedIsTriedAgain)
{
    TempHome home;
    Preferences settings(home.configHome() + u"/retry.conf"_s);
    FileKeychainStore keychain(home.dataHome() + u"/retry/items.json"_s);
    FakeDesktopNotifications desktop;
    UserNotificationCenter center(&desktop, schedulePath(home));
    NotificationRequest request;
    request.identifier = u"adhan.isha.20261216"_s;
    request.trigger = NotificationTrigger::at(QDateTime::currentDateTimeUtc().addSecs(3600));
    {
        const FullDisk disk(8);
        settings.setString(u"profile.DEVICE-A.method"_s, u"Karachi"_s);
        keychain.write(u"sorvane.clockId"_s, "clk-eeee5555");
        center.add(request);
        QCoreApplication::sendPostedEvents(&center);
        FileWriter::shared().waitUntilIdle();
    }
    QCoreApplication::sendPostedEvents(&SaveNotice::shared());
    const QString full = SaveNotice::shared().text();
    ASSERT_TRUE(full.contains(u"prayer notification schedule"_s)) << qPrintable(full);
    ASSERT_TRUE(full.contains(u"identity"_s)) << qPrintable(full);

    // Room again; the user changes a setting, and only that.
    settings.setString(u"profile.DEVICE-A.method"_s, u"MWL"_s);
    EXPECT_TRUE(eventually([] {
        FileWriter::shared().waitUntilIdle();
        return SaveNotice::shared().text().isEmpty();
    })) << qPrintable(SaveNotice::shared().text());
    EXPECT_TRUE(bytesOf(schedulePath(home)).contains("adhan.isha.20261216"));
    EXPECT_EQ(FileKeychainStore(home.dataHome() + u"/retry/items.json"_s).read(u"sorvane.clockId"_s),
              QByteArray("clk-eeee5555"));
}

// ---- A file made read-only while the clock runs -----------------------------

namespace {

// When the user makes the store's own file read-only.
enum class MadeReadOnly {
    BeforeTheStart,
    AfterTheStoreOpened,
    // After a save failed on a full disk, which is still full.
    AfterAFullDisk,
};

struct ReadOnlyRow {
    const char *name;
    MadeReadOnly when;
};

const QList<ReadOnlyRow> &readOnlyRows()
{
    static const QList<ReadOnlyRow> all{
        {"beforeTheStart", MadeReadOnly::BeforeTheStart},
        {"afterTheStoreOpened", MadeReadOnly::AfterTheStoreOpened},
        {"afterAFullDisk", MadeReadOnly::AfterAFullDisk},
    };
    return all;
}

// One store living through a row: it opens on its file and takes changes,
// each a value of its own that its file holds once it is saved.
class LiveStore
{
public:
    virtual ~LiveStore() = default;
    virtual void open(const QString &path) = 0;
    virtual void change(const QString &value) = 0;
    // How the value shows in the file's bytes.
    virtual QByteArray onDisk(const QString &value) const = 0;
};

class LiveSettings : public LiveStore
{
public:
    void open(const QString &path) override { m_store = std::make_unique<Preferences>(path); }
    void change(const QString &value) override
    {
        m_store->setString(u"profile.DEVICE-A."_s + value, value);
    }
    QByteArray onDisk(const QString &value) const override
    {
        return '.' + value.toUtf8() + "=\"" + value.toUtf8() + '"';
    }

private:
    std::unique_ptr<Preferences> m_store;
};

class LiveKeychain : public LiveStore
{
public:
    void open(const QString &path) override
    {
        m_store = std::make_unique<FileKeychainStore>(path);
    }
    void change(const QString &value) override { m_store->write(value, value.toUtf8()); }
    QByteArray onDisk(const QString &value) const override
    {
        return '"' + value.toUtf8() + "\":\"" + value.toUtf8().toBase64() + '"';
    }

private:
    std::unique_ptr<FileKeychainStore> m_store;
};

class LiveSchedule : public LiveStore
{
public:
    void open(const QString &path) override
    {
        m_store = std::make_unique<UserNotificationCenter>(&m_desktop, path);
    }
    void change(const QString &value) override
    {
        NotificationRequest request;
        request.identifier = value;
        request.trigger = NotificationTrigger::at(QDateTime::currentDateTimeUtc().addSecs(3600));
        m_store->add(request);
        // The save gathered for the end of the turn.
        QCoreApplication::sendPostedEvents(m_store.get());
    }
    QByteArray onDisk(const QString &value) const override
    {
        return '"' + value.toUtf8() + '"';
    }

private:
    FakeDesktopNotifications m_desktop;
    std::unique_ptr<UserNotificationCenter> m_store;
};

std::unique_ptr<LiveStore> liveStore(const QString &name)
{
    if (name == u"settings"_s)
        return std::make_unique<LiveSettings>();
    if (name == u"keychain"_s)
        return std::make_unique<LiveKeychain>();
    return std::make_unique<LiveSchedule>();
}

// What the writer thread was handed has run and its reports reached the
// notice, retries included.
void settleSaves()
{
    for (int round = 0; round < 3; ++round) {
        FileWriter::shared().waitUntilIdle();
        QCoreApplication::sendPostedEvents(&SaveNotice::shared());
    }
}

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class StoreMadeReadOnly : public testing::TestWithParam<std::tuple<int, int>>
{};

} // namespace

// Checked at every save, as the clock runs all day: root included, since
// the owner's word holds for root too.
TEST_P(StoreMadeReadOnly, IsKeptAsItIsUntilMadeWritableAgainWhenTheNextChangeSavesEverything)
{
    const Store &store = stores()[std::get<0>(GetParam())];
    const MadeReadOnly when = readOnlyRows()[std::get<1>(GetParam())].when;
    TempHome home;
    const QString path = home.path() + u'/' + store.file;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(store.bytes);
    }
    setMode(path, 0600);
    const std::unique_ptr<LiveStore> live = liveStore(QString::fromLatin1(store.name));
    SaveNotice &notice = SaveNotice::shared();
    int told = 0;
    // Gone with the test, however it ends.
    const QObject listening;
    QObject::connect(&notice, &SaveNotice::changed, &listening, [&told] { ++told; });

    if (when == MadeReadOnly::BeforeTheStart)
        setMode(path, 0444);
    live->open(path);
    const QByteArray before = bytesOf(path);
    // Why the disk refused the first change, when it did.
    QString fullDisk;
    if (when == MadeReadOnly::AfterAFullDisk) {
        const FullDisk disk(8);
        live->change(u"first"_s);
        settleSaves();
        fullDisk = notice.text().section(u": "_s, 1).section(u'.', 0, 0);
        ASSERT_FALSE(fullDisk.isEmpty()) << qPrintable(notice.text());
        ASSERT_EQ(bytesOf(path), before);
        // The disk still full, the owner makes the file read-only: the
        // reason now is the file's, and the next change is refused for it.
        setMode(path, 0444);
        told = 0;
        live->change(u"second"_s);
        settleSaves();
    } else {
        if (when == MadeReadOnly::AfterTheStoreOpened)
            setMode(path, 0444);
        live->change(u"first"_s);
        settleSaves();
        live->change(u"second"_s);
        settleSaves();
    }
    EXPECT_EQ(statOf(path).mode, mode_t(0444)) << "the file keeps the permissions its owner gave";
    EXPECT_EQ(bytesOf(path), before) << "and its bytes";
    EXPECT_TRUE(notice.text().contains(u"the file %1 is read-only"_s.arg(path)))
        << qPrintable(notice.text());
    if (!fullDisk.isEmpty())
        EXPECT_FALSE(notice.text().contains(fullDisk)) << "the latest reason is told";
    EXPECT_EQ(told, 1) << "told once";

    // The owner lets the file be written again: the next change saves
    // every change kept in memory, and the notice goes.
    setMode(path, 0644);
    live->change(u"third"_s);
    settleSaves();
    const QByteArray saved = bytesOf(path);
    for (const QString &value : {u"first"_s, u"second"_s, u"third"_s})
        EXPECT_TRUE(saved.contains(live->onDisk(value)))
            << qPrintable(value) << " in " << saved.constData();
    EXPECT_EQ(notice.text(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreMadeReadOnly,
    testing::Combine(testing::Range(0, int(stores().size())),
                     testing::Range(0, int(readOnlyRows().size()))),
    [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
        return std::string(stores()[std::get<0>(info.param)].name) + "_"
               + readOnlyRows()[std::get<1>(info.param)].name;
    });
