/*
 * Checks the send commands of a command-file run against the simulated register: 10 sends a
 * descriptor header and data frames in byte or record mode, part by part, 40 sends text lines, 92
 * whole blocks, 60 a bitmap logo, and 30, 31, 32, 91, 93 and 77 a command frame alone. Each test
 * writes its input files into the test folder and runs command lines through RunFixture. It then
 * checks the frames the peer got, its connects and end-of-transmission count, the line's state and
 * the log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run_fixture.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link::testing {
namespace {

class SendFile : public RunFixture {
protected:
    void writeFile(const std::string& name, const std::vector<std::uint8_t>& descriptor, const std::string& data)
    {
        // The .FDS and .DAT pair that a 10 command reads for one part.
        folder.write(name + ".FDS", descriptorText(descriptor));
        folder.write(name + ".DAT", data);
    }
    // The frames after the command frame and the header.
    std::vector<std::string> dataFrames() const
    {
        // Skips the command frame and the single header, so it fits runs of one part only.
        return {world.peer.frames.begin() + 2, world.peer.frames.end()};
    }
};

TEST_F(SendFile, ByteModeOf1000CharactersGoesInTwoFrames)
{
    // Ten lines of 100 characters: 1000 characters, more than the 990 one frame carries.
    const std::string data = hexLines(10, 100);
    writeFile("PLU", descriptorBytes(5, true, 0), data);
    ASSERT_EQ(runCommands("/10-00/;PLU\r\n"), 0);

    ASSERT_EQ(world.peer.frames.size(), 4u);
    EXPECT_EQ(world.peer.frames[0], "/10-00/");
    const std::string descriptorHex = toHexText(descriptorBytes(5, true, 0));
    EXPECT_EQ(world.peer.frames[1], "/HDR1/" + descriptorHex);
    // 6 characters of mark plus 2 × 89 hex characters of descriptor.
    EXPECT_EQ(world.peer.frames[1].size(), 184u);
    const std::string all = joined(data);
    // Offset 0000, count 01EF (495 bytes, 990 characters), flag 00 for more to come.
    EXPECT_EQ(world.peer.frames[2], "0000" "01EF" "00" + all.substr(0, 990));
    // The second frame starts at offset 01EF and carries the remaining 5 bytes, 10 characters,
    // with flag 01 as the last.
    EXPECT_EQ(world.peer.frames[3], "01EF" "0005" "01" + all.substr(990));
    EXPECT_EQ(world.peer.connects, std::vector<std::string> {"000001"});
    EXPECT_EQ(world.peer.bytes.back(), '\x04') << "an end of transmission closes the send";
    // A single hang-up ends the command, after which the port is closed.
    EXPECT_EQ(hangUps(), 1);
    EXPECT_FALSE(run.line().portOpen());
    EXPECT_EQ(logLines(), std::vector<std::string> {"00,000001,/10-00/"});
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(SendFile, AnExactMultipleOf990EndsWithAnEmptyLastFrame)
{
    // 9900 characters: ten full frames, then one of count 0.
    writeFile("PLU", descriptorBytes(5, true, 0), hexLines(99, 100));
    ASSERT_EQ(runCommands("/10-00/;PLU\r\n"), 0);
    ASSERT_EQ(dataFrames().size(), 11u);
    // Frame 10 starts at 9 × 495 = 4455, 0x1167, and is still full, so flag 00.
    EXPECT_EQ(dataFrames()[9].substr(0, 10), "1167" "01EF" "00");
    // Frame 11 starts at 10 × 495 = 4950, 0x1356, with count 0 and flag 01, since the data ran out
    // exactly at a frame's end.
    EXPECT_EQ(dataFrames()[10], "1356" "0000" "01");
}

TEST_F(SendFile, RecordModeSendsAsManyWholeRecordsAsFitAFrame)
{
    // Records of 50 bytes: 100 characters, 9 a frame; 20 records.
    writeFile("DEPT", descriptorBytes(6, false, 0, {50}), hexLines(20, 100));
    ASSERT_EQ(runCommands("/10-00/;DEPT\r\n"), 0);
    const auto frames = dataFrames();
    ASSERT_EQ(frames.size(), 3u);
    // 9 × 100 = 900 characters fit in 990 where 10 would not; 20 records go as 9, 9 and 2.
    EXPECT_EQ(frames[0].substr(0, 8), "0000" "09" "00");
    EXPECT_EQ(frames[0].size(), 8u + 900);
    EXPECT_EQ(frames[1].substr(0, 8), "0000" "09" "00") << "the first field has a size: no numbering";
    EXPECT_EQ(frames[2].substr(0, 8), "0000" "02" "01");
    EXPECT_EQ(frames[2].size(), 8u + 200);
}

TEST_F(SendFile, RecordNumbersCountWhenTheFirstFieldHasNoSize)
{
    // Type 2 with only field 1 (3 bytes) given: 6 characters a record,
    // 165 records a frame, numbered from 1.
    tables.fileTypes.records[4].expressions[1] = "9999X(N3+";
    std::string data;
    for (int i = 0; i < 200; ++i)
        data += "030405\r\n";
    writeFile("NUM", descriptorBytes(2, false, 0, {0, 3}), data);
    ASSERT_EQ(runCommands("/10-00/;NUM\r\n"), 0);
    const auto frames = dataFrames();
    ASSERT_EQ(frames.size(), 2u);
    // 990 / 6 = 165 records, 0xA5, numbered from 0001.
    EXPECT_EQ(frames[0].substr(0, 8), "0001" "A5" "00");
    EXPECT_EQ(frames[0].size(), 8u + 165 * 6);
    // The second frame numbers from 166, 0xA6, and holds the last 200 − 165 = 35, 0x23.
    EXPECT_EQ(frames[1].substr(0, 8), "00A6" "23" "01");
}

TEST_F(SendFile, ARecordLengthOf0OrOver992IsRefusedBeforeAnyDataFrame)
{
    // Type 3 has no fields, so its record length is 0.
    writeFile("NONE", descriptorBytes(3, false, 0), "01\r\n");
    EXPECT_EQ(runCommands("/10-00/;NONE\r\n"), result::DescriptorFile);
    EXPECT_EQ(world.peer.frames.size(), 2u) << "command and header only";

    world.peer.frames.clear();
    // Fields of 250 and 247 bytes make a record of 497 bytes, 994 characters, written as 500 and
    // 494 hex characters joined by a comma.
    const std::string line = hexLines(1, 500).substr(0, 500) + "," + hexLines(1, 494).substr(0, 494) + "\r\n";
    writeFile("WIDE", descriptorBytes(4, false, 0, {250, 247}), line);
    EXPECT_EQ(runCommands("/10-00/;WIDE\r\n"), result::DescriptorFile);
    EXPECT_EQ(world.peer.frames.size(), 2u);
    // DescriptorFile is logged as 03.
    EXPECT_EQ(logLines().back(), "03,000001,/10-00/");
}

TEST_F(SendFile, ThreePartsTakeThreeCyclesAndOneHangUpAtTheEnd)
{
    const auto descriptor = descriptorBytes(5, true, 3);
    folder.write("BIG.FDS", descriptorText(descriptor));
    folder.write("BIG.DAT", hexLines(1, 100, 1));
    folder.write("BIG.002", hexLines(1, 100, 2));
    // Each part's data uses its own seed, so a part sent from the wrong file would not match.
    folder.write("BIG.003", hexLines(1, 100, 3));
    ASSERT_EQ(runCommands("/10-00/;BIG\r\n"), 0);

    EXPECT_EQ(world.peer.connects.size(), 1u) << "repeat cycles neither connect nor send the command";
    const auto& frames = world.peer.frames;
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0], "/10-00/");
    for (int part = 1; part <= 3; ++part) {
        const std::string& head = frames[static_cast<std::size_t>(2 * part - 1)];
        // After the 6-character mark, hex characters 14 and 15 are descriptor byte 7, the part
        // count, which each cycle's header replaces with its part number.
        EXPECT_EQ(head.substr(6 + 14, 2), "0" + std::to_string(part)) << "part " << part;
        EXPECT_EQ(frames[static_cast<std::size_t>(2 * part)], "0000" "0032" "01" + joined(hexLines(1, 100, part)));
    }
    EXPECT_EQ(world.peer.endOfTransmissions(), 1) << "only the last part ends the transmission";
    EXPECT_EQ(hangUps(), 1);
    EXPECT_EQ(world.peer.dtrRaises, 1);
    // One log line for each part.
    EXPECT_EQ(logLines().size(), 3u);
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(SendFile, ARepeatCycleThatFailsBeforeTalkingStillClosesTheLine)
{
    // A descriptor of two parts with BIG.002 left out.
    folder.write("BIG.FDS", descriptorText(descriptorBytes(5, true, 2)));
    folder.write("BIG.DAT", hexLines(1, 100));
    // BIG.002 is missing: the second cycle's preparation fails.
    EXPECT_EQ(runCommands("/10-00/;BIG\r\n"), result::TextSideFile);
    // Though the second cycle fails, the port is closed, the line status is down, and DTR and RTS
    // are low.
    EXPECT_FALSE(run.line().portOpen());
    EXPECT_EQ(world.state.line, LineDownStatus);
    EXPECT_FALSE(world.peer.dtr());
    EXPECT_EQ(world.state.rts, 0u);
}

TEST_F(SendFile, HalfDuplexSendTurnsTheLineAroundForEveryFrame)
{
    writeFile("PLU", descriptorBytes(5, true, 0), hexLines(10, 100));
    // Mode 0 runs the send half duplex.
    ASSERT_EQ(runCommands("/10-00/;PLU\r\n", 0), 0);
    EXPECT_EQ(world.peer.frames.size(), 4u);
    EXPECT_EQ(world.peer.halfDuplexViolations, 0);
    EXPECT_GE(world.peer.rtsRaises, 6); // connect, 4 frames, EOT
    EXPECT_EQ(world.state.rts, 0u);
}

class SendOthers : public RunFixture {};

TEST_F(SendOthers, LinesAreSentWithoutTheirLineEndsTheLastOneToo)
{
    folder.write("TEXT.DAT", "first line\r\nsecond\r\nunfinished");
    ASSERT_EQ(runCommands("/40-00/;TEXT\r\n"), 0);
    // Each line goes as one frame without CR LF, and the unterminated last line is sent too.
    EXPECT_EQ(world.peer.frames, (std::vector<std::string> {"/40-00/", "first line", "second", "unfinished"}));
    EXPECT_EQ(world.peer.endOfTransmissions(), 1);
}

TEST_F(SendOthers, MissingTextFileOrOverlongLine)
{
    EXPECT_EQ(runCommands("/40-00/;NOTHERE\r\n"), result::TextSideFile);
    // A 1001-character line is refused like a missing file.
    folder.write("LONG.DAT", std::string(1001, 'x') + "\r\n");
    EXPECT_EQ(runCommands("/40-00/;LONG\r\n"), result::TextSideFile);
    // A FIFO is refused at once; reading it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((folder / "PIPE.DAT").c_str(), 0600), 0);
    EXPECT_EQ(runCommands("/40-00/;PIPE\r\n"), result::TextSideFile);
}

TEST_F(SendOthers, Blocks60SendOnlyWholeBlocks)
{
    // Lines of 5 bytes: 13 lines are 130 characters, two blocks and a rest of 10.
    tables.fileTypes.records[1].expressions.back() = "9999X(N5+C)";
    folder.write("BLK.DAT", hexLines(13, 10));
    ASSERT_EQ(runCommands("/92-00/;BLK\r\n"), 0);
    const std::string all = joined(hexLines(13, 10));
    // 130 characters give two 60-character blocks; the rest of 10 is not sent.
    EXPECT_EQ(world.peer.frames, (std::vector<std::string> {"/92-00/", all.substr(0, 60), all.substr(60, 60)}));
    EXPECT_EQ(world.peer.endOfTransmissions(), 1);
}

TEST_F(SendOthers, CommandFrameOnlyAndFrameWithEndOfTransmission)
{
    ASSERT_EQ(runCommands("/93-00/\r\n/77-00/\r\n"), 0);
    EXPECT_EQ(world.peer.frames, (std::vector<std::string> {"/93-00/", "/77-00/"}));
    EXPECT_EQ(world.peer.endOfTransmissions(), 0);
    // The second command connects with an ENQ only, and neither 93 nor 77 ends with an end of
    // transmission.
    EXPECT_EQ(world.peer.connects, (std::vector<std::string> {"000001", ""})) << "the second connect is ENQ only";
    ASSERT_EQ(runCommands("/30-00/\r\n"), 0);
    EXPECT_EQ(world.peer.endOfTransmissions(), 1);
}

TEST_F(SendOthers, EveryFrameAndEndCodeSendsItsFrameThenOneEndOfTransmission)
{
    for (const char* command : {"/30-00/", "/31-00/", "/32-00/", "/91-00/"}) {
        // Frames and bytes are cleared so each command is counted alone.
        world.peer.frames.clear();
        world.peer.bytes.clear();
        ASSERT_EQ(runCommands(std::string(command) + "\r\n"), 0) << command;
        EXPECT_EQ(world.peer.frames, std::vector<std::string> {command});
        EXPECT_EQ(world.peer.endOfTransmissions(), 1) << command;
    }
}

// A 1-bit BMP of width x height with palette entry 1 of the given blue byte
// and every pixel row filled with rowByte.
std::string bitmap(int width, int height, unsigned char paletteOneBlue, unsigned char rowByte)
{
    // Rows are padded to whole 32-bit words: width 288 gives (287 / 32) × 4 + 4 = 36 bytes, width
    // 577 gives 76.
    const int rowBytes = ((width - 1) / 32) * 4 + 4;
    // 62 bytes of header: the 14-byte file header, the 40-byte info header and two 4-byte palette
    // entries.
    std::string file(62 + static_cast<std::size_t>(rowBytes * height), '\0');
    // Writes a 32-bit value low byte first, as BMP headers store them.
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    // The positive height at offset 22 stores the rows bottom first, per the BMP format.
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 62);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 1; // bits per pixel
    file[54] = file[55] = file[56] = '\xFF'; // entry 0 white
    // Entry 1 sets only its blue byte; green and red stay 0.
    file[58] = static_cast<char>(paletteOneBlue);
    // Every row is the same, so any row frame can be compared with the expected one.
    for (std::size_t i = 62; i < file.size(); ++i)
        file[i] = static_cast<char>(rowByte);
    return file;
}

std::string repeated(const char* pair, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += pair;
    return text;
}

TEST_F(SendOthers, ALogoGoesAsCommandFrameAndOneFramePerRowTopRowFirst)
{
    struct Case {
        const char* what;
        unsigned char paletteOneBlue;
        std::string row; // expected row frame
    };
    // Pixel bytes 0x80: reversed 0x01; inverted first 0x7F, reversed 0xFE.
    const Case cases[] = {
        {"composer logo: entry 1 black, not inverted", 0, "0072" + repeated("01", 36) + repeated("FF", 36)},
        {"entry 1 white: inverted", 0xFF, "0072" + repeated("FE", 36) + repeated("00", 36)},
    };
    for (const Case& c : cases) {
        world.peer.frames.clear();
        // 288 pixels wide gives 36 bytes a row, each 0x80.
        folder.write("LOGO.BMP", bitmap(288, 130, c.paletteOneBlue, 0x80));
        ASSERT_EQ(runCommands("/60-00/;LOGO\r\n"), 0) << c.what;
        const auto& frames = world.peer.frames;
        // The command frame, one more frame, then one frame for each of the 130 rows.
        ASSERT_EQ(frames.size(), 2u + 130) << c.what;
        EXPECT_EQ(frames[1], "0004" "1B360082") << c.what;
        EXPECT_EQ(frames[2], c.row) << c.what;
        EXPECT_EQ(frames[131], c.row) << c.what;
    }
    // Only frames are cleared between the cases, so this counts one end of transmission from each
    // run.
    EXPECT_EQ(world.peer.endOfTransmissions(), 2);
}

TEST_F(SendOthers, AnUnusableLogoGives7BeforeAnythingIsSent)
{
    // 577 pixels wide is refused.
    folder.write("WIDE.BMP", bitmap(577, 10, 0, 0));
    EXPECT_EQ(runCommands("/60-00/;WIDE\r\n"), result::LogoPicture);
    // Only the command frame reaches the peer; no row frame follows.
    EXPECT_EQ(world.peer.frames, std::vector<std::string> {"/60-00/"});
    EXPECT_EQ(runCommands("/60-00/;MISSING\r\n"), result::LogoPicture);
    // A FIFO is refused at once; opening it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((folder / "PIPE.BMP").c_str(), 0600), 0);
    EXPECT_EQ(runCommands("/60-00/;PIPE\r\n"), result::LogoPicture);
}

} // namespace
} // namespace transfer_worker::link::testing
