#include "composer/core/file_number.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace composer {
namespace {

struct CounterCase {
    const char* name;
    const char* content;  // nullptr: no counter file
    const char* fileNo;
};

class NextFileNoTable : public ::testing::TestWithParam<CounterCase> {
protected:
    std::filesystem::path folder() const
    {
        auto path = std::filesystem::path(::testing::TempDir()) / ("composer_num_" + std::string(GetParam().name));
        std::filesystem::create_directories(path);
        return path;
    }
};

TEST_P(NextFileNoTable, ReadsTheCounterFile)
{
    const CounterCase& c = GetParam();
    const auto current = folder();
    std::filesystem::remove(current / kCounterFileName);
    if (c.content)
        std::ofstream(current / kCounterFileName, std::ios::binary) << c.content;
    QjState qj;
    qj.FileNo = "stale";
    NextFileNo(qj, current);
    EXPECT_EQ(qj.FileNo, c.fileNo);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, NextFileNoTable,
    ::testing::Values(CounterCase{"missing", nullptr, "0001"},
                      CounterCase{"empty", "", "0001"},
                      CounterCase{"emptyLine", "\r\n", "0001"},
                      CounterCase{"oneDigit", "5", "0006"},
                      CounterCase{"written", "0012\r\n", "0013"},
                      CounterCase{"lastOfTheRun", "0999\r\n", "1000"},
                      CounterCase{"wrapsAround", "1000\r\n", "0001"},
                      CounterCase{"beyondTheRun", "5000\r\n", "5001"},
                      CounterCase{"trailingText", "12abc", "0013"},
                      CounterCase{"quoted", "\"0012\"\r\n", "0013"},
                      CounterCase{"quotedWithComma", "\"7,1\"", "0008"},
                      CounterCase{"firstItemOnly", "0012,x", "0013"},
                      CounterCase{"secondLineIgnored", "3\n900\n", "0004"},
                      CounterCase{"leadingBlanks", "   41", "0042"},
                      CounterCase{"fractionHalfToEven", "2.5", "0004"},
                      CounterCase{"fractionHalfToEvenDown", "1.5", "0002"},
                      CounterCase{"exponent", "1E2", "0101"},
                      CounterCase{"notANumber", "abc", "0001"},
                      CounterCase{"negative", "-5", "00-4"},
                      CounterCase{"largestNumber", "2147483646", "2147483647"},
                      CounterCase{"overflow", "2147483647", "0001"},
                      CounterCase{"hugeOverflow", "1e400", "0001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFileNo, WritesTheNumberAndALineEndReplacingTheFile)
{
    const auto current = std::filesystem::path(::testing::TempDir()) / "composer_save_num";
    std::filesystem::create_directories(current);
    std::ofstream(current / kCounterFileName, std::ios::binary) << "0999 and a long tail of old text\r\n";
    QjState qj;
    qj.FileNo = "1000";
    ASSERT_TRUE(SaveFileNo(qj, current));
    std::ifstream in(current / kCounterFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1000\r\n");
    NextFileNo(qj, current);
    EXPECT_EQ(qj.FileNo, "0001");

    EXPECT_FALSE(SaveFileNo(qj, current / "missing"));
}

TEST(LogoBitmapPath, JoinsTheLogoFolderAndTheNumber)
{
    QjState qj;
    setProgramFolder(qj, "/opt/suite");
    qj.FileNo = "0042";
    EXPECT_EQ(logoBitmapPath(qj), std::filesystem::path("/opt/suite/logo/logokestrin0042.bmp"));
    EXPECT_EQ(qj.MaterialDir, std::filesystem::path("/opt/suite/Material"));
}

} // namespace
} // namespace composer
