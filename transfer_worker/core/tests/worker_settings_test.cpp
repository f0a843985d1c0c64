#include "transfer_worker/core/worker_settings.h"

#include <gtest/gtest.h>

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
