#include "support/UnansweredTimeOut.h"

#include "network/Http.h"
#include "support/FakeHttpServer.h"
#include "support/VirtualClock.h"

UnansweredTimeOut::UnansweredTimeOut(FakeHttpServer &server, VirtualClock &clock)
    : m_server(server)
    , m_clock(clock)
{
    m_poll.setInterval(1);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { check(); });
    m_poll.start();
}

namespace {

// Qt opens at most this many connections to one server at a time; further
// requests to it wait in the client for one of them.
constexpr qsizetype connectionsPerServer = 6;

} // namespace

void UnansweredTimeOut::check()
{
    const qsizetype unanswered = m_server.unansweredNow();
    if (unanswered == 0)
        return;
    // Anything else under way may be an answer on its way back, unless every
    // connection to the server is taken by a request that is never answered.
    if (Http::underWay() != unanswered && unanswered < connectionsPerServer)
        return;
    m_clock.advance(step);
    m_server.abandonUnanswered();
}
