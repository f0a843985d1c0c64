#include "outside/regsim/register_port.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/serial_port.h"
#include "testing/temp_folder.h"

namespace regsim {
namespace {

namespace modem = platform::modem;

// The line seen from both ends at once: what the port's user sent and its
// output lines, what the simulator wrote and its lines.
class FakeLine final : public SimulatorLine {
public:
    std::deque<unsigned char> fromUser;
    std::string toUser;
    std::uint32_t user = 0;
    std::uint32_t simulator = 0;
    // Called when a read finds nothing more from the user.
    std::function<void()> whenIdle;

    void userSends(std::string_view bytes) { fromUser.insert(fromUser.end(), bytes.begin(), bytes.end()); }

    std::size_t read(std::span<unsigned char> buffer, int) override
    {
        std::size_t count = 0;
        while (count < buffer.size() && !fromUser.empty()) {
            buffer[count++] = fromUser.front();
            fromUser.pop_front();
        }
        if (count == 0 && whenIdle)
            whenIdle();
        return count;
    }
    std::size_t write(std::span<const unsigned char> bytes, int) override
    {
        toUser.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return bytes.size();
    }
    std::uint32_t userLines() override { return user; }
    void setLines(std::uint32_t bits, bool on) override
    {
        simulator = on ? simulator | bits : simulator & ~bits;
        seen.push_back(simulator);
    }

    // Every state of the simulator's lines the user could have read.
    std::vector<std::uint32_t> seen;
};

class RegisterPortTest : public ::testing::Test {
protected:
    RegisterPort& port()
    {
        if (!m_port)
            m_port.emplace(line, transcript, options, stop);
        return *m_port;
    }

