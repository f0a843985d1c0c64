/*
 * Checks how the setting-number parsers read text. parseDecimal16 takes a leading decimal number
 * into sixteen bits. parseHexDigits gathers every hex digit it finds. parseSignedHex stops at the
 * first character that is not a digit and saturates. parseInfoData splits a list into byte tokens,
 * each read as signed hex and cut to its low byte.
 */
#include "core/setting_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace logo_image_library {
namespace {

TEST(SettingNumbers, DecimalReadsLeadingNumberIntoSixteenBits)
{
    struct Case {
        std::string text;
        std::uint16_t value;
    };
    // Values wrap modulo 65536: "65537" gives 1, "4294967298" (2^32 + 2) gives 2, and "-1" gives
    // 0xFFFF. Leading blanks are skipped, but a blank between the sign and the digits ("- 3")
    // gives 0, as does "0x10", which reads as the 0 before the x.
    const Case cases[] = {
        {"288", 288},  {"  130", 130},   {"12abc", 12}, {"65537", 1},    {"-1", 0xFFFF},
        {"+7", 7},     {"abc", 0},       {"", 0},       {"\t 5 6", 5},  {"4294967298", 2},
        {"- 3", 0},    {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDecimal16(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingNumbers, HexDigitsTakeEveryDigitAndSkipTheRest)
{
    struct Case {
        std::string text;
        std::uint32_t value;
    };
    // Every non-hex character is skipped, an 'x' among them, so "0xE800" and "e8-0g0" both read
    // 0xE800. Only the last eight digits survive: "123456789" keeps 0x23456789.
    const Case cases[] = {
        {"E800", 0xE800},         {"E8 00", 0xE800}, {"0xE800", 0xE800}, {"E800h", 0xE800},
        {"e8-0g0", 0xE800},       {"", 0},           {"zz", 0},          {"123456789", 0x23456789},
        {"FFFFFFFF", 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHexDigits(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingNumbers, SignedHexStopsAtFirstOtherCharacterAndSaturates)
{
    struct Case {
        std::string text;
        std::int32_t value;
    };
    // "80000000" is above INT32_MAX and clamps to it, while "-FFFFFFFFF" clamps to INT32_MIN.
    // "12g4" stops at the g, and a bare "0x" reads 0.
    const Case cases[] = {
        {"FF", 0xFF},           {"0x1A", 0x1A},          {" -1", -1},         {"7fffffff", INT32_MAX},
        {"80000000", INT32_MAX}, {"-80000000", INT32_MIN}, {"-FFFFFFFFF", INT32_MIN}, {"12g4", 0x12},
        {"0x", 0},              {"g", 0},                {"+0X0f", 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSignedHex(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingNumbers, InfoDataSplitsTokensAndKeepsLowBytes)
{
    // Commas and blanks both separate tokens, and the empty token between ",," is dropped, so the
    // count is 3. Bytes past the count read 0.
    auto info = parseInfoData("01, 02,,FF");
    ASSERT_EQ(info.count, 3u);
    EXPECT_EQ(info.bytes[0], 0x01);
    EXPECT_EQ(info.bytes[1], 0x02);
    EXPECT_EQ(info.bytes[2], 0xFF);
    EXPECT_EQ(info.bytes[3], 0x00);

    // "1234" keeps its low byte 0x34. "zz" still counts as a token, reading 0. "80000000"
    // saturates to 7FFFFFFF, whose low byte is FF.
    info = parseInfoData("\t1234 -1 zz 80000000");
    ASSERT_EQ(info.count, 4u);
    EXPECT_EQ(info.bytes[0], 0x34);
    EXPECT_EQ(info.bytes[1], 0xFF);
    EXPECT_EQ(info.bytes[2], 0x00); // no digits
    EXPECT_EQ(info.bytes[3], 0xFF); // saturated at 7FFFFFFF

    EXPECT_EQ(parseInfoData(" , ,").count, 0u);
}

TEST(SettingNumbers, InfoDataTakesAtMostSixtyEightTokens)
{
    std::string text;
    // Seventy tokens of i % 10 are given, and only the first 68 are kept. Token 67 is 67 % 10 = 7.
    for (int i = 0; i < 70; ++i)
        text += std::to_string(i % 10) + " ";
    auto info = parseInfoData(text);
    EXPECT_EQ(info.count, 68u);
    EXPECT_EQ(info.bytes[67], 7);
}

} // namespace
} // namespace logo_image_library
