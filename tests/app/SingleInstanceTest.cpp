#include "app/SingleInstance.h"
#include "support/Eventually.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <QDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A running clock listening in a private folder, and what it heard.
class Running : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(primary.start({SingleInstance::reopenMessage}), SingleInstance::Start::Primary);
        QObject::connect(&primary, &SingleInstance::reopenRequested, [this] { ++reopens; });
        QObject::connect(&primary, &SingleInstance::linkReceived,
                         [this](const QUrl &url) { links.append(url.toString()); });
    }

    QString path() const { return folder.filePath(QStringLiteral("sorvane.socket")); }

    // Connects as a foreign program would and sends raw bytes.
    std::unique_ptr<QLocalSocket> raw(const QByteArray &bytes)
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path());
        EXPECT_TRUE(socket->waitForConnected(30000));
        socket->write(bytes);
        socket->waitForBytesWritten(30000);
        return socket;
    }

    QTemporaryDir folder;
    VirtualClock clock;
    SingleInstance primary{path()};
    int reopens = 0;
    QStringList links;
};

int openSockets(const QObject &owner)
{
    return int(owner.findChildren<QLocalSocket *>().size());
}

} // namespace

TEST(SingleInstanceMessages, AStartSendsItsClockLinksInOrderElseReopen)
{
    EXPECT_EQ(SingleInstance::messagesFor({}), QStringList{"reopen"});
    EXPECT_EQ(SingleInstance::messagesFor({"--verbose", "other://adhan?prayer=fajr"}),
              QStringList{"reopen"});
    EXPECT_EQ(SingleInstance::messagesFor(
                  {"sorvane://adhan?prayer=fajr", "x", "SORVANE://PlayAdhan/?prayer=Isha"}),
              QStringList({"sorvane://adhan?prayer=fajr", "SORVANE://PlayAdhan/?prayer=Isha"}));
    const QString huge = "sorvane://adhan?prayer=" + QString(5000, 'a');
    EXPECT_EQ(SingleInstance::messagesFor({huge}), QStringList{"reopen"});
}

TEST_F(Running, ASecondStartHandsOverItsLinksAndIsToldToEnd)
{
    SingleInstance second(path());
    EXPECT_EQ(second.start({"sorvane://adhan?prayer=fajr", "sorvane://adhan?prayer=Isha"}),
              SingleInstance::Start::HandedOver);
    EXPECT_FALSE(second.listening());
    ASSERT_TRUE(eventually([&] { return links.size() == 2; }));
    EXPECT_EQ(links, QStringList({"sorvane://adhan?prayer=fajr", "sorvane://adhan?prayer=Isha"}));
    EXPECT_EQ(reopens, 0);
}

TEST_F(Running, ASecondStartWithoutALinkAsksForTheWindow)
{
    SingleInstance second(path());
    EXPECT_EQ(second.start(SingleInstance::messagesFor({})), SingleInstance::Start::HandedOver);
    ASSERT_TRUE(eventually([&] { return reopens == 1; }));
    EXPECT_TRUE(links.isEmpty());
}

TEST_F(Running, OnlyReopenAndWholeClockLinksAreTakenAndEverythingElseIsDropped)
{
    auto peer = raw("hello\n"
                    "other://adhan?prayer=fajr\n"
                    "REOPEN\n"
                    "\xff\xfe\n"
                    "sorvane://adhan?prayer=asr\n"
                    "reopen\n"
                    "sorvane://adhan?prayer=isha"); // never finished
    peer->disconnectFromServer();
    ASSERT_TRUE(eventually([&] { return reopens == 1 && openSockets(primary) == 0; }));
    EXPECT_EQ(links, QStringList{"sorvane://adhan?prayer=asr"});
}