    FakeLine line;
    Transcript transcript;
    Options options;
    std::atomic<bool> stop {false};

private:
    std::optional<RegisterPort> m_port;
};

TEST_F(RegisterPortTest, DsrFollowsDtrAndCtsFollowsRts)
{
    line.user = modem::Dtr;
    port().waitForLineUp();
    EXPECT_EQ(line.simulator & (modem::Dsr | modem::Cts), modem::Dsr);
    line.user = modem::Dtr | modem::Rts;
    port().pause(std::chrono::milliseconds(1));
    EXPECT_NE(line.simulator & modem::Cts, 0u);
}

TEST_F(RegisterPortTest, AUserWhoRaisesRtsRightAfterDsrIsInFullDuplexAndGetsTheCarrier)
{
    line.user = modem::Dtr;
    port().waitForLineUp();
    line.user = modem::Dtr | modem::Rts;
    port().pause(std::chrono::milliseconds(1));
    EXPECT_NE(line.simulator & modem::Carrier, 0u);
    line.user = 0;
    EXPECT_THROW(port().pause(std::chrono::milliseconds(5)), LineDropped);
    EXPECT_EQ(line.simulator & (modem::Carrier | modem::Dsr), 0u);
}

TEST_F(RegisterPortTest, AUserWhoKeptRtsOnThroughAHangUpIsStillInFullDuplex)
{
    line.user = modem::Dtr;
    port().waitForLineUp();
    line.user = modem::Dtr | modem::Rts;
    port().pause(std::chrono::milliseconds(1));
    line.user = modem::Rts; // DTR drops for the hang-up, RTS stays
    EXPECT_THROW(port().pause(std::chrono::milliseconds(5)), LineDropped);
    line.user = modem::Dtr | modem::Rts;
    port().waitForLineUp();
    port().pause(RegisterPort::FullDuplexWindow + std::chrono::milliseconds(50));
    EXPECT_NE(line.simulator & modem::Carrier, 0u);
}

TEST_F(RegisterPortTest, TheCarrierComesWithDsrSoAUserNeverSeesDsrAlone)
{
    // A full-duplex user takes the line as up once it sees DSR; the carrier
    // must be there by then.
    line.user = modem::Dtr;
    port().waitForLineUp();
    EXPECT_EQ(line.simulator & (modem::Dsr | modem::Carrier), modem::Dsr | modem::Carrier);
    for (const std::uint32_t lines : line.seen)
        EXPECT_EQ((lines & modem::Dsr) != 0, (lines & modem::Carrier) != 0) << std::hex << lines;
}

TEST_F(RegisterPortTest, ASimulatorLeftUnscheduledPastTheWindowStillFindsAFullDuplexUser)
{
    line.user = modem::Dtr;
    port().waitForLineUp();
    // The simulator does not run while the user raises RTS right after DSR.
    std::this_thread::sleep_for(RegisterPort::FullDuplexWindow + std::chrono::milliseconds(50));
    line.user = modem::Dtr | modem::Rts;
    port().pause(std::chrono::milliseconds(1));
    EXPECT_NE(line.simulator & modem::Carrier, 0u);
}

TEST_F(RegisterPortTest, AUserWhoRaisesRtsOnlyToSendIsInHalfDuplexAndFindsTheCarrierOff)
{
    line.user = modem::Dtr;
    port().waitForLineUp();
    // The simulator judges the window when it looks at the lines, and on a
    // busy machine its last look inside a pause may still fall within it: a
    // look after the window is what counts.
    using Clock = std::chrono::steady_clock;
    const auto windowPassed = Clock::now() + RegisterPort::FullDuplexWindow + std::chrono::milliseconds(50);
    Clock::time_point lastLook;
    line.whenIdle = [&] { lastLook = Clock::now(); };
    while (lastLook < windowPassed)
        port().pause(std::chrono::milliseconds(1));
    line.whenIdle = nullptr;
    // It waited for the carrier to drop before it raises RTS to send.
    EXPECT_EQ(line.simulator & modem::Carrier, 0u);
    line.user = modem::Dtr | modem::Rts;
    port().pause(std::chrono::milliseconds(1));
    EXPECT_EQ(line.simulator & modem::Carrier, 0u);
    EXPECT_NE(line.simulator & modem::Cts, 0u);
}

TEST_F(RegisterPortTest, ReadsWhatTheUserSentAndThrowsWhenDtrDrops)
{
    line.user = modem::Dtr;
    port().waitForLineUp();
    line.userSends("AB");
    EXPECT_EQ(port().readByte(std::chrono::milliseconds(10)), 'A');
    EXPECT_EQ(port().readByte(std::chrono::milliseconds(10)), 'B');
    EXPECT_EQ(port().readByte(std::chrono::milliseconds(5)), std::nullopt);
    line.user = 0;
    EXPECT_THROW(port().readByte(std::chrono::milliseconds(10)), LineDropped);
}

TEST_F(RegisterPortTest, ADroppedLineStaysDownUntilDtrCycles)
{
    line.user = modem::Dtr | modem::Rts;
    port().waitForLineUp();
    port().dropLine();
    EXPECT_THROW(port().write("x"), LineDropped);
    EXPECT_EQ(line.simulator & (modem::Dsr | modem::Carrier), 0u);
    // DTR still on: the line stays down for the next line-up ...
    line.whenIdle = [this] { stop = true; };
    EXPECT_THROW(port().waitForLineUp(), Stopping);
    // ... until DTR cycles.
    stop = false;
    line.user = 0;
    line.whenIdle = [this, reads = 0]() mutable {
        if (++reads == 2) // after one look at the line with DTR off
            line.user = modem::Dtr;
    };
    port().waitForLineUp();
    EXPECT_NE(line.simulator & modem::Dsr, 0u);
}

TEST_F(RegisterPortTest, AStopEndsEveryWait)
{
    stop = true;
    line.user = modem::Dtr;
    EXPECT_THROW(port().waitForLineUp(), Stopping);
}

class ModemPortTest : public RegisterPortTest {
protected:
    void SetUp() override { options.modem = true; }
};

TEST_F(ModemPortTest, AnswersAtCommandsAndConnectsOnADial)
{
    line.user = modem::Dtr;
    line.userSends("AT&F\r\nATDT5551234\r");
    port().waitForLineUp();
    EXPECT_EQ(line.toUser, "\r\nOK\r\n\r\nCONNECT 9600\r\n");
    EXPECT_NE(line.simulator & modem::Carrier, 0u);
    EXPECT_NE(line.simulator & modem::Dsr, 0u);
}

TEST_F(ModemPortTest, DroppingDtrEndsTheCall)
{
    line.user = modem::Dtr;
    line.userSends("ATD1\r");
    port().waitForLineUp();
    line.user = 0;
    EXPECT_THROW(port().pause(std::chrono::milliseconds(5)), LineDropped);
    EXPECT_EQ(line.simulator & modem::Carrier, 0u);
    // Back in command mode: the next command is answered, not passed on.
    line.toUser.clear();
    line.user = modem::Dtr;
    line.userSends("ATH\r");
    line.whenIdle = [this] { stop = true; };
    EXPECT_THROW(port().waitForLineUp(), Stopping);
    EXPECT_EQ(line.toUser, "\r\nOK\r\n");
    EXPECT_EQ(line.simulator & modem::Carrier, 0u);
}

TEST(ModemTranscript, AHangUpCommandSentBeforeDtrDropsShowsBeforeTheDrop)
{
    ecr_testing::TempFolder folder;
    const auto path = folder / "transcript.txt";
    FakeLine line;
    Options options;
    options.modem = true;
    std::atomic<bool> stop {false};
    {
        Transcript transcript(path.string());
        RegisterPort port(line, transcript, options, stop);
        line.user = modem::Dtr;
        int idle = 0;
        // The line is seen up; then, between two reads, the user sends the
        // hang-up command, drains it and drops DTR.
        line.whenIdle = [&] {
            if (++idle == 2) {
                line.userSends("ATH0\r");
                line.user = 0;
            } else if (idle > 2) {
                stop = true;
            }
        };
        EXPECT_THROW(port.waitForLineUp(), Stopping);
    }
    EXPECT_EQ(folder.read("transcript.txt"), "dtr on\nmodem ATH0\ndtr off\n");
}

TEST_F(ModemPortTest, AFailingDialStaysInCommandMode)
{
    options.dialReply = "BUSY";
    line.user = modem::Dtr;
    line.userSends("ATDT1\r");
    line.whenIdle = [this] { stop = true; };
    EXPECT_THROW(port().waitForLineUp(), Stopping);
    EXPECT_EQ(line.toUser, "\r\nBUSY\r\n");
    EXPECT_EQ(line.simulator & modem::Carrier, 0u);
}

TEST(Pacer, SchedulesEachByteFromWhenItWasReady)
{
    using namespace std::chrono_literals;
    Pacer pacer(1000); // 10 ms a byte
    // Bytes that were ready a second ago keep their own schedule: a
    // simulator that comes late owes them at once and does not shift the
    // bytes behind them.
    const auto ready = Pacer::Clock::now() - 1s;
    EXPECT_EQ(pacer.schedule(ready), ready + 10ms);
    EXPECT_EQ(pacer.schedule(ready), ready + 20ms);
    EXPECT_EQ(pacer.schedule(ready + 5ms), ready + 30ms);
    // After an idle line the next byte starts when it is ready.
    EXPECT_EQ(pacer.schedule(ready + 500ms), ready + 510ms);

    Pacer unpaced(0);
    EXPECT_FALSE(unpaced.paced());
    EXPECT_EQ(unpaced.schedule(ready), Pacer::Clock::time_point::min());
}

} // namespace
} // namespace regsim
