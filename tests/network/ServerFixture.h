#pragma once

#include "network/APIClient.h"
#include "network/Http.h"
#include "support/FakeHttpServer.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"
#include "support/UnansweredTimeOut.h"
#include "support/VirtualClock.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>

// A private home, a virtual clock and a fake maker's server; a request the
// server never answers ends in its deadline on the virtual clock.
class ServerFixture : public ::testing::Test
{
protected:
    ServerFixture()
    {
        server.serveAs("SERVER");
        APIClient::setTermsAccepted(true);
    }

    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    TempHome home;
    VirtualClock clock;
    FakeHttpServer server;
    UnansweredTimeOut timeOuts{server, clock};
};

// Answers that must each end in the operation's fall-back.
struct BrokenAnswer {
    const char *name;
    FakeHttpServer::Answer answer;
};

inline QList<BrokenAnswer> brokenAnswers(const QByteArray &validBody)
{
    using Answer = FakeHttpServer::Answer;
    return {
        {"an HTML error page with status 200",
         Answer::html(Fixtures::read("network/error_page.html"))},
        {"an HTML error page with status 502",
         Answer::html(Fixtures::read("network/error_page.html"), 502)},
        {"a valid body with status 500", Answer::json(validBody, 500)},
        {"malformed JSON", Answer::json(validBody.left(validBody.size() / 2))},
        {"JSON of the wrong shape", Answer::json(R"(["not", "an", "object"])")},
        {"no answer in time", Answer::json(validBody).never()},
    };
}
