#include "app/SingleInstance.h"

#include "app/DeepLink.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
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
        Diagnostics::log(u"another Sorvane holds the lock but does not answer"_s);
        return Start::Alone;
    }
    Diagnostics::log(u"the single-instance lock cannot be taken; running on its own"_s);
    return Start::Alone;
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket still there was left by a clock that
    // ended without cleaning up.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        Diagnostics::log(u"later starts cannot reach this clock: %1"_s.arg(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection())
            serve(peer);
    });
    return true;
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

void SingleInstance::serve(QLocalSocket *peer)
{
    peer->setParent(this);
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsThisUser(*peer)) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    // Whatever the peer has not said by then, it will not say.
    Clock::shared().callAfter(messageTimeLimit, peer, [peer] {
        peer->abort();
        peer->deleteLater();
    });

    auto buffer = std::make_shared<QByteArray>();
    auto lines = std::make_shared<int>(0);
    const auto take = [this, peer, buffer, lines] {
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
