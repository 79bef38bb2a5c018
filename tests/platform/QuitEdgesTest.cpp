// The edges of quitting: a save made in the last turn, a writer left behind
// on a disk that hangs, a sound thread left behind in a sound server that
// hangs. None may crash, hang or drop a save.

#include "platform/AtomicFile.h"
#include "platform/FileWriter.h"
#include "platform/Preferences.h"
#include "platform/SoundThread.h"
#include "platform/UserNotificationCenter.h"
#include "support/FakeDesktopNotifications.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(QuitEdges, AScheduleChangedInTheTurnOfTheQuitReachesTheDisk)
{
    TempHome home;
    const QString path = home.dataHome() + u"/quit/pending.json"_s;
    FakeDesktopNotifications desktop;
    UserNotificationCenter center(&desktop, path);
    NotificationRequest request;
    request.identifier = u"maghrib"_s;
    request.trigger = NotificationTrigger::at(QDateTime::currentDateTimeUtc().addSecs(600));
    center.add(request);
    // The event loop has ended: the save gathered for the end of this turn
    // never runs by itself.
    FileWriter::shared().finish(1h, 1h);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the schedule reached the disk";
    EXPECT_TRUE(file.readAll().contains("\"maghrib\""));
}

// ---- Threads left behind at the end of the process --------------------------
//
// A thread that a test holds until exit() has run every static destructor
// shows what the process's end pulls from under it: exit() calls the
// program's own finalisers (below) after all of them.

namespace {

struct AfterStatics {
    std::mutex mutex;
    std::condition_variable changed;
    // The child of a death test set it up; in any other process nothing
    // waits at the end.
    bool armed = false;
    bool reached = false;
    bool held = false;
    bool done = false;

    // Run by the held thread: true once the statics are gone.
    void holdUntilTheStaticsAreGone()
    {
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [this] { return reached; });
    }
    void finished()
    {
        const std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    }
    void waitUntilHeld()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return held; });
    }
};

// Never destroyed: it outlives every static destructor.
AfterStatics &afterStatics()
{
    static AfterStatics *const instance = new AfterStatics;
    return *instance;
}

// The program's own finaliser: exit() runs it once every static destructor
// has run. The held thread goes on, and the process waits until it is done.
__attribute__((destructor)) void releaseHeldThreads()
{
    AfterStatics &state = afterStatics();
    std::unique_lock lock(state.mutex);
    if (!state.armed)
        return;
    state.reached = true;
    state.changed.notify_all();
    state.changed.wait(lock, [&state] { return state.done; });
}

} // namespace

// The leak check at the end of a process: a death test's child ends inside
// its test, with the application object and what it holds still alive, so
// what it leaves there is no leak of ours.
extern "C" int __lsan_is_turned_off();
extern "C" int __lsan_is_turned_off()
{
    AfterStatics &state = afterStatics();
    const std::lock_guard lock(state.mutex);
    return state.armed ? 1 : 0;
}

namespace {

void arm()
{
    const std::lock_guard lock(afterStatics().mutex);
    afterStatics().armed = true;
}

} // namespace

namespace {

// A folder a death test's parent makes and reads back once its child has
// ended. The child runs the test again from its start, so it finds the
// parent's folder in its environment instead of making one of its own.
class FolderForTheChild
{
public:
    FolderForTheChild()
    {
        if (qEnvironmentVariableIsSet(variable))
            return;
        m_made.emplace();
        qputenv(variable, QFile::encodeName(m_made->path()));
    }
    ~FolderForTheChild()
    {
        if (m_made)
            qunsetenv(variable);
    }
    FolderForTheChild(const FolderForTheChild &) = delete;
    FolderForTheChild &operator=(const FolderForTheChild &) = delete;

    static QString path() { return QFile::decodeName(qgetenv(variable)); }

private:
    static constexpr const char *variable = "SORVANE_QUIT_EDGES_FOLDER";
    std::optional<QTemporaryDir> m_made;
};

} // namespace

TEST(QuitEdgesDeathTest, AWriterLeftBehindOnAHungDiskFindsWhatItsWriteTouchesAfterTheStaticsGo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FolderForTheChild folder;
    const QString settingsPath = FolderForTheChild::path() + u"/Sorvane/Sorvane.conf"_s;
    EXPECT_EXIT(
        {
            arm();
            // Lives to the end of the process, as the clock's own store does.
            static TempHome *const home = new TempHome;
            Q_UNUSED(home);
            static Preferences *const prefs = new Preferences(settingsPath);
            // A disk that does not answer until the statics are gone; the write
            // then goes on, and its end tells the store.
            static AtomicFile::ScopedSystemCalls *const hung
                = new AtomicFile::ScopedSystemCalls({.write = {}, .sync = [](int fd) {
                                                         afterStatics().holdUntilTheStaticsAreGone();
                                                         const int synced = ::fsync(fd);
                                                         return synced;
                                                     }});
            Q_UNUSED(hung);
            prefs->setString(u"profile.DEVICE-A.method"_s, u"Karachi"_s);
            afterStatics().waitUntilHeld();
            // The end gives up on the disk at once and leaves the writer behind.
            FileWriter::shared().finish(0ms, 0ms);
            // What the held write does once it ends has happened when the
            // writer is idle again.
            std::thread watcher([] {
                FileWriter::shared().waitUntilIdle();
                afterStatics().finished();
            });
            watcher.detach();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The write left behind ended before the process did, change and all.
    EXPECT_EQ(Preferences(settingsPath)
                  .string(u"profile.DEVICE-A.method"_s)
                  .value_or(u"(none)"_s)
                  .toStdString(),
              "Karachi");
}

TEST(QuitEdgesDeathTest, ASoundThreadLeftBehindDoesNotRunOnWhileExitDestroysTheStatics)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            arm();
            // A sound server that hangs past the end's patience.
            SoundThread::post([] {
                afterStatics().holdUntilTheStaticsAreGone();
                std::fputs("the sound thread ran on after the statics were gone\n", stderr);
                afterStatics().finished();
            });
            afterStatics().waitUntilHeld();
            // The end's patience is up before the server answers.
            SoundThread::end(0ms);
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("ran on after the statics")));
}
