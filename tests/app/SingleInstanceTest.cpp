#include "app/SingleInstance.h"
#include "support/Eventually.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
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
