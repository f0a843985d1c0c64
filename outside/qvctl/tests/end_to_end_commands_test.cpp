// One command file per command code, run through qvctl, libqv_dll and QV_RS
// against the register simulator: the result, the log, the files received
// and what the register saw.
#include <fstream>
#include <regex>

#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "outside/regsim/register_content.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/core/tests/table_fixtures.h"

namespace end_to_end {
namespace {

using Commands = EndToEnd;

// Matches each log line to its command in order: a date, a time, the two-digit result, 000001,
// then the command text. The line counts must agree first, or no line is checked.
void expectLogged(const std::vector<std::string>& lines, const std::vector<std::string>& commands, int result = 0)
{
    ASSERT_EQ(lines.size(), commands.size());
    char resultText[8];
    // %02d turns result 0 into 00 and 23 into 23.
    std::snprintf(resultText, sizeof resultText, "%02d", result);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A $ in a command would otherwise anchor the pattern, so each / and $ gets a backslash in
        // front: /10-00/ becomes \/10-00\/.
        const std::regex dated("\\d{4}-\\d\\d-\\d\\d,\\d\\d:\\d\\d," + std::string(resultText) + ",000001," +
                               std::regex_replace(commands[i], std::regex("[/$]"), "\\$&"));
        EXPECT_TRUE(std::regex_match(lines[i], dated)) << lines[i];
    }
}

TEST_F(Commands, Code10SendsADataFileWithItsDescriptor)
{
    Simulator& regsim = startSimulator();
    // Binary mode keeps the CR LF line ends exactly as written.
    std::ofstream(data / "PLU.FDS", std::ios::binary) << sampleDescriptorText() << "\r\n";
    std::ofstream text(data / "PLU.DAT", std::ios::binary);
    for (const std::string& line : SampleFileText)
        text << line << "\r\n";
    text.close();
    const auto file = commandFile("SEND.CMD", {header(), "/10-00/;" + argument("PLU")});

    const QvctlResult run = runQvctl({file});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.results, std::vector<int>{0});
    // The register must see exactly two frames: the /HDR1/ frame with sampleDescriptor(80) in hex,
    // then one data frame holding all three sample records.
    const std::string records = regsim::sampleRecord(0) + regsim::sampleRecord(1) + regsim::sampleRecord(2);
    EXPECT_EQ(regsim.events("frame"),
              (std::vector<std::string>{"frame /HDR1/" + transfer_worker::toHexText(regsim::sampleDescriptor(80)),
                                        "frame 00000301" + records}));
    EXPECT_EQ(regsim.events("connect"), std::vector<std::string>{"connect 000001"});
    EXPECT_EQ(regsim.events("eot").size(), 1u);
    expectLogged(logLines(), {"/10-00/"});
    // A successful run leaves no work file behind.
    EXPECT_TRUE(workFilesLeft().empty());
}

TEST_F(Commands, Codes20And21ReceiveTheRegistersDataFile)
{
    Simulator& regsim = startSimulator();
    const auto first = commandFile("R20.CMD", {header(), "/20-00/;" + argument("PLU20")});
    const auto second = commandFile("R21.CMD", {header(), "/21-00/;" + argument("PLU21")});

    // Both files go through one qvctl run, so the second receive follows the first after a single
    // InitQV and table load.
    const QvctlResult run = runQvctl({first, second});

    EXPECT_EQ(run.results, (std::vector<int>{0, 0}));
    for (const char* name : {"PLU20", "PLU21"}) {
        EXPECT_EQ(readLines(data / (std::string(name) + ".DAT")), SampleFileText) << name;
        EXPECT_EQ(readLines(data / (std::string(name) + ".FDS")), std::vector<std::string>{sampleDescriptorText()}) << name;
    }
    // One enq and one end for each of the two receives.
    EXPECT_EQ(regsim.events("enq").size(), 2u);
    EXPECT_EQ(regsim.events("end").size(), 2u);
    EXPECT_TRUE(workFilesLeft().empty());
}

