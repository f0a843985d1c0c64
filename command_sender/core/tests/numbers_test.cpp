/*
 * Tests the text-to-integer conversions, zero padding and key filtering used by entry boxes.
 * toInteger16 and toInteger32 return a result whose ok() tells success; the value is read with *
 * and failures carry an error code and message. padWithZeros fills digit text to a width, and
 * FilterKey says whether a keystroke passes and whether focus moves on.
 */
#include "command_sender/core/numbers.h"

#include <gtest/gtest.h>

namespace command_sender {
namespace {

TEST(Numbers, ConvertsLikeTheFormsRuntime)
{
    struct Case {
        const char* text;
        int value;
    };
    // Halves round to the even neighbour ("0.5" to 0, "1.5" and "2.5" to 2, "-2.5" to -2) while
    // "2.51" goes up to 3. Blanks around the number, a plus sign and leading zeros are accepted,
    // and 32767 and -32768 are the 16-bit limits.
    for (auto [text, value] : {Case{"1", 1}, Case{"  42  ", 42}, Case{"-7", -7}, Case{"+3", 3}, Case{"0.5", 0},
                               Case{"1.5", 2}, Case{"2.5", 2}, Case{"2.51", 3}, Case{"-2.5", -2}, Case{"000012", 12},
                               Case{"32767", 32767}, Case{"-32768", -32768}}) {
        auto result = toInteger16(text);
        ASSERT_TRUE(result.ok()) << text;
        EXPECT_EQ(*result, value) << text;
    }
}

TEST(Numbers, TextThatIsNoNumberIsATypeMismatchAndTooLargeAnOverflow)
{
    // A lone sign or point, trailing text and an inner blank all count as no number.
    for (const char* text : {"", "   ", "abc", "1x", "1 2", "-", "."}) {
        auto result = toInteger16(text);
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_EQ(result.error().code, TypeMismatch) << text;
        EXPECT_EQ(result.error().message, "Type mismatch");
    }
    // 32768 is one past the 16-bit range; the 32-bit conversion takes 999999 but overflows on
    // 99999999999.
    EXPECT_EQ(toInteger16("32768").error().code, Overflow);
    EXPECT_EQ(*toInteger32("999999"), 999999);
    EXPECT_EQ(toInteger32("99999999999").error().code, Overflow);
}

TEST(Numbers, PadWithZerosFillsNumbersAndLeavesOtherText)
{
    EXPECT_EQ(padWithZeros("12", 6), "000012");
    EXPECT_EQ(padWithZeros("7", 3), "007");
    // Text already wider than the width and text that is not digits, including empty text, come
    // back unchanged.
    EXPECT_EQ(padWithZeros("1234", 3), "1234");
    EXPECT_EQ(padWithZeros("ab", 3), "ab");
    EXPECT_EQ(padWithZeros("", 3), "");
    // Entry boxes may be wider than any number.
    EXPECT_EQ(padWithZeros("12", 40), std::string(38, '0') + "12");
}

TEST(Numbers, FilterKeyLetsDigitsThroughAndTurnsEnterIntoATab)
{
    // A keyAscii of 0 means the key is swallowed: backspace (8) passes, and a letter passes only
    // when any key is allowed.
    EXPECT_EQ(FilterKey('5', false).keyAscii, '5');
    EXPECT_EQ(FilterKey(8, false).keyAscii, 8);
    EXPECT_EQ(FilterKey('a', false).keyAscii, 0);
    EXPECT_FALSE(FilterKey('a', false).moveFocusToNext);
    EXPECT_EQ(FilterKey('a', true).keyAscii, 'a');
    for (bool anyKey : {false, true}) {
        // Enter (13) is swallowed and turned into a move to the next field whatever anyKey says.
        auto enter = FilterKey(13, anyKey);
        EXPECT_EQ(enter.keyAscii, 0);
        EXPECT_TRUE(enter.moveFocusToNext);
    }
}

} // namespace
} // namespace command_sender
