#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>

class QThreadPool;

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// The one way requests leave the process. Every request ends, stays small and
// stands alone:
// - its time-out ends it when no data moves for that long, and its deadline,
//   deadlineFactor times the time-out from its start, ends it however
//   steadily a slow server trickles;
// - an answer longer than the request's byte limit ends it, whether the
//   server announces that length or only sends it;
// - no cookie is kept or sent, so no request can be tied to another, and no
//   cache header is added (there is no local cache to bypass).
// It never throws: whatever happens comes back as a Response.
//
// Each thread gets its own QNetworkAccessManager, so coroutines may run on any
// thread that has an event loop. The deadline is kept on Clock::shared().
namespace Http {

enum class Method { Get, Head, Post };

// Plenty for any JSON answer or picture the clock asks for.
inline constexpr qint64 defaultMaxBytes = 4 * 1024 * 1024;
inline constexpr int deadlineFactor = 3;

struct Request {
    Method method = Method::Get;
    QUrl url;
    std::chrono::milliseconds timeout{60'000};
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The longest answer body accepted.
    qint64 maxBytes = defaultMaxBytes;
};

// Which of our own limits ended a request.
enum class Cutoff { None, Deadline, Size };

struct Response {
    // The HTTP status; 0 when no complete HTTP answer arrived (bad address,
    // refused, timed out, cut off, too long), in which case headers and body
    // are empty.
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

QCoro::Task<Response> get(QUrl url, std::chrono::milliseconds timeout);
QCoro::Task<Response> head(QUrl url, std::chrono::milliseconds timeout);
QCoro::Task<Response> post(QUrl url, QByteArray body, QByteArray contentType,
                           std::chrono::milliseconds timeout);

bool isSendable(const QUrl &url);

// The moment after its start by which a request with this time-out has ended.
std::chrono::milliseconds deadline(std::chrono::milliseconds timeout);

// How many requests of this process are under way (sent and not yet ended).
int underWay();

// Loads the TLS library on a thread of `pool`: the first https request would
// otherwise load it on the interface thread, in the middle of the first
// paint.
void loadTlsAhead(QThreadPool &pool);

} // namespace Http
