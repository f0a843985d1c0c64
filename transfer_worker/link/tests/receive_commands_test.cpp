/*
 * Checks the receive commands of a command-file run against the simulated register in FakeWorld:
 * 20 and 21 take header and data frames into .DAT and .FDS files, 50 stores lines, 90 stores
 * blocks, 99 checks a model frame, F0 collects blocks of calls until stopped, and FF hangs up.
 * Each test loads the peer's outgoing frames or call list and runs command lines through
 * RunFixture. It then checks the result code, the files written in the test folder, the log lines
 * and the peer's line counters.
 */
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link::testing {
namespace {

// Puts the /HDR1/ mark before the descriptor's hex text; with the default 80 fields a descriptor
// is 89 bytes, so the frame is 6 + 178 = 184 characters.
std::string headerFrame(const std::vector<std::uint8_t>& descriptor)
{
    return "/HDR1/" + toHexText(descriptor);
}

class ReceiveFiles : public RunFixture {};

TEST_F(ReceiveFiles, RecordModeFileArrivesAsTextBesideTheArgument)
{
    const auto descriptor = descriptorBytes(2, false, 0, {2, 3});
    // Type 2 records are 2 + 3 bytes, 10 hex characters. After the 4-character field each data
    // frame gives a record count and a flag, 00 while more frames follow and 01 on the last, so
    // this file holds three records.
    world.peer.outgoing = {headerFrame(descriptor), "0000" "02" "00" "0102030405" "0A0B0C0D0E",
                           "0000" "01" "01" "1112131415"};
    std::filesystem::create_directory(folder / "OUT");
    // The backslash in the argument reaches into the OUT folder created above, where the files are
    // read back as OUT/PLU.DAT and OUT/PLU.FDS.
    ASSERT_EQ(runCommands("/20-00/;OUT\\PLU\r\n"), 0);

    const std::string data = folder.read("OUT/PLU.DAT");
    // Each record is written as text with a comma between its two fields.
    EXPECT_NE(data.find("0102,030405"), std::string::npos);
    EXPECT_NE(data.find("0A0B,0C0D0E"), std::string::npos);
    EXPECT_NE(data.find("1112,131415"), std::string::npos);
    // The .FDS file keeps the descriptor as comma-separated values, starting with the type byte 02
    // and two zero bytes.
    EXPECT_NE(folder.read("OUT/PLU.FDS").find("02,00,00"), std::string::npos);
    // The log line gives result 00, the six-digit id from the header and the command.
    EXPECT_EQ(logLines(), std::vector<std::string> {"00,000001,/20-00/"});
    // No $ or # work file is left behind after a good receive.
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(ReceiveFiles, ByteModeReadsTheFlagAfterOffsetAndCountAndTakesTwoFiles)
{
    // Type 5 in byte mode is 50 bytes a line; the count 0032 is those 50 bytes, the 100 hex
    // characters of block, and the flag 01 follows the 4-character offset and the 4-character
    // count.
    const auto first = descriptorBytes(5, true, 0);
    const auto second = descriptorBytes(5, true, 2); // stored as part 2: .002
    const std::string block = joined(hexLines(1, 100));
    // Two headers in one command give two files; the second descriptor's part byte of 2 sends its
    // data to PLU.002 instead of PLU.DAT.
    world.peer.outgoing = {headerFrame(first), "0000" "0032" "01" + block, headerFrame(second),
                           "0000" "0032" "01" + block};
    ASSERT_EQ(runCommands("/21-00/;PLU\r\n"), 0);
    // The stored file is compared with its line ends taken out, as the register sends the lines
    // joined.
    EXPECT_EQ(joined(folder.read("PLU.DAT")), block);
    EXPECT_EQ(joined(folder.read("PLU.002")), block);
}

TEST_F(ReceiveFiles, EndOfTransmissionRightAfterTheRegistersEnqGives21)
{
    // The peer answers with an end of transmission where frames should come.
    world.peer.eotInsteadOfFrames = true;
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::UnexpectedEnd);
    // UnexpectedEnd appears in the log as 21.
    EXPECT_EQ(logLines(), std::vector<std::string> {"21,000001,/20-00/"});
}

TEST_F(ReceiveFiles, HeadersOfTheWrongLengthOrWithoutTheirMarkAreRefused)
{
    // With 16 fields a descriptor is 16 + 9 = 25 bytes, 50 hex characters, so a good header is 56
    // characters and 6 + 52 = 58 is refused on length alone.
    tables = sampleTables(16);
    const std::string fiftyEight = "/HDR1/" + std::string(52, '0');
    world.peer.outgoing = {fiftyEight};
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::HeaderLength);

    // Right length but the wrong mark: refused for content, not length.
    world.peer.outgoing = {"/HDR2/" + std::string(50, '0')};
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::HeaderContent);

    world.peer.outgoing = {"/HDR1/" + std::string(49, '0') + "G"}; // not hexadecimal
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::HeaderContent);
}

