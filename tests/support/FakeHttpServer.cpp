#include "support/FakeHttpServer.h"

#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QByteArray notFoundPage()
{
    return QByteArrayLiteral("<!DOCTYPE html><html><head><title>404 Not Found</title></head>"
                             "<body><h1>Not Found</h1></body></html>");
}

// Shuts down every connection this process accepted on the port (their
// descriptors stay open for their owners to close).
void shutDownConnectionsTo(int port)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    const QStringList entries = descriptors.entryList(QDir::Files | QDir::System);
    for (const QString &entry : entries) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        if (!ok)
            continue;
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0
            || local.sin_family != AF_INET || ntohs(local.sin_port) != port)
            continue;
        int listening = 0;
        socklen_t size = sizeof(listening);
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && !listening)
            ::shutdown(fd, SHUT_RDWR);
    }
}

std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool hasHeader(const FakeHttpServer::Headers &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

struct FakeHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    bool stopped = false;
    std::atomic<bool> listenEnded = false;

    mutable QMutex mutex;
    QMap<QPair<QByteArray, QString>, Answer> answers;
    QList<Received> log;

    // Requests kept waiting, by kind; a request leaves its set when it may go.
    mutable std::mutex waitMutex;
    std::condition_variable waitCondition;
    bool stopping = false;
    quint64 nextWaiter = 0;
    QSet<quint64> unanswered;
    QSet<quint64> awaitingRelease;
    std::atomic<qint64> piecesBytes = 0;

    ScopedEnvStack environment;

    void handle(const httplib::Request &req, httplib::Response &res);
    std::optional<Answer> answerFor(const QByteArray &method, const QString &path) const;
    // Waits until the request leaves `waiting`; false when the server stops first.
    bool waitIn(QSet<quint64> &waiting);
    qsizetype countIn(const QSet<quint64> &waiting) const;
    // Every request waiting there goes on.
    void letGo(QSet<quint64> &waiting);
    // Waits out a pause between pieces; false when the server stops first.
    bool pause(std::chrono::milliseconds duration);
    void sendInPieces(httplib::Response &res, const Answer &answer,
                      std::optional<size_t> announced);
};

FakeHttpServer::Answer FakeHttpServer::Answer::json(QByteArray body, int status)
{
    return bytes(std::move(body), "application/json", status);
}

FakeHttpServer::Answer FakeHttpServer::Answer::html(QByteArray body, int status)
{
    return bytes(std::move(body), "text/html; charset=utf-8", status);
}

FakeHttpServer::Answer FakeHttpServer::Answer::bytes(QByteArray body, QByteArray contentType,
                                                     int status)
{
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.headers.append({QByteArrayLiteral("Content-Type"), std::move(contentType)});
    return answer;
}

FakeHttpServer::Answer &FakeHttpServer::Answer::with(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

FakeHttpServer::Answer &FakeHttpServer::Answer::never()
{
    timing = Timing::Never;
    return *this;
}

FakeHttpServer::Answer &FakeHttpServer::Answer::whenReleased()
{
    timing = Timing::WhenReleased;
    return *this;
}

FakeHttpServer::Answer &FakeHttpServer::Answer::streamed()
{
    pieceBytes = 64 * 1024;
    pause = std::chrono::milliseconds(0);
    return *this;
}

FakeHttpServer::Answer &FakeHttpServer::Answer::trickled(std::chrono::milliseconds wait)
{
    pieceBytes = 1;
    pause = wait;
    return *this;
}

std::optional<QByteArray> FakeHttpServer::Received::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<FakeHttpServer::Answer> FakeHttpServer::Impl::answerFor(const QByteArray &method,
                                                                      const QString &path) const
{
    const QMutexLocker lock(&mutex);
    auto it = answers.constFind({method, path});
    if (it != answers.constEnd())
        return *it;
    return std::nullopt;
}

bool FakeHttpServer::Impl::waitIn(QSet<quint64> &waiting)
{
    std::unique_lock lock(waitMutex);
    if (stopping)
        return false;
    const quint64 id = nextWaiter++;
    waiting.insert(id);
    waitCondition.wait(lock, [&] { return stopping || !waiting.contains(id); });
    waiting.remove(id);
    return !stopping;
}

qsizetype FakeHttpServer::Impl::countIn(const QSet<quint64> &waiting) const
{
    const std::lock_guard lock(waitMutex);
    return waiting.size();
}

void FakeHttpServer::Impl::letGo(QSet<quint64> &waiting)
{
    {
        const std::lock_guard lock(waitMutex);
        waiting.clear();
    }
    waitCondition.notify_all();
}

bool FakeHttpServer::Impl::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(waitMutex);
    if (duration > std::chrono::milliseconds::zero())
        waitCondition.wait_for(lock, duration, [this] { return stopping; });
    return !stopping;
}

void FakeHttpServer::Impl::sendInPieces(httplib::Response &res, const Answer &answer,
                                        std::optional<size_t> announced)
{
    // Sends the next piece; at the end of the body, done() for an answer of
    // unknown length, else (an announced length longer than the body) a
    // wait until the server stops.
    auto next
        = [this, body = answer.body, piece = answer.pieceBytes, wait = answer.pause,
           offset = qsizetype(0), known = announced.has_value()](httplib::DataSink &sink) mutable {
              if (offset >= body.size()) {
                  if (known) {
                      pause(std::chrono::hours(1));
                      return false;
                  }
                  sink.done();
                  return true;
              }
              if (offset > 0 && !pause(wait))
                  return false;
              const qsizetype length = std::min(piece, body.size() - offset);
              if (!sink.write(body.constData() + offset, size_t(length)))
                  return false;
              offset += length;
              piecesBytes += length;
              return true;
          };
    const std::string type = res.get_header_value("Content-Type");
    if (announced) {
        res.set_content_provider(
            *announced, type,
            [next](size_t, size_t, httplib::DataSink &sink) mutable { return next(sink); });
    } else {
        res.set_chunked_content_provider(
            type, [next](size_t, httplib::DataSink &sink) mutable { return next(sink); });
    }
}