TEST_F(Commands, Code20ReceivesAFileOfMoreThan65535Records)
{
    // Every record reaches the PC's file, and the register's sample content
    // stays within its fields however many records it sends.
    startSimulator({"--records", "70000"});
    // 70000 records are more than a 16-bit count holds, so every record past 65535 must still
    // arrive.
    const auto file = commandFile("R20.CMD", {header(), "/20-00/;" + argument("BIG")});
    const QvctlResult run = runQvctl({file});

    EXPECT_EQ(run.results, std::vector<int>{0});
    const auto lines = readLines(data / "BIG.DAT");
    ASSERT_EQ(lines.size(), 70000u);
    // Index 6666 is the 6667th record: its number, then ITEM 6667 padded to 12 characters inside
    // the quotes.
    EXPECT_EQ(lines[6666], "00006667,+00050,\"ITEM 6667   \",2,1");
    EXPECT_EQ(lines.back(), "00070000,+00000,\"ITEM 70000  \",2,1");
    EXPECT_TRUE(workFilesLeft().empty());
}

TEST_F(Commands, CountedFilesOfOnePassComeBackThroughATableOfTheirType)
{
    // qvctl from a folder of its own whose file-type table also has a
    // record for type 160.
    callerFolder = root / "caller";
    fs::create_directory(callerFolder);
    // The built qvctl and its tables are copied from ECR_PROGRAM_FOLDER, so the edited
    // cnvfiltb.dat is the one the run reads.
    const fs::path built = std::getenv("ECR_PROGRAM_FOLDER");
    for (const char* name : {"qvctl", "charcnv1.dat", "charcnv2.dat", "charcnv3.dat", "cnvramtb.dat"})
        fs::copy_file(built / name, callerFolder / name);
    transfer_worker::testing::RecordSpec counted;
    counted.type = "A0";
    counted.sizes = {30};
    counted.expressions = {"9999X(T30+"};
    counted.closing = "C)";
    std::string table = readWholeFile(built / "cnvfiltb.dat");
    // The new record goes just before the last BEGIN:\nFFFF record, which is taken as the table's
    // end; the test stops if no such record exists.
    const auto endRecord = table.rfind("BEGIN:\nFFFF");
    ASSERT_NE(endRecord, std::string::npos);
    // Type A0 is 160 in hex, the type named in the comment above.
    table.insert(endRecord, transfer_worker::testing::recordText(counted, 80));
    std::ofstream(callerFolder / "cnvfiltb.dat", std::ios::binary) << table;
    // Two receives in one run: their files go through one pass.
    startSimulator({"--counted", "--records", "20"});
    const auto file = commandFile("RUNS.CMD", {header(), "/20-00/;" + argument("RUNS"), "/21-00/;" + argument("AGAIN")});

    const QvctlResult run = runQvctl({file});

    EXPECT_EQ(run.results, std::vector<int>{0});
    // The register sends runs of 1, 2 and 3 records (two frames of them),
    // the last run cut short by the end of the file. A run's first record
    // comes in digits, the rest of the run as text.
    const auto head = [](int number, const char* count) {
        // 57 bytes hold 56 zero-padded digits and the NUL; the count text, such as 0100, follows
        // the digits.
        char digits[57];
        std::snprintf(digits, sizeof digits, "%056d", number);
        return digits + std::string(count);
    };
    const auto text = [](int number) {
        char line[32];
        // A quote, TEXT and four digits make 10 characters; blanks pad them to 31, and the closing
        // quote makes 32.
        std::snprintf(line, sizeof line, "\"TEXT %04d", number);
        std::string quoted = line;
        quoted.resize(31, ' ');
        return quoted + "\"";
    };
    std::vector<std::string> expected;
    for (int number = 1; number <= 20; ++number) {
        // place runs 0 to 5 over each six records: runs of 1, 2 and 3 start at places 0, 1 and 3.
        // So records 1, 2 and 4 are heads, and 3, 5 and 6 are text; 19 is a head of 1 and 20
        // begins a run of 2 that the end of the file cuts short.
        const int place = (number - 1) % 6;
        expected.push_back(place == 0 ? head(number, "0100")
                           : place == 1 ? head(number, "0200")
                           : place == 3 ? head(number, "0300")
                                        : text(number));
    }
    EXPECT_EQ(readLines(data / "RUNS.DAT"), expected);
    // AGAIN gets the same records as RUNS: both receives of the one pass go through the added
    // record.
    EXPECT_EQ(readLines(data / "AGAIN.DAT"), expected);
    EXPECT_TRUE(workFilesLeft().empty());
}

