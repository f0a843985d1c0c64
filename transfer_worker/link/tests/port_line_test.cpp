// The worker's line on a real pseudo-terminal with virtual modem lines, the
// real shared objects and the real hand-over of the port. The register's
// answers are written into the master side before the worker needs them, so
// nothing here waits on time.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/environment_variable.h"
#include "testing/temp_folder.h"
#include "platform/virtual_lines.h"
#include "platform/wake_event.h"
#include "platform/window_messages.h"
#include "transfer_worker/link/device_port_host.h"
#include "transfer_worker/link/link_protocol.h"
#include "transfer_worker/link/port_line.h"
#include "transfer_worker/link/shared_objects.h"

namespace transfer_worker::link {
namespace {

// Sleeps no time; a worker that keeps sleeping here would wait for ever.
class InstantClock final : public Clock {
public:
    void sleep(int) override
    {
        if (++m_sleeps > 100'000)
            throw std::runtime_error("the worker keeps waiting");
    }

private:
    int m_sleeps = 0;
};

class PseudoTerminalLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::ptsname(master);
        port.emplace("ECR_COM2", slave);
        auto created = platform::VirtualLines::create(slave);
        ASSERT_TRUE(created) << created.error().message;
        lines.emplace(std::move(*created));
        lines->setSimulatorLines(platform::modem::Dsr | platform::modem::Cts | platform::modem::Carrier, true);

        const std::string suffix = "Pty" + std::to_string(::getpid());
        auto library = SharedObjects::create(suffix);
        ASSERT_TRUE(library) << library.error().message;
        controller = std::move(*library);
        auto worker = SharedObjects::open(suffix);
        ASSERT_TRUE(worker) << worker.error().message;
        state = std::move(*worker);

        auto peerWindow = platform::MessageEndpoint::create();
        ASSERT_TRUE(peerWindow) << peerWindow.error().message;
        peer = std::move(*peerWindow);
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        const std::uint32_t window = peer->handle();
        controller->writeManageBytes(manage::WorkerPid, &pid, 4);
        controller->writeManageBytes(manage::PeerPid, &pid, 4);
        controller->writeManageBytes(manage::PortOwnerPid, &pid, 4);
        controller->writeManageBytes(manage::PeerWindow, &window, 4);
        state->writeLineStatus(LineDownStatus);
    }
    void TearDown() override
    {
        if (master >= 0)
            ::close(master);
    }

    // Everything the master side has been given so far.
    std::string fromWorker()
    {
        std::string bytes;
        char buffer[256];
        const int flags = ::fcntl(master, F_GETFL);
        ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        ::fcntl(master, F_SETFL, flags);
        return bytes;
    }
    void toWorker(const std::string& bytes) { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    // The messages and descriptors posted to the peer window so far.
    std::vector<std::uint32_t> peerMessages()
    {
        std::vector<std::uint32_t> messages;
        while (auto message = peer->receive())
            messages.push_back(message->message);
        return messages;
    }

    static dev_t deviceOf(int fd)
    {
        struct stat info {};
        ::fstat(fd, &info);
        return info.st_rdev;
    }

    ecr_testing::TempFolder runtime;
    // The folder goes with the test; later tests make their objects in the
    // process's own runtime folder.
    ecr_testing::ScopedEnvironmentVariable runtimeDir {"XDG_RUNTIME_DIR", runtime.path().string()};
    int master = -1;
    std::string slave;
    std::optional<ecr_testing::ScopedEnvironmentVariable> port;
    std::optional<platform::VirtualLines> lines;
    std::unique_ptr<SharedObjects> controller;
    std::unique_ptr<SharedObjects> state;
    std::unique_ptr<platform::MessageEndpoint> peer;
    InstantClock clock;
    DevicePortHost host {[this](std::int32_t pid, std::int32_t fd) { return peer->takeDescriptor(pid, fd); }};
};

TEST_F(PseudoTerminalLine, ComesUpHandsThePortToThePeerAndSpeaksTheProtocol)
{
    WorkerLine line(*state, clock, host);
    ASSERT_EQ(line.openLineForRun({1, 0, 2}, 0), 0);
    EXPECT_EQ(state->lineStatus(), 0u);
    EXPECT_EQ(lines->userLines(), platform::modem::Dtr | platform::modem::Rts);
    EXPECT_EQ(controller->readValue(object::RtsStatus), 1u);

    EXPECT_EQ(peerMessages(), std::vector<std::uint32_t> {message::LineUp});
    const ManageFields fields = controller->readManage();
    auto copy = peer->takeDescriptor(::getpid(), static_cast<std::int32_t>(fields.peerPortHandle));
    ASSERT_TRUE(copy) << "the peer holds a copy of the open port";
    EXPECT_EQ(deviceOf(copy.get()), deviceOf(line.port()->descriptor()));

    termios settings {};
    ASSERT_EQ(::tcgetattr(line.port()->descriptor(), &settings), 0);
    EXPECT_FALSE(settings.c_lflag & ICANON);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B38400));

