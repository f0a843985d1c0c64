/*
 * Tests the send pass runPassA, the receive pass runPassC and the helpers that name, patch, copy
 * and remove their work files. The Passes fixture parses sample tables and points a PassContext at
 * them and at a fresh work folder. It keeps one RunPartState that successive runPassA calls share,
 * so a multi-part send is driven by setting state.partCounter before each call. A FileSizeLimit
 * stands for a full disk, sparse files stand for huge input, and links and FIFOs stand for names
 * that must be neither followed nor waited on.
 */
#include "transfer_worker/core/run_passes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "testing/file_size_limit.h"
#include "testing/temp_folder.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/tests/table_fixtures.h"

namespace transfer_worker {
namespace {

using testing::RecordSpec;

// Five records, of types 100, 1, 200, 300 and 400, are written as an 80-field table and parsed
// into tables.fileTypes. Only the type-1 record has field sizes (2, 2, 3) and per-field
// expressions. EXPECT_EQ reports a parse failure without ending the test.
ConversionTables sampleTables()
{
    RecordSpec descriptor;
    descriptor.type = "100";
    descriptor.closing = "9999X(89(N1)+C)";
    RecordSpec data;
    data.type = "1";
    data.sizes = {2, 2, 3};
    data.expressions = {"9999X(N2+", "S2+", "T3+"};
    data.closing = "C)";
    RecordSpec blocks;
    blocks.type = "200";
    blocks.closing = "9999X(N2+C)";
    RecordSpec model;
    model.type = "300";
    model.closing = "9999X(N1+C)";
    RecordSpec calls;
    calls.type = "400";
    calls.closing = "9999X(N3+C)";
    ConversionTables tables;
    EXPECT_EQ(parseConversionTable(testing::conversionTableText({descriptor, data, blocks, model, calls}, 80),
                                   tables.fileTypes),
              0);
    return tables;
}

// The text form of a descriptor: 89 two-digit values.
std::string descriptorText(int type, int parts, std::vector<int> sizes)
{
    // Every value starts at 0. Index 0 holds the type, index 7 the part count, and the field sizes
    // follow from index 9. So descriptorText(1, 3, {2, 2, 3}) begins
    // 01,00,00,00,00,00,00,03,00,02,02,03,00 and runs on in zeros.
    std::vector<int> bytes(89, 0);
    bytes[0] = type;
    bytes[7] = parts;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        bytes[9 + i] = sizes[i];
    std::string text;
    char value[4];
    for (int byte : bytes) {
        // Each value is two upper-case hex digits and a comma, so 89 values make 267 characters.
        std::snprintf(value, sizeof value, "%02X,", byte);
        text += value;
    }
    // The last comma becomes the line end.
    text.back() = '\n';
    return text;
}

class Passes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // context holds a pointer to tables, which the fixture owns, so the pointer stays valid
        // for every pass in the test. The passes write into the working folder made here.
        tables = sampleTables();
        context.tables = &tables;
        context.workingFolder = folder / "work";
        std::filesystem::create_directories(context.workingFolder);
    }
    std::vector<CommandLine> lines(std::initializer_list<std::string_view> texts)
    {
        std::vector<CommandLine> parsed;
        for (auto text : texts)
            parsed.push_back(parseCommandLine(text));
        return parsed;
    }
    std::string work(const std::string& name) { return folder.read(std::filesystem::path("work") / name); }

    ecr_testing::TempFolder folder;
    ConversionTables tables;
    PassContext context;
    // Shared by every pass call in a test; its workNames feed cleanUpWorkFiles.
    RunPartState state;
};

