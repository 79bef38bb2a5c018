#include "platform/SoundThread.h"

#include "platform/Diagnostics.h"
#include "platform/FileWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;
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

std::atomic<bool> started = false;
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
        started = true;
        // Before the application object goes: what lives on the thread must
        // end while the libraries it uses are still there.
        qAddPostRoutine(endThread);
        return made;
    }();
    return *instance;
}

void endThread()
{
    SoundThread::end(endPatience);
}

// Called by exit() before anything else it runs (registered after all of
// it), with the exit status: what the user set goes to the disk, and the
// process ends before a static destructor can pull the media libraries from
// under the thread left behind.
void endBeforeDestructors(int status, void *)
{
    FileWriter::shared().finish();
    std::fflush(nullptr);
    ::_exit(status);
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

bool end(std::chrono::milliseconds patience)
{
    if (ended.exchange(true) || !started.load())
        return true;
    Host &h = host();
    // The thread deletes its anchor as it finishes.
    h.anchor->deleteLater();
    h.thread->quit();
    if (h.thread->wait(QDeadlineTimer(patience)))
        return true;
    Diagnostics::log(u"the sound system did not answer at the end; the process ends without "
                     u"tidying up after it"_s);
    ::on_exit(endBeforeDestructors, nullptr);
    return false;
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
