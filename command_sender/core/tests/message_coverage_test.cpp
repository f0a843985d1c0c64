// The message file the build writes covers every number the command sender,
// its wizard and the transfer worker's results can raise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/show_message.h"
#include "platform/message_box.h"
#include "platform/message_box_recorder.h"

namespace command_sender {
namespace {

// Every result a transfer or a table load can end with, 0 (success) aside.
constexpr int WorkerResults[] = {1,  2,  3,  4,  5,  6,  7,  12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35,
                                 36, 37, 38, 39, 40, 41, 49, 50, 60, 62, 64, 66, 70, 71, 72, 74, 75, 76, 77};

class MessageCoverageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("ECR_PROGRAM_FOLDER");
        if (folder == nullptr || !std::filesystem::exists(messageFilePath(folder)))
            GTEST_SKIP() << "the message file is built with the tools folder";
        sys.programFolder = folder;
        sys.ShowMessages = true;
    }

    // The box message number shows, or "" when it has no entry.
    platform::MessageBoxRequest show(int number)
    {
        platform::MessageBoxRecorder boxes;
        ShowMessage(sys, number, 0, 0, "T");
        return boxes.boxes.at(0);
    }

    SysSub sys;
};

TEST_F(MessageCoverageTest, EveryNumberHasAText)
{
    std::vector<int> numbers(std::begin(WorkerResults), std::end(WorkerResults));
    for (int number : msg::ProgramMessages)
        if (number != msg::RuntimeError)
            numbers.push_back(number);
    for (int number : numbers) {
        auto box = show(number);
        EXPECT_EQ(box.title, "T") << number << ": " << box.text;
        EXPECT_FALSE(box.text.empty()) << number;
        // The caller gives the save question its icon.
        if (number != msg::SaveChanges) {
            EXPECT_NE(box.style & platform::mb::IconMask, 0u) << number << " shows an icon";
        }
    }
}

TEST_F(MessageCoverageTest, TheCutMessageSaysOnlyWholeLinesAreTaken)
{
    // A line the cut falls in is dropped whole, not shortened.
    EXPECT_NE(show(msg::FileTooLong).text.find("only the whole lines within its first 32000 bytes"), std::string::npos);
}

TEST_F(MessageCoverageTest, TheSaveQuestionTakesItsButtonsAndIconFromTheCaller)
{
    platform::MessageBoxRecorder boxes;
    ShowMessage(sys, msg::SaveChanges, msg::SaveQuestionStyle, 0, "T");
    EXPECT_EQ(boxes.boxes.at(0).style, 35u);
}

} // namespace
} // namespace command_sender