TEST_F(ReceiveFiles, ADataFrameTooShortForItsFlagIsABadFrameAndAnEndInsideAFileIs21)
{
    // A 4-character frame has room for the first field only, not for count and flag.
    world.peer.outgoing = {headerFrame(descriptorBytes(2, false, 0, {2, 3})), "0000"};
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::HeaderLength);

    // The flag 00 promises more frames, but the peer has none left, so the file ends inside
    // itself.
    world.peer.outgoing = {headerFrame(descriptorBytes(2, false, 0, {2, 3})), "0000" "01" "00" "0102030405"};
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::UnexpectedEnd);
}

TEST_F(ReceiveFiles, SilenceWhileWaitingForADataFrameGives39)
{
    // After the header the peer goes quiet, so the wait for a data frame runs out.
    world.peer.outgoing = {headerFrame(descriptorBytes(2, false, 0, {2, 3}))};
    world.peer.silentWhenDone = true;
    EXPECT_EQ(runCommands("/20-00/;PLU\r\n"), result::NoDataFrame);
}

class ReceiveOthers : public RunFixture {};

TEST_F(ReceiveOthers, LinesAreWrittenWithCrLf)
{
    // Command 50 stores each received frame as one line ending in CR LF.
    world.peer.outgoing = {"hello", "world"};
    ASSERT_EQ(runCommands("/50-00/;NOTES\r\n"), 0);
    EXPECT_EQ(folder.read("NOTES.DAT"), "hello\r\nworld\r\n");
}

TEST_F(ReceiveOthers, BlocksLoseTheirSixCharacterHead)
{
    const std::string values = toHexText(descriptorBytes(2, false, 0, {2, 3}));
    // Each frame's first six characters are dropped and the rest joined, so the 178 hex characters
    // split as 100 and 78 rebuild the descriptor, stored as comma-separated values.
    world.peer.outgoing = {"HEAD01" + values.substr(0, 100), "HEAD02" + values.substr(100)};
    ASSERT_EQ(runCommands("/90-00/;BLOCK\r\n"), 0);
    EXPECT_NE(folder.read("BLOCK.DAT").find("02,00,00,00"), std::string::npos);

    // A 4-character frame is shorter than the six-character head it should lose.
    world.peer.outgoing = {"HEAD"};
    EXPECT_EQ(runCommands("/90-00/;BLOCK\r\n"), result::HeaderLength);
}

TEST_F(ReceiveOthers, ModelCheckComparesCharacters8To19)
{
    // Eight zeros, then 24 hex characters; the accepted frame is kept unchanged in MODEL.DAT.
    const std::string model = "00000000" "4B65737472696E2020202020";
    world.peer.outgoing = {model};
    ASSERT_EQ(runCommands("/99-00/;MODEL\r\n"), 0);
    EXPECT_NE(folder.read("MODEL.DAT").find("000000004B65737472696E2020202020"), std::string::npos);

    // Only the first hex pair after the zeros differs, and the check refuses it.
    world.peer.outgoing = {"00000000" "4C65737472696E2020202020"};
    EXPECT_EQ(runCommands("/99-00/;MODEL\r\n"), result::HeaderContent);
    // A frame that ends before the compared characters is refused for content too.
    world.peer.outgoing = {"0000000042"};
    EXPECT_EQ(runCommands("/99-00/;MODEL\r\n"), result::HeaderContent);
}

class ReceiveCalls : public RunFixture {
protected:
    // Builds one 44-character call: a space, the marker and 42 fill characters. The tests open a
    // block with S, put 0 inside it and close it with E, and find each call's fill in the stored
    // records.
    static std::string call(char marker, char fill)
    {
        return std::string(" ") + marker + std::string(42, fill);
    }
};

// The stop is the command's usual end, and is told as a stop: the
// records received are brought back all the same.
TEST_F(ReceiveCalls, BlocksOfCallsUntilStoppedWithTheLineUpAgainAfterEachBlock)
{
    // Two blocks, S 0 E and S E, all before the stop scheduled at clock time 20000.
    world.peer.calls = {call('S', '1'), call('0', '2'), call('E', '3'), call('S', '4'), call('E', '5')};
    world.at(20'000, [this] { world.state.manage.abortRequest = StopRequest; });
    // Mode 0 runs the peer half duplex.
    ASSERT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::StopRequest);
    const std::string records = folder.read("CALLS.$$$");
    EXPECT_NE(records.find(std::string(42, '1')), std::string::npos);
    EXPECT_NE(records.find(std::string(42, '5')), std::string::npos);
    EXPECT_EQ(world.peer.frames, std::vector<std::string> {}) << "F0 sends no command frame";
    EXPECT_EQ(world.host.opens, 1) << "the held port is used again after each hang-up";
    // DTR goes up once at the start and again after each of the two blocks: 1 + 2 = 3.
    EXPECT_EQ(world.peer.dtrRaises, 3);
}

