#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An X server of a test's own: an Xvfb on a free display (never :0 or :99),
// ended when the object goes. For what needs a display the offscreen
// platform lacks, such as OpenGL.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QString &screen = QStringLiteral("1280x1024x24"));
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // Whether the server runs; why not, otherwise.
    bool isRunning() const { return m_display > 0; }
    QString error() const { return m_error; }
    // ":123"
    QString display() const { return u':' + QString::number(m_display); }

private:
    QProcess m_server;
    int m_display = 0;
    QString m_error;
};
