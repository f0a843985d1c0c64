/*
 * Tests how the command-line arguments become a start mode and an initial state, and how
 * writeResultKey sets the "parvane" key of "glimmet.ini". The first two tests cover joining,
 * trimming and exact verb matching, and which verbs report through the result key. The last two
 * show that an existing settings file keeps every other line, and that a missing one is created.
 */
#include "logo_preparation/core/state.h"

#include <gtest/gtest.h>

#include "logo_preparation/core/settings.h"
#include "platform/profile.h"
#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

TEST(StartArguments, VerbsAreComparedExactlyAfterTrimming)
{
    struct Case {
        std::vector<const char*> argv;
        StartMode mode;
    };
    // The arguments after the program name are joined with single spaces and trimmed at both ends,
    // and the result must equal a verb exactly. Empty arguments only add spaces that trimming
    // removes. A lowercase verb, or a verb followed by "x" (joined as "ChildSendUncnd x"), falls
    // back to Interactive.
    for (const auto& [argv, mode] :
         {Case{{"Glimmet"}, StartMode::Interactive},
          Case{{"Glimmet", "ChildSendUncnd"}, StartMode::ChildSendUncnd},
          Case{{"Glimmet", "  ChildSendUncndQV  "}, StartMode::ChildSendUncndQV},
          Case{{"Glimmet", "", "ChildSendUncndQVbyDF", ""}, StartMode::ChildSendUncndQVbyDF},
          Case{{"Glimmet", "childsenduncndqv"}, StartMode::Interactive},
          Case{{"Glimmet", "ChildSendUncnd", "x"}, StartMode::Interactive}}) {
        auto arguments = startArgumentsOf(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(startModeOf(arguments), mode) << arguments;
    }
    const char* argv[] = {"Glimmet", "  a ", " b  "};
    // Worked example: "  a " + " " + " b  " gives "  a   b  ", and trimming the ends leaves three
    // inner spaces.
    EXPECT_EQ(startArgumentsOf(3, argv), "a   b");
}

TEST(StartArguments, OnlyTheTwoQvVerbsReportThroughTheResultKey)
{
    auto state = initialState("/p", "ChildSendUncndQVbyDF");
    EXPECT_TRUE(state.isQvMode());
    // The hand-over path is the program folder joined with "DRAVIK.$$$".
    EXPECT_EQ(state.transferFilePath, std::filesystem::path("/p/DRAVIK.$$$"));
    EXPECT_FALSE(initialState("/p", "ChildSendUncnd").isQvMode());
}

TEST(StartFiles, ResultKeyIsResetAndEveryOtherLineKept)
{
    TempFolder folder;
    folder.write("glimmet.ini", "[SECTION]\nNUM=1\n[RESULT]\nparvane=true\n");
    ASSERT_TRUE(writeResultKey(folder.path(), false).ok());
    EXPECT_EQ(folder.read("glimmet.ini"), "[SECTION]\nNUM=1\n[RESULT]\nparvane=false\n");
}

TEST(StartFiles, MissingSettingsFileIsCreatedWithTheResultKey)
{
    TempFolder folder;
    ASSERT_TRUE(writeResultKey(folder.path(), false).ok());
    // A newly created file gets CRLF line ends, while the rewritten file in the test above kept
    // its "\n" lines.
    EXPECT_EQ(folder.read("glimmet.ini"), "[RESULT]\r\nparvane=false\r\n");
}

} // namespace
} // namespace logo_preparation