TEST_F(Commands, FrameOnlyCommandsEndWithAnEot)
{
    Simulator& regsim = startSimulator();
    std::vector<std::string> files;
    // One command file per code, each holding only the header and that code's line.
    for (const char* code : {"30", "31", "32", "91"})
        files.push_back(commandFile(std::string("C") + code + ".CMD", {header(), "/" + std::string(code) + "-00/"}));

    const QvctlResult run = runQvctl(files);

    EXPECT_EQ(run.results, (std::vector<int>{0, 0, 0, 0}));
    const auto transcript = regsim.transcript();
    std::vector<std::string> exchange;
    for (const std::string& line : transcript) {
        // rfind with position 0 tests whether the line starts with command; every other line
        // except eot is dropped.
        if (line.rfind("command", 0) == 0 || line == "eot")
            exchange.push_back(line);
    }
    EXPECT_EQ(exchange, (std::vector<std::string>{"command /30-00/", "eot", "command /31-00/", "eot",
                                                   "command /32-00/", "eot", "command /91-00/", "eot"}));
    const auto log = readLines(work / "RUN.LOG");
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log.front(), "00004");
}

TEST_F(Commands, Code93AndUnknownCodesSendOnlyTheirFrame)
{
    Simulator& regsim = startSimulator();
    const auto file = commandFile("ONLY.CMD", {header(), "/93-00/", "/77-01/", "/30-00/"});

    const QvctlResult run = runQvctl({file});

    EXPECT_EQ(run.results, std::vector<int>{0});
    const auto transcript = regsim.transcript();
    // Only the first line connects with 000001, and the later ones log connect -. Only /30-00/ is
    // followed by an eot, so 93 and the unknown 77 send their frame and nothing after it.
    const std::vector<std::string> expected {"connect 000001", "command /93-00/", "connect -", "command /77-01/",
                                             "connect -", "command /30-00/", "eot"};
    std::vector<std::string> exchange;
    for (const std::string& line : transcript) {
        if (line.rfind("connect", 0) == 0 || line.rfind("command", 0) == 0 || line == "eot")
            exchange.push_back(line);
    }
    EXPECT_EQ(exchange, expected);
    expectLogged(logLines(), {"/93-00/", "/77-01/", "/30-00/"});
}

