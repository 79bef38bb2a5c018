/*
 * Checks the Http request helpers against a local FakeHttpServer. Each test scripts answers per
 * path and method, runs Http::get, head, post or send to the end, and compares the Response's
 * status, headers, body, error and cutoff. Tests that depend on time create a VirtualClock first,
 * so deadlines pass only when the test advances it, while qWaitFor lets the event loop deliver
 * bytes. The server's request log shows what the client actually sent, including headers it must
 * not add. The helpers in the anonymous namespace block on a request, build addresses on the fake
 * server, and collect a response from a request left running.
 */
#include "network/Http.h"
#include "support/FakeHttpServer.h"
#include "support/VirtualClock.h"

#include <QTest>
#include <QThread>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Answer = FakeHttpServer::Answer;

namespace {

Http::Response run(QCoro::Task<Http::Response> task)
{
    // Waits for the task and hands back its response, so each assertion can follow the call
    // directly; the thread test relies on this working off the main thread too.
    return QCoro::waitFor(std::move(task));
}

QUrl at(const FakeHttpServer &server, const QString &path)
{
    // Appends the path text to the server's base address, so the path must start with a slash and
    // may carry a query string, as the POST test's does.
    return QUrl(server.baseUrl().toString() + path);
}

// Bytes that do not compress, so the server sends them as they are.
Answer picture(qint64 size, int status)
{
    // Qt::Uninitialized skips zero-filling because the loop overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // A xorshift step from a fixed seed scrambles the state once per byte, giving output with no
    // pattern to compress and the same bytes on every run for a given size.
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Only the low eight bits of each state become a byte.
        byte = char(state & 0xff);
    }
    // The status is the caller's, so the same bytes can also serve as an oversized error answer.
    return Answer::bytes(bytes, "image/png", status);
}

// Runs a request in the background; its response lands in `out`.
QCoro::Task<> into(QCoro::Task<Http::Response> request, std::optional<Http::Response> *out)
{
    *out = co_await std::move(request);
}

} // namespace

TEST(Http, AnAnswerComesBackWithStatusHeadersAndBody)
{
    FakeHttpServer server;
    // The ETag value includes its double quotes, and header() is expected to return them
    // untouched.
    server.onGet(u"/v1/theme"_s, Answer::json(R"({"moon_size":3})").with("ETag", R"("v7")"));
    server.onGet(u"/missing"_s, Answer::html("<h1>gone</h1>", 404));
    server.onGet(u"/broken"_s, Answer::json(R"({"error":true})", 500));

    const Http::Response ok = run(Http::get(at(server, u"/v1/theme"_s), 5s));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"moon_size":3})");
    EXPECT_EQ(ok.header("etag"), u"\"v7\""_s) << "header names match in any case";
    // Answer::json sets the Content-Type, found here by an upper-case lookup.
    EXPECT_EQ(ok.header("CONTENT-TYPE"), u"application/json"_s);
    EXPECT_FALSE(ok.header("X-Asset-Version").has_value());

    // An error status is still an HTTP answer: the caller decides what it means.
    const Http::Response missing = run(Http::get(at(server, u"/missing"_s), 5s));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "<h1>gone</h1>");
    const Http::Response broken = run(Http::get(at(server, u"/broken"_s), 5s));
    EXPECT_EQ(broken.status, 500);
    // A complete 500 answer, status and body both delivered, still gives isOk() false.
    EXPECT_FALSE(broken.isOk());
}

TEST(Http, EveryErrorStatusComesBackWithItsBody)
{
    // Several services answer an error status with a body the caller reads
    // (Open-Meteo's reason, the saved address's "found", the upload's "ok").
    FakeHttpServer server;
    // Each status gets its own path, registered and fetched in the same round, so one server
    // covers the whole loop and a failure names its status.
    const int statuses[]
        = {400, 401, 403, 404, 405, 406, 407, 409, 410, 418, 422, 429, 500, 501, 502, 503, 504};
    for (const int status : statuses) {
        const QString path = u"/status/"_s + QString::number(status);
        server.onGet(path, Answer::json(R"({"found":false})", status));
        const Http::Response response = run(Http::get(at(server, path), 5s));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, R"({"found":false})") << status;
        EXPECT_EQ(response.header("Content-Type"), u"application/json"_s) << status;
    }
}