TEST_F(Passes, ThreePartSendTakesEachPartInTurn)
{
    folder.write("out/PLU.FDS", descriptorText(1, 3, {2, 2, 3}));
    folder.write("out/PLU.DAT", "0001,+001,\"ONE\"\n");
    folder.write("out/PLU.002", "0002,+002,\"TWO\"\n");
    folder.write("out/PLU.003", "0003,-003,\"SIX\"\n");
    auto argument = "/10-00/;" + (folder / "out/PLU").string();
    auto send = lines({"/93-00/", argument});

    // The expected register data shows each numeric field as digits with the sign as a last digit
    // (+001 as 0010, -003 as 003D), and the text field as its characters' hex codes.
    const struct {
        int counter;
        std::string extension;
        std::string partDigits;
        std::string registerData;
    } cycles[] = {
        {1, ".DAT", "01", "00010010" "4F4E45"},
        {2, ".002", "02", "00020020" "54574F"},
        {3, ".003", "03", "0003003D" "534958"},
    };
    for (const auto& cycle : cycles) {
        state.partCounter = cycle.counter;
        ASSERT_EQ(runPassA(context, send, state), 0) << cycle.counter;
        // The part number sits at characters 14 and 15 of the register descriptor.
        EXPECT_EQ(work("$#PLU.FDS").substr(14, 2), cycle.partDigits);
        EXPECT_EQ(work("$#PLU" + cycle.extension), cycle.registerData);
        EXPECT_EQ(state.descriptor.fileType(), 1);
        EXPECT_EQ(state.partCounter, cycle.counter < 3 ? cycle.counter : 0) << "0 once no part follows";
        // Removing this part's work files keeps the next cycle's checks on files its own call
        // wrote.
        cleanUpWorkFiles(context.workingFolder, state.workNames);
    }
}

// Zero parts in the descriptor make a single send: the counter ends at 0 and 00 is written as the
// part number.
TEST_F(Passes, SinglePartSendEndsTheParts)
{
    folder.write("work/ONE.FDS", descriptorText(1, 0, {2, 2, 3}));
    folder.write("work/ONE.DAT", "0001,+001,\"ONE\"\n");
    ASSERT_EQ(runPassA(context, lines({"/10-00/;ONE"}), state), 0);
    EXPECT_EQ(state.partCounter, 0);
    EXPECT_EQ(work("$#ONE.FDS").substr(14, 2), "00");
}

TEST_F(Passes, SendFailures)
{
    EXPECT_EQ(runPassA(context, lines({"/10-00/;MISSING"}), state), result::TextSideFile);
    // Type 1 as in the passing cases, but with field sizes {9} against the data record's 2, 2 and
    // 3.
    folder.write("work/NOREC.FDS", descriptorText(1, 0, {9}));
    folder.write("work/NOREC.DAT", "x\n");
    EXPECT_EQ(runPassA(context, lines({"/10-00/;NOREC"}), state), result::NoConversionRecord);
    // A cut text form fails in the converter; an empty one converts to a
    // register form too short to read back.
    folder.write("work/CUT.FDS", "01,02\n");
    EXPECT_EQ(runPassA(context, lines({"/10-00/;CUT"}), state), result::InputTooShort);
    folder.write("work/EMPTY.FDS", "");
    EXPECT_EQ(runPassA(context, lines({"/10-00/;EMPTY"}), state), result::DescriptorFile);
    folder.write("work/NODATA.FDS", descriptorText(1, 0, {2, 2, 3}));
    EXPECT_EQ(runPassA(context, lines({"/10-00/;NODATA"}), state), result::TextSideFile);
}

// GOOD mixes LF, CR LF, an empty line and a last line without an end, and a /40-00/ send accepts
// it.
TEST_F(Passes, ATextToSendIsReadBeforeTheLineOpens)
{
    folder.write("work/GOOD.DAT", "AB\n\nCD\r\nLAST");
    EXPECT_EQ(runPassA(context, lines({"/40-00/;GOOD"}), state), result::Success);
    // A line no frame carries fails the run before the register is called.
    folder.write("work/LONG.DAT", "AB\nCD\n" + std::string(2000, 'X'));
    folder.write("work/ONE.DAT", "AB\nC\nDE\n");
    // A too-long line, a single-character line and a missing file each end the run in
    // TextSideFile.
    for (const char* line : {"/40-00/;LONG", "/40-00/;ONE", "/40-00/;MISSING"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runPassA(context, lines({"/93-00/", line}), state), result::TextSideFile) << line;
        ::testing::internal::GetCapturedStderr();
    }
}

