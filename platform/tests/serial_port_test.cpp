/*
 * Tests the serial-port layer against pseudo-terminals whose master end plays the register's side.
 * It covers device naming from ECR_COMn variables, the termios settings for a register line, byte
 * transfer in both directions, modem lines taken from a VirtualLines block, adoption of an open
 * descriptor, and waiting after a hang-up. A test opens the slave path through SerialPort and
 * reads or writes the master with plain system calls.
 */
#include "platform/serial_port.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/virtual_lines.h"
#include "testing/environment_variable.h"

namespace {

// A pseudo-terminal pair: the test holds the master side as a register would.
class PseudoTerminal {
public:
    // grantpt and unlockpt must run before the slave can be opened; ptsname then gives its path.
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(m_master);
        ::unlockpt(m_master);
        m_slave = ::ptsname(m_master);
    }
    ~PseudoTerminal() { closeMaster(); }
    // Closing the master hangs up the slave side, which the hang-up test relies on; resetting to
    // -1 makes a later call, such as the destructor's, do nothing.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    int master() const { return m_master; }
    const std::string& slave() const { return m_slave; }

private:
    int m_master = -1;
    std::string m_slave;
};

TEST(SerialDevicePath, EnvironmentNamesTheDeviceElseTtyS)
{
    {
        const ecr_testing::ScopedEnvironmentVariable named("ECR_COM3", "/dev/pts/42");
        // With ECR_COMn set, its value is the device; unset, COM n maps to /dev/ttyS(n-1), so COM3
        // gives /dev/ttyS2 and COM1 gives /dev/ttyS0.
        EXPECT_EQ(platform::serialDevicePath(3), "/dev/pts/42");
    }
    const ecr_testing::ScopedEnvironmentVariable unnamed("ECR_COM3", std::nullopt);
    EXPECT_EQ(platform::serialDevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(platform::serialDevicePath(1), "/dev/ttyS0");
}

TEST(RegisterLineSettings, RawSevenBitsOddParityReadsReturnAtOnce)
{
    // The line starts cooked, flow-controlled, with 8 bits and two stop bits, so each check below
    // shows a flag being changed rather than left alone.
    termios settings {};
    settings.c_iflag = ICRNL | IXON | IGNPAR;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_lflag = ICANON | ECHO | ISIG;
    settings.c_cflag = CS8 | CSTOPB | CRTSCTS | HUPCL;
    settings.c_cc[VMIN] = 1;
    platform::applyRegisterLineSettings(settings, B38400);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_TRUE(settings.c_cflag & PARENB);
    EXPECT_TRUE(settings.c_cflag & PARODD);
    EXPECT_TRUE(settings.c_cflag & CLOCAL);
    EXPECT_TRUE(settings.c_cflag & CREAD);
    EXPECT_TRUE(settings.c_cflag & HUPCL) << "other line settings stay";
    EXPECT_FALSE(settings.c_cflag & (CSTOPB | CRTSCTS));
    EXPECT_FALSE(settings.c_iflag & (ICRNL | IXON | IGNPAR));
    EXPECT_TRUE(settings.c_iflag & INPCK);
    EXPECT_FALSE(settings.c_oflag & OPOST);
    EXPECT_FALSE(settings.c_lflag & (ICANON | ECHO | ISIG));
    // VMIN and VTIME both 0 make a read return at once with whatever bytes are waiting, possibly
    // none.
    EXPECT_EQ(settings.c_cc[VMIN], 0);
    EXPECT_EQ(settings.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B38400));
    EXPECT_FALSE(platform::speedOf(12345));
}

