/*
 * Checks how LineWatch decides to mark a line down. A fake shared state records every LineStatus
 * write, and each test changes the modem lines the watch reads between ticks. A watched line must
 * be down on two ticks in a row before LineDownStatus is written, once, and after that the watch
 * ends.
 */
#include "outside/qv_dll/line_watch.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/serial_port.h"

namespace qv_dll {
namespace {

namespace link = transfer_worker::link;

// Only LineStatus matters to the watch.
class LineStatusState final : public link::SharedState {
public:
    // status is what the watch reads back. writes keeps every write in order, so a repeated write
    // would show.
    std::uint32_t status = 0;
    std::vector<std::uint32_t> writes;

    link::ManageFields readManage() override { return {}; }
    void writeWorkerWindow(std::uint32_t) override {}
    void writePeerPortHandle(std::uint32_t) override {}
    std::uint16_t abortRequest() override { return 0; }
    void writeAbortRequest(std::uint16_t) override {}
    void writeDuplexMode(std::uint32_t) override {}
    void writeLineOpenFlag(std::uint32_t) override {}
    std::uint32_t lineStatus() override { return status; }
    void writeLineStatus(std::uint32_t value) override
    {
        status = value;
        writes.push_back(value);
    }
    void armTimer(int, std::uint32_t) override {}
    bool timerRuns(int) override { return true; }
    std::uint32_t rtsStatus() override { return 0; }
    void writeRtsStatus(std::uint32_t) override {}
    void writeReturnBlock(std::int32_t, std::int32_t) override {}
};

class LineWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts by watching carrier only, with carrier and DSR both on.
        watch.lineUp([this] { return lines; }, platform::modem::Carrier);
    }

    LineStatusState state;
    LineWatch watch;
    std::uint32_t lines = platform::modem::Carrier | platform::modem::Dsr;
};

TEST_F(LineWatchTest, ALineThatStaysDownForTwoTicksIsMarkedDownOnce)
{
    // Tick one sees carrier on. Tick two is the first miss and writes nothing. Tick three is the
    // second miss in a row, so it writes LineDownStatus and ends the watch. Tick four adds
    // nothing.
    watch.tick(state);
    lines = platform::modem::Dsr;
    watch.tick(state);
    EXPECT_TRUE(state.writes.empty());
    watch.tick(state);
    EXPECT_EQ(state.writes, std::vector<std::uint32_t>{link::LineDownStatus});
    EXPECT_FALSE(watch.watching());
    watch.tick(state);
    EXPECT_EQ(state.writes.size(), 1u);
}

TEST_F(LineWatchTest, AShortDropIsForgiven)
{
    // The pattern is down, up, down: the misses are not consecutive, so the count starts over.
    lines = 0;
    watch.tick(state);
    lines = platform::modem::Carrier;
    watch.tick(state);
    lines = 0;
    watch.tick(state);
    EXPECT_TRUE(state.writes.empty());
}

TEST_F(LineWatchTest, TheWorkersOwnHangUpEndsTheWatchWithoutAWrite)
{
    // The worker has already written LineDownStatus, so two missed ticks end the watch with
    // nothing written. A status set back to zero afterwards does not start it again.
    state.status = link::LineDownStatus;
    lines = 0;
    watch.tick(state);
    watch.tick(state);
    state.status = 0; // a later line-up of which the watch has not been told
    watch.tick(state);
    watch.tick(state);
    EXPECT_TRUE(state.writes.empty());
    EXPECT_FALSE(watch.watching());
}

TEST_F(LineWatchTest, WithTwoLinesWatchedEitherDropEndsTheLine)
{
    // A direct line in full duplex: the carrier drops, DSR stays on.
    watch.lineUp([this] { return lines; }, platform::modem::Dsr | platform::modem::Carrier);
    // With both lines watched, DSR still on does not keep the line up.
    lines = platform::modem::Dsr;
    watch.tick(state);
    watch.tick(state);
    EXPECT_EQ(state.writes, std::vector<std::uint32_t>{link::LineDownStatus});
}

TEST_F(LineWatchTest, StopEndsTheWatch)
{
    watch.stop();
    lines = 0;
    watch.tick(state);
    watch.tick(state);
    EXPECT_TRUE(state.writes.empty());
}

} // namespace
} // namespace qv_dll