TEST_F(Running, AnOversizedLineCutsThePeerOffBeforeAnyMoreIsRead)
{
    auto peer = raw(QByteArray(SingleInstance::maximumMessageBytes + 1, 'a') + "\nreopen\n");
    ASSERT_TRUE(eventually([&] { return peer->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(reopens, 0);

    auto endless = raw(QByteArray(SingleInstance::maximumMessageBytes + 10, 'b'));
    ASSERT_TRUE(eventually([&] { return endless->state() == QLocalSocket::UnconnectedState; }))
        << "a line that never ends is cut off once it is too long";
    EXPECT_EQ(reopens, 0);
}

TEST_F(Running, TooManyLinesFromOneStartEndItsConnection)
{
    QByteArray many;
    for (int i = 0; i < SingleInstance::maximumMessages + 5; ++i)
        many += "reopen\n";
    auto peer = raw(many);
    ASSERT_TRUE(eventually([&] { return peer->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(reopens, SingleInstance::maximumMessages);
}

TEST_F(Running, APeerThatNeverFinishesIsCutOffAfterItsTimeWithoutHoldingUpOthers)
{
    auto silent = raw("sorvane://adhan?pray");
    ASSERT_TRUE(eventually([&] { return openSockets(primary) == 1; }));

    SingleInstance second(path());
    EXPECT_EQ(second.start({"sorvane://adhan?prayer=fajr"}), SingleInstance::Start::HandedOver);
    ASSERT_TRUE(eventually([&] { return links.size() == 1; }))
        << "a later start is heard while the silent peer waits";

    clock.advance(SingleInstance::messageTimeLimit - 1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(silent->state(), QLocalSocket::ConnectedState);
    clock.advance(1s);
    ASSERT_TRUE(eventually([&] { return silent->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(links.size(), 1);
}

TEST(SingleInstance, ASocketLeftByACrashedClockIsTakenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    // A socket file nobody listens on any more, as a crash leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::copy(native.begin(), native.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    SingleInstance clock(path);
    ASSERT_EQ(clock.start({}), SingleInstance::Start::Primary);
    EXPECT_TRUE(clock.listening());
    QSignalSpy reopens(&clock, &SingleInstance::reopenRequested);
    SingleInstance second(path);
    EXPECT_EQ(second.start(SingleInstance::messagesFor({})), SingleInstance::Start::HandedOver);
    ASSERT_TRUE(eventually([&] { return reopens.size() == 1; }));
}

TEST(SingleInstance, TheSocketOnlyLetsItsOwnUserIn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    SingleInstance clock(path);
    ASSERT_EQ(clock.start({}), SingleInstance::Start::Primary);
    const QFile::Permissions permissions = QFile::permissions(path);
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                | QFile::WriteOther))
        << std::hex << int(permissions);
    EXPECT_TRUE(SingleInstance::defaultSocketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

TEST(SingleInstance, ALockLeftByAClockThatDiedIsTakenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    // A process that has ended: its number no longer runs anything.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted(30000));
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(30000));
    {
        QFile lock(path + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nsorvane\n" + QSysInfo::machineHostName().toUtf8()
                   + "\n");
    }

    SingleInstance clock(path);
    EXPECT_EQ(clock.start({}), SingleInstance::Start::Primary);
    EXPECT_TRUE(clock.listening());
}

TEST(SingleInstance, AnEmptyLockLeftByAStartKilledWhileMakingItIsTakenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    {
        QFile lock(path + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    }

    SingleInstance clock(path);
    EXPECT_EQ(clock.start({}), SingleInstance::Start::Primary) << "no clock answers: it is stale";
    EXPECT_TRUE(clock.listening());
    QSignalSpy reopens(&clock, &SingleInstance::reopenRequested);
    SingleInstance second(path);
    EXPECT_EQ(second.start(SingleInstance::messagesFor({})), SingleInstance::Start::HandedOver);
    ASSERT_TRUE(eventually([&] { return reopens.size() == 1; }));
}

namespace {

// A lock file that names no process, as a start killed while making it
// leaves it, last touched `age` ago.
void leaveEmptyLock(const QString &lockPath, std::chrono::seconds age)
{
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age.count()),
                                 QFileDevice::FileModificationTime));
}

ino_t inode(const QString &path)
{
    using FileStatus = struct stat;
    FileStatus status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

namespace {

// Starts racing for a lock file that names no process, replayed one step at
// a time through the seam a takeover offers once it has the abandoned file
// open and before it removes it.
class AbandonedLockTakeover : public ::testing::Test
{
protected:
    void SetUp() override { leaveEmptyLock(lockPath, 1h); }

    static void startsOnlyWhenFree(QLockFile &lock) { lock.setStaleLockTime(0); }

    // The lock on the disk is a holder's and names this process: a later
    // start finds it held, and no companion lock is left behind.
    void expectHeldOnTheDisk() const
    {
        QLockFile later(lockPath);
        startsOnlyWhenFree(later);
        EXPECT_FALSE(later.tryLock(0)) << "a later start finds the lock held";
        qint64 pid = 0;
        QString host;
        QString application;
        ASSERT_TRUE(later.getLockInfo(&pid, &host, &application));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
        EXPECT_FALSE(QFile::exists(lockPath + QStringLiteral(".rmlock")));
    }

    QTemporaryDir folder;
    const QString lockPath = folder.filePath(QStringLiteral("sorvane.socket.lock"));
};

} // namespace

// The takeovers are serialised through the companion lock Qt removes stale
// locks under: a second start that comes while the first has the abandoned
// file open leaves it alone, so the file is still the abandoned one when the
// first goes on, and the first holds the lock.
TEST_F(AbandonedLockTakeover, TwoStartsTakingItOverAtOnceTakeTurnsAndLeaveExactlyTheFirstHoldingIt)
{
    QLockFile first(lockPath);
    QLockFile second(lockPath);
    startsOnlyWhenFree(first);
    startsOnlyWhenFree(second);
    const ino_t abandoned = inode(lockPath);

    // The second start runs its whole takeover while the first has the
    // abandoned file open, about to remove it.
    std::optional<bool> secondTook;
    ino_t underTheFirst = 0;
    const bool firstTook = SingleInstance::takeAbandonedLock(first, lockPath, [&] {
        secondTook = SingleInstance::takeAbandonedLock(second, lockPath);
        underTheFirst = inode(lockPath);
    });

    ASSERT_TRUE(secondTook.has_value()) << "the second start was replayed";
    EXPECT_FALSE(*secondTook) << "a takeover under way is left to the start that began it";
    EXPECT_EQ(underTheFirst, abandoned) << "the second start left the abandoned file where it was";
    EXPECT_TRUE(firstTook);
    EXPECT_TRUE(first.isLocked());
    EXPECT_FALSE(second.isLocked());
    expectHeldOnTheDisk();
}

// What takes no companion lock can still change the file under a takeover:
// a clock ending removes its lock, and a plain start makes one. A takeover
// removes only the very file it opened, so the fresh lock stays its maker's.
TEST_F(AbandonedLockTakeover, AFreshLockMadeWhileATakeoverHadTheOldFileOpenIsLeftToItsMaker)
{
    // A running clock whose lock file was emptied under it and is old.
    QFile::remove(lockPath);
    QLockFile ending(lockPath);
    ASSERT_TRUE(ending.tryLock(0));
    leaveEmptyLock(lockPath, 1h);

    QLockFile taker(lockPath);
    QLockFile maker(lockPath);
    startsOnlyWhenFree(taker);
    startsOnlyWhenFree(maker);
    // With the emptied file open, about to remove it, the clock ends and a
    // plain start makes its lock.
    bool made = false;
    ino_t fresh = 0;
    const bool took = SingleInstance::takeAbandonedLock(taker, lockPath, [&] {
        ending.unlock();
        made = maker.tryLock(0);
        fresh = inode(lockPath);
    });

    ASSERT_TRUE(made) << "the plain start made its lock while the takeover waited";
    EXPECT_FALSE(took) << "the takeover does not take another start's fresh lock";
    EXPECT_FALSE(taker.isLocked());
    EXPECT_TRUE(maker.isLocked());
    EXPECT_EQ(inode(lockPath), fresh) << "the fresh lock is still on the disk";
    expectHeldOnTheDisk();
}

TEST(SingleInstance, AnEmptyLockIsTakenOverOnlyOnceItIsOldAndOnlyWhenNobodyHoldsIt)
{
    QTemporaryDir folder;
    const QString lockPath = folder.filePath(QStringLiteral("sorvane.socket.lock"));

    // Made a moment ago, and not yet written by the start that made it.
    leaveEmptyLock(lockPath, 0s);
    const ino_t fresh = inode(lockPath);
    QLockFile taker(lockPath);
    taker.setStaleLockTime(0);
    EXPECT_FALSE(SingleInstance::takeAbandonedLock(taker, lockPath));
    EXPECT_EQ(inode(lockPath), fresh) << "left where it is";

    // Held by a running clock whose lock file was emptied under it.
    QFile::remove(lockPath);
    QLockFile holder(lockPath);
    ASSERT_TRUE(holder.tryLock(0));
    QFile(lockPath).resize(0);
    QFile emptied(lockPath);
    ASSERT_TRUE(emptied.open(QIODevice::ReadWrite));
    ASSERT_TRUE(emptied.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
    emptied.close();
    const ino_t held = inode(lockPath);
    EXPECT_FALSE(SingleInstance::takeAbandonedLock(taker, lockPath));
    EXPECT_EQ(inode(lockPath), held);
    holder.unlock();

    // Old and held by nobody: taken.
    leaveEmptyLock(lockPath, SingleInstance::abandonedLockAge + 1s);
    EXPECT_TRUE(SingleInstance::takeAbandonedLock(taker, lockPath));
    EXPECT_TRUE(taker.isLocked());
}

TEST(SingleInstance, ALockHeldByARunningClockIsNeverTakenOverEvenWhenItDoesNotAnswer)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    VirtualClock time;
    SingleInstance clock(path);
    ASSERT_EQ(clock.start({}), SingleInstance::Start::Primary);
    // Its socket gone and its lock emptied: it still holds the lock.
    QFile::remove(path);
    QFile(path + QStringLiteral(".lock")).resize(0);

    SingleInstance second(path);
    EXPECT_EQ(second.start({}), SingleInstance::Start::Alone);
    EXPECT_FALSE(second.listening());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".lock")));
}

namespace {

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// This process's limit of open files, lowered while it lives.
class FileLimit
{
public:
    explicit FileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        rlimit lowered = m_before;
        lowered.rlim_cur = std::min(files, m_before.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FileLimit() { restore(); }
    FileLimit(const FileLimit &) = delete;
    FileLimit &operator=(const FileLimit &) = delete;

    void restore() { ::setrlimit(RLIMIT_NOFILE, &m_before); }

private:
    rlimit m_before{};
};

// Another program of the same user that opens many connections to the
// socket and says nothing on any of them, until it is told to end.
class SilentFlood
{
public:
    SilentFlood(const QString &path, int connections)
    {
        if (::pipe(m_go) != 0 || ::pipe(m_done) != 0)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::copy(native.begin(), native.end(), address.sun_path);
        m_child = ::fork();
        if (m_child == 0) {
            // Only system calls from here on: the parent has threads.
            ::close(m_go[1]);
            ::close(m_done[0]);
            char byte = 0;
            if (::read(m_go[0], &byte, 1) != 1)
                ::_exit(1);
            unsigned char refused = 0;
            const timeval patience{10, 0};
            for (int i = 0; i < connections; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
                if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                    refused = 1;
            }
            [[maybe_unused]] const auto told = ::write(m_done[1], &refused, 1);
            // Holds every connection until the parent ends the flood.
            [[maybe_unused]] const auto ended = ::read(m_go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(m_go[0]);
        ::close(m_done[1]);
        ::fcntl(m_done[0], F_SETFL, O_NONBLOCK);
    }
    ~SilentFlood()
    {
        ::close(m_go[1]);
        ::close(m_done[0]);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    SilentFlood(const SilentFlood &) = delete;
    SilentFlood &operator=(const SilentFlood &) = delete;

    bool begin() { return m_child > 0 && ::write(m_go[1], "g", 1) == 1; }
    // Whether every connection was made; nothing while the flood goes on.
    std::optional<bool> allConnected()
    {
        unsigned char refused = 0;
        if (::read(m_done[0], &refused, 1) != 1)
            return std::nullopt;
        return refused == 0;
    }

private:
    int m_go[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_child = -1;
};

} // namespace

TEST(SingleInstance, AFloodOfSilentConnectionsNeitherClosesTheSocketNorKeepsOutALaterStart)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    // Peers are never cut off for their silence here: only the cap keeps them.
    VirtualClock time;
    SingleInstance clock(path);
    ASSERT_EQ(clock.start({}), SingleInstance::Start::Primary);
    QSignalSpy reopens(&clock, &SingleInstance::reopenRequested);

    SilentFlood flood(path, 400);
    // Room for what the clock may hold, and not for the flood.
    const int before = openFiles();
    std::optional<bool> connected;
    {
        FileLimit limit{rlim_t(before + SingleInstance::maximumPeers + 40)};
        ASSERT_TRUE(flood.begin());
        ASSERT_TRUE(eventually([&] { return (connected = flood.allConnected()).has_value(); }));
        EXPECT_LE(openFiles(), before + SingleInstance::maximumPeers + 1);
    }
    EXPECT_TRUE(*connected) << "every connection of the flood was taken";
    EXPECT_TRUE(clock.listening());
    EXPECT_TRUE(QFile::exists(path));

    // A later start, beside the flood's last connections still waiting to be
    // taken: as another program, it waits for its turn while the clock runs.
    std::optional<SingleInstance::Start> later;
    std::thread start([&] {
        SingleInstance second(path);
        later = second.start(SingleInstance::messagesFor({}));
    });
    const bool reopened = eventually([&] { return reopens.size() == 1; });
    start.join();
    EXPECT_TRUE(reopened);
    EXPECT_EQ(later, SingleInstance::Start::HandedOver);
}

TEST(SingleInstance, AClockWhoseSocketWasClosedListensAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sorvane.socket"));
    VirtualClock time;
    SingleInstance clock(path);
    ASSERT_EQ(clock.start({}), SingleInstance::Start::Primary);
    QSignalSpy reopens(&clock, &SingleInstance::reopenRequested);

    // A connection the clock has no file left to take: the system closes the
    // clock's server and removes its socket.
    const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(peer, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::copy(native.begin(), native.end(), address.sun_path);
    {
        // New files take the lowest free number, and none may reach the limit.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        FileLimit limit{rlim_t(lowestFree)};
        ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_TRUE(eventually([&] { return !clock.listening(); }));
    }
    ::close(peer);
    EXPECT_FALSE(QFile::exists(path));

    time.advance(SingleInstance::listenCheckInterval);
    EXPECT_TRUE(clock.listening());
    EXPECT_TRUE(QFile::exists(path));
    SingleInstance second(path);
    EXPECT_EQ(second.start(SingleInstance::messagesFor({})), SingleInstance::Start::HandedOver);
    ASSERT_TRUE(eventually([&] { return reopens.size() == 1; }));

    // A socket file removed under a listening clock is made again too.
    QFile::remove(path);
    time.advance(SingleInstance::listenCheckInterval);
    EXPECT_TRUE(QFile::exists(path));
    SingleInstance third(path);
    EXPECT_EQ(third.start(SingleInstance::messagesFor({})), SingleInstance::Start::HandedOver);
    ASSERT_TRUE(eventually([&] { return reopens.size() == 2; }));
}
