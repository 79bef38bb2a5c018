#include "TestRunGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace TestRunGuard {

namespace {

using Clock = std::chrono::steady_clock;

std::string programName;

// How the entries of this executable name their tests ("face/"): the
// executable is tests_<folder>.
std::string prefix()
{
    const std::string::size_type slash = programName.rfind('/');
    std::string name = slash == std::string::npos ? programName : programName.substr(slash + 1);
    if (name.rfind("tests_", 0) == 0)
        name = name.substr(6);
    return name + '/';
}

constexpr std::chrono::seconds usualLimit{300};

std::chrono::seconds hangLimit()
{
    const char *set = std::getenv("SORVANE_TEST_HANG_SECONDS");
    if (set && *set) {
        char *end = nullptr;
        const long seconds = std::strtol(set, &end, 10);
        if (end && *end == '\0' && seconds > 0)
            return std::chrono::seconds(seconds);
    }
    return usualLimit;
}

// Never destroyed: the watch goes on until the process is gone, through
// the static destructors, where a hang at the end of the run would sit.
struct Watch {
    std::mutex mutex;
    std::condition_variable moved;
    // A test's own time.
    std::chrono::seconds limit{usualLimit};
    // The time before the first test (the application's start), between two
    // tests and after the last: never less than the usual limit, so a
    // start slowed by a busy machine is not taken for a test that hangs.
    std::chrono::seconds outside{usualLimit};
    // What runs now, and for how long it may.
    std::string where = "before the first test";
    std::chrono::seconds allowed{usualLimit};
    Clock::time_point deadline;
};

Watch &watch()
{
    static Watch *const instance = new Watch;
    return *instance;
}

// Counts `where`'s time from now: a test's own limit from its own start.
void arm(std::string where, bool inATest)
{
    Watch &w = watch();
    {
        const std::lock_guard lock(w.mutex);
        w.where = std::move(where);
        w.allowed = inATest ? w.limit : w.outside;
        w.deadline = Clock::now() + w.allowed;
    }
    w.moved.notify_all();
}

[[noreturn]] void hung(const std::string &where, std::chrono::seconds limit)
{
    std::fflush(stdout);
    std::fprintf(stderr,
                 "\n[  HUNG    ] %s%s: still running after %lld s; the run is ended here\n",
                 prefix().c_str(), where.c_str(), static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(124);
}

void watchForHangs()
{
    Watch &w = watch();
    std::unique_lock lock(w.mutex);
    for (;;) {
        const Clock::time_point deadline = w.deadline;
        if (w.moved.wait_until(lock, deadline) == std::cv_status::timeout
            && w.deadline == deadline)
            hung(w.where, w.allowed);
    }
}

// One line per test, appended whole: every process of the run writes to
// the same file.
void record(const std::string &test, const std::string &reason)
{
    const char *path = std::getenv("SORVANE_SKIPPED_LOG");
    if (!path || !*path)
        return;
    std::string line = prefix() + test + ": ";
    const std::string::size_type end = reason.find('\n');
    line += reason.empty() ? std::string("no reason given") : reason.substr(0, end);
    line += '\n';
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::write(fd, line.data(), line.size()) < 0)
        std::perror(path);
    ::close(fd);
}

std::string fullName(const testing::TestInfo &test)
{
    return std::string(test.test_suite_name()) + '.' + test.name();
}

class Listener : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo &test) override
    {
        m_skipReason.clear();
        arm(fullName(test), true);
    }

    void OnTestPartResult(const testing::TestPartResult &result) override
    {
        if (result.skipped() && m_skipReason.empty())
            m_skipReason = result.message();
    }

    void OnTestEnd(const testing::TestInfo &test) override
    {
        // A test that failed and then skipped counts as failed, as it
        // should: only a clean skip is listed.
        if (test.result()->Skipped())
            record(fullName(test), m_skipReason);
        arm("after " + fullName(test), false);
    }

    void OnTestProgramEnd(const testing::UnitTest &run) override
    {
        for (int s = 0; s < run.total_test_suite_count(); ++s) {
            const testing::TestSuite &suite = *run.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const testing::TestInfo &test = *suite.GetTestInfo(t);
                // Asked for by the filter and not run: disabled.
                if (test.is_reportable() && !test.should_run())
                    record(fullName(test), "disabled");
            }
        }
        arm("at the end of the run, after the last test", false);
    }

private:
    std::string m_skipReason;
};

} // namespace

void install(const char *program)
{
    programName = program ? program : "";
    if (GTEST_FLAG_GET(list_tests))
        return;
    watch().limit = hangLimit();
    watch().outside = std::max(watch().limit, usualLimit);
    arm("before the first test", false);
    std::thread(watchForHangs).detach();
    testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

int finish(int status)
{
    if (GTEST_FLAG_GET(list_tests))
        return status;
    const testing::UnitTest &run = *testing::UnitTest::GetInstance();
    if (run.test_to_run_count() == 0 && run.reportable_disabled_test_count() == 0) {
        std::fprintf(stderr, "[  NO TEST ] %s: the filter \"%s\" selected no test\n",
                     programName.c_str(), GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return status;
}

} // namespace TestRunGuard
