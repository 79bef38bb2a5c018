#include "support/PrivateXServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

PrivateXServer::PrivateXServer(const QString &screen)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (scripts/setup installs it)");
        return;
    }
    // A number nobody uses; another server may take it meanwhile, then another.
    for (int attempt = 0; attempt < 10 && m_display == 0; ++attempt) {
        const int display = 100 + int(QRandomGenerator::global()->bounded(900));
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        // Without -noreset the server starts over each time its last client
        // leaves, and a client that comes meanwhile finds no one there.
        m_server.start(program, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                 QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp"), QStringLiteral("-noreset")});
        // The limit only matters when the server never comes up.
        const QDeadlineTimer deadline(30'000);
        while (!QFileInfo::exists(socket) && !deadline.hasExpired()
               && m_server.state() != QProcess::NotRunning)
            QThread::msleep(20);
        if (QFileInfo::exists(socket) && m_server.state() != QProcess::NotRunning) {
            m_display = display;
        } else {
            m_error = QStringLiteral("Xvfb did not start: ")
                      + QString::fromLocal8Bit(m_server.readAllStandardError());
            m_server.kill();
            m_server.waitForFinished(30'000);
        }
    }
}

PrivateXServer::~PrivateXServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(30'000)) {
            m_server.kill();
            m_server.waitForFinished(30'000);
        }
    }
}