TEST(SerialPort, PseudoTerminalCarriesBytesBothWaysWithoutBlocking)
{
    PseudoTerminal pty;
    auto port = platform::SerialPort::open(pty.slave());
    ASSERT_TRUE(port) << port.error().message;
    ASSERT_TRUE(port->settable());
    ASSERT_TRUE(port->configure(9600));
    termios settings {};
    ::tcgetattr(port->descriptor(), &settings);
    // A pseudo-terminal keeps 8 data bits whatever it is asked; the rest holds.
    EXPECT_FALSE(settings.c_lflag & ICANON);
    EXPECT_EQ(settings.c_cc[VMIN], 0);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B9600));

    // A rate termios does not know is refused; the port keeps its settings.
    auto refused = port->configure(12345);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EINVAL);
    ::tcgetattr(port->descriptor(), &settings);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B9600));

    unsigned char buffer[8] {};
    // With VMIN 0 and nothing written yet, the read succeeds with zero bytes instead of blocking.
    auto nothing = port->read(buffer);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(*nothing, 0u);

    // The literal is split because a hex escape takes every following hex digit, so written as one
    // piece, \x02 would swallow 0AB4D.
    ASSERT_EQ(::write(pty.master(), "\x02" "0AB4D\r", 7), 7);
    port->waitReadable(1000);
    auto got = port->read(buffer);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), *got), "\x02" "0AB4D\r");

    const unsigned char ack[] = {0x06};
    auto written = port->write(ack);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, 1u);
    char reply = 0;
    ASSERT_EQ(::read(pty.master(), &reply, 1), 1);
    EXPECT_EQ(reply, 0x06);
}

TEST(SerialPort, PseudoTerminalModemLinesComeFromItsVirtualLines)
{
    PseudoTerminal pty;
    auto port = platform::SerialPort::open(pty.slave());
    ASSERT_TRUE(port);
    EXPECT_EQ(port->modemLines(), 0u) << "no block: the input lines are off";
    EXPECT_TRUE(port->setModemLines(platform::modem::Dtr, true));

    // Lines the simulator sets become the port's input lines, and lines the port sets appear as
    // userLines.
    auto lines = platform::VirtualLines::create(pty.slave());
    ASSERT_TRUE(lines) << lines.error().message;
    lines->setSimulatorLines(platform::modem::Dsr | platform::modem::Cts, true);
    EXPECT_EQ(port->modemLines(), platform::modem::Dsr | platform::modem::Cts);

    ASSERT_TRUE(port->setModemLines(platform::modem::Dtr | platform::modem::Rts, true));
    EXPECT_EQ(lines->userLines(), platform::modem::Dtr | platform::modem::Rts);
    ASSERT_TRUE(port->setModemLines(platform::modem::Rts, false));
    EXPECT_EQ(lines->userLines(), platform::modem::Dtr);
    EXPECT_EQ(port->modemLines() & platform::modem::Rts, 0u);
}

TEST(SerialPort, AdoptedDescriptorFindsItsDeviceAndLines)
{
    PseudoTerminal pty;
    auto lines = platform::VirtualLines::create(pty.slave());
    ASSERT_TRUE(lines);
    lines->setSimulatorLines(platform::modem::Carrier, true);
    int fd = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // adopt finds the device path from the descriptor and sets O_NONBLOCK on it, which fcntl on
    // the raw fd reads back.
    auto port = platform::SerialPort::adopt(platform::UniqueFd(fd));
    ASSERT_TRUE(port);
    EXPECT_EQ(port->device(), pty.slave());
    EXPECT_EQ(port->modemLines(), platform::modem::Carrier);
    EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
}

TEST(SerialPort, WaitAfterTheOtherSideHungUpSleepsInsteadOfReturningAtOnce)
{
    PseudoTerminal pty;
    auto port = platform::SerialPort::open(pty.slave());
    ASSERT_TRUE(port);
    // Once the master is closed, the slave is hung up and its reads fail; the loop checks that
    // waitReadable still spends its timeout.
    pty.closeMaster();
    unsigned char byte = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        port->waitReadable(4);
        (void)port->read({&byte, 1}); // fails on the hung-up line; only the wait is tested
    }
    // A lower bound only: five waits of 4 ms cannot take less than 20 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(VirtualLinesName, DevicePathBelowDevWithDashes)
{
    // The part after /dev/ gets its slashes turned into dashes and the prefix "lines."; a path
    // outside /dev, or one leaving it through "..", gives an empty name.
    EXPECT_EQ(platform::virtualLinesName("/dev/pts/7"), "lines.pts-7");
    EXPECT_EQ(platform::virtualLinesName("/dev/ttyS0"), "lines.ttyS0");
    EXPECT_EQ(platform::virtualLinesName("/dev/../tmp/x"), "");
    EXPECT_EQ(platform::virtualLinesName("/tmp/x"), "");
}

TEST(SerialPort, MissingDeviceFails)
{
    auto port = platform::SerialPort::open("/dev/ecr-no-such-port");
    ASSERT_FALSE(port);
    EXPECT_EQ(port.error().systemError, ENOENT);
}

} // namespace
