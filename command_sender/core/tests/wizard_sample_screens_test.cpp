// The wizard screens shipped in data/Parvane.ini: every path from screen 000
// reads cleanly, stays within the steps the wizard keeps, and ends on a
// final page whose command key has a command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "command_sender/core/command_files.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/wizard_screen.h"
#include "command_sender/core/wizard_session.h"
#include "platform/dos_path.h"
#include "platform/message_box_recorder.h"

namespace command_sender {
namespace {

TEST(WizardSampleScreensTest, EveryPathEndsOnACommand)
{
    // The sample settings come from the data folder of the source tree, so the test stops at once
    // when the environment does not name that tree.
    const char* source = std::getenv("ECR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    SysSub sys = makeSysSub(std::filesystem::path(source) / "data", "/nonexistent/cmd.tmp");
    // Remembered DOS file names are resolved against this installed program folder, not against
    // the data folder the settings come from.
    const char* program = std::getenv("ECR_PROGRAM_FOLDER");
    ASSERT_NE(program, nullptr);
    const std::filesystem::path installed = program;
    // The recorder keeps every message box shown during the walk; the last check requires that
    // none appeared.
    platform::MessageBoxRecorder boxes;
    ASSERT_TRUE(readWizardInfo(sys).info);

    int finals = 0;
    // codes: the sequence codes of the steps after screen 000 so far.
    std::function<void(std::int16_t, int, std::vector<std::int16_t>)> walk =
        [&](std::int16_t number, int step, std::vector<std::int16_t> codes) {
            SCOPED_TRACE(screenSection(number));
            // Every call is one step deeper, so a chain of screens that loops back on itself fails
            // here instead of recursing without end.
            ASSERT_LT(step, StepCount);
            auto read = readWizardScreen(sys, number);
            ASSERT_TRUE(read.screen) << read.error.key;
            const WizardScreen& screen = *read.screen;
            auto position = readDefaultPosition(sys, number);
            ASSERT_TRUE(position.position);
            ASSERT_LT(*position.position, static_cast<int>(screen.items.size()));
            // Screen 000 must be an option page with no preset, and it leads to screen 1 without
            // adding a sequence code.
            if (number == 0) {
                EXPECT_EQ(screen.page, WizardPage::Option);
                EXPECT_EQ(*position.position, -1);
                walk(1, step + 1, codes);
                return;
            }
            if (screen.isFinal()) {
                ++finals;
                // The codes gathered on this path, joined by commandKeyOf, must name a key of the
                // command section.
                EXPECT_TRUE(readSetting(sys, "CmdFile Data Information", commandKeyOf(codes), "", MediumBuffer))
                    << commandKeyOf(codes);
                return;
            }
            // A text page is followed along one branch only: its sequence code comes from item 1
            // and its next screen from its last item.
            const bool text = screen.page == WizardPage::Text;
            for (std::size_t i = 0; i < (text ? 1 : screen.items.size()); ++i) {
                auto sequence = readItemSequence(sys, number, static_cast<int>(i) + 1);
                ASSERT_TRUE(sequence.position) << "item " << i + 1;
                auto next = codes;
                next.push_back(*sequence.position);
                const auto& item = text ? screen.items.back() : screen.items[i];
                // Code 1 marks an item that asks for a file, like the fixture's "Send a
                // file,112,1".
                if (item.code == 1) {
                    const std::string key = numberedKey("Item", static_cast<int>(i) + 1) + "FileName";
                    auto remembered = readSetting(sys, screenSection(number), key, "", LargeBuffer);
                    ASSERT_TRUE(remembered) << key;
                    // The file choice opens in that folder of the installed program folder.
                    const auto folder = platform::dos_path::toNative(*remembered, installed).parent_path();
                    EXPECT_TRUE(platform::dos_path::findExisting(folder)) << key << ": " << folder;
                }
                walk(item.next, step + 1, next);
            }
        };
    walk(0, 0, {});
    // At least one path must reach a final page.
    EXPECT_GT(finals, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace command_sender
