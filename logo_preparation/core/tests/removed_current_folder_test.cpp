// Programs started from a folder that was removed meanwhile have no current
// folder: a relative program folder then cannot be made absolute, which
// must leave a name that is refused later, not end the program.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "logo_preparation/core/logo_converter.h"
#include "logo_preparation/core/transfer.h"
#include "testing/temp_folder.h"

namespace logo_preparation {
namespace {

TEST(RemovedCurrentFolder, ProgramFilesKeepTheirRelativeNames)
{
    const auto previous = std::filesystem::current_path();
    ecr_testing::TempFolder root;
    const auto removed = root / "removed";
    std::filesystem::create_directory(removed);
    ASSERT_EQ(::chdir(removed.c_str()), 0);
    std::filesystem::remove(removed);

    std::filesystem::path library, transfer;
    EXPECT_NO_THROW(library = SarvixLibrary::fileIn("program"));
    EXPECT_NO_THROW(transfer = transferProgramIn("program"));
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_TRUE(library.is_relative());
    EXPECT_TRUE(transfer.is_relative());
}

} // namespace
} // namespace logo_preparation
