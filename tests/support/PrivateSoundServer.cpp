/*
 * Runs a pulseaudio daemon whose HOME and runtime folder are the object's temporary folder, with a
 * null sink named "silent" and a native socket there, and drives it with pactl through that
 * socket. The server counts as running only once "pactl info" succeeds. suspend() and resume()
 * stop and continue the process with signals. The destructor resumes a suspended server before
 * killing it.
 */
#include "support/PrivateSoundServer.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace {

// Only matters when the server does not come up: then the test is skipped.
constexpr int patienceMs = 120'000;

} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    // Either tool missing leaves m_running false, with no reason kept.
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty()
        || QStandardPaths::findExecutable("pactl").isEmpty())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    // Removed so the daemon does not reach the machine's session bus.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start("pulseaudio",
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--disable-shm", "-L", "module-null-sink sink_name=silent", "-L",
                    "module-native-protocol-unix auth-anonymous=1 socket=" + socket()});
    // waitForStarted only says the process launched; the socket answers later, so "pactl info" is
    // polled until it succeeds or patienceMs runs out.
    m_running = m_server.waitForStarted(30'000)
                && QTest::qWaitFor([&] { return pactl({"info"}).has_value(); }, patienceMs);
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        resume();
        m_server.kill();
        m_server.waitForFinished(30'000);
    }
}

bool PrivateSoundServer::suspend()
{
    // m_suspended is set only after a successful SIGSTOP, so resume() sends SIGCONT only to a
    // process that was really stopped.
    if (!m_running || ::kill(pid_t(m_server.processId()), SIGSTOP) != 0)
        return false;
    m_suspended = true;
    return true;
}

void PrivateSoundServer::resume()
{
    // exchange clears the flag, so a second resume() sends nothing.
    if (std::exchange(m_suspended, false))
        ::kill(pid_t(m_server.processId()), SIGCONT);
}

std::optional<QString> PrivateSoundServer::pactl(const QStringList &arguments) const
{
    QProcess p;
    p.start("pactl", QStringList{"-s", QString::fromUtf8(address())} + arguments);
    // A timeout, a crash and a nonzero exit all count as failure.
    if (!p.waitForFinished(30'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

void PrivateSoundServer::set(const QStringList &volumes, bool muted) const
{
    // Failures are ignored here; callers check with volumes() and muted().
    pactl(QStringList{"set-sink-volume", "silent"} + volumes);
    pactl({"set-sink-mute", "silent", muted ? "1" : "0"});
}

QList<int> PrivateSoundServer::volumes() const
{
    QList<int> out;
    // Each match takes the digits between a colon and the next slash; for "front-left: 65536 /
    // 100% /" it yields 65536.
    static const QRegularExpression channel(R"(:\s*(\d+)\s*/)");
    auto it = channel.globalMatch(pactl({"get-sink-volume", "silent"}).value_or(""));
    while (it.hasNext())
        out << it.next().captured(1).toInt();
    return out;
}

bool PrivateSoundServer::muted() const
{
    // When pactl fails the empty string makes this false.
    return pactl({"get-sink-mute", "silent"}).value_or("").contains("yes");
}
