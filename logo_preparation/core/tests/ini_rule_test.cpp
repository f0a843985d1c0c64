#include "logo_preparation/core/ini_rule.h"

#include <cmath>

#include <gtest/gtest.h>

#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

struct ReadingCase {
    const char* line;                     // the key's line in the file
    std::optional<std::string> text;      // by the reading rule
    std::optional<int> number;            // as a 16-bit number
};

class ReadingRule : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingRule, ReadsTextAndNumber)
{
    TempFolder folder;
    auto file = folder.write("rule.ini", std::string("[S]\r\n") + GetParam().line + "\r\n");
    EXPECT_EQ(readIniText(file, "S", "Key"), GetParam().text);
    auto number = readIniInt16(file, "S", "Key");
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(*number, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadingRule,
    ::testing::Values(ReadingCase{"Key=", std::nullopt, std::nullopt},           // empty: missing
                      ReadingCase{"Other=1", std::nullopt, std::nullopt},        // absent: the default "NULL"
                      ReadingCase{"Key=NULL", std::nullopt, std::nullopt},
                      ReadingCase{"Key=NULLx", std::nullopt, std::nullopt},      // begins with NULL: missing
                      ReadingCase{"Key=\" 1 2 \"", " 1 2 ", 12},                // blanks anywhere are skipped
                      ReadingCase{"Key=&H1F", "&H1F", 31},
                      ReadingCase{"Key=&o17", "&o17", 15},
                      ReadingCase{"Key=2.5", "2.5", 2},                          // halves to even
                      ReadingCase{"Key=3.5", "3.5", 4},
                      ReadingCase{"Key=-2.5", "-2.5", -2},
                      ReadingCase{"Key=12abc", "12abc", 12},
                      ReadingCase{"Key=abc", "abc", 0},                          // no number: 0
                      ReadingCase{"Key=1.5e2x", "1.5e2x", 150},
                      ReadingCase{"Key=\t-\t7", "-\t7", -7}));

TEST(ReadingRule, LongValueIsCutToTheBuffer)
{
    TempFolder folder;
    const std::string value(200, 'v');
    auto file = folder.write("long.ini", "[S]\nKey=" + value + "\n");
    EXPECT_EQ(readIniText(file, "S", "Key"), value.substr(0, 149));
    EXPECT_EQ(readIniText(file, "S", "Key", MachineInfoBufferSize), value);
}

TEST(ReadingRule, NumberOutside16BitsIsAnErrorNamingTheKey)
{
    TempFolder folder;
    auto file = folder.write("range.ini", "[S]\nBig=32768\nSmall=-32769\nEdge=-32768\nHuge=1e999\n");
    for (const char* key : {"Big", "Small", "Huge"}) {
        auto number = readIniInt16(file, "S", key);
        ASSERT_FALSE(number.ok()) << key;
        EXPECT_NE(number.error().message.find(std::string("range.ini [S] ") + key), std::string::npos);
    }
    EXPECT_EQ(*readIniInt16(file, "S", "Edge"), -32768);
}

TEST(ParseNumber, ReadsLikeTheFormsRuntime)
{
    EXPECT_DOUBLE_EQ(parseNumber("27.5"), 27.5);
    EXPECT_DOUBLE_EQ(parseNumber(".5"), 0.5);
    EXPECT_DOUBLE_EQ(parseNumber("3 0 . 2 5"), 30.25);
    EXPECT_DOUBLE_EQ(parseNumber("1e"), 1.0);      // an exponent without digits is not read
    EXPECT_DOUBLE_EQ(parseNumber("1.2.3"), 1.2);   // one decimal point
    EXPECT_DOUBLE_EQ(parseNumber("&HFFg"), 255.0);
    EXPECT_DOUBLE_EQ(parseNumber("&X1"), 0.0);
    EXPECT_DOUBLE_EQ(parseNumber("-"), 0.0);
    EXPECT_DOUBLE_EQ(parseNumber(""), 0.0);
}

// Values beyond a double's range: tiny ones are 0 and huge ones infinite,
// whether the magnitude comes from the digits or from the exponent.
TEST(ParseNumber, BeyondTheRangeOfADouble)
{
    const std::string zeros(400, '0');
    EXPECT_EQ(parseNumber("0." + zeros + "1"), 0.0);
    EXPECT_EQ(parseNumber("-0." + zeros + "1"), 0.0);
    EXPECT_EQ(parseNumber("1e-400"), 0.0);
    EXPECT_DOUBLE_EQ(parseNumber("0." + zeros + "1e250"), 1e-151);
    EXPECT_TRUE(std::isinf(parseNumber("1" + zeros)));
    EXPECT_TRUE(std::isinf(parseNumber("1" + zeros + "e-50")));
    EXPECT_TRUE(std::isinf(parseNumber("1e400")));
    EXPECT_TRUE(std::isinf(parseNumber("1e99999999999999999999")));
    EXPECT_LT(parseNumber("-1e400"), 0.0);
}

// A limit too small for a double is no limit of infinity.
TEST(ParseNumber, ATinyLimitIsNotInfinite)
{
    TempFolder folder;
    auto file = folder.write("m.ini", "[PerLimit]\nLimit=0." + std::string(1000, '0') + "1\n");
    auto text = readIniText(file, "PerLimit", "Limit", MachineInfoBufferSize);
    ASSERT_TRUE(text);
    EXPECT_EQ(parseNumber(*text), 0.0);
}

} // namespace
} // namespace logo_preparation
