#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testing/temp_folder.h"

namespace {

using ecr_testing::TempFolder;

std::vector<std::string> namesIn(const TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that no process has any more.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(AtomicFile, TheNextWriteRemovesWhatAKilledWriterLeft)
{
    TempFolder folder;
    folder.write("LOGO.BMP", "old");
    // A writer killed in the middle of its write (here by the file size
    // limit, whose signal ends a process by default) leaves its temporary file.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const rlimit limit {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The limit's signal ends the child inside the write: no result comes back.
        (void)platform::writeFileAtomically(folder / "LOGO.BMP", std::string(4096, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was meant to be killed";
    ASSERT_EQ(namesIn(folder).size(), 2u) << "the killed writer left no temporary file";

    // Another file's leftover, and one of a writer that still lives, stay.
    const std::string otherFile = ".OTHER.BMP.ecr-tmp-" + std::to_string(endedProcess()) + "-abcdef";
    const std::string living = ".LOGO.BMP.ecr-tmp-" + std::to_string(::getppid()) + "-abcdef";
    folder.write(otherFile, "");
    folder.write(living, "");

    ASSERT_TRUE(platform::writeFileAtomically(folder / "LOGO.BMP", "new"));
    EXPECT_EQ(folder.read("LOGO.BMP"), "new");
    std::vector<std::string> expected {living, otherFile, "LOGO.BMP"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

// Writing or copying through a symbolic link replaces the file it names and
// keeps the link, as writing through the link in place would.
TEST(AtomicFile, ALinkKeepsNamingTheReplacedFile)
{
    TempFolder folder;
    folder.write("source", "copied");
    const std::function<platform::Status(const std::filesystem::path&)> writers[] = {
        [](const std::filesystem::path& link) { return platform::writeFileAtomically(link, "written"); },
        [&](const std::filesystem::path& link) { return platform::copyFileAtomically(folder / "source", link); },
    };
    for (const auto& write : writers) {
        folder.write("target", "old");
        std::filesystem::remove(folder / "link");
        std::filesystem::create_symlink("target", folder / "link");
        ASSERT_TRUE(write(folder / "link"));
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
        EXPECT_EQ(folder.read("link"), folder.read("target"));
        EXPECT_NE(folder.read("target"), "old");
    }
}

} // namespace
