#pragma once

#include "network/APIClient.h"
#include "support/FakeHttpServer.h"
#include "support/TempHome.h"
#include "support/VirtualClock.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

// A private home, a virtual clock and a fake maker's server, with the
// requests' own time-outs: nothing here waits for one.
class DiskCacheFixture : public ::testing::Test
{
protected:
    DiskCacheFixture()
    {
        server.serveAs("SERVER");
        APIClient::setTermsAccepted(true);
    }

    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    // Every request the server received, as "METHOD /path".
    QStringList requests() const
    {
        QStringList lines;
        for (const auto &request : server.received())
            lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return lines;
    }

    TempHome home;
    VirtualClock clock;
    FakeHttpServer server;
};

// A real picture: `size` of noise in `colour`'s hue, so it does not compress
// below a few kilobytes.
inline QByteArray picture(QColor colour, QSize size = QSize(64, 64), const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator noise(quint32(colour.rgb()));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, colour.lighter(80 + int(noise.bounded(60))));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// While it lives, no file of this process may grow past `bytes`: a larger
// write fails the way a full disk fails it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