void FakeHttpServer::Impl::handle(const httplib::Request &req, httplib::Response &res)
{
    const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(req.target));
    Received request;
    request.method = QByteArray::fromStdString(req.method);
    request.path = target.path();
    request.query = QUrlQuery(target);
    for (const auto &[name, value] : req.headers)
        request.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    request.body = QByteArray::fromStdString(req.body);
    {
        const QMutexLocker lock(&mutex);
        log.append(request);
    }

    const bool isHead = request.method == "HEAD";
    std::optional<Answer> answer = answerFor(request.method, request.path);
    bool ownHeadAnswer = answer.has_value();
    if (!answer && isHead)
        answer = answerFor("GET", request.path);
    if (!answer)
        answer = Answer::html(notFoundPage(), 404);

    if (answer->timing == Answer::Timing::Never) {
        waitIn(unanswered);
        // The client gave up long ago; whatever goes out now is never read.
        res.status = 504;
        return;
    }
    if (answer->timing == Answer::Timing::WhenReleased && !waitIn(awaitingRelease)) {
        res.status = 503;
        return;
    }

    res.status = answer->status;
    const bool withBody = !answer->body.isEmpty() && !(isHead && ownHeadAnswer);
    const bool inPieces = withBody && answer->pieceBytes > 0;
    std::optional<size_t> announced;
    for (const auto &[name, value] : answer->headers) {
        // The server sets the true length of a body it sends whole. One sent
        // in pieces has no length, unless the test announces one.
        if (withBody && QByteArrayView(name).compare("Content-Length", Qt::CaseInsensitive) == 0) {
            if (inPieces)
                announced = size_t(value.toULongLong());
            continue;
        }
        res.set_header(toStd(name), toStd(value));
    }
    if (inPieces) {
        sendInPieces(res, *answer, announced);
        return;
    }
    if (withBody) {
        res.body = toStd(answer->body);
        return;
    }
    if (!hasHeader(answer->headers, "Content-Length")) {
        // No length at all, as a server streaming its answer would send;
        // without this the library would announce a length of 0.
        // (The library would also fill in a missing type; an empty one
        // stands for none.)
        const std::string type = res.get_header_value("Content-Type");
        res.set_chunked_content_provider(type, [](size_t, httplib::DataSink &sink) {
            sink.done();
            return true;
        });
    }
}

FakeHttpServer::FakeHttpServer()
    : d(std::make_unique<Impl>())
{
    d->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection: a kept-alive connection would hold stop()
    // for the library's whole keep-alive wait.
    d->server.set_keep_alive_max_count(1);
    d->server.set_read_timeout(std::chrono::seconds(2));
    const auto handler
        = [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->server.Put(".*", handler);
    d->server.Delete(".*", handler);
    d->server.Patch(".*", handler);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0) {
        d->stopped = true;
        return;
    }
    d->thread = std::thread([this] {
        d->server.listen_after_bind();
        d->listenEnded = true;
    });
    // stop() only works on a server that is already running.
    while (!d->server.is_running() && !d->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer()
{
    stop();
    d->environment.restore();
}

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->port));
}

quint16 FakeHttpServer::port() const
{
    return quint16(d->port);
}

void FakeHttpServer::serveAs(const char *endpointName)
{
    const QByteArray variable = QByteArray("SORVANE_ENDPOINT_") + endpointName;
    d->environment.set(variable.constData(), baseUrl().toEncoded());
}

void FakeHttpServer::on(QByteArray method, QString path, Answer answer)
{
    const QMutexLocker lock(&d->mutex);
    d->answers.insert({method.toUpper(), std::move(path)}, std::move(answer));
}

QList<FakeHttpServer::Received> FakeHttpServer::received() const
{
    const QMutexLocker lock(&d->mutex);
    return d->log;
}

qsizetype FakeHttpServer::count(const QString &path, QByteArrayView method) const
{
    const QMutexLocker lock(&d->mutex);
    qsizetype n = 0;
    for (const Received &request : d->log) {
        if (request.path == path && (method.isEmpty() || request.method == method))
            ++n;
    }
    return n;
}

void FakeHttpServer::clearLog()
{
    const QMutexLocker lock(&d->mutex);
    d->log.clear();
}

void FakeHttpServer::stop()
{
    if (d->stopped)
        return;
    d->stopped = true;
    {
        const std::lock_guard lock(d->waitMutex);
        d->stopping = true;
    }
    d->waitCondition.notify_all();
    d->server.stop();
    // A client may hold a connection open without sending a request on it,
    // and the library would wait out its read time-out on each: end them.
    shutDownConnectionsTo(d->port);
    if (d->thread.joinable())
        d->thread.join();
}

qsizetype FakeHttpServer::unansweredNow() const
{
    return d->countIn(d->unanswered);
}

void FakeHttpServer::abandonUnanswered()
{
    d->letGo(d->unanswered);
}

qsizetype FakeHttpServer::waitingForRelease() const
{
    return d->countIn(d->awaitingRelease);
}

void FakeHttpServer::release()
{
    d->letGo(d->awaitingRelease);
}

qint64 FakeHttpServer::bytesSentInPieces() const
{
    return d->piecesBytes.load();
}

QUrl FakeHttpServer::refusingUrl()
{
    // A socket bound but never listening keeps its port from anyone else for
    // the life of the process, and every connection to it is refused.
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return 9; // the discard port: nothing listens there on a test machine
        return int(ntohs(address.sin_port));
    }();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}
