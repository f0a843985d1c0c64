/*
 * Tests platform::readRegularFile and platform::RegularFileStream, the readers that accept only a
 * regular file. A file is read whole up to a byte limit, while a FIFO, a folder or a missing path
 * fails at once with an errno code instead of blocking. Each test builds its files in a
 * TempFolder. The stream test uses the hostile-file helpers to put other kinds of entry at the
 * same name, and a FIFO guard to catch an open that waits for a writer.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <string>
#include <sys/stat.h>

#include "testing/fifo_reader.h"
#include "testing/hostile_files.h"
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
    // A FIFO with no writer and a folder both report EINVAL, the code for any entry that is not a
    // regular file, while a missing path keeps the system's ENOENT.
    for (const auto& path : {fifo, folder.path()}) {
        auto content = platform::readRegularFile(path, 100);
        ASSERT_FALSE(content) << path;
        EXPECT_EQ(content.error().code, EINVAL) << path;
    }
    EXPECT_EQ(platform::readRegularFile(folder / "missing", 100).error().code, ENOENT);
}

} // namespace

namespace {

TEST(RegularFileStream, ReadsARegularFileAndFailsAtOnceOnAnythingElse)
{
    TempFolder folder;
    auto file = folder.write("a.txt", "one\ntwo\n");
    platform::RegularFileStream in(file);
    ASSERT_TRUE(in);
    EXPECT_EQ(in.size(), 8u);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first + second, "onetwo");
    // After two getlines the stream is at end of file, so get returns eof; bad stays false because
    // reaching the end is not a read error.
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_FALSE(in.bad());

    for (auto form : ecr_testing::hostileForms()) {
        if (form == ecr_testing::HostileForm::HugeSparseFile || form == ecr_testing::HostileForm::NoPermissions)
            continue; // regular files: their readers bound them by size()
        ASSERT_TRUE(ecr_testing::putHostile(folder / "b.txt", form));
        auto opened = ecr_testing::readUnlessItWaitsForAWriter(
            folder / "b.txt", [&] { return static_cast<bool>(platform::RegularFileStream(folder / "b.txt")); });
        ASSERT_TRUE(opened) << "the stream waited for a writer";
        EXPECT_FALSE(*opened) << nameOf(form);
    }
}

} // namespace
