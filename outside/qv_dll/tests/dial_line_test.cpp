/*
 * Drives a DialLine against a pseudo-terminal that plays the modem. The command file's header
 * picks the port, and the header's port 2 reaches the pty through ECR_COM2. The test writes the
 * modem's replies and reads back what the line sent, and it polls checkConnect until it gives a
 * verdict. Each test gets a fresh pty and a temporary folder for the command file, and its line is
 * closed at the end.
 */
#include "outside/qv_dll/dial_line.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "outside/regsim/pty_line.h"
#include "testing/environment_variable.h"

namespace qv_dll {
namespace {

namespace fs = std::filesystem;

class DialLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto created = regsim::PtyLine::create();
        ASSERT_TRUE(created) << created.error().message;
        modem = std::move(*created);
        // Header port 2 reaches the pty through this variable. Port 3 points at a path that cannot
        // exist, so a well-formed header naming it fails at the open (NotOpened) and not at
        // parsing.
        modemPort.emplace("ECR_COM2", modem->slavePath());
        missingPort.emplace("ECR_COM3", "/nonexistent/device");
        std::string pattern = (fs::temp_directory_path() / "dial_line_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and the
        // changed string becomes the folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        // The line is closed before the folder goes, even when a test stopped on a failed
        // assertion.
        line.close();
        fs::remove_all(folder);
    }

    std::string commandFile(const std::string& header)
    {
        const fs::path file = folder / "DIAL.CMD";
        // The header is the file's only line and ends with CR LF.
        std::ofstream(file) << header << "\r\n";
        return file.string();
    }

    void modemSays(std::string_view text)
    {
        modem->write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), 100);
    }

    // What the modem has received, read until nothing more comes for a while.
    std::string modemHeard()
    {
        std::string heard;
        std::array<unsigned char, 256> buffer {};
        // Each read gives up after its limit of 50 with nothing new and returns 0, which ends the
        // loop.
        while (const std::size_t count = modem->read(buffer, 50))
            heard.append(reinterpret_cast<const char*>(buffer.data()), count);
        return heard;
    }

    // ChkConnect until it decides, bounded.
    std::int32_t awaitVerdict()
    {
        std::int32_t verdict = connect_result::Waiting;
        // At most 400 polls 5 ms apart, about two seconds, so a line that never decides fails the
        // test instead of hanging it.
        for (int i = 0; i < 400 && verdict == connect_result::Waiting; ++i) {
            verdict = line.checkConnect();
            if (verdict == connect_result::Waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return verdict;
    }

    std::unique_ptr<regsim::PtyLine> modem;
    std::optional<ecr_testing::ScopedEnvironmentVariable> modemPort;
    std::optional<ecr_testing::ScopedEnvironmentVariable> missingPort;
    fs::path folder;
    DialLine line;
};

TEST_F(DialLineTest, OpensTheHeadersPortWithDtrSendsAndHearsTheConnect)
{
    ASSERT_EQ(line.open(commandFile("000001,2,2,1,RUN.LOG"), folder), 0);
    EXPECT_TRUE(line.isOpen());
    // Opening raises DTR, which the modem side sees on its user lines.
    EXPECT_NE(modem->userLines() & platform::modem::Dtr, 0u);

    EXPECT_EQ(line.send("ATDT5551234\r"), 0);
    EXPECT_EQ(modemHeard(), "ATDT5551234\r");
    modemSays("\r\nOK\r\n");
    // An OK on its own gives no verdict; only the CONNECT that follows decides.
    EXPECT_EQ(line.checkConnect(), connect_result::Waiting);
    modemSays("\r\nCONNECT 9600\r\n");
    EXPECT_EQ(awaitVerdict(), connect_result::Connected);

    // After close, DTR is down, checkConnect reports LineFailed and send fails.
    line.close();
    EXPECT_EQ(modem->userLines() & platform::modem::Dtr, 0u);
    EXPECT_EQ(line.checkConnect(), connect_result::LineFailed);
    EXPECT_NE(line.send("ATH\r"), 0);
}

TEST_F(DialLineTest, ABusyLineFailsTheCall)
{
    ASSERT_EQ(line.open(commandFile("000001,2,0,1,RUN.LOG"), folder), 0);
    modemSays("\r\nBUSY\r\n");
    EXPECT_EQ(awaitVerdict(), connect_result::Busy);
}

TEST_F(DialLineTest, RepliesLeftFromAnEarlierCallAreDropped)
{
    // This reply is written before the open, which drops it, so the first check still waits.
    modemSays("\r\nNO CARRIER\r\n");
    ASSERT_EQ(line.open(commandFile("000001,2,0,1,RUN.LOG"), folder), 0);
    EXPECT_EQ(line.checkConnect(), connect_result::Waiting);
}

struct HeaderCase {
    const char* header; // nullptr: no command file
    std::int32_t expected;
};

class DialLineHeader : public DialLineTest, public ::testing::WithParamInterface<HeaderCase> {};

// Every refusal leaves the line closed.
TEST_P(DialLineHeader, RefusesWhatCannotBeOpened)
{
    const std::string file = GetParam().header ? commandFile(GetParam().header) : (folder / "NONE.CMD").string();
    EXPECT_EQ(line.open(file, folder), GetParam().expected);
    EXPECT_FALSE(line.isOpen());
}

// The cases are: no file; a header with too few fields; port 5 and port 0 out of range; a third
// field of 6 out of range; and port 3, whose device does not exist.
INSTANTIATE_TEST_SUITE_P(Headers, DialLineHeader,
                         ::testing::Values(HeaderCase{nullptr, open_result::FileMissing},
                                           HeaderCase{"000001,2", open_result::Malformed},
                                           HeaderCase{"000001,5,0,1,RUN.LOG", open_result::OutOfRange},
                                           HeaderCase{"000001,0,0,1,RUN.LOG", open_result::OutOfRange},
                                           HeaderCase{"000001,2,6,1,RUN.LOG", open_result::OutOfRange},
                                           HeaderCase{"000001,3,0,1,RUN.LOG", open_result::NotOpened}));

} // namespace
} // namespace qv_dll
