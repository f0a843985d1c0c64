#include "outside/qv_dll/timer_ticker.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "testing/environment_variable.h"

namespace qv_dll {
namespace {

using std::chrono::milliseconds;

struct TickCase {
    const char* value; // nullptr: unset
    int expected;
};

class TickFromEnvironment : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickFromEnvironment, Reads1To1000Milliseconds)
{
    const ecr_testing::ScopedEnvironmentVariable tick(
        "ECR_TICK_MS", GetParam().value != nullptr ? std::optional<std::string>(GetParam().value) : std::nullopt);
    EXPECT_EQ(tickFromEnvironment(), milliseconds(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Values, TickFromEnvironment,
                         ::testing::Values(TickCase{nullptr, 100}, TickCase{"5", 5}, TickCase{"1", 1},
                                           TickCase{"1000", 1000}, TickCase{"0", 100}, TickCase{"1001", 100},
                                           TickCase{"-3", 100}, TickCase{"12ms", 100}, TickCase{"", 100}));

bool awaitCount(const std::atomic<int>& count, int atLeast)
{
    for (int i = 0; i < 2000 && count.load() < atLeast; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    return count.load() >= atLeast;
}

// A counting twin at the same tick is the clock of the checks that nothing
// ticked: once it has ticked ten times the other would have, however loaded
// the machine.
TEST(TimerTicker, TicksOnlyWhileCounting)
{
    std::atomic<int> ticks {0};
    std::atomic<int> twinTicks {0};
    TimerTicker ticker(milliseconds(2), [&] { ++ticks; });
    TimerTicker twin(milliseconds(2), [&] { ++twinTicks; });
    twin.setCounting(true);
    ASSERT_TRUE(awaitCount(twinTicks, 10));
    EXPECT_EQ(ticks.load(), 0);

    ticker.setCounting(true);
    EXPECT_TRUE(ticker.counting());
    ASSERT_TRUE(awaitCount(ticks, 5));

    ticker.setCounting(false);
    const int stopped = ticks.load();
    ASSERT_TRUE(awaitCount(twinTicks, twinTicks.load() + 10));
    EXPECT_LE(ticks.load(), stopped + 1); // at most the tick that was under way
}

} // namespace
} // namespace qv_dll
