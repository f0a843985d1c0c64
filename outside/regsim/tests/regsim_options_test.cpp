/*
 * Unit tests for regsim's command-line parsing, run through parseOptions and parseFault. They
 * check that every option lands in its field, what an empty argument list yields, which arguments
 * are refused, and which frame a fault names when none is given.
 */
#include "outside/regsim/regsim_options.h"

#include <gtest/gtest.h>

namespace regsim {
namespace {

TEST(RegsimOptions, ReadsEveryOption)
{
    // Two --fault options build a list of two faults, kept in the order they were given.
    auto options = parseOptions({"--transcript", "t.log", "--modem", "--dial-reply", "BUSY", "--baud", "38400",
                                 "--fault", "nak@3", "--fault", "silence", "--records", "40", "--calls", "2",
                                 "--model", "Other", "--fields", "16", "--counted", "--exit-with-parent"});
    ASSERT_TRUE(options) << options.error().message;
    EXPECT_EQ(options->transcript, "t.log");
    EXPECT_TRUE(options->modem);
    EXPECT_EQ(options->dialReply, "BUSY");
    EXPECT_EQ(options->baud, 38400);
    ASSERT_EQ(options->faults.size(), 2u);
    EXPECT_EQ(options->faults[0].kind, FaultKind::Nak);
    EXPECT_EQ(options->faults[0].at, 3);
    EXPECT_EQ(options->faults[1].kind, FaultKind::Silence);
    EXPECT_EQ(options->faults[1].at, 0) << "silence without a frame number: from the start";
    EXPECT_EQ(options->records, 40);
    EXPECT_EQ(options->calls, 2);
    EXPECT_EQ(options->model, "Other");
    EXPECT_EQ(options->fields, 16);
    EXPECT_TRUE(options->counted);
    EXPECT_TRUE(options->exitWithParent);
}

TEST(RegsimOptions, DefaultsPlayAPlainRegister)
{
    // An empty argument list still parses successfully, so every field checked below comes from
    // the defaults.
    auto options = parseOptions({});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->modem);
    EXPECT_EQ(options->baud, 0);
    EXPECT_TRUE(options->faults.empty());
    EXPECT_EQ(options->fields, 80);
    EXPECT_EQ(options->dialReply, "CONNECT 9600");
}

TEST(RegsimOptions, RefusesWhatItDoesNotKnow)
{
    // Each list here shows one way to be refused: an unknown option, an unknown fault, a frame
    // number that is not a number, an out-of-range fields, baud or records value, and an option
    // without its value.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--fast"}, {"--fault", "storm"}, {"--fault", "nak@x"}, {"--fields", "20"}, {"--baud", "10"},
             {"--records", "-1"}, {"--transcript"}}) {
        auto options = parseOptions(arguments);
        ASSERT_FALSE(options) << arguments[0];
        // Every refusal carries error code 2, not only a failed result.
        EXPECT_EQ(options.error().code, 2);
    }
}

TEST(RegsimOptions, FaultsDefaultToTheFirstFrame)
{
    // Each of these fault names, given without "@n", targets frame 1, unlike silence, which starts
    // at 0.
    for (const char* name : {"nak", "badsum", "garble", "repeat", "eot", "drop", "carrier", "hold"}) {
        auto fault = parseFault(name);
        ASSERT_TRUE(fault) << name;
        EXPECT_EQ(fault->at, 1) << name;
    }
}

} // namespace
} // namespace regsim