TEST_F(ReceiveCalls, AStopWhileTheRegisterHoldsTheCarrierEndsTheRun)
{
    world.peer.calls = {call('S', '1'), call('E', '2')};
    // From 60000 the carrier never drops; 2000 later a stop comes and frees it, and the /93-00/
    // line after F0 never sends its frame.
    world.at(60'000, [this] {
        world.peer.carrierStuck = true; // the next call never ends its frame
        world.at(world.now() + 2000, [this] {
            world.state.manage.abortRequest = StopRequest;
            world.peer.carrierStuck = false;
        });
    });
    ASSERT_EQ(runCommands("/F0-00/;CALLS\r\n/93-00/\r\n", 0), result::StopRequest);
    EXPECT_NE(folder.read("CALLS.$$$").find(std::string(42, '2')), std::string::npos);
    EXPECT_EQ(world.peer.frames, std::vector<std::string> {}) << "the stop ends the run";
}

// A stop before any call leaves the records of an earlier run as they were.
TEST_F(ReceiveCalls, AStopBeforeAnyCallKeepsTheOldRecords)
{
    // No calls are queued, so nothing replaces this file before the stop.
    folder.write("CALLS.$$$", "old records");
    world.at(20'000, [this] { world.state.manage.abortRequest = StopRequest; });
    EXPECT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::StopRequest);
    EXPECT_EQ(folder.read("CALLS.$$$"), "old records");
}

// Each record is written whole as it comes: those before a failure are the
// register's data and come back with the failure's result.
TEST_F(ReceiveCalls, RecordsBeforeAFailureAreBroughtBack)
{
    world.peer.calls = {call('S', '1'), call('E', '2')};
    // Both calls of the block are stored before the carrier sticks and the wait for the next call
    // frame fails.
    world.at(60'000, [this] { world.peer.carrierStuck = true; });
    EXPECT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::NoDataFrame);
    EXPECT_NE(folder.read("CALLS.$$$").find(std::string(42, '2')), std::string::npos);
}

TEST_F(ReceiveCalls, ACallFrameThatNeverEndsGives39)
{
    // The very first call frame never ends.
    world.peer.carrierStuck = true;
    EXPECT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::NoDataFrame);
}

TEST_F(ReceiveCalls, ARecordOutsideABlockGives21)
{
    // A 0 record with no S call before it.
    world.peer.calls = {call('0', '1')};
    EXPECT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::UnexpectedEnd);
}

TEST_F(ReceiveCalls, ADamagedOrShortCallIsKeptAsAPlaceholderRecord)
{
    // X0AB is far shorter than a 44-character call, yet the calls around it are still read and
    // stored.
    world.peer.calls = {call('S', '1'), "X0AB", call('E', '3')};
    world.at(20'000, [this] { world.state.manage.abortRequest = StopRequest; });
    ASSERT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::StopRequest);
    const std::string records = folder.read("CALLS.$$$");
    // " 0PACKET ERROR" as "0" + nibble characters 20 30 50 41 43 4; 45 54 ...,
    // written from its character 2 on.
    EXPECT_NE(records.find("305041434;4554"), std::string::npos) << records;
}

TEST_F(ReceiveCalls, ALineThatCannotComeUpEndsTheCommandInsteadOfLoopingForEver)
{
    // DSR never comes up; the command returns DsrMissing instead of waiting.
    world.peer.dsrWorks = false;
    EXPECT_EQ(runCommands("/F0-00/;CALLS\r\n", 0), result::DsrMissing);
}

TEST_F(ReceiveCalls, EscapeAtTheWorkerEndsTheCommand)
{
    // Built like the fixture's run, but its last callback answers true each time it is asked, and
    // it runs its own JOB.CMD in mode 0.
    RunEnvironment environment {world.state, world.clock, world.host, tables, {}, folder.path(), [] { return true; }};
    CommandFileRun escapable(environment);
    folder.write("JOB.CMD", header(0) + "/F0-00/;CALLS\r\n");
    world.peer.fullDuplex = false;
    // The command ends with result 0 before DTR is ever raised.
    EXPECT_EQ(escapable.run((folder / "JOB.CMD").string()), 0);
    EXPECT_EQ(world.peer.dtrRaises, 0);
}

TEST_F(ReceiveCalls, HangUpNeedsNoLine)
{
    // FF hangs up without opening the port or sending a byte, and leaves the line status down.
    ASSERT_EQ(runCommands("/FF-00/\r\n"), 0);
    EXPECT_TRUE(world.peer.bytes.empty());
    EXPECT_EQ(world.host.opens, 0);
    EXPECT_EQ(world.state.line, LineDownStatus);
}

} // namespace
} // namespace transfer_worker::link::testing
