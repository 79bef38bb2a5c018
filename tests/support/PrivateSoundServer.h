#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A sound server of the test's own, with one silent output named "silent",
// reached only through its socket in a private folder: the machine's own
// sound, if any, is never touched. Point PULSE_SERVER at address() to use it.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // False where pulseaudio is missing or would not start.
    bool running() const { return m_running; }
    QByteArray address() const { return "unix:" + socket().toUtf8(); }
    qint64 pid() const { return m_server.processId(); }

    // Stops the server as `kill -STOP` does: its socket still takes
    // connections, but nothing answers them until resume().
    bool suspend();
    void resume();

    // pactl's answer, or nothing when it fails.
    std::optional<QString> pactl(const QStringList &arguments) const;
    void set(const QStringList &volumes, bool muted) const;
    // The raw volume of each channel (65536 is 100 %).
    QList<int> volumes() const;
    bool muted() const;

private:
    QString socket() const { return m_dir.filePath("native"); }

    QTemporaryDir m_dir;
    QProcess m_server;
    bool m_running = false;
    bool m_suspended = false;
};
