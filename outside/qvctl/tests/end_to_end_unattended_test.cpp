// qvctl run unattended: every way it ends other than 0 says why in words on
// standard error, and what it refuses is refused before the line opens.
#include "outside/qvctl/tests/end_to_end_fixture.h"

namespace end_to_end {
namespace {

using Unattended = EndToEnd;

struct Refusal {
    std::vector<std::string> arguments;
    std::optional<int> exitCode;
    std::string printed; // standard output
    std::string because; // a part of standard error
};

TEST_F(Unattended, EveryFailingEndIsSaidInWordsOnStandardError)
{
    Simulator& modem = startSimulator({"--modem"});
    const auto file = commandFile("RUN.CMD", {header(), "/30-00/"});
    const std::vector<Refusal> cases {
        {{"--verbose", file}, 2, "", "unknown option --verbose"},
        {{file, "--dial", "555\r\nATZ"}, 2, "", "the dial number holds characters"},
        {{file, "--dial", "555;ATH"}, 2, "", "the dial number holds characters"},
        {{(data / "MISSING.CMD").string()}, 1, "2\n", "2: command file missing or empty"},
    };
    for (const Refusal& refusal : cases) {
        auto qvctl = startQvctl(refusal.arguments);
        ASSERT_TRUE(qvctl);
        EXPECT_EQ(qvctl->wait(std::chrono::seconds(120)), refusal.exitCode) << refusal.because;
        EXPECT_EQ(qvctl->output(), refusal.printed) << refusal.because;
        const std::string errors = readWholeFile(root / "qvctl.out.err");
        EXPECT_NE(errors.find(refusal.because), std::string::npos) << errors;
    }
    // Nothing reached the modem, not even a raised DTR.
    EXPECT_TRUE(modem.events("modem").empty());
    EXPECT_TRUE(modem.events("dtr").empty());
}

TEST_F(Unattended, ARunNeedsNoDisplay)
{
    Simulator& regsim = startSimulator();
    const auto file = commandFile("RUN.CMD", {header(), "/30-00/"});
    std::vector<std::string> environment {"XDG_RUNTIME_DIR=" + runtime.string(), "ECR_TICK_MS=50",
                                          "QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};
    environment.insert(environment.end(), ports.begin(), ports.end());
    auto qvctl = startProgram("qvctl", {"run", file}, environment, root / "headless.out");
    ASSERT_TRUE(qvctl);

    EXPECT_EQ(qvctl->wait(std::chrono::seconds(120)), 0) << readWholeFile(root / "headless.out.err");
    EXPECT_EQ(qvctl->output(), "0\n");
    EXPECT_EQ(regsim.events("command"), std::vector<std::string>{"command /30-00/"});
}

// The result codes are the run's answer: when they cannot be printed (a
// full disk behind standard output), the run must not end as a success.
TEST_F(Unattended, ResultsThatCannotBePrintedAreAFailure)
{
    Simulator& regsim = startSimulator();
    const auto file = commandFile("RUN.CMD", {header(), "/30-00/"});
    fs::create_symlink("/dev/full", root / "full.out");
    auto qvctl = startQvctl({file}, 50, "full.out");
    ASSERT_TRUE(qvctl);

    EXPECT_EQ(qvctl->wait(std::chrono::seconds(120)), 1);
    const std::string errors = readWholeFile(root / "full.out.err");
    EXPECT_NE(errors.find("qvctl: the result codes cannot be written: No space left on device"), std::string::npos)
        << errors;
    EXPECT_EQ(regsim.events("command"), std::vector<std::string>{"command /30-00/"});
}

} // namespace
} // namespace end_to_end
