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
class FakeHttpServer
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Answer {
        int status = 200;
        Headers headers;
        QByteArray body;
        // Waits this long before answering; the wait ends early when the server stops.
        std::chrono::milliseconds delay{0};

        static Answer json(QByteArray body, int status = 200);
        static Answer html(QByteArray body, int status = 200);
        static Answer bytes(QByteArray body, QByteArray contentType, int status = 200);
        Answer &with(QByteArray name, QByteArray value);
        Answer &after(std::chrono::milliseconds wait);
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

    // An address on 127.0.0.1 whose port refuses every connection.
    static QUrl refusingUrl();

    // The longest scripted delay honoured; slower answers wait this long.
    static constexpr std::chrono::milliseconds maxDelay{10'000};

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
