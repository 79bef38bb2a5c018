/*
 * Starts a dbus-daemon with a generated session configuration that listens on a socket inside the
 * object's temporary folder, then reads the address the daemon prints and hands out named
 * connections to it. The constructor writes the configuration, starts the daemon and waits for its
 * first output line. On any failure m_address stays empty and m_error holds the reason, so
 * isRunning() is false. connect() records each name so the destructor can disconnect them all
 * before stopping the daemon.
 */
#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

PrivateSessionBus::PrivateSessionBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed (scripts/setup installs it)");
        return;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // The daemon picks its socket name inside m_dir; the policy lets any connection own any name
    // and send to any destination.
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();

    // --nofork keeps the daemon as this QProcess's own child, so terminate() and kill() reach it;
    // --print-address=1 sends the address to standard output.
    m_daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    // The daemon prints its address once it listens. The limit only matters
    // when it never does.
    const QDeadlineTimer deadline(30'000);
    QByteArray out;
    // Output may arrive in pieces, so bytes accumulate until a newline appears; an early exit of
    // the daemon also ends the wait.
    while (!out.contains('\n') && !deadline.hasExpired()
           && m_daemon.state() != QProcess::NotRunning) {
        // At least 1 ms, because remainingTime() is 0 once expired.
        m_daemon.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        out += m_daemon.readAllStandardOutput();
    }
    if (!out.contains('\n')) {
        m_error = QStringLiteral("dbus-daemon gave no address: ")
                  + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return;
    }
    // Only the first line is kept, without its newline or surrounding spaces.
    m_address = QString::fromUtf8(out.left(out.indexOf('\n')).trimmed());
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // A polite stop first; kill only when it has not exited within 30 seconds.
        if (!m_daemon.waitForFinished(30'000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(30'000);
        }
    }
}

QDBusConnection PrivateSessionBus::connect(const QString &name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