TEST(Http, AnAddressThatCannotBeSentFailsAtOnceWithoutARequest)
{
    FakeHttpServer server;
    server.onGet(u"/x"_s, Answer::json("{}"));
    const QString port = QString::number(server.port());
    // Covers an empty URL, a relative path, a scheme without a host, and non-HTTP schemes; the ftp
    // address aims at the live server's own port, so a request, if one were made, could reach it.
    const QList<QUrl> addresses{
        QUrl(),
        QUrl(u"/x"_s),
        QUrl(u"http://"_s),
        QUrl(u"file:///etc/hostname"_s),
        QUrl(u"ftp://127.0.0.1:"_s + port + u"/x"_s),
        QUrl(u"data:application/json,{}"_s),
        QUrl(u"qrc:/x"_s),
    };
    for (const QUrl &url : addresses) {
        const Http::Response response = run(Http::get(url, 5s));
        EXPECT_EQ(response.status, 0) << url.toString().toStdString();
        EXPECT_TRUE(response.body.isEmpty()) << url.toString().toStdString();
        // The error field, not the status, is what sets these failures apart from an answer.
        EXPECT_NE(response.error, QNetworkReply::NoError) << url.toString().toStdString();
    }
    // The empty log shows that none of the addresses led to a request at the server, the ftp one
    // on its port included.
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(Http, ARefusedConnectionHasNoStatus)
{
    // refusingUrl is expected to refuse the connection, so no answer exists and the status stays
    // 0.
    const Http::Response response
        = run(Http::get(QUrl(FakeHttpServer::refusingUrl().toString() + u"/v1/theme"_s), 5s));
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, QNetworkReply::ConnectionRefusedError);

    FakeHttpServer stopped;
    stopped.onGet(u"/x"_s, Answer::json("{}"));
    // The route is registered before stop(), so the refusal comes from the stopped server and not
    // from an unknown path.
    stopped.stop();
    EXPECT_EQ(run(Http::get(at(stopped, u"/x"_s), 5s)).status, 0)
        << "a stopped fake server refuses connections";
}

TEST(Http, AnAnswerThatNeverComesEndsAtTheTimeOutWithNoStatus)
{
    // The deadline stays far off on the virtual clock: only the time-out,
    // with no data moving, can end this request.
    VirtualClock clock;
    FakeHttpServer server;
    // never() takes the request and holds back the answer; the test never advances the clock, so
    // the 500 ms time-out has to fire on its own.
    server.onGet(u"/silent"_s, Answer::json(R"({"late":true})").never());
    const Http::Response response = run(Http::get(at(server, u"/silent"_s), 500ms));
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.isEmpty());
    // A time-out is not reported as a cutoff; only the deadline and the size limit set one, as the
    // later tests show.
    EXPECT_EQ(response.cutoff, Http::Cutoff::None);
    // A count of one shows the request reached the server once and was not repeated after the
    // time-out.
    EXPECT_EQ(server.count(u"/silent"_s), 1);
}

TEST(Http, AServerThatTricklesIsCutOffAtTheDeadline)
{
    VirtualClock clock;
    FakeHttpServer server;
    // A million spaces sent in pieces every 20 ms keep data moving far longer than the test lasts.
    server.onGet(u"/trickle"_s, Answer::json(QByteArray(1'000'000, ' ')).trickled(20ms));
    std::optional<Http::Response> response;
    QCoro::Task<> pending = into(Http::get(at(server, u"/trickle"_s), 60s), &response);

    // Bytes keep coming, so the time-out never ends the request; the deadline
    // does, on the virtual clock, whenever the machine gets there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.bytesSentInPieces() >= 3; }, 30'000));
    // One millisecond short of Http::deadline(60s), which is 180 s, the request must still be
    // running.
    clock.advance(Http::deadline(60s) - 1ms);
    EXPECT_FALSE(response.has_value()) << "not before the deadline";
    // The last millisecond reaches the deadline exactly; qWaitFor then lets the event loop deliver
    // the cutoff.
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return response.has_value(); }, 30'000));
    EXPECT_EQ(response->status, 0);
    EXPECT_TRUE(response->body.isEmpty());
    EXPECT_EQ(response->cutoff, Http::Cutoff::Deadline);
    EXPECT_EQ(Http::deadline(60s), 180s) << "a small multiple of the time-out";
    // underWay() back at 0 shows the cut-off request no longer counts as running.
    EXPECT_EQ(Http::underWay(), 0);
}

