#pragma once

#include "network/Http.h"
#include "support/FakeHttpServer.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"
#include "support/UnansweredTimeOut.h"
#include "support/VirtualClock.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>

// A private home, a virtual clock and one fake server standing in for every
// outside weather and earthquake service; a request the server never answers
// ends in its deadline on the virtual clock.
class ServiceFixture : public ::testing::Test
{
protected:
    inline static const QString usgsPath = QStringLiteral("/fdsnws/event/1/query");
    inline static const QString nwsPath = QStringLiteral("/alerts/active");
    inline static const QString environmentCanadaPath
        = QStringLiteral("/collections/weather-alerts/items");
    inline static const QString forecastPath = QStringLiteral("/v1/forecast");

    ServiceFixture()
    {
        for (const char *name : {"USGS", "WEATHERGOV", "ENVCANADA", "OPENMETEO"})
            server.serveAs(name);
    }

    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    static FakeHttpServer::Answer fixture(const char *path)
    {
        return FakeHttpServer::Answer::json(Fixtures::read(QString::fromLatin1(path)));
    }

    QList<FakeHttpServer::Received> requestsTo(const QString &path) const
    {
        QList<FakeHttpServer::Received> matching;
        for (const auto &request : server.received()) {
            if (request.path == path)
                matching.append(request);
        }
        return matching;
    }

    TempHome home;
    VirtualClock clock;
    FakeHttpServer server;
    UnansweredTimeOut timeOuts{server, clock};
};
