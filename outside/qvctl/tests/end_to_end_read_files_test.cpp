// Every file a sending run reads, in each hostile form (a FIFO, a folder, a
// link to /dev/zero, a huge sparse file, a link loop, a file without
// permissions): qvctl, the library and the worker end by themselves with a
// result that tells what failed, say why where the result cannot, and
// change no other file.
#include <fstream>
#include <set>

#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "testing/file_size_limit.h"
#include "testing/folder_snapshot.h"
#include "testing/hostile_files.h"

namespace end_to_end {
namespace {

using ecr_testing::HostileForm;

struct ReadFileCase {
    const char* file;                // in the caller's folder, or in the data folder
    bool inData;
    std::set<int> results;           // what the run may end with
    bool namedOnStandardError;       // the file's path is told there
};

struct ReadFileRun {
    ReadFileCase what;
    HostileForm form;
};

std::vector<ReadFileRun> readFileRuns()
{
    const ReadFileCase cases[] = {
        // The worker's settings: told, and the run goes on with both keys 0.
        {"Parvane.ini", false, {0}, true},
        {"cnvfiltb.dat", false, {60, 62, 64, 66}, false}, // the table load's result
        // The command file is not a file to read (2, "missing or empty"); a
        // huge one is refused unread (1). qvctl names it either way.
        {"JOB.CMD", true, {2, 1}, true},
        // The text file of command 40 cannot be read, or its line of a huge
        // sparse file is longer than a frame (4).
        {"TEXT.DAT", true, {4}, false},
    };
    std::vector<ReadFileRun> runs;
    for (const auto& c : cases)
        for (auto form : ecr_testing::hostileForms())
            runs.push_back({c, form});
    return runs;
}

class ReadFiles : public EndToEnd, public ::testing::WithParamInterface<ReadFileRun> {};

TEST_P(ReadFiles, EndWithAResultThatTellsWhatFailed)
{
    const auto& [what, form] = GetParam();
    callerFolder = root / "caller";
    fs::create_directory(callerFolder);
    const fs::path built = std::getenv("ECR_PROGRAM_FOLDER");
    for (const char* name : {"qvctl", "Parvane.ini", "charcnv1.dat", "charcnv2.dat", "charcnv3.dat", "cnvfiltb.dat",
                             "cnvramtb.dat"})
        fs::copy_file(built / name, callerFolder / name);
    std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\n";
    const std::string job = commandFile("JOB.CMD", {header(), "/40-00/;" + argument("TEXT")});
    const fs::path hostile = (what.inData ? data : callerFolder) / what.file;
    const std::string firstBytes = ecr_testing::firstBytesFor(form, hostile, "[Parvane Etc]\r\nTextConv=1\r\n");
    ASSERT_TRUE(ecr_testing::putHostile(hostile, form, firstBytes));
    if (form == HostileForm::NoPermissions)
        runProgramsAsUnprivilegedUser();
    startSimulator();
    const auto kind = fs::symlink_status(hostile).type();
    const auto dataBefore = ecr_testing::snapshotOf(data);
    const auto callerBefore = ecr_testing::snapshotOf(callerFolder);

    auto qvctl = startQvctl({job});
    ASSERT_NE(qvctl, nullptr);
    const QvctlResult run = finish(*qvctl);
    const std::string errors = readWholeFile(root / "qvctl.out.err");

    ASSERT_TRUE(run.exitCode.has_value()) << "the run did not end";
    ASSERT_EQ(run.results.size(), 1u) << errors;
    EXPECT_TRUE(what.results.count(run.results.front())) << run.results.front() << "\n" << errors;
    if (what.namedOnStandardError) {
        EXPECT_NE(errors.find(hostile.string()), std::string::npos) << errors;
    }
    EXPECT_EQ(fs::symlink_status(hostile).type(), kind);
    EXPECT_EQ(ecr_testing::snapshotOf(data), dataBefore) << "a file of the data folder changed";
    EXPECT_EQ(ecr_testing::snapshotOf(callerFolder), callerBefore) << "a file of the caller's folder changed";
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFiles, ::testing::ValuesIn(readFileRuns()), [](const auto& info) {
    std::string name = std::string(info.param.what.file) + "_" + ecr_testing::nameOf(info.param.form);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

using HugeFiles = EndToEnd;

TEST_F(HugeFiles, ADescriptorOrDataFileLargerThanARegisterFileIsRefusedUnread)
{
    // Sparse: 20 GB that take no disk. The limit on file sizes, which the
    // worker inherits, keeps a copy that would be made anyway from writing
    // them.
    Simulator& regsim = startSimulator();
    std::ofstream(data / "HUGE.FDS", std::ios::binary).close();
    fs::resize_file(data / "HUGE.FDS", 20ull << 30);
    std::ofstream(data / "BIG.FDS", std::ios::binary) << sampleDescriptorText() << "\r\n";
    std::ofstream(data / "BIG.DAT", std::ios::binary).close();
    fs::resize_file(data / "BIG.DAT", 20ull << 30);
    const auto descriptor = commandFile("FDS.CMD", {header(), "/10-00/;" + argument("HUGE")});
    const auto dataFile = commandFile("DAT.CMD", {header(), "/10-00/;" + argument("BIG")});

    QvctlResult run;
    {
        ecr_testing::FileSizeLimit limit(64 << 20);
        ASSERT_TRUE(limit.active());
        auto qvctl = startQvctl({descriptor, dataFile});
        ASSERT_NE(qvctl, nullptr);
        run = finish(*qvctl);
    }

    EXPECT_EQ(run.results, (std::vector<int>{4, 4}));
    EXPECT_TRUE(regsim.events("connect").empty());
    const std::string errors = readWholeFile(root / "qvctl.out.err");
    for (const char* file : {"HUGE.FDS", "BIG.DAT"})
        EXPECT_NE(errors.find(argument(file) + ": 21474836480 bytes"), std::string::npos) << errors;
}

} // namespace
} // namespace end_to_end