TEST_F(Passes, AFileLargerThanTheConverterTakesIsRefusedUncopied)
{
    // Sparse: 20 GB that take no disk. The limit on file sizes keeps a copy
    // that would be made anyway from writing them.
    const auto huge = [this](const std::string& name) {
        folder.write("work/" + name, "");
        // 20ull << 30 is 21474836480 bytes, the size the message must name.
        std::filesystem::resize_file(folder / "work" / name, 20ull << 30);
    };
    huge("HUGE.FDS");
    folder.write("work/BIG.FDS", descriptorText(1, 0, {2, 2, 3}));
    huge("BIG.DAT");
    huge("BLK.DAT");
    // HUGE has a huge descriptor, BIG has a usable descriptor with huge data, and BLK is a huge
    // blocks file sent without any descriptor.
    for (const auto& [line, file] : {std::pair{"/10-00/;HUGE", "HUGE.FDS"}, std::pair{"/10-00/;BIG", "BIG.DAT"},
                                     std::pair{"/92-00/;BLK", "BLK.DAT"}}) {
        SCOPED_TRACE(line);
        ::testing::internal::CaptureStderr();
        int outcome = 0;
        {
            // The 1 MiB limit holds only while the pass runs and ends with the block, before
            // standard error is read.
            ecr_testing::FileSizeLimit limit(1 << 20);
            ASSERT_TRUE(limit.active());
            outcome = runPassA(context, lines({line}), state);
        }
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(outcome, result::TextSideFile);
        EXPECT_NE(told.find((folder / "work" / file).string() + ": 21474836480 bytes"), std::string::npos) << told;
    }
}

// patchPartNumber rewrites characters 14 and 15 of the register descriptor in place: 03 becomes 02
// and nothing else changes.
TEST_F(Passes, ThePartNumberIsChangedOnlyInARegularFileOfItsOwn)
{
    const std::string registerDescriptor = "0100000000000003" "0000020203";
    const auto patched = [&](const std::string& name) { return folder.read(std::filesystem::path("work") / name); };
    folder.write("work/$#PLU.FDS", registerDescriptor);
    EXPECT_EQ(patchPartNumber(folder / "work/$#PLU.FDS", 2), result::Success);
    EXPECT_EQ(patched("$#PLU.FDS"), "0100000000000002" "0000020203");

    // A link or a FIFO where the work file should be: neither followed nor waited on.
    folder.write("work/OTHER", registerDescriptor);
    std::filesystem::create_symlink(folder / "work/OTHER", folder / "work/$#LINK.FDS");
    ASSERT_EQ(::mkfifo((folder / "work/$#FIFO.FDS").c_str(), 0600), 0);
    // Fourteen characters end before the part number.
    folder.write("work/$#SHORT.FDS", "01000000000000");
    for (const char* name : {"$#LINK.FDS", "$#FIFO.FDS", "$#SHORT.FDS", "$#MISSING.FDS"})
        EXPECT_EQ(patchPartNumber(folder / "work" / name, 2), result::DescriptorFile) << name;
    EXPECT_EQ(patched("OTHER"), registerDescriptor);
    EXPECT_EQ(patched("$#SHORT.FDS"), "01000000000000");
}

// /92-00/ needs no descriptor: the block lines are joined without their ends, so 0A0B and 0C0D
// become 0A0B0C0D.
TEST_F(Passes, Blocks60AreConvertedWithTheirOwnRecord)
{
    folder.write("work/BLK.DAT", "0A0B\n0C0D\n");
    ASSERT_EQ(runPassA(context, lines({"/92-00/;BLK"}), state), 0);
    EXPECT_EQ(work("$#BLK.DAT"), "0A0B0C0D");
}

