// The program as a process: a run started with /F ends by itself, leaves the
// number of its last message in "error.txt" and tells through its exit status
// whether the transfer ended normally.
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "command_sender/app/process_tests/parvane_program.h"
#include "testing/named_objects_lock.h"

namespace end_to_end {
namespace {

enum class Setup { None, MissingFile, UnreachablePort, SilentRegister, ReadOnlySettings, EmptySettings,
                   SecondCopy, BlankTerminalNumber, NoPath, Fifo, ErrorFileBlocked, NoMessageFile, NoDisplay,
                   EmptyFile, BinaryFile };

struct BatchCase {
    const char* name;
    Setup setup;
    std::optional<int> errorNumber; // the number left in "error.txt"; nothing: no file
    int exitStatus;
};

void PrintTo(const BatchCase& batch, std::ostream* out)
{
    *out << batch.name;
}

class BatchRun : public ParvaneProgram, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchRun, EndsWithItsNumberInTheErrorFileAndAnExitStatusThatTellsSuccess)
{
    const BatchCase& batch = GetParam();
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\nLINE TWO\r\n";
    std::string job = commandFile("JOB.CMD", {header(1, 1), "/40-00/;" + argument("TEXT")});
    std::vector<std::string> arguments {"/F", job};
    std::unique_ptr<Child> firstCopy;

    switch (batch.setup) {
    case Setup::None: startSimulator(); break;
    case Setup::MissingFile: arguments = {"/F", argument("NONE.CMD")}; break;
    case Setup::UnreachablePort: ports.push_back("ECR_COM1=" + (root / "no-such-device").string()); break;
    case Setup::SilentRegister: startSimulator({"--fault", "silence"}); break;
    case Setup::ReadOnlySettings: {
        // Every start sets TextConv to 0: a file already holding 0 is not
        // written at all, so the start must have a change to make.
        std::string settings = readWholeFile(program / "Parvane.ini");
        const auto at = settings.find("TextConv=0");
        ASSERT_NE(at, std::string::npos);
        settings[at + std::string("TextConv=").size()] = '1';
        std::ofstream(program / "Parvane.ini", std::ios::binary | std::ios::trunc) << settings;
        fs::permissions(program / "Parvane.ini", fs::perms::owner_read);
        break;
    }
    case Setup::EmptySettings: std::ofstream(program / "Parvane.ini", std::ios::trunc); break;
    case Setup::SecondCopy: {
        // A first copy, waiting with its window open, from another folder.
        const fs::path other = root / "first";
        fs::create_directories(other);
        fs::copy(program, other, fs::copy_options::recursive);
        firstCopy = startParvane(other, {}, "first.out");
        for (int i = 0; i < 3000 && !fs::exists(runtime / "ecr" / "Parvane.lock"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(runtime / "ecr" / "Parvane.lock"));
        startSimulator();
        break;
    }
    case Setup::BlankTerminalNumber:
        startSimulator();
        arguments = {"/F", commandFile("BLANK.CMD", {",1,0,1,RUN.LOG," + work.string(), "/40-00/;" + argument("TEXT")})};
        break;
    case Setup::NoPath: arguments = {"/F"}; break;
    case Setup::Fifo:
        ASSERT_EQ(::mkfifo((data / "PIPE.CMD").c_str(), 0600), 0);
        arguments = {"/F", argument("PIPE.CMD")};
        break;
    case Setup::EmptyFile:
        startSimulator();
        std::ofstream(data / "EMPTY.CMD", std::ios::binary);
        arguments = {"/F", argument("EMPTY.CMD")};
        break;
    case Setup::BinaryFile:
        startSimulator();
        std::ofstream(data / "BINARY.CMD", std::ios::binary) << std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10);
        arguments = {"/F", argument("BINARY.CMD")};
        break;
    case Setup::NoMessageFile:
        // The transfer still succeeds; no box may wait for a click meanwhile.
        fs::remove(program / "msgdat" / "message.dat");
        startSimulator();
        break;
    case Setup::NoDisplay:
        // A run on a machine without a desktop, after a run that succeeded.
        std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
        startSimulator({"--fault", "silence"});
        break;
    case Setup::ErrorFileBlocked:
        // A folder in the error file's place: no number can be written there.
        fs::create_directory(program / "error.txt");
        startSimulator();
        break;
    }

