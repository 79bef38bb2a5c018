#include "network/Http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include <QCoro/QCoroNetworkReply>

#include <atomic>

namespace Http {

namespace {

std::atomic<qint64> limitMs = 0;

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

int effectiveTimeout(std::chrono::milliseconds timeout)
{
    qint64 ms = qMax<qint64>(1, timeout.count());
    const qint64 limit = limitMs.load();
    if (limit > 0)
        ms = qMin(ms, limit);
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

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

QCoro::Task<Response> send(Request request)
{
    Response response;
    if (!isSendable(request.url)) {
        response.error = QNetworkReply::ProtocolInvalidOperationError;
        co_return response;
    }

    QNetworkRequest outgoing(request.url);
    outgoing.setTransferTimeout(effectiveTimeout(request.timeout));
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

    co_await reply.data();
    if (!reply) {
        response.error = QNetworkReply::OperationCanceledError;
        co_return response;
    }
    reply->deleteLater();

    response.error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status > 0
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

void setTimeoutLimit(std::chrono::milliseconds limit)
{
    limitMs.store(qMax<qint64>(0, limit.count()));
}

std::chrono::milliseconds timeoutLimit()
{
    return std::chrono::milliseconds(limitMs.load());
}

} // namespace Http
