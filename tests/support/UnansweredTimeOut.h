#pragma once

#include <QTimer>

class FakeHttpServer;
class VirtualClock;

// While it lives, a request the server never answers (Answer::never()) ends
// in the client's own deadline, on virtual time: as soon as every request
// under way is one the server keeps unanswered, the clock moves past every
// request's deadline and the server lets those requests go. A request that
// is still travelling, or whose answer is still on its way back, holds the
// clock where it is, so no answered request is ever cut short; so does a
// request to another server, until it ends.
class UnansweredTimeOut
{
public:
    UnansweredTimeOut(FakeHttpServer &server, VirtualClock &clock);

    // Longer than the deadline of any request the clock makes.
    static constexpr std::chrono::minutes step{15};

private:
    void check();

    FakeHttpServer &m_server;
    VirtualClock &m_clock;
    QTimer m_poll;
};