    LinkProtocol link(line);
    toWorker("\x06");
    ASSERT_EQ(link.connectEnq(), 0u);
    EXPECT_EQ(fromWorker(), "\x05");
    toWorker("\x06");
    ASSERT_EQ(link.sendFrame("AB"), 0u);
    EXPECT_EQ(fromWorker(), "\x02" "0AB4D\r");

    toWorker("\x02" "0AB4D\r");
    state->armTimer(3, 100);
    ASSERT_EQ(link.receiveFrame(), link_status::Done);
    EXPECT_EQ(link.lastFrame().data(), "AB");

    line.hangUp();
    EXPECT_EQ(lines->userLines() & platform::modem::Dtr, 0u);
    EXPECT_EQ(state->lineStatus(), LineDownStatus);
}

TEST_F(PseudoTerminalLine, BytesArePassedOnOneByOneAndWrittenOnesLeaveAtTheFlush)
{
    auto port = platform::SerialPort::open(slave);
    ASSERT_TRUE(port);
    PortLine line(std::move(*port));
    line.configure(38400); // raw: bytes are readable without a line end
    unsigned char byte = 0;
    line.waitReadable(1); // nothing there: the wait runs out
    EXPECT_EQ(line.readByte(byte), ReadOutcome::Nothing);
    toWorker("XY"); // arrives right after the wait that found nothing
    pollfd ready {line.descriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    ASSERT_EQ(line.readByte(byte), ReadOutcome::Byte);
    EXPECT_EQ(byte, 'X');
    ASSERT_EQ(line.readByte(byte), ReadOutcome::Byte);
    EXPECT_EQ(byte, 'Y');

    for (unsigned char c : std::string("frame"))
        ASSERT_TRUE(line.writeByte(c).written);
    EXPECT_EQ(fromWorker(), "") << "held until the flush";
    ASSERT_TRUE(line.flush().written);
    EXPECT_EQ(fromWorker(), "frame");
    EXPECT_EQ(modemStatusOf(platform::modem::Dsr | platform::modem::Cts | platform::modem::Carrier),
              modem_status::Dsr | modem_status::Cts | modem_status::Carrier);
}

TEST_F(PseudoTerminalLine, TheWakeEventEndsAWaitOnTheLineAndIsTakenByIt)
{
    auto wake = platform::WakeEvent::create();
    ASSERT_TRUE(wake) << wake.error().message;
    auto port = platform::SerialPort::open(slave);
    ASSERT_TRUE(port);
    PortLine line(std::move(*port), &*wake);
    line.configure(38400);
    const auto pending = [&] {
        pollfd entry {wake->descriptor(), POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    };

    // Signalled from another thread, as the library's ticker and stop do;
    // with nothing to read only the wake (or the limit) ends the wait,
    // whether it began before the signal or after.
    const auto start = std::chrono::steady_clock::now();
    std::thread signaller([&] { EXPECT_TRUE(wake->signal().ok()); });
    line.waitReadable(60'000);
    signaller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "ended by its limit";
    EXPECT_FALSE(pending()) << "the wait takes the wake, so the next one waits again";
    unsigned char byte = 0;
    EXPECT_EQ(line.readByte(byte), ReadOutcome::Nothing);

    // A byte and a wake together: the byte is read.
    ASSERT_TRUE(wake->signal().ok());
    toWorker("Z");
    pollfd ready {line.descriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    line.waitReadable(60'000);
    ASSERT_EQ(line.readByte(byte), ReadOutcome::Byte);
    EXPECT_EQ(byte, 'Z');
    EXPECT_FALSE(pending());
}

TEST_F(PseudoTerminalLine, TakesOverTheLineADiallingProcessLeftOpen)
{
    const int dialled = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(dialled, 0);
    ASSERT_TRUE(platform::postDescriptor(peer->handle(), dialled));
    peerMessages(); // the worker's window files the descriptor as it reads its queue
    const std::uint32_t flag = 1;
    const std::uint32_t handle = static_cast<std::uint32_t>(dialled);
    controller->writeManageBytes(manage::LineOpenFlag, &flag, 4);
    controller->writeManageBytes(manage::OpenPortHandle, &handle, 4);

    WorkerLine line(*state, clock, host);
    ASSERT_EQ(line.openLineForRun({1, 0, 2}, 0), 0);
    EXPECT_EQ(deviceOf(line.port()->descriptor()), deviceOf(dialled));
    ::close(dialled);

    // Without a posted descriptor there is nothing to take over.
    line.hangUp();
    line.closePort();
    WorkerLine second(*state, clock, host);
    EXPECT_EQ(second.openLineForRun({1, 0, 2}, 0), 76);
}

TEST_F(PseudoTerminalLine, AMissingDeviceAndAProcessThatIsGone)
{
    ::setenv("ECR_COM2", "/dev/ecr-no-such-port", 1);
    WorkerLine line(*state, clock, host);
    EXPECT_EQ(line.openLineForRun({1, 0, 2}, 0), 71);
    EXPECT_FALSE(host.processReachable(0));
    EXPECT_TRUE(host.processReachable(static_cast<std::uint32_t>(::getpid())));
}

} // namespace
} // namespace transfer_worker::link