// The text descriptor and register data are read from the working folder and converted beside the
// argument's path, one CR LF line per record. The register file is removed afterwards. 002A comes
// back as +002, just as 0010 comes back as +001.
TEST_F(Passes, ReceivedFilesComeBackAsText)
{
    folder.write("work/#PLU.FDS", descriptorText(1, 0, {2, 2, 3}));
    folder.write("work/$#PLU.DAT", "00010010" "4F4E45" "0002002A" "54574F");
    auto argument = (folder / "in/PLU").string();
    std::filesystem::create_directories(folder / "in");
    ASSERT_EQ(runPassC(context, lines({"/20-00/;" + argument}), state), 0);
    EXPECT_EQ(folder.read("in/PLU.DAT"), "0001,+001,\"ONE\"\r\n0002,+002,\"TWO\"\r\n");
    EXPECT_EQ(folder.read("in/PLU.FDS"), descriptorText(1, 0, {2, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(folder / "work/$#PLU.DAT"));
}

TEST_F(Passes, BlocksModelAndCallsComeBack)
{
    std::string block;
    for (int i = 0; i < 89; ++i)
        block += "0A";
    folder.write("work/$#BLK.DAT", block);
    folder.write("work/$#MOD.DAT", "4B65");
    folder.write("work/$#CALL.DAT", "010203040506");
    folder.write("work/#TXT.DAT", "line\r\n");
    ASSERT_EQ(runPassC(context, lines({"/90-00/;BLK", "/99-00/;MOD", "/F0-00/;CALL", "/50-00/;TXT"}), state), 0);
    EXPECT_EQ(work("BLK.DAT").substr(0, 9), "0A,0A,0A,") << "a block comes back in descriptor form";
    // 88 values of three characters, the last value's two characters and a CR LF make 268.
    EXPECT_EQ(work("BLK.DAT").size(), 89u * 3 + 1) << "one line ending in CR LF";
    EXPECT_EQ(work("MOD.DAT"), "4B\r\n65\r\n");
    EXPECT_EQ(work("CALL.$$$"), "010203\r\n040506\r\n");
    EXPECT_EQ(work("TXT.DAT"), "line\r\n");
}

TEST_F(Passes, FailedConversionLeavesTheUsersFile)
{
    // Each received file is one character short of its record's first field.
    struct Case {
        std::string line;
        std::string received;
        std::string target;
        int result;
    };
    std::string descriptor = descriptorText(1, 0, {2, 2, 3});
    std::vector<Case> cases = {
        {"/90-00/;BLK", "$#BLK.DAT", "BLK.DAT", result::InputTooShort},
        {"/99-00/;MOD", "$#MOD.DAT", "MOD.DAT", result::InputTooShort},
        {"/F0-00/;CALL", "$#CALL.DAT", "CALL.$$$", result::InputTooShort},
        {"/20-00/;PLU", "$#PLU.DAT", "PLU.DAT", result::InputTooShort},
    };
    for (const auto& c : cases) {
        // The received file is a single 0, written beside a target that holds the user's data.
        folder.write("work/" + c.received, "0");
        folder.write("work/#PLU.FDS", descriptor);
        folder.write("work/" + c.target, "the user's data\r\n");
        EXPECT_EQ(runPassC(context, lines({c.line}), state), c.result) << c.line;
        EXPECT_EQ(work(c.target), "the user's data\r\n") << c.line;
    }
}

TEST_F(Passes, FullDiskLeavesTheUsersFileWhole)
{
    std::string block;
    for (int i = 0; i < 89; ++i)
        block += "0A";
    folder.write("work/$#BLK.DAT", block);
    std::string old(40, 'o');
    folder.write("work/BLK.DAT", old);
    int outcome = 0;
    {
        // Room for the old file, not for the new one (89 x 3 characters):
        // the conversion fails, and a copy would.
        ecr_testing::FileSizeLimit full(100);
        ASSERT_TRUE(full.active());
        outcome = runPassC(context, lines({"/90-00/;BLK"}), state);
    }
    EXPECT_NE(outcome, result::Success);
    // Names beginning with '.' are taken to be temporary files a replacement left behind.
    EXPECT_EQ(work("BLK.DAT"), old);
    for (const auto& entry : std::filesystem::directory_iterator(folder / "work"))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file stayed: " << entry.path();
}

TEST_F(Passes, LongArgumentIsMalformed)
{
    auto line = parseCommandLine("/10-00/;" + std::string(MaxPathLength + 1, 'A'));
    EXPECT_EQ(runPassA(context, {line}, state), result::Malformed);
    EXPECT_EQ(runPassC(context, {line}, state), result::Malformed);
}

TEST(WorkFiles, NamesOfAnArgument)
{
    // Only the last component of the DOS path, PLU, names the work files. Text-side names begin
    // with #, register-side ones with $#, and both default to .DAT.
    auto names = makeWorkNames("..\\DATA.V2\\PLU", "/w");
    EXPECT_EQ(names.name, "PLU");
    EXPECT_EQ(names.text, "/w/#PLU.DAT");
    EXPECT_EQ(names.registerForm, "/w/$#PLU.DAT");
    EXPECT_EQ(names.registerWith(partExtension(2)), "/w/$#PLU.002");
    EXPECT_EQ(names.textWith(".FDS"), "/w/#PLU.FDS");
    EXPECT_EQ(makeWorkNames("LOGO", "/w", ".BMP").registerForm, "/w/$#LOGO.BMP");
    EXPECT_EQ(partExtension(0), ".DAT");
    EXPECT_EQ(partExtension(1), ".DAT");
    EXPECT_EQ(partExtension(12), ".012");
}

// Only the work files of the names the run used: the user's own files in
// the working folder may have a work file's form too.
TEST(WorkFiles, CleanUpRemovesOnlyRegularWorkFilesOfTheNamesUsed)
{
    ecr_testing::TempFolder folder;
    // $#A.fds counts too: the case of the extension does not matter.
    for (const char* workFile : {"$#A.DAT", "#A.DAT", "$#A.003", "$#A.fds", "$#LOGO.$$$", "#LOGO.BMP"})
        folder.write(workFile, "x");
    // Work files of other names, and files that only begin like one.
    const char* const usersFiles[] = {"#PRICES.DAT", "#PRICES.001", "$#OTHER.FDS", "#a.DAT", "#AB.DAT",
                                      "$notes.txt",  "#JOB.CMD",    "$OLD",        "#A.DAT.bak", "#A"};
    // #a.DAT differs in the name's case and #AB.DAT in its length. #A.DAT.bak has no work
    // extension and #A has no extension at all. $notes.txt and $OLD have no #.
    for (const char* usersFile : usersFiles)
        folder.write(usersFile, "mine");
    folder.write("KEEP.DAT", "x");
    folder.write("#A.DAT.d/inner", "x");
    // This makes a folder named like a work file. It is not regular, so it stays with its
    // contents.
    std::filesystem::rename(folder / "#A.DAT.d", folder / "#A.FDS");
    auto outside = folder.write("outside/#target", "keep me");
    // Neither the link nor the file it names may be removed.
    std::filesystem::create_symlink(outside, folder / "#A.BMP");

    cleanUpWorkFiles(folder.path(), {"A", "LOGO"});

    for (const char* workFile : {"$#A.DAT", "#A.DAT", "$#A.003", "$#A.fds", "$#LOGO.$$$", "#LOGO.BMP"})
        EXPECT_FALSE(std::filesystem::exists(folder / workFile)) << workFile;
    for (const char* usersFile : usersFiles)
        EXPECT_EQ(folder.read(usersFile), "mine") << usersFile;
    EXPECT_TRUE(std::filesystem::exists(folder / "KEEP.DAT"));
    EXPECT_TRUE(std::filesystem::exists(folder / "#A.FDS/inner"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "#A.BMP"));
    EXPECT_EQ(folder.read("outside/#target"), "keep me");
}

TEST(WorkFiles, CopyToItselfIsSkipped)
{
    ecr_testing::TempFolder folder;
    auto file = folder.write("A.DAT", "data");
    // The two paths are equal once normalised, so nothing is copied.
    EXPECT_TRUE(copyWorkFile(file, folder.path() / "." / "A.DAT"));
    EXPECT_EQ(folder.read("A.DAT"), "data");
    EXPECT_TRUE(copyWorkFile(file, folder / "B.DAT"));
    EXPECT_EQ(folder.read("B.DAT"), "data");
    EXPECT_FALSE(copyWorkFile(folder / "NONE", folder / "C.DAT"));
}

TEST(WorkFiles, CopyReplacesAtOnceOrNotAtAll)
{
    ecr_testing::TempFolder folder;
    auto source = folder.write("NEW.DAT", std::string(5000, 'n'));
    auto target = folder.write("A.DAT", "old");
    ::chmod(target.c_str(), 0600);
    {
        // 5000 characters cannot be written under a 1000-byte limit, so the copy fails and the old
        // target stays whole.
        ecr_testing::FileSizeLimit full(1000);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(copyWorkFile(source, target));
    }
    EXPECT_EQ(folder.read("A.DAT"), "old");
    EXPECT_TRUE(copyWorkFile(source, target));
    EXPECT_EQ(folder.read("A.DAT"), std::string(5000, 'n'));
    // The replaced file keeps the owner-only permissions the target had.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Through a link the file it names is replaced, the link stays.
    std::filesystem::create_symlink(target, folder / "LINK.DAT");
    folder.write("NEW.DAT", "new");
    EXPECT_TRUE(copyWorkFile(source, folder / "LINK.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "LINK.DAT"));
    EXPECT_EQ(folder.read("A.DAT"), "new");

    // A FIFO is refused at once, never waited on.
    ASSERT_EQ(::mkfifo((folder / "PIPE").c_str(), 0600), 0);
    EXPECT_FALSE(copyWorkFile(folder / "PIPE", target));
    EXPECT_EQ(folder.read("A.DAT"), "new");
}

} // namespace
} // namespace transfer_worker
