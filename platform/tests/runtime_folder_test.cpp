/*
 * Tests platform::runtimeFolder, which creates or checks the folder "ecr" under XDG_RUNTIME_DIR,
 * and programFolderOf, which maps a code address to the folder of the binary holding it. The
 * fixture points XDG_RUNTIME_DIR at a fresh TempFolder for each test, so every call starts from an
 * empty base. The tests check mode 0700, the tightening of a looser mode, the refusal of a link, a
 * plain file or a folder owned by another user, and the command temp file path inside the folder.
 */
#include "platform/runtime_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/environment_variable.h"
#include "testing/temp_folder.h"

using ecr_testing::TempFolder;

namespace {

class RuntimeFolder : public ::testing::Test {
protected:
    TempFolder base;
    // Declared after base, so the variable names a folder that already exists and, being destroyed
    // first, is restored before that folder is removed.
    ecr_testing::ScopedEnvironmentVariable runtimeDir {"XDG_RUNTIME_DIR", base.path().string()};
};

mode_t modeOf(const std::filesystem::path& path)
{
    // lstat, not stat, so a symbolic link reports its own mode rather than its target's; if the
    // call fails, the zeroed struct gives mode 0.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

TEST_F(RuntimeFolder, IsCreatedPrivateUnderXdgRuntimeDir)
{
    auto folder = platform::runtimeFolder();
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_EQ(*folder, base / "ecr");
    EXPECT_EQ(modeOf(*folder) & 0777, 0700u);
    auto command = platform::commandTempFilePath();
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, base / "ecr" / "cmd.tmp");
}

TEST_F(RuntimeFolder, LoosePermissionsAreTightened)
{
    std::filesystem::create_directory(base / "ecr");
    ::chmod((base / "ecr").c_str(), 0777);
    ASSERT_TRUE(platform::runtimeFolder());
    EXPECT_EQ(modeOf(base / "ecr") & 0777, 0700u);
}

TEST_F(RuntimeFolder, ALinkOrAFileInItsPlaceIsRefused)
{
    std::filesystem::create_directory(base / "elsewhere");
    std::filesystem::create_directory_symlink(base / "elsewhere", base / "ecr");
    auto linked = platform::runtimeFolder();
    ASSERT_FALSE(linked);
    EXPECT_NE(linked.error().message.find((base / "ecr").string() + " is a symbolic link"), std::string::npos)
        << linked.error().message;
    std::filesystem::remove(base / "ecr");
    base.write("ecr", "not a folder");
    auto file = platform::runtimeFolder();
    ASSERT_FALSE(file);
    EXPECT_NE(file.error().message.find("is not a folder"), std::string::npos) << file.error().message;
}

TEST_F(RuntimeFolder, AFolderOfAnotherUserIsRefused)
{
    // chown to another uid succeeds only for root, so without root the test cannot build its case.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    std::filesystem::create_directory(base / "ecr");
    ASSERT_EQ(::chown((base / "ecr").c_str(), 65534, 65534), 0);
    auto folder = platform::runtimeFolder();
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().message.find("another user"), std::string::npos);
}

TEST(ProgramFolder, IsTheFolderOfTheBinaryHoldingTheAddress)
{
    auto folder = platform::programFolderOf(reinterpret_cast<const void*>(&platform::runtimeFolder));
    // The function lives in the platform's shared library, in the program folder.
    ASSERT_TRUE(std::getenv("ECR_PROGRAM_FOLDER"));
    EXPECT_EQ(folder, std::filesystem::canonical(std::getenv("ECR_PROGRAM_FOLDER")));
    // A null address lies in no binary, so the result is an empty path.
    EXPECT_TRUE(platform::programFolderOf(nullptr).empty());
}

} // namespace
