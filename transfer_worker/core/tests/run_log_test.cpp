#include "transfer_worker/core/run_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "testing/file_size_limit.h"
#include "testing/hostile_files.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_user.h"
#include "transfer_worker/core/result_codes.h"

namespace transfer_worker {
namespace {

const LogTime Noon{2024, 3, 7, 12, 5};

TEST(RunLog, DatedLine)
{
    EXPECT_EQ(formatLogLine(Noon, 0, "000001", "/93-00/"), "2024-03-07,12:05,00,000001,/93-00/\n");
    EXPECT_EQ(formatLogLine(Noon, 123, "123456", "/FF-00/"), "2024-03-07,12:05,123,123456,/FF-00/\n");
}

TEST(RunLog, NewLogStartsWithItsCounter)
{
    ecr_testing::TempFolder folder;
    EXPECT_EQ(appendLogLine(folder / "RUN.LOG", Noon, 0, "000001", "/93-00/"), 0);
    EXPECT_EQ(appendLogLine(folder / "RUN.LOG", Noon, 38, "000001", "/30-00/"), 38);
    EXPECT_EQ(folder.read("RUN.LOG"),
              "00002\n2024-03-07,12:05,00,000001,/93-00/\n2024-03-07,12:05,38,000001,/30-00/\n");
}

TEST(RunLog, FullLogRefusesTheNextLine)
{
    ecr_testing::TempFolder folder;
    folder.write("RUN.LOG", "00999\nolder lines\n");
    EXPECT_EQ(appendLogLine(folder / "RUN.LOG", Noon, 0, "000001", "/93-00/"), 0);
    EXPECT_EQ(folder.read("RUN.LOG").substr(0, 6), "01000\n");
    auto full = folder.read("RUN.LOG");
    EXPECT_EQ(appendLogLine(folder / "RUN.LOG", Noon, 0, "000001", "/93-00/"), result::LogFull);
    EXPECT_EQ(folder.read("RUN.LOG"), full) << "nothing is written to a full log";
}

TEST(RunLog, ForeignFileIsLeftAlone)
{
    ecr_testing::TempFolder folder;
    for (std::string content : {"Dear diary\n", "123\n", "12345", "1234X\n"}) {
        folder.write("NOTES.TXT", content);
        EXPECT_EQ(appendLogLine(folder / "NOTES.TXT", Noon, 0, "000001", "/93-00/"), result::LogFile) << content;
        EXPECT_EQ(folder.read("NOTES.TXT"), content);
    }
}

// Whatever stands at the log's name, the refusal names the log and says
// why: the result code alone does not.
TEST(RunLog, EveryLogThatCannotBeWrittenIsNamedWithItsReason)
{
    ecr_testing::TempFolder folder;
    const auto log = folder / "RUN.LOG";
    for (auto form : ecr_testing::hostileForms()) {
        ASSERT_TRUE(ecr_testing::putHostile(log, form)) << ecr_testing::nameOf(form);
        ecr_testing::meetHostile(form, folder.path(), [&] {
            ::testing::internal::CaptureStderr();
            const int logged = appendLogLine(log, Noon, 0, "000001", "/93-00/");
            const std::string told = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(logged, result::LogFile) << ecr_testing::nameOf(form);
            EXPECT_NE(told.find(log.string()), std::string::npos) << ecr_testing::nameOf(form) << ": " << told;
        });
    }
}

TEST(RunLog, UnwritableLogGivesSix)
{
    ecr_testing::TempFolder folder;
    EXPECT_EQ(appendLogLine(folder / "NO/SUCH/FOLDER.LOG", Noon, 0, "000001", "/93-00/"), result::LogFile);
    auto file = folder.write("RUN.LOG", "00001\nline\n");
    ::chmod(file.c_str(), 0444);
    ecr_testing::handOverToUnprivilegedUser(folder.path());
    ecr_testing::asUnprivilegedUser([&] {
        EXPECT_EQ(appendLogLine(file, Noon, 0, "000001", "/93-00/"), result::LogFile);
        EXPECT_EQ(folder.read("RUN.LOG"), "00001\nline\n");
    });
}

TEST(RunLog, FailedAppendGivesSixAndLeavesTheLogAsItWas)
{
    // The counter is rewritten in place; a file-size limit at the current
    // size lets that through and makes the append of the dated line fail,
    // at once or after a part of it (a disk that fills up meanwhile). A
    // cut line would run into the next run's first line.
    ecr_testing::TempFolder folder;
    for (rlim_t room : {0, 7}) {
        auto file = folder.write("RUN.LOG", "00001\nline\n");
        int logged = 0;
        {
            ecr_testing::FileSizeLimit full(11 + room);
            ASSERT_TRUE(full.active());
            logged = appendLogLine(file, Noon, 0, "000001", "/93-00/");
        }
        EXPECT_EQ(logged, result::LogFile) << room;
        EXPECT_EQ(folder.read("RUN.LOG"), "00001\nline\n") << room;
    }
    // A new log whose first line does not fit stays empty: the next run
    // starts it afresh.
    {
        ecr_testing::FileSizeLimit full(10);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(appendLogLine(folder / "NEW.LOG", Noon, 0, "000001", "/93-00/"), result::LogFile);
    }
    EXPECT_EQ(folder.read("NEW.LOG"), "");
}

TEST(RunLog, LocalTimeIsPlausible)
{
    auto now = localLogTime();
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}

} // namespace
} // namespace transfer_worker
