#include "transfer_worker/app/ending_state.h"

#include <gtest/gtest.h>

#include "app_fixtures.h"

namespace transfer_worker::app {
namespace {

// A caller that died counts no timers: the recording state's timers run for
// ever, as the shared timers do then. Once the program ends, every wait of a
// run must still see its end: a stop, the line down and each timer expired.
TEST(EndingState, AnEndingRunSeesEveryWaitEndEvenWithNobodyCountingTimers)
{
    testing::RecordingState shared;
    bool ending = false;
    EndingState state(shared, [&] { return ending; });
    EXPECT_EQ(state.abortRequest(), 0);
    EXPECT_TRUE(state.timerRuns(3));

    ending = true;
    EXPECT_EQ(state.abortRequest(), link::StopRequest);
    EXPECT_EQ(state.lineStatus(), link::LineDownStatus);
    for (int timer = 1; timer <= 4; ++timer)
        EXPECT_FALSE(state.timerRuns(timer)) << "timer " << timer;
}

} // namespace
} // namespace transfer_worker::app
