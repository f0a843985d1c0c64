#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <sys/stat.h>

#include "testing/temp_folder.h"

namespace {

using ecr_testing::TempFolder;

TEST(ReadRegularFile, TakesTheWholeFileUpToItsLimit)
{
    TempFolder folder;
    const auto file = folder.write("data", "twelve bytes");
    struct Case {
        std::size_t limit;
        bool whole;
    };
    // The largest limit has no byte beyond it to tell a larger file by.
    for (const Case c : {Case{12, true}, Case{11, false}, Case{std::numeric_limits<std::size_t>::max(), true}}) {
        auto content = platform::readRegularFile(file, c.limit);
        if (c.whole) {
            ASSERT_TRUE(content) << c.limit << ": " << content.error().message;
            EXPECT_EQ(*content, "twelve bytes") << c.limit;
        } else {
            ASSERT_FALSE(content) << c.limit;
            EXPECT_EQ(content.error().code, EFBIG);
        }
    }
}

TEST(ReadRegularFile, RefusesAFifoAndAFolderAtOnce)
{
    TempFolder folder;
    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& path : {fifo, folder.path()}) {
        auto content = platform::readRegularFile(path, 100);
        ASSERT_FALSE(content) << path;
        EXPECT_EQ(content.error().code, EINVAL) << path;
    }
    EXPECT_EQ(platform::readRegularFile(folder / "missing", 100).error().code, ENOENT);
}

} // namespace
