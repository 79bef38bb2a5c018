#include "platform/SoundThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

// How long the end of the process waits for the sound thread to finish. A
// thread stuck in a hung sound server is left behind rather than holding up
// the quit; the process ends it with everything else.
constexpr auto endPatience = 1s;

struct Host {
    QThread *thread = nullptr;
    // Lives on the sound thread; work handed over runs in its name.
    QObject *anchor = nullptr;
};

std::atomic<bool> ended = false;

void endThread();

Host &host()
{
    // Never destroyed: the thread may still be stuck in the sound server
    // when the process ends.
    static Host *const instance = [] {
        auto *made = new Host;
        made->thread = new QThread;
        made->thread->setObjectName(QStringLiteral("sound"));
        made->anchor = new QObject;
        made->anchor->moveToThread(made->thread);
        made->thread->start();
        // Before the application object goes: what lives on the thread must
        // end while the libraries it uses are still there.
        qAddPostRoutine(endThread);
        return made;
    }();
    return *instance;
}

void endThread()
{
    if (ended.exchange(true))
        return;
    Host &h = host();
    // The thread deletes its anchor as it finishes.
    h.anchor->deleteLater();
    h.thread->quit();
    h.thread->wait(QDeadlineTimer(endPatience));
}

} // namespace

namespace SoundThread {

QThread *thread()
{
    return host().thread;
}

void post(std::function<void()> work)
{
    if (ended.load())
        return;
    QMetaObject::invokeMethod(host().anchor, std::move(work), Qt::QueuedConnection);
}

bool waitUntilIdle(std::chrono::milliseconds limit)
{
    if (ended.load())
        return true;
    // Shared: a wait that gives up leaves the job behind, still to run.
    auto done = std::make_shared<QSemaphore>();
    post([done] { done->release(); });
    return done->tryAcquire(1, int(limit.count()));
}

} // namespace SoundThread
