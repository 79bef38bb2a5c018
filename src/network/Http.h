#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// The one way requests leave the process. Every request carries its own
// time-out (a wait with no data moving for that long ends it) and never
// throws: whatever happens comes back as a Response.
//
// Each thread gets its own QNetworkAccessManager, so coroutines may run on any
// thread that has an event loop.
namespace Http {

enum class Method { Get, Head, Post };

struct Request {
    Method method = Method::Get;
    QUrl url;
    std::chrono::milliseconds timeout{60'000};
    // PreferNetwork is the protocol's own rule; AlwaysNetwork ignores anything cached locally.
    QNetworkRequest::CacheLoadControl cachePolicy = QNetworkRequest::PreferNetwork;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct Response {
    // The HTTP status; 0 when no complete HTTP answer arrived (bad address,
    // refused, timed out, cut off), in which case headers and body are empty.
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    bool isHttp() const { return status > 0; }
    bool isOk() const { return status == 200; }
    // The value of a header, names compared without regard to case.
    std::optional<QString> header(QByteArrayView name) const;
};

// Only absolute http and https addresses with a host are sent; anything else
// fails at once, without a request.
QCoro::Task<Response> send(Request request);

QCoro::Task<Response> get(QUrl url, std::chrono::milliseconds timeout,
                          QNetworkRequest::CacheLoadControl cachePolicy
                          = QNetworkRequest::PreferNetwork);
QCoro::Task<Response> head(QUrl url, std::chrono::milliseconds timeout);
QCoro::Task<Response> post(QUrl url, QByteArray body, QByteArray contentType,
                           std::chrono::milliseconds timeout);

bool isSendable(const QUrl &url);

// Caps every request's time-out (zero: no cap). Tests shorten waits with it.
void setTimeoutLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds timeoutLimit();

} // namespace Http
