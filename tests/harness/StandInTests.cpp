// A test executable like every other (the same main), whose tests do what
// a run must never take for a pass: skip, fail beside a skip, hang, or be
// disabled. The harness test runs it under CTest's entries and alone; it is
// never an entry of the suite itself.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

// A start as slow as a busy machine's, when SORVANE_STANDIN_START_SECONDS
// asks for one: it counts against no test's own limit.
class SlowStart : public testing::Environment
{
public:
    void SetUp() override
    {
        if (const char *seconds = std::getenv("SORVANE_STANDIN_START_SECONDS"))
            std::this_thread::sleep_for(std::chrono::seconds(std::atoi(seconds)));
    }
};

[[maybe_unused]] testing::Environment *const slowStart = testing::AddGlobalTestEnvironment(new SlowStart);

} // namespace

TEST(Mixed, Passes)
{
    EXPECT_EQ(2 + 2, 4);
}

TEST(Mixed, SkipsWithAReason)
{
    GTEST_SKIP() << "no sound server answers here";
}

TEST(Mixed, Fails)
{
    ADD_FAILURE() << "a failure beside a skip";
}

TEST(Mixed, DISABLED_IsNotReady) {}

TEST(Quiet, SkipsWithoutAReason)
{
    GTEST_SKIP();
}

TEST(Quiet, Passes)
{
    SUCCEED();
}

TEST(Hang, WaitsForAnAnswerThatNeverComes)
{
    // A pipe whose writing end stays open here: the read waits for ever.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    char answer = 0;
    const ssize_t got = ::read(ends[0], &answer, 1);
    EXPECT_EQ(got, 1);
}
