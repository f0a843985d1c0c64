// Parvane run with /F, with each file it reads replaced by something that is
// no readable file (a FIFO, a folder, a link to /dev/zero, a huge sparse
// file, a link loop, a file without permissions): the run ends by itself,
// leaves the number that tells what failed in "error.txt", ends with a
// non-zero status and changes no file of the program folder.
#include <map>
#include <set>

#include "command_sender/app/process_tests/parvane_program.h"
#include "testing/folder_snapshot.h"
#include "testing/hostile_files.h"

namespace end_to_end {
namespace {

using ecr_testing::snapshotOf;

using ecr_testing::HostileForm;

constexpr auto RunLimit = std::chrono::seconds(90);
constexpr const char* CommandFile = "JOB.CMD";

struct HostileCase {
    const char* file;          // in the program folder, or CommandFile in the data folder
    std::set<int> numbers;     // what "error.txt" may hold
    bool namedOnStandardError; // the file's path is told there
};

struct HostileRun {
    HostileCase what;
    HostileForm form;
};

std::vector<HostileRun> hostileRuns()
{
    const HostileCase cases[] = {
        {"Parvane.ini", {0}, true},                  // the cause is message 0's text
        {"msgdat/message.dat", {71}, false},         // quiet: the run goes on to the line
        {"charcnv1.dat", {60, 62, 64, 66}, false},   // the table load's result
        // The command file cannot be read (8); a huge one is taken cut at
        // 32000 bytes (105), and its first line, no header, is refused (0).
        {CommandFile, {8, 0}, false},
    };
    std::vector<HostileRun> runs;
    for (const auto& c : cases)
        for (auto form : ecr_testing::hostileForms())
            runs.push_back({c, form});
    return runs;
}

class ParvaneHostileFile : public ParvaneProgram, public ::testing::WithParamInterface<HostileRun> {};

TEST_P(ParvaneHostileFile, EndsWithTheNumberThatTellsWhatFailed)
{
    const auto& [what, form] = GetParam();
    // Nothing is listening on COM1: a run that got as far as the line ends there.
    ports.push_back("ECR_COM1=" + (root / "no-such-device").string());
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\n";
    const std::string job = commandFile(CommandFile, {header(1, 1), "/40-00/;" + argument("TEXT")});
    const fs::path hostile = what.file == std::string(CommandFile) ? fs::path(job) : program / what.file;
    const std::string firstBytes = ecr_testing::firstBytesFor(form, hostile, "[Exe Title]\r\nTitle=x\r\n");
    ASSERT_TRUE(ecr_testing::putHostile(hostile, form, firstBytes));
    std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
    if (form == HostileForm::NoPermissions)
        runProgramsAsUnprivilegedUser();
    const auto before = snapshotOf(program);
    const auto kind = fs::symlink_status(hostile).type();

    auto parvane = startParvane(program, {"/F", job}, "parvane.out");
    ASSERT_NE(parvane, nullptr);
    const std::optional<int> status = parvane->wait(RunLimit);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    const std::string errors = readWholeFile(root / "parvane.out.err");
    EXPECT_EQ(*status, 1) << errors;
    const auto number = errorNumber();
    ASSERT_TRUE(number.has_value());
    EXPECT_TRUE(what.numbers.count(*number)) << *number << "\n" << errors;
    if (what.namedOnStandardError) {
        EXPECT_NE(errors.find(hostile.string()), std::string::npos) << errors;
    }
    // The hostile file stays what it was; the settings file (TextConv) and
    // the outcome are the program's own to write, so the others are compared.
    EXPECT_EQ(fs::symlink_status(hostile).type(), kind);
    auto after = snapshotOf(program);
    auto expected = before;
    for (auto* files : {&after, &expected}) {
        files->erase("Parvane.ini");
        files->erase("error.txt");
    }
    EXPECT_EQ(after, expected) << "a file of the program folder changed";
}

INSTANTIATE_TEST_SUITE_P(Files, ParvaneHostileFile, ::testing::ValuesIn(hostileRuns()), [](const auto& info) {
    std::string name = std::string(info.param.what.file) + "_" + ecr_testing::nameOf(info.param.form);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

} // namespace
} // namespace end_to_end