TEST_F(Commands, Code40SendsATextFileLineByLine)
{
    Simulator& regsim = startSimulator();
    // An empty line is passed over; the last line needs no line feed.
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "FIRST LINE\r\n\r\nSECOND LINE\r\nLAST";
    const auto file = commandFile("TEXT.CMD", {header(), "/40-00/;" + argument("TEXT")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    EXPECT_EQ(regsim.events("frame"),
              (std::vector<std::string>{"frame FIRST LINE", "frame SECOND LINE", "frame LAST"}));
    // The register answered none of the three frames with a nak.
    EXPECT_TRUE(regsim.events("nak").empty());
}

TEST_F(Commands, Code50ReceivesTextLines)
{
    startSimulator({"--records", "4"});
    const auto file = commandFile("LINES.CMD", {header(), "/50-00/;" + argument("LINES")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    // Every received line ends with CR LF, the last one included.
    EXPECT_EQ(readWholeFile(data / "LINES.DAT"),
              "REGISTER LINE 1\r\nREGISTER LINE 2\r\nREGISTER LINE 3\r\nREGISTER LINE 4\r\n");
}

// A 1-bit bitmap of width x height, palette entry 0 white and 1 black,
// every row the bytes AA 55 and zeros.
std::string logoBitmap(int width, int height)
{
    // Rows are padded to whole 32-bit words: width 40 gives (39 / 32) * 4 + 4 = 8 bytes per row,
    // and 16 rows make 128 pixel bytes.
    const int rowBytes = (width - 1) / 32 * 4 + 4;
    const int pixelBytes = rowBytes * height;
    std::string file;
    auto put16 = [&](int value) { file += static_cast<char>(value & 0xFF); file += static_cast<char>(value >> 8 & 0xFF); };
    auto put32 = [&](int value) { put16(value & 0xFFFF); put16(value >> 16 & 0xFFFF); };
    file += "BM";
    // 62 is 14 bytes of file header, 40 of information header and two 4-byte palette entries.
    put32(62 + pixelBytes); // file size
    put32(0);               // reserved
    put32(62);              // pixel offset
    put32(40);              // information header size
    put32(width);
    put32(height);
    put16(1);               // planes
    put16(1);               // bits per pixel
    put32(0);               // no compression
    put32(pixelBytes);
    put32(3780);
    put32(3780);
    put32(2);               // colours used
    // Important colours: 0 means all of them.
    put32(0);
    put32(0x00FFFFFF);      // entry 0 white
    put32(0x00000000);      // entry 1 black
    // Only the first two bytes of each row carry the pattern; the rest of the row, padding
    // included, stays 0.
    for (int row = 0; row < height; ++row) {
        std::string bytes(static_cast<std::size_t>(rowBytes), '\0');
        bytes[0] = static_cast<char>(0xAA);
        bytes[1] = static_cast<char>(0x55);
        file += bytes;
    }
    return file;
}

TEST_F(Commands, Code60SendsALogoPicture)
{
    Simulator& regsim = startSimulator();
    // The reader takes its first 148 bytes at once: a smaller file is short.
    std::ofstream(data / "LOGO.BMP", std::ios::binary) << logoBitmap(40, 16);
    const auto file = commandFile("LOGO.CMD", {header(), "/60-00/;" + argument("LOGO")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    const auto frames = regsim.events("frame");
    // One leading frame, then one per row: 16 rows give 17 frames.
    ASSERT_EQ(frames.size(), 17u);
    EXPECT_EQ(frames[0], "frame 00041B360010");
    // Each row: its bits reversed (AA -> 55), its picture bytes, then FF to 72 bytes.
    const std::string row = "0072" "55AA000000000000" + std::string(2 * 64, 'F');
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], "frame " + row);
}

TEST_F(Commands, Code90ReceivesDataBlocks)
{
    startSimulator({"--records", "2"});
    const auto file = commandFile("BLOCKS.CMD", {header(), "/90-00/;" + argument("BLOCKS")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    const auto lines = readLines(data / "BLOCKS.DAT");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 12), "01,02,03,04,");
    // 88 commas mean 89 fields in the first line; the second line's fields start at 01.
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 88);
}

TEST_F(Commands, Code92SendsSixtyCharacterBlocks)
{
    Simulator& regsim = startSimulator();
    std::string blocks;
    std::vector<std::string> expected;
    for (int block = 0; block < 2; ++block) {
        std::string line;
        for (int i = 0; i < 30; ++i) {
            // Bytes 0 to 29 form the first block and 30 to 59 the second; 30 bytes in hex are the
            // 60 characters of a block.
            const std::uint8_t byte = static_cast<std::uint8_t>(block * 30 + i);
            line += transfer_worker::toHexText(std::span(&byte, 1));
        }
        blocks += line + "\r\n";
        expected.push_back("frame " + line);
    }
    std::ofstream(data / "B60.DAT", std::ios::binary) << blocks;
    const auto file = commandFile("B60.CMD", {header(), "/92-00/;" + argument("B60")});

    EXPECT_EQ(runQvctl({file}).results, std::vector<int>{0});
    // Each line of the file becomes one frame with its text unchanged.
    EXPECT_EQ(regsim.events("frame"), expected);
}

TEST_F(Commands, Code99ChecksTheRegistersModel)
{
    startSimulator({}, 1);
    startSimulator({"--model", "Other"}, 2);
    const auto kestrin = commandFile("K.CMD", {header(1, 1), "/99-00/;" + argument("MODEL1")});
    const auto other = commandFile("O.CMD", {header(1, 2), "/99-00/;" + argument("MODEL2")});

    // The register started with --model Other fails the check with 23, and no MODEL2.DAT is
    // written for it.
    EXPECT_EQ(runQvctl({kestrin, other}).results, (std::vector<int>{0, 23}));
    EXPECT_EQ(readWholeFile(data / "MODEL1.DAT"), "00000001,\"Kestrin     \"\r\n");
    EXPECT_FALSE(fs::exists(data / "MODEL2.DAT"));
    const auto logged = logLines();
    ASSERT_EQ(logged.size(), 2u);
    // Only the last log line, the failed check, is matched, with result 23.
    expectLogged({logged.back()}, {"/99-00/"}, 23);
}

TEST_F(Commands, CodeFFHangsUpWithoutAFrameAndTheNextLineBringsTheLineUpAgain)
{
    Simulator& regsim = startSimulator();
    const auto alone = commandFile("HANG.CMD", {header(), "/FF-00/"});
    const auto between = commandFile("AGAIN.CMD", {header(), "/93-00/", "/FF-00/", "/30-00/"});

    EXPECT_EQ(runQvctl({alone, between}).results, (std::vector<int>{0, 0}));
    // The hang-up alone never reaches the register; the line after it does.
    EXPECT_EQ(regsim.events("command"), (std::vector<std::string>{"command /93-00/", "command /30-00/"}));
    // All four lines are logged, the two hang-ups included, even though neither reached the
    // register.
    expectLogged(logLines(), {"/FF-00/", "/93-00/", "/FF-00/", "/30-00/"});
}

} // namespace
} // namespace end_to_end
