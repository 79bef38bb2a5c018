#include "network/Http.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <atomic>
#include <limits>

namespace Http {

namespace {

std::atomic<int> requestsUnderWay = 0;

// One manager per thread. The main thread's lives as long as the process:
// tearing a manager down stops its connection thread, and a thread stopped
// while it still winds up a failed connection leaves that connection's
// objects behind. A worker thread's manager goes with its thread.
QNetworkAccessManager &manager()
{
    QThread *thread = QThread::currentThread();
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == thread) {
        static QNetworkAccessManager *const mainManager = new QNetworkAccessManager;
        return *mainManager;
    }
    thread_local QPointer<QNetworkAccessManager> perThread;
    if (!perThread) {
        perThread = new QNetworkAccessManager;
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

// Ends a request at its deadline. It lives on the request's coroutine frame,
// so nothing it arms outlives the request.
class Watch final : public QObject
{
public:
    Watch(QNetworkReply *reply, const Request &request)
        : m_reply(reply)
    {
        Clock::shared().callAfter(deadline(request.timeout), this,
                                  [this] { cut(Cutoff::Deadline); });
    }

    Cutoff cutoff() const { return m_cutoff; }

private:
    void cut(Cutoff why)
    {
        if (!m_reply || !m_reply->isRunning() || m_cutoff != Cutoff::None)
            return;
        m_cutoff = why;
        // Not from inside the reply's own signal: the request's coroutine
        // resumes as soon as the reply ends.
        QMetaObject::invokeMethod(m_reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> m_reply;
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
    outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute, request.cachePolicy);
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

    response.error = reply->error();
    response.cutoff = watch.cutoff();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.cutoff == Cutoff::None && status > 0
        && (response.error == QNetworkReply::NoError || isStatusError(response.error, status))) {
        response.status = status;
        response.headers = reply->rawHeaderPairs();
        response.body = reply->readAll();
    }
    co_return response;
}

QCoro::Task<Response> get(QUrl url, std::chrono::milliseconds timeout,
                          QNetworkRequest::CacheLoadControl cachePolicy)
{
    return send(Request{.method = Method::Get,
                        .url = std::move(url),
                        .timeout = timeout,
                        .cachePolicy = cachePolicy});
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

} // namespace Http
