#include "network/Http.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslSocket>
#include <QThread>
#include <QThreadPool>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <atomic>
#include <limits>

namespace Http {

namespace {

// Qt holds no more than this of an answer for us between two reads.
constexpr qint64 readChunkBytes = 64 * 1024;

std::atomic<int> requestsUnderWay = 0;

// A jar that keeps nothing: a cookie set by one answer would otherwise come
// back with the next request to that host and tie the two together.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QNetworkAccessManager *newManager()
{
    auto *manager = new QNetworkAccessManager;
    manager->setCookieJar(new NoCookies(manager));
    return manager;
}

// One manager per thread. The main thread's lives as long as the process:
// tearing a manager down stops its connection thread, and a thread stopped
// while it still winds up a failed connection leaves that connection's
// objects behind. A worker thread's manager goes with its thread.
QNetworkAccessManager &manager()
{
    QThread *thread = QThread::currentThread();
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == thread) {
        static QNetworkAccessManager *const mainManager = newManager();
        return *mainManager;
    }
    thread_local QPointer<QNetworkAccessManager> perThread;
    if (!perThread) {
        perThread = newManager();
        QObject::connect(thread, &QThread::finished, perThread.data(), &QObject::deleteLater,
                         Qt::DirectConnection);
    }
    return *perThread;
}

// Errors that QNetworkReply raises for an answer that did arrive whole, only
// with a 4xx or 5xx status; everything else means no usable HTTP answer.
// 400 and 418 come as an invalid protocol operation and 407 as a proxy
// asking for credentials, though the server itself sent them.
bool isStatusError(QNetworkReply::NetworkError error, int status)
{
    const int code = int(error);
    if ((code >= 201 && code <= 299) || (code >= 401 && code <= 499))
        return true;
    return status >= 400
           && (error == QNetworkReply::ProtocolInvalidOperationError
               || error == QNetworkReply::ProxyAuthenticationRequiredError);
}

std::chrono::milliseconds clampedToInt(qint64 ms)
{
    return std::chrono::milliseconds(std::clamp<qint64>(ms, 1, std::numeric_limits<int>::max()));
}

// Reads an answer as it arrives and ends it at the first limit it crosses.
// It lives on the request's coroutine frame, so nothing it arms outlives
// the request.
class Watch final : public QObject
{
public:
    Watch(QNetworkReply *reply, const Request &request)
        : m_reply(reply)
        // A HEAD answer's length is that of the body it does not send.
        , m_maxBytes(request.method == Method::Head ? std::numeric_limits<qint64>::max() - 1
                                                    : qMax<qint64>(0, request.maxBytes))
    {
        reply->setReadBufferSize(qMin(readChunkBytes, m_maxBytes + 1));
        connect(reply, &QNetworkReply::metaDataChanged, this, &Watch::checkAnnouncedLength);
        connect(reply, &QNetworkReply::readyRead, this, &Watch::take);
        Clock::shared().callAfter(deadline(request.timeout), this,
                                  [this] { cut(Cutoff::Deadline); });
    }

    // Whatever is left to read once the answer has ended.
    void takeRest()
    {
        checkAnnouncedLength();
        take();
    }

    Cutoff cutoff() const { return m_cutoff; }
    QByteArray body() const { return m_body; }

private:
    void checkAnnouncedLength()
    {
        if (!m_reply)
            return;
        bool known = false;
        const qint64 length
            = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > m_maxBytes)
            cut(Cutoff::Size);
    }

    void take()
    {
        // An aborted reply is closed: nothing is left to read.
        if (!m_reply || !m_reply->isOpen() || m_cutoff != Cutoff::None)
            return;
        // One byte past the limit is enough to know the answer is too long.
        const qint64 room = m_maxBytes + 1 - m_body.size();
        m_body += m_reply->read(qMin(room, m_reply->bytesAvailable()));
        if (m_body.size() > m_maxBytes)
            cut(Cutoff::Size);
    }

    void cut(Cutoff why)
    {
        if (!m_reply || m_cutoff != Cutoff::None)
            return;
        // An answer that is already whole beat its deadline; one too long is
        // refused however it arrived.
        if (why == Cutoff::Deadline && !m_reply->isRunning())
            return;
        m_cutoff = why;
        m_body.clear();
        // Not aborted from inside the reply's own signal: the request's
        // coroutine resumes as soon as the reply ends.
        if (m_reply->isRunning())
            QMetaObject::invokeMethod(m_reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> m_reply;
    const qint64 m_maxBytes;
    QByteArray m_body;
    Cutoff m_cutoff = Cutoff::None;
};

} // namespace

std::optional<QString> Response::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return std::nullopt;
}

bool isSendable(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

std::chrono::milliseconds deadline(std::chrono::milliseconds timeout)
{
    return clampedToInt(clampedToInt(timeout.count()).count() * qint64(deadlineFactor));
}

int underWay()
{
    return requestsUnderWay.load();
}

QCoro::Task<Response> send(Request request)
{
    Response response;
    if (!isSendable(request.url)) {
        response.error = QNetworkReply::ProtocolInvalidOperationError;
        co_return response;
    }

    QNetworkRequest outgoing(request.url);
    outgoing.setTransferTimeout(int(clampedToInt(request.timeout.count()).count()));
    for (const auto &[name, value] : request.headers)
        outgoing.setRawHeader(name, value);

    QNetworkAccessManager &nam = manager();
    QPointer<QNetworkReply> reply;
    switch (request.method) {
    case Method::Get:
        reply = nam.get(outgoing);
        break;
    case Method::Head:
        reply = nam.head(outgoing);
        break;
    case Method::Post:
        reply = nam.post(outgoing, request.body);
        break;
    }
    if (!reply) {
        response.error = QNetworkReply::UnknownNetworkError;
        co_return response;
    }

    ++requestsUnderWay;
    Watch watch(reply, request);
    co_await reply.data();
    --requestsUnderWay;
    if (!reply) {
        response.error = QNetworkReply::OperationCanceledError;
        co_return response;
    }
    reply->deleteLater();
    watch.takeRest();

    response.error = reply->error();
    response.cutoff = watch.cutoff();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.cutoff == Cutoff::None && status > 0
        && (response.error == QNetworkReply::NoError || isStatusError(response.error, status))) {
        response.status = status;
        response.headers = reply->rawHeaderPairs();
        response.body = watch.body();
    }
    co_return response;
}

QCoro::Task<Response> get(QUrl url, std::chrono::milliseconds timeout)
{
    return send(Request{.method = Method::Get, .url = std::move(url), .timeout = timeout});
}

QCoro::Task<Response> head(QUrl url, std::chrono::milliseconds timeout)
{
    return send(Request{.method = Method::Head, .url = std::move(url), .timeout = timeout});
}

QCoro::Task<Response> post(QUrl url, QByteArray body, QByteArray contentType,
                           std::chrono::milliseconds timeout)
{
    return send(Request{.method = Method::Post,
                        .url = std::move(url),
                        .timeout = timeout,
                        .headers = {{QByteArrayLiteral("Content-Type"), std::move(contentType)}},
                        .body = std::move(body)});
}

void loadTlsAhead(QThreadPool &pool)
{
    pool.start([] { QSslSocket::supportsSsl(); });
}

} // namespace Http
