#pragma once

#include <QLockFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running clock per user. The first start holds a lock and listens on a
// local socket in the user's private runtime folder; a later start hands it
// what it was started for (the clock's links, else "reopen") and ends. The
// running clock takes only those two kinds of message, only from its own
// user, and only whole, short lines: anything else is dropped, and a peer
// that never finishes is cut off. Neither a flood of connections nor a
// socket closed under it leaves later starts without a clock to reach.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static inline const QString reopenMessage = QStringLiteral("reopen");
    // A longer line is no message of ours.
    static constexpr qsizetype maximumMessageBytes = 4096;
    // More lines than this from one start are no start of ours.
    static constexpr int maximumMessages = 16;
    // A peer gets this long to say what it came for.
    static constexpr std::chrono::seconds messageTimeLimit{5};
    // At most this many peers are held at once, far below the usual limit of
    // 1024 open files: a flood of connections costs the oldest silent peers
    // their connection instead of the clock its socket.
    static constexpr int maximumPeers = 64;
    // How often the running clock makes sure it still listens (the system
    // closes the socket when it refuses a connection).
    static constexpr std::chrono::seconds listenCheckInterval{2};

    // The socket (and its lock beside it, with ".lock" added) at `socketPath`;
    // by default in the user's runtime folder, which only the user can enter.
    explicit SingleInstance(const QString &socketPath = defaultSocketPath(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    enum class Start {
        // This is the running clock now, listening for later starts.
        Primary,
        // Another clock runs and has the messages: this start should end.
        HandedOver,
        // Neither could be made sure of (no lock, no answer): this start runs
        // on its own, without listening.
        Alone,
    };
    Start start(const QStringList &messages);

    // What a start with these arguments (the program's name left out) asks
    // the running clock: its clock links in order, else "reopen".
    static QStringList messagesFor(const QStringList &arguments);
    // Whether the running clock acts on the message.
    static bool acceptable(const QString &message);

    bool listening() const;

    // Takes the lock at `lockPath` (which `lock` stands for) when it names no
    // process: left by a start killed between making it and writing it.
    // Starts taking it over at the same moment are serialised, so at most one
    // of them holds it after. `whileOpen` runs once the abandoned file is
    // open and before it is removed: a seam where tests replay another start.
    static bool takeAbandonedLock(QLockFile &lock, const QString &lockPath,
                                  const std::function<void()> &whileOpen = {});
    // A lock that names no process is only abandoned once it is this old: a
    // start makes and writes its lock in far less.
    static constexpr std::chrono::seconds abandonedLockAge{2};

Q_SIGNALS:
    void reopenRequested();
    void linkReceived(const QUrl &url);

private:
    struct Peer {
        QPointer<QLocalSocket> socket;
        // Whether it has said a whole line yet.
        std::shared_ptr<bool> spoke;
    };

    bool listen();
    bool openServer();
    void checkListening();
    bool handOver(const QStringList &messages);
    void serve(QLocalSocket *peer);
    void makeRoomForPeer();
    void deliver(const QByteArray &line);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    // The peers held, oldest first.
    QList<Peer> m_peers;
};
