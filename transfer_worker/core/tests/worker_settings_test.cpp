#include "transfer_worker/core/worker_settings.h"

#include <gtest/gtest.h>

#include "testing/fifo_reader.h"
#include "testing/hostile_files.h"
#include "testing/temp_folder.h"

namespace transfer_worker {
namespace {

TEST(WorkerSettings, ReadFromTheStartFolderOnly)
{
    ecr_testing::TempFolder start;
    start.write("Parvane.ini", "[Serial Port Information]\r\nPLUTextIdx=1\r\n[Parvane Etc]\r\nTextConv = 1 \r\n");
    // A working folder with settings of its own changes nothing.
    start.write("work/Parvane.ini", "[Parvane Etc]\r\nTextConv=0\r\n");
    auto settings = readWorkerSettings(start.path());
    EXPECT_EQ(settings.pluTextIdx, 1);
    EXPECT_EQ(settings.textConv, 1);
    EXPECT_EQ(readWorkerSettings(start / "work").textConv, 0);
}

TEST(WorkerSettings, MissingFileOrKeysReadAsZero)
{
    ecr_testing::TempFolder start;
    EXPECT_EQ(readWorkerSettings(start.path()).textConv, 0);
    start.write("PARVANE.INI", "[Parvane Etc]\nTextConv=yes\n");
    auto settings = readWorkerSettings(start.path());
    EXPECT_EQ(settings.textConv, 0);
    EXPECT_EQ(settings.pluTextIdx, 0);
}

} // namespace
} // namespace transfer_worker

namespace transfer_worker {
namespace {

// A settings file that is no readable file is an error naming it, found at
// once; the run that meets it goes on with both keys 0.
TEST(WorkerSettings, AnUnreadableFileIsAnErrorNamingIt)
{
    for (auto form : ecr_testing::hostileForms()) {
        ecr_testing::TempFolder start;
        ASSERT_TRUE(ecr_testing::putHostile(start / "Parvane.ini", form, "[Parvane Etc]\r\nTextConv=1\r\n"));
        ecr_testing::meetHostile(form, start.path(), [&] {
            auto loaded = ecr_testing::readUnlessItWaitsForAWriter(start / "Parvane.ini", [&] {
                auto settings = loadWorkerSettings(start.path());
                return settings ? std::string() : settings.error().message;
            });
            ASSERT_TRUE(loaded) << "the read waited for a writer";
            EXPECT_NE(loaded->find((start / "Parvane.ini").string()), std::string::npos) << nameOf(form);
            EXPECT_EQ(readWorkerSettings(start.path()).textConv, 0);
        });
    }
}

} // namespace
} // namespace transfer_worker