TEST(Http, HeadAnswersCarryTheScriptedHeadersOrTheGetAnswersLength)
{
    FakeHttpServer server;
    // A default Answer with only headers set scripts a HEAD reply by hand.
    Answer scripted;
    scripted.headers = {{"Content-Type", "image/png"}, {"Content-Length", "5120"}};
    server.onHead(u"/sized"_s, scripted);
    Answer bare;
    // bare has no headers, and the checks below expect no Content-Length and at most an empty
    // Content-Type.
    server.onHead(u"/bare"_s, bare);
    server.onGet(u"/get-only"_s, Answer::bytes(QByteArray(300, 'x'), "image/png"));

    const Http::Response sized = run(Http::head(at(server, u"/sized"_s), 5s));
    EXPECT_EQ(sized.status, 200);
    EXPECT_EQ(sized.header("Content-Length"), u"5120"_s);
    EXPECT_EQ(sized.header("Content-Type"), u"image/png"_s);

    const Http::Response unsized = run(Http::head(at(server, u"/bare"_s), 5s));
    EXPECT_EQ(unsized.status, 200);
    EXPECT_FALSE(unsized.header("Content-Length").has_value());
    EXPECT_TRUE(unsized.header("Content-Type").value_or(QString()).isEmpty());

    // With no HEAD route, the server answers HEAD from the GET route: the 300-byte body's length
    // without the body, logged under HEAD only.
    const Http::Response fromGet = run(Http::head(at(server, u"/get-only"_s), 5s));
    EXPECT_EQ(fromGet.status, 200);
    EXPECT_EQ(fromGet.header("Content-Length"), u"300"_s);
    EXPECT_TRUE(fromGet.body.isEmpty());
    EXPECT_EQ(server.count(u"/get-only"_s, "HEAD"), 1);
    EXPECT_EQ(server.count(u"/get-only"_s, "GET"), 0);
}

TEST(Http, APostSendsItsBodyAndTheServerLogsTheWholeRequest)
{
    FakeHttpServer server;
    server.onPost(u"/v1/checkin"_s, Answer::json(R"({"ok":true})"));

    // The query holds a percent-escaped space; the server must decode it to "a b", which fails if
    // the client encoded it twice.
    const Http::Response response
        = run(Http::post(at(server, u"/v1/checkin?clock_id=clk-0a1b2c3d&x=a%20b"_s),
                         R"({"lat":1.5})", "application/json", 5s));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"ok":true})");

    // Each logged request keeps method, path without its query, the parsed query, headers and
    // body.
    const auto log = server.received();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, u"/v1/checkin"_s);
    EXPECT_EQ(log[0].query.queryItemValue(u"clock_id"_s), u"clk-0a1b2c3d"_s);
    EXPECT_EQ(log[0].query.queryItemValue(u"x"_s, QUrl::FullyDecoded), u"a b"_s);
    EXPECT_EQ(log[0].header("content-type"), "application/json");
    EXPECT_EQ(log[0].body, R"({"lat":1.5})");
}

TEST(Http, ARequestRunsOnAThreadOfItsOwn)
{
    FakeHttpServer server;
    server.onGet(u"/v1/theme"_s, Answer::json("{}"));
    const QUrl url = at(server, u"/v1/theme"_s);

    int status = -1;
    std::unique_ptr<QThread> worker(
        QThread::create([&status, url] { status = run(Http::get(url, 5s)).status; }));
    worker->start();
    // wait() returns only after the lambda ends, so reading status below sees the worker's write.
    worker->wait();
    EXPECT_EQ(status, 200);
}