    auto parvane = startParvane(program, arguments, "parvane.out", batch.setup != Setup::NoDisplay);
    ASSERT_NE(parvane, nullptr);
    const std::optional<int> status = parvane->wait(RunLimit);
    ASSERT_TRUE(status.has_value()) << "the batch run did not end";
    EXPECT_EQ(*status, batch.exitStatus) << readWholeFile(root / "parvane.out.err");
    if (*status != 0) {
        // A line of its own that says why, more than a bare number.
        const std::string errors = readWholeFile(root / "parvane.out.err");
        const auto said = errors.find("Parvane: ");
        ASSERT_NE(said, std::string::npos) << errors;
        const std::string line = errors.substr(said, errors.find('\n', said) - said);
        EXPECT_FALSE(std::regex_match(line, std::regex("Parvane: the run ended with message -?[0-9]+"))) << line;
    }
    if (batch.setup == Setup::ErrorFileBlocked)
        EXPECT_TRUE(fs::is_directory(program / "error.txt"));
    else
        EXPECT_EQ(errorNumber(), batch.errorNumber);
    if (batch.setup == Setup::SecondCopy) {
        EXPECT_FALSE(fs::exists(root / "first" / "error.txt"));
        EXPECT_TRUE(simulators.front()->events("frame").empty()) << "the refused copy sent";
    }
}

// The table load's number only tells the kind of failure: which of the five
// files it was, and why, is said on standard error.
using TableFiles = ParvaneProgram;

TEST_F(TableFiles, OneThatCannotBeReadIsNamed)
{
    fs::remove(program / "charcnv2.dat");
    fs::create_directory(program / "charcnv2.dat");
    EXPECT_EQ(run(program, {"/F", commandFile("JOB.CMD", {header(1, 1), "/30-00/"})}), 1) << told;
    EXPECT_EQ(errorNumber(), 60);
    EXPECT_NE(told.find((program / "charcnv2.dat").string() + " is not a regular file"), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BatchRun,
    ::testing::Values(BatchCase{"Success", Setup::None, 151, 0},
                      BatchCase{"MissingFile", Setup::MissingFile, 8, 1},
                      BatchCase{"UnreachablePort", Setup::UnreachablePort, 71, 1},
                      BatchCase{"SilentRegister", Setup::SilentRegister, 38, 1},
                      BatchCase{"ReadOnlySettings", Setup::ReadOnlySettings, 106, 1},
                      BatchCase{"EmptySettings", Setup::EmptySettings, 101, 1},
                      BatchCase{"SecondCopy", Setup::SecondCopy, 110, 1},
                      BatchCase{"BlankTerminalNumber", Setup::BlankTerminalNumber, 1, 1},
                      BatchCase{"NoPath", Setup::NoPath, 8, 1},
                      BatchCase{"Fifo", Setup::Fifo, 8, 1},
                      BatchCase{"ErrorFileCannotBeWritten", Setup::ErrorFileBlocked, std::nullopt, 2},
                      BatchCase{"NoMessageFile", Setup::NoMessageFile, 151, 1},
                      // No terminal number can be read: a run-time error.
                      BatchCase{"EmptyCommandFile", Setup::EmptyFile, 0, 1},
                      BatchCase{"BinaryCommandFile", Setup::BinaryFile, 0, 1},
                      // Windows drawn off screen: the run itself goes on, as
                      // the silent register shows.
                      BatchCase{"NoDisplay", Setup::NoDisplay, 38, 1}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace end_to_end
