/*
 * Tests ShowMessage, which finds a numbered record in msgdat/message.dat, adds an optional suffix,
 * and shows the result in a message box recorded by the fixture. When sys.ShowMessages is off, it
 * writes only the number to error.txt instead. Each test writes the message file with
 * writeMessages, calls ShowMessage, then checks the text, title and style in boxes.boxes or
 * messages(). The cases cover style sums, the button returned, texts cut at a NUL or filling the
 * field, blank, cut and negative records, and a missing file in interactive, quiet and unattended
 * runs.
 */
#include "command_sender/core/show_message.h"
#include "command_sender/core/command_line.h"
#include "command_sender/core/message_numbers.h"

#include "command_sender/core/tests/sender_fixture.h"
#include "platform/message_box.h"

namespace command_sender {
namespace {

using testing::messageFileBytes;
using testing::messageRecordBytes;

class ShowMessageTest : public testing::SenderFixture {
protected:
    // Replaces the message file with count records from messageFileBytes; numbers not in texts
    // come out as blank records, which ABlankRecordNamesTheMissingNumber relies on.
    void writeMessages(const std::map<int, std::pair<std::string, std::int16_t>>& texts, int count)
    {
        folder.write("msgdat/message.dat", messageFileBytes(texts, count));
    }
};

TEST_F(ShowMessageTest, ShowsTheRecordTextWithTheSumOfTheStylesAndTheCallersTitle)
{
    writeMessages({{3, {"  Port busy  ", 48}}, {104, {"Save changes?", 0}}}, 110);
    // No answers are queued, so the id returned follows the style shown: Ok for the plain box and
    // Yes for the save question.
    EXPECT_EQ(ShowMessage(sys, 3, 0, 0, "Parvane - A.CMD"), platform::id::Ok);
    EXPECT_EQ(ShowMessage(sys, 104, msg::SaveQuestionStyle, 0, "T"), platform::id::Yes);
    // Both caller styles and the record's add up: OK/Cancel + warning + second button default.
    ShowMessage(sys, 3, platform::mb::OkCancel, platform::mb::DefaultButton2, "T");
    ASSERT_EQ(boxes.boxes.size(), 3u);
    // The record's leading and trailing blanks are trimmed before the text is shown.
    EXPECT_EQ(boxes.boxes[0].text, "Port busy");
    EXPECT_EQ(boxes.boxes[0].title, "Parvane - A.CMD");
    EXPECT_EQ(boxes.boxes[0].style, 48u);
    // Record 104 has style 0, so 35 is msg::SaveQuestionStyle alone.
    EXPECT_EQ(boxes.boxes[1].style, 35u);
    // 1, 48 and 256 share no bits, so their sum is 305 whether the code adds them or ORs them.
    EXPECT_EQ(boxes.boxes[2].style, 1u + 48u + 256u);
}

TEST_F(ShowMessageTest, ReturnsTheButtonTheUserChose)
{
    writeMessages({{104, {"Save changes?", 0}}}, 110);
    // A queued answer shows that the return value is whatever button the box reports.
    boxes.answers = {platform::id::Cancel};
    EXPECT_EQ(ShowMessage(sys, 104, msg::SaveQuestionStyle, 0, "T"), platform::id::Cancel);
}

TEST_F(ShowMessageTest, MessageZeroShowsOnlyTheSuffix)
{
    writeMessages({{1, {"one", 16}}}, 1);
    // Number 0 reads no record, so only the suffix is shown and the style is plain Ok, although
    // record 1 carries 16.
    ShowMessage(sys, 0, 0, 0, "T", "Disk full");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Disk full");
    EXPECT_EQ(boxes.boxes[0].title, "T");
    EXPECT_EQ(boxes.boxes[0].style, platform::mb::Ok);
}

TEST_F(ShowMessageTest, TextEndsAtTheFirstNulAndTheSuffixFollows)
{
    std::string withNul = "Cannot read";
    withNul += '\0';
    withNul += "hidden";
    // Text after the embedded NUL is dropped before the suffix is added; empty record 9 shows an
    // empty text rather than the No Entry report.
    writeMessages({{8, {withNul, 16}}, {9, {"", 0}}}, 9);
    ShowMessage(sys, 8, 0, 0, "T", ": A.CMD");
    ShowMessage(sys, 9, 0, 0, "T");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Cannot read: A.CMD", ""}));
}

TEST_F(ShowMessageTest, ATextFillingAllHundredTwentyBytesIsTakenWhole)
{
    // 120 bytes leave no room for a NUL, so the reader has to stop at the field width.
    std::string full(120, 'x');
    writeMessages({{1, {full, 0}}}, 1);
    ShowMessage(sys, 1, 0, 0, "T");
    EXPECT_EQ(messages(), std::vector<std::string>{full});
}

TEST_F(ShowMessageTest, ABlankRecordNamesTheMissingNumber)
{
    writeMessages({}, 110);
    // The result is MessageRecordBlank rather than a button id, and the number is zero-padded to
    // four digits: 101 becomes 0101.
    EXPECT_EQ(ShowMessage(sys, 101, 0, 0, "T"), MessageRecordBlank);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "This Message No Entry\nMsgCode:0101");
    EXPECT_EQ(boxes.boxes[0].title, "Parvane");
    EXPECT_EQ(boxes.boxes[0].style, platform::mb::IconStop);
}

TEST_F(ShowMessageTest, ARecordPastTheEndReadsAsZeroBytes)
{
    writeMessages({{1, {"one", 16}}}, 1);
    // A file cut inside record 2 reads the rest of that record as zero bytes.
    folder.write("msgdat/message.dat", messageRecordBytes("one", 16) + "half");
    ShowMessage(sys, 2, 0, 0, "T", "suffix");
    // 151 lies wholly past the end, so its text is empty and its style is 0.
    ShowMessage(sys, 151, 0, 0, "T");
    EXPECT_EQ(messages(), (std::vector<std::string>{"half" "suffix", ""}));
    EXPECT_EQ(boxes.boxes[1].style, 0u);
}

TEST_F(ShowMessageTest, ANegativeNumberHasAnEmptyRecord)
{
    // A negative number reads as an empty record rather than as a failure.
    ShowMessage(sys, -5, 0, 0, "T");
    EXPECT_EQ(messages(), std::vector<std::string>{""});
}

TEST_F(ShowMessageTest, AMissingOrEmptyFileIsReportedEvenInQuietMode)
{
    // Each pass tries an empty file, then a deleted one; both give MessageFileMissing whether or
    // not messages are on.
    for (bool quiet : {false, true}) {
        sys.ShowMessages = !quiet;
        folder.write("msgdat/message.dat", "");
        EXPECT_EQ(ShowMessage(sys, 151, 0, 0, "T"), MessageFileMissing);
        std::filesystem::remove(folder / "msgdat" / "message.dat");
        EXPECT_EQ(ShowMessage(sys, 151, 0, 0, "T"), MessageFileMissing);
    }
    // Two boxes per pass makes four in all, so quiet mode does not hide this report, and nothing
    // is written to error.txt.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    // The msgdat path gets a trailing slash, and the file name follows on its own line.
    EXPECT_EQ(boxes.boxes[0].text,
              "MSGFILE NOT FOUND\nPath:" + (folder.path() / "msgdat").string() + "/\nFile:message.dat");
    EXPECT_EQ(boxes.boxes[0].style, platform::mb::IconStop);
    EXPECT_FALSE(std::filesystem::exists(folder / "error.txt"));
}

TEST_F(ShowMessageTest, AnUnattendedRunWithoutTheFileShowsNoBoxAndLeavesTheNumber)
{
    // In an unattended run the missing-file report becomes the requested number in error.txt,
    // whatever ShowMessages says.
    sys.unattended = true;
    std::filesystem::remove(folder / "msgdat" / "message.dat");
    for (bool quiet : {false, true}) {
        sys.ShowMessages = !quiet;
        EXPECT_EQ(ShowMessage(sys, 38, 0, 0, "T"), MessageFileMissing);
        EXPECT_EQ(folder.read("error.txt"), "38\r\n");
        std::filesystem::remove(folder / "error.txt");
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(sys.outcome.messageFileMissing);
    // A later 151 does not clear the recorded outcome: batchExitStatus still fails and names the
    // message file in why.
    ShowMessage(sys, 151, 0, 0, "T");
    std::string why;
    EXPECT_EQ(batchExitStatus(sys, why), BatchFailed);
    EXPECT_NE(why.find("message file"), std::string::npos) << why;
}

TEST_F(ShowMessageTest, QuietModeReplacesErrorTxtWithTheNumber)
{
    // Quiet mode shows no box, and each call returns QuietResult.
    sys.ShowMessages = false;
    EXPECT_EQ(ShowMessage(sys, 105, 0, 0, "T"), QuietResult);
    EXPECT_EQ(ShowMessage(sys, 36, 0, 0, "T"), QuietResult);
    EXPECT_EQ(ShowMessage(sys, 0, 0, 0, "T", "Disk full"), QuietResult);
    EXPECT_TRUE(boxes.boxes.empty());
    // error.txt is replaced on each call, not appended, so only the last number is left; message 0
    // writes 0 even though its text came from the suffix.
    EXPECT_EQ(folder.read("error.txt"), "0\r\n");
    ShowMessage(sys, 151, 0, 0, "T");
    EXPECT_EQ(folder.read("error.txt"), "151\r\n");
}

} // namespace
} // namespace command_sender