TEST(Http, AnAnswerLongerThanItsLimitEndsWithNoBody)
{
    // No case may end by waiting: the virtual clock keeps every deadline far off.
    VirtualClock clock;
    FakeHttpServer server;
    // One byte past the default limit, the smallest body that must be refused.
    const qint64 overDefault = Http::defaultMaxBytes + 1;
    struct Case {
        const char *name;
        Answer answer;
        qint64 maxBytes;
        Http::Cutoff cutoff;
    };
    // Each case pairs an answer with the maxBytes passed to send() and the cutoff it must end
    // with; some announce a length and some send the body without one, so both the announced and
    // the counted size are checked.
    const Case cases[] = {
        // Only the announced length can end this one: its body barely moves.
        {"a length announced beyond the limit",
         picture(1000, 200).trickled(100ms).with("Content-Length", QByteArray::number(overDefault)),
         Http::defaultMaxBytes, Http::Cutoff::Size},
        {"a body sent beyond the limit without a length", picture(overDefault, 200).streamed(),
         Http::defaultMaxBytes, Http::Cutoff::Size},
        {"an error answer beyond the limit", picture(overDefault, 500), Http::defaultMaxBytes,
         Http::Cutoff::Size},
        {"a caller's own smaller limit", picture(1001, 200).streamed(), 1000, Http::Cutoff::Size},
        {"a body exactly at the limit", picture(1000, 200).streamed(), 1000, Http::Cutoff::None},
        {"an announced body exactly at the limit", picture(1000, 200), 1000, Http::Cutoff::None},
    };
    for (const Case &c : cases) {
        // The same path is registered again for each case, and into() lets qWaitFor run the event
        // loop instead of blocking.
        server.onGet(u"/big"_s, c.answer);
        std::optional<Http::Response> response;
        QCoro::Task<> pending = into(
            Http::send({.url = at(server, u"/big"_s), .timeout = 60s, .maxBytes = c.maxBytes}),
            &response);
        ASSERT_TRUE(QTest::qWaitFor([&] { return response.has_value(); }, 30'000)) << c.name;
        EXPECT_EQ(response->cutoff, c.cutoff) << c.name;
        // A size cutoff drops status and body alike; the two at-limit cases must come back whole,
        // 1000 bytes at a limit of 1000, so the limit itself is allowed.
        if (c.cutoff == Http::Cutoff::Size) {
            EXPECT_EQ(response->status, 0) << c.name;
            EXPECT_TRUE(response->body.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(response->status, 200) << c.name;
            EXPECT_EQ(response->body.size(), c.maxBytes) << c.name;
        }
    }
    EXPECT_GE(Http::defaultMaxBytes, 2 * 1024 * 1024) << "room for any JSON answer or picture";
    EXPECT_LE(Http::defaultMaxBytes, 8 * 1024 * 1024);
}

TEST(Http, NoCookieComesBackAndNoCacheHeaderIsAdded)
{
    FakeHttpServer server;
    // If the client kept cookies, these Path=/ cookies would go out with every later request to
    // this server, which the loop below rules out.
    server.onGet(u"/saved-address"_s, Answer::json(R"({"found":true})")
                                          .with("Set-Cookie", "visitor=clk-0a1b2c3d; Path=/")
                                          .with("Set-Cookie", "seen=1; Max-Age=86400"));
    server.onGet(u"/theme"_s, Answer::json("{}"));
    server.onPost(u"/theme"_s, Answer::json("{}"));

    EXPECT_EQ(run(Http::get(at(server, u"/saved-address"_s), 5s)).status, 200);
    EXPECT_EQ(run(Http::get(at(server, u"/theme"_s), 5s)).status, 200);
    EXPECT_EQ(run(Http::head(at(server, u"/theme"_s), 5s)).status, 200);
    // GET, HEAD and POST each appear, so every method is checked for added headers.
    EXPECT_EQ(run(Http::post(at(server, u"/theme"_s), "{}", "application/json", 5s)).status, 200);

    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 4);
    for (const auto &request : requests) {
        // Each request is named by method and path, so a failure shows which one carried the
        // header.
        const std::string name = (request.method + ' ' + request.path.toUtf8()).toStdString();
        EXPECT_FALSE(request.header("Cookie").has_value()) << name;
        EXPECT_FALSE(request.header("Cache-Control").has_value()) << name;
        EXPECT_FALSE(request.header("Pragma").has_value()) << name;
    }
}
