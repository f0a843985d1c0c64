// What a run sends is what the files hold, and what the register sent is
// copied out, or kept and named, whatever a later line does: a run never
// drops data and reports success.
#include <algorithm>
#include <fstream>

#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "outside/regsim/register_content.h"
#include "transfer_worker/core/hex_text.h"

namespace end_to_end {
namespace {

using DataKept = EndToEnd;

const std::string RegisterLines = "REGISTER LINE 1\r\nREGISTER LINE 2\r\nREGISTER LINE 3\r\nREGISTER LINE 4\r\n";

// The result field of each dated log line.
std::vector<std::string> loggedResults(const std::vector<std::string>& lines)
{
    std::vector<std::string> results;
    for (const std::string& line : lines)
        results.push_back(line.substr(17, 2));
    return results;
}

TEST_F(DataKept, TextLinesEndingInALineFeedAloneAreSentWhole)
{
    Simulator& regsim = startSimulator();
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "FIRST LINE\nSECOND LINE\r\nTHIRD\n";
    const auto file = commandFile("TEXT.CMD", {header(), "/40-00/;" + argument("TEXT")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    EXPECT_EQ(regsim.events("frame"),
              (std::vector<std::string>{"frame FIRST LINE", "frame SECOND LINE", "frame THIRD"}));
}

TEST_F(DataKept, AnEmptyLineInADataFileDoesNotEndTheRecordsSent)
{
    Simulator& regsim = startSimulator();
    std::ofstream(data / "PLU.FDS", std::ios::binary) << sampleDescriptorText() << "\r\n";
    std::ofstream(data / "PLU.DAT", std::ios::binary) << SampleFileText[0] << "\r\n\r\n"
                                                      << SampleFileText[1] << "\n\n"
                                                      << SampleFileText[2] << "\r\n\r\n";
    const auto file = commandFile("SEND.CMD", {header(), "/10-00/;" + argument("PLU")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    const std::string records = regsim::sampleRecord(0) + regsim::sampleRecord(1) + regsim::sampleRecord(2);
    const auto frames = regsim.events("frame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], "frame 00000301" + records);
}

TEST_F(DataKept, ABlankLineInADataFileIsPassedOverAndARecordThatCannotBeSentRefused)
{
    // A line of blanks is no record; read with the line after it, it would
    // reach the register as one record holding blanks, a line feed and
    // commas.
    Simulator& regsim = startSimulator();
    std::ofstream(data / "PLU.FDS", std::ios::binary) << sampleDescriptorText() << "\r\n";
    std::ofstream(data / "PLU.DAT", std::ios::binary) << "            \r\n"
                                                      << SampleFileText[0] << "\r\n"
                                                      << SampleFileText[1] << "\r\n \t \r\n"
                                                      << SampleFileText[2] << "\r\n";
    // A letter in a number field.
    std::string lettered = SampleFileText[1];
    lettered[7] = 'X';
    std::ofstream(data / "BAD.FDS", std::ios::binary) << sampleDescriptorText() << "\r\n";
    std::ofstream(data / "BAD.DAT", std::ios::binary) << SampleFileText[0] << "\r\n" << lettered << "\r\n";
    const auto send = commandFile("SEND.CMD", {header(), "/10-00/;" + argument("PLU")});
    const auto refused = commandFile("BAD.CMD", {header(), "/10-00/;" + argument("BAD")});

    EXPECT_EQ(runQvctl({send, refused}).results, (std::vector<int>{0, 12}));
    const std::string records = regsim::sampleRecord(0) + regsim::sampleRecord(1) + regsim::sampleRecord(2);
    const auto frames = regsim.events("frame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], "frame 00000301" + records);
    EXPECT_EQ(regsim.events("connect").size(), 1u) << "the refused file is refused before the call";
}

TEST_F(DataKept, TextLinesNoFrameCarriesAreRefusedBeforeTheRegisterIsCalled)
{
    Simulator& regsim = startSimulator();
    const struct {
        std::string name;
        std::string text;
        std::string told;
    } files[] = {
        {"LONG", "AB\r\nCD\r\n" + std::string(2000, 'X'), "line 3 is longer than the 1000 characters"},
        {"SHORT", "AB\r\nC\r\nDE\r\n", "line 2 has a single character"},
        {"CR", "AB\r\nC\rD\r\n", "line 2 holds a control character"},
    };
    std::vector<std::string> jobs;
    for (const auto& file : files) {
        std::ofstream(data / (file.name + ".DAT"), std::ios::binary) << file.text;
        jobs.push_back(commandFile(file.name + ".CMD", {header(), "/40-00/;" + argument(file.name)}));
    }

    EXPECT_EQ(runQvctl(jobs).results, (std::vector<int>{4, 4, 4}));
    EXPECT_TRUE(regsim.events("connect").empty());
    EXPECT_TRUE(regsim.events("frame").empty());
    const std::string errors = readWholeFile(root / "qvctl.out.err");
    for (const auto& file : files)
        EXPECT_NE(errors.find(argument(file.name) + ".DAT: " + file.told), std::string::npos) << errors;
}

TEST_F(DataKept, AReceiveWithoutAnArgumentIsRefusedBeforeTheRegisterSends)
{
    Simulator& regsim = startSimulator({"--records", "4"});
    const auto file = commandFile("LINES.CMD", {header(), "/50-00/;"});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{5});
    EXPECT_EQ(loggedResults(logLines()), std::vector<std::string>{"05"});
    EXPECT_TRUE(regsim.events("enq").empty());
}

TEST_F(DataKept, ReceivedLinesAreCopiedOutWhenALaterLineFails)
{
    startSimulator({"--records", "4"});
    // The logo picture is missing: found only when its line is carried out.
    const auto file = commandFile("LINES.CMD", {header(), "/50-00/;" + argument("L"), "/60-00/;" + argument("MISSING")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{7});
    EXPECT_EQ(readWholeFile(data / "L.DAT"), RegisterLines);
    EXPECT_EQ(loggedResults(logLines()), (std::vector<std::string>{"00", "07"}));
    EXPECT_TRUE(workFilesLeft().empty());
}

// The working folder is often the user's: files there that have a work
// file's form, but of names this run never used, are theirs.
TEST_F(DataKept, TheUsersFilesInTheWorkingFolderOutliveTheCleanUp)
{
    startSimulator({"--records", "4"});
    std::ofstream(data / "T.DAT", std::ios::binary) << "LINE ONE\r\n";
    const std::vector<std::string> usersFiles = {"#A.BMP", "#JOB.DAT", "#PRICES.001", "#PRICES.DAT", "#X.$$$",
                                                 "$#OTHER.FDS"};
    for (const std::string& name : usersFiles)
        std::ofstream(work / name, std::ios::binary) << "mine";
    const auto file = commandFile("JOB.CMD", {header(), "/50-00/;" + argument("L"), "/40-00/;" + argument("T")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    EXPECT_EQ(readWholeFile(data / "L.DAT"), RegisterLines);
    for (const std::string& name : usersFiles)
        EXPECT_EQ(readWholeFile(work / name), "mine") << name;
    std::vector<std::string> left = workFilesLeft();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, usersFiles) << "the run's own #L.DAT stays";
}

TEST_F(DataKept, ReceivedDataThatCannotBeCopiedOutIsKeptAndNamed)
{
    startSimulator({"--records", "4"});
    // A folder where the copy goes: no copy-out can replace it.
    fs::create_directory(data / "L.DAT");
    const auto file = commandFile("LINES.CMD", {header(), "/50-00/;" + argument("L")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{4});
    EXPECT_TRUE(fs::is_directory(data / "L.DAT"));
    const fs::path kept = work / "kept-#L.DAT";
    EXPECT_EQ(readWholeFile(kept), RegisterLines);
    EXPECT_NE(readWholeFile(root / "qvctl.out.err").find(kept.string()), std::string::npos);

    // A second failure keeps its data beside the first, never over it.
    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{4});
    EXPECT_EQ(readWholeFile(kept), RegisterLines);
    EXPECT_EQ(readWholeFile(work / "kept2-#L.DAT"), RegisterLines);
}

} // namespace
} // namespace end_to_end
