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

// The one way requests leave the process. Every request ends: its time-out
// ends it when no data moves for that long, and its deadline, deadlineFactor
// times the time-out from its start, ends it however steadily a slow server
// trickles. It never throws: whatever happens comes back as a Response.
//
// Each thread gets its own QNetworkAccessManager, so coroutines may run on any
// thread that has an event loop. The deadline is kept on Clock::shared().
namespace Http {

enum class Method { Get, Head, Post };

inline constexpr int deadlineFactor = 3;

struct Request {
    Method method = Method::Get;
    QUrl url;
    std::chrono::milliseconds timeout{60'000};
    // PreferNetwork is the protocol's own rule; AlwaysNetwork ignores anything cached locally.
    QNetworkRequest::CacheLoadControl cachePolicy = QNetworkRequest::PreferNetwork;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Which of our own limits ended a request.
enum class Cutoff { None, Deadline };

struct Response {
    // The HTTP status; 0 when no complete HTTP answer arrived (bad address,
    // refused, timed out, cut off), in which case headers and body are empty.
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    Cutoff cutoff = Cutoff::None;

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

// The moment after its start by which a request with this time-out has ended.
std::chrono::milliseconds deadline(std::chrono::milliseconds timeout);

// How many requests of this process are under way (sent and not yet ended).
int underWay();

} // namespace Http
