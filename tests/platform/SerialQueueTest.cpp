#include "platform/AppEvents.h"
#include "platform/SerialQueue.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A job that notes its start, waits `wait` on the clock, then notes its end.
QCoro::Task<int> job(QStringList *log, QString name, std::chrono::milliseconds wait, int value)
{
    log->append(name + u'<');
    co_await Clock::shared().sleep(wait);
    log->append(name + u'>');
    co_return value;
}

// Hands a job to the queue and keeps its result; a plain function, so the
// coroutine owns copies of everything it uses.
QCoro::Task<> enqueue(SerialQueue *queue, QStringList *log, QString name,
                      std::chrono::milliseconds wait, int value, int *result)
{
    auto work = [=] { return job(log, name, wait, value); };
    *result = co_await queue->run(std::move(work));
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(SerialQueue, JobsRunOneAtATimeInTheOrderHandedIn)
{
    VirtualClock clock;
    SerialQueue queue;
    QStringList log;
    int results[3] = {};

    // The first job waits longest: the later ones must still wait their turn.
    auto a = enqueue(&queue, &log, u"a"_qs, 30s, 1, &results[0]);
    auto b = enqueue(&queue, &log, u"b"_qs, 10s, 2, &results[1]);
    auto c = enqueue(&queue, &log, u"c"_qs, 0s, 3, &results[2]);
    EXPECT_EQ(queue.pending(), 3);

    for (int i = 0; i < 10; ++i) {
        clock.advance(10s);
        settle();
    }
    EXPECT_EQ(log, QStringList({u"a<"_qs, u"a>"_qs, u"b<"_qs, u"b>"_qs, u"c<"_qs, u"c>"_qs}));
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(results[2], 3);
    EXPECT_EQ(queue.pending(), 0);
}

TEST(SerialQueue, AJobHandedInWhenIdleStartsAtOnce)
{
    VirtualClock clock;
    SerialQueue queue;
    QStringList log;
    int result = 0;
    auto a = enqueue(&queue, &log, u"a"_qs, 5s, 1, &result);
    EXPECT_EQ(log, QStringList({u"a<"_qs}));
    clock.advance(5s);
    settle();
    EXPECT_EQ(result, 1);
    // A queue that emptied takes the next job at once too.
    auto b = enqueue(&queue, &log, u"b"_qs, 5s, 2, &result);
    EXPECT_EQ(log.last(), u"b<"_qs);
    clock.advance(5s);
    settle();
    EXPECT_EQ(result, 2);
}

TEST(AppEvents, ListenersHearThePostAtOnceWithItsUserInfo)
{
    QString heard;
    QVariantMap info;
    const auto connection = QObject::connect(
        &AppEvents::shared(), &AppEvents::posted,
        [&](const QString &name, const QVariantMap &userInfo) {
            heard = name;
            info = userInfo;
        });
    AppEvents::shared().post(AppEvents::playPrayer, {{u"prayer"_qs, u"asr"_qs}, {u"force"_qs, true}});
    QObject::disconnect(connection);
    EXPECT_EQ(heard, u"HalvoroPlayPrayer"_qs);
    EXPECT_EQ(info.value(u"prayer"_qs).toString(), u"asr"_qs);
    EXPECT_TRUE(info.value(u"force"_qs).toBool());
}
