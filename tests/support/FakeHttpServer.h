#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <optional>

// An HTTP server on 127.0.0.1 for one test, on a free port, in its own
// thread. It answers each method and path with a scripted answer (404 with an
// HTML page when none is scripted) and logs every request it receives.
//
// A HEAD with no answer of its own gets the GET answer without its body, as a
// real server would. A scripted answer without a body keeps the headers it was
// given: without a Content-Length it is sent with none at all, and without a
// Content-Type with an empty one.
//
// No answer is merely late, which a busy machine could make on time: an
// answer that should come late comes never (the client's own time-out ends
// it), or when the test releases it.
class FakeHttpServer
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Answer {
        int status = 200;
        Headers headers;
        QByteArray body;
        enum class Timing { AtOnce, Never, WhenReleased } timing = Timing::AtOnce;
        // A body sent in pieces of this many bytes without announcing its
        // length; 0 sends it whole with its length.
        qsizetype pieceBytes = 0;
        // The pause after each piece (the last excepted).
        std::chrono::milliseconds pause{0};

        static Answer json(QByteArray body, int status = 200);
        static Answer html(QByteArray body, int status = 200);
        static Answer bytes(QByteArray body, QByteArray contentType, int status = 200);
        Answer &with(QByteArray name, QByteArray value);
        // The request is kept open without a word until the server stops or
        // gives up on it (abandonUnanswered()).
        Answer &never();
        // The answer waits until release() (or goes unanswered when the server stops).
        Answer &whenReleased();
        // The body goes out in 64 KiB pieces with no length announced (a
        // Content-Length given with with() is announced as it stands, and a
        // body shorter than that is left unfinished).
        Answer &streamed();
        // The body goes out one byte at a time, `pause` apart, announced as
        // for streamed().
        Answer &trickled(std::chrono::milliseconds pause);
    };

    struct Received {
        QByteArray method;
        QString path;
        QUrlQuery query;
        Headers headers;
        QByteArray body;

        std::optional<QByteArray> header(QByteArrayView name) const;
    };

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    // "http://127.0.0.1:<port>", no path, no trailing slash.
    QUrl baseUrl() const;
    quint16 port() const;

    // Points SORVANE_ENDPOINT_<name> at this server until it goes away.
    void serveAs(const char *endpointName);

    void on(QByteArray method, QString path, Answer answer);
    void onGet(QString path, Answer answer) { on("GET", std::move(path), std::move(answer)); }
    void onHead(QString path, Answer answer) { on("HEAD", std::move(path), std::move(answer)); }
    void onPost(QString path, Answer answer) { on("POST", std::move(path), std::move(answer)); }

    QList<Received> received() const;
    // How many requests with this method (any when empty) reached the path.
    qsizetype count(const QString &path, QByteArrayView method = {}) const;
    void clearLog();

    // Stops answering: from now on the port refuses connections.
    void stop();

    // Requests kept open by never() answers right now.
    qsizetype unansweredNow() const;
    // Lets those requests go without an answer.
    void abandonUnanswered();
    // Requests whose whenReleased() answers wait right now.
    qsizetype waitingForRelease() const;
    // Sends every answer waiting for release.
    void release();
    // Body bytes sent so far in pieces (streamed or trickled).
    qint64 bytesSentInPieces() const;

    // An address on 127.0.0.1 whose port refuses every connection.
    static QUrl refusingUrl();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
