#include "app/SingleInstance.h"

#include "app/DeepLink.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long a later start tries to reach a clock that holds the lock but may
// still be setting up its socket.
constexpr int handOverMilliseconds = 3000;
constexpr int handOverPauseMilliseconds = 100;

// Whether the peer at the other end of the socket runs as this user.
bool peerIsThisUser(const QLocalSocket &peer)
{
    const qintptr fd = peer.socketDescriptor();
    if (fd < 0)
        return false;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

using FileStatus = struct stat;

// Removes the lock file at `path` when it is still the abandoned one: not
// locked by a holder, old enough, and still the file the path names. Qt's
// own removal unlinks by path whatever file is there by then, which may be
// another start's fresh lock.
bool removeAbandoned(const QString &path, const std::function<void()> &whileOpen)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    if (whileOpen)
        whileOpen();
    FileStatus opened{};
    FileStatus named{};
    // The file's time is the kernel's wall clock, so it is compared with that
    // clock, not the clock the program runs on.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A holder keeps its lock locked from the moment it makes it.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0
                         && std::abs(qint64(now.tv_sec) - qint64(opened.st_mtim.tv_sec))
                                >= SingleInstance::abandonedLockAge.count()
                         && ::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev
                         && named.st_ino == opened.st_ino && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
    , m_lock(socketPath + u".lock"_s)
{
    // Only a lock whose process has gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultSocketPath()
{
    // Qt makes sure the runtime folder exists and belongs to the user alone.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u"/sorvane.socket"_s;
}

QStringList SingleInstance::messagesFor(const QStringList &arguments)
{
    QStringList links;
    for (const QString &argument : arguments) {
        if (acceptable(argument) && argument != reopenMessage)
            links.append(argument);
    }
    if (links.isEmpty())
        links.append(reopenMessage);
    return links;
}

bool SingleInstance::acceptable(const QString &message)
{
    if (message == reopenMessage)
        return true;
    return message.toUtf8().size() <= maximumMessageBytes && !message.contains(u'\n')
           && DeepLink::isClockLink(message);
}

bool SingleInstance::listening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Start SingleInstance::start(const QStringList &messages)
{
    if (m_lock.tryLock(0))
        return listen() ? Start::Primary : Start::Alone;
    if (m_lock.error() == QLockFile::LockFailedError) {
        if (handOver(messages))
            return Start::HandedOver;
        if (takeAbandonedLock(m_lock, m_socketPath + u".lock"_s)) {
            Diagnostics::log(u"took over a single-instance lock that named no clock"_s);
            return listen() ? Start::Primary : Start::Alone;
        }
        // Another start may have taken it over at the same moment: that one
        // is the clock now.
        qint64 pid = 0;
        QString host;
        QString application;
        if (m_lock.getLockInfo(&pid, &host, &application) && handOver(messages))
            return Start::HandedOver;
        Diagnostics::log(u"another Sorvane holds the lock but does not answer"_s);
        return Start::Alone;
    }
    Diagnostics::log(u"the single-instance lock cannot be taken; running on its own"_s);
    return Start::Alone;
}

bool SingleInstance::takeAbandonedLock(QLockFile &lock, const QString &lockPath,
                                       const std::function<void()> &whileOpen)
{
    // Qt never counts a lock that names no process as stale. Taking it over
    // is serialised the way Qt serialises removing a stale lock, through the
    // same companion lock: reading what the lock names, removing it and
    // making it anew happen under it, so a second start finds either the
    // abandoned file untouched or a lock that names the first.
    QLockFile companion(lockPath + u".rmlock"_s);
    if (!companion.tryLock(0))
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return false;
    return removeAbandoned(lockPath, whileOpen) && lock.tryLock(0);
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection())
            serve(peer);
    });
    const bool listening = openServer();
    if (!listening)
        Diagnostics::log(u"later starts cannot reach this clock: %1"_s.arg(m_server->errorString()));
    Clock::shared().callAfter(listenCheckInterval, this, [this] { checkListening(); });
    return listening;
}

bool SingleInstance::openServer()
{
    m_server->close();
    // The lock is ours, so a socket still there was left by a clock that
    // ended without cleaning up.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void SingleInstance::checkListening()
{
    // Qt closes the server, socket file and all, when a connection cannot be
    // taken (no file left to take it with); something else may have removed
    // the file. Either way later starts would run a clock of their own.
    if (!m_server->isListening() || !QFileInfo::exists(m_socketPath)) {
        if (openServer())
            Diagnostics::log(u"the clock's socket was closed; listening again"_s);
    }
    Clock::shared().callAfter(listenCheckInterval, this, [this] { checkListening(); });
}

bool SingleInstance::handOver(const QStringList &messages)
{
    QByteArray payload;
    for (const QString &message : messages) {
        if (acceptable(message))
            payload += message.toUtf8() + '\n';
    }

    const QDeadlineTimer deadline(handOverMilliseconds);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(payload);
            const bool sent = socket.bytesToWrite() == 0
                              || socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(int(deadline.remainingTime()));
            return sent;
        }
        // The running clock may have taken the lock and not yet its socket.
        QThread::msleep(handOverPauseMilliseconds);
    }
    return false;
}

void SingleInstance::makeRoomForPeer()
{
    m_peers.removeIf([](const Peer &held) {
        return !held.socket || held.socket->state() == QLocalSocket::UnconnectedState;
    });
    if (m_peers.size() < maximumPeers)
        return;
    // The oldest that has said nothing; when every one has, the oldest.
    qsizetype victim = 0;
    for (qsizetype i = 0; i < m_peers.size(); ++i) {
        if (!*m_peers.at(i).spoke) {
            victim = i;
            break;
        }
    }
    QLocalSocket *dropped = m_peers.takeAt(victim).socket;
    dropped->abort();
    dropped->deleteLater();
}

void SingleInstance::serve(QLocalSocket *peer)
{
    peer->setParent(this);
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsThisUser(*peer)) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    makeRoomForPeer();
    auto spoke = std::make_shared<bool>(false);
    m_peers.append(Peer{peer, spoke});
    // Whatever the peer has not said by then, it will not say.
    Clock::shared().callAfter(messageTimeLimit, peer, [peer] {
        peer->abort();
        peer->deleteLater();
    });

    auto buffer = std::make_shared<QByteArray>();
    auto lines = std::make_shared<int>(0);
    const auto take = [this, peer, buffer, lines, spoke] {
        *buffer += peer->readAll();
        qsizetype end;
        while ((end = buffer->indexOf('\n')) >= 0) {
            const QByteArray line = buffer->left(end);
            buffer->remove(0, end + 1);
            if (line.size() > maximumMessageBytes || ++*lines > maximumMessages) {
                peer->abort();
                peer->deleteLater();
                return;
            }
            *spoke = true;
            deliver(line);
        }
        if (buffer->size() > maximumMessageBytes) {
            peer->abort();
            peer->deleteLater();
        }
    };
    connect(peer, &QLocalSocket::readyRead, peer, take);
    if (peer->bytesAvailable() > 0)
        take();
}

void SingleInstance::deliver(const QByteArray &line)
{
    const QString message = QString::fromUtf8(line);
    // Not a faithful round trip: bytes that are no UTF-8.
    if (message.toUtf8() != line || !acceptable(message))
        return;
    if (message == reopenMessage) {
        Diagnostics::log(u"a second start asked for the clock window"_s);
        Q_EMIT reopenRequested();
        return;
    }
    Diagnostics::log(u"a second start handed over a link"_s);
    Q_EMIT linkReceived(QUrl(message, QUrl::StrictMode));
}
