/*
 * Tests that formatPercent rounds to the given number of decimals and appends "%". It also tests
 * that numberText gives the shortest text of up to seven significant digits. Both must keep a
 * decimal point even where the process locale writes a comma.
 */
#include "logo_preparation/core/number_text.h"

#include <gtest/gtest.h>

#include "testing/comma_locale.h"

namespace logo_preparation {
namespace {

TEST(FormatPercent, ThreeDigitExamples)
{
    struct Case {
        float value;
        const char* text;
    };
    // Rounding carries across the point: 12.9996 gives "13.000", and 99.9999 grows to "100.000".
    for (auto [value, text] : {Case{12.5f, "12.5%"}, Case{12.3456f, "12.346%"}, Case{12.0456f, "12.046%"},
                               Case{12.9996f, "13.000%"}, Case{5.0f, "5.000%"}, Case{12.3444f, "12.344%"},
                               Case{0.0f, "0.000%"}, Case{99.9999f, "100.000%"}, Case{12.0996f, "12.100%"},
                               Case{169.41176f, "169.412%"}, Case{0.00001f, "0.000%"}})
        EXPECT_EQ(formatPercent(value, 3), text) << value;
}

TEST(NumberText, ShortestTextOfSevenDigits)
{
    EXPECT_EQ(numberText(27.5f), "27.5");
    EXPECT_EQ(numberText(30.0f), "30");
    EXPECT_EQ(numberText(169.41176f), "169.4118");
    EXPECT_EQ(numberText(0.5f), "0.5");
    EXPECT_EQ(numberText(0.00001f), "0.00001");
    // A whole eight-digit float is written out in full, not in exponent form.
    EXPECT_EQ(numberText(12345678.0f), "12345678");
}

// The preview shows the duty and its limit in the user's locale's program.
TEST(NumberText, KeepsItsPointInACommaLocale)
{
    ecr_testing::CommaLocale comma;
    // Skipped rather than failed where the system has no such locale.
    if (!comma.active())
        GTEST_SKIP() << "no German locale on this system";
    EXPECT_EQ(formatPercent(12.3456f, 3), "12.346%");
    EXPECT_EQ(numberText(27.5f), "27.5");
    EXPECT_EQ(numberText(0.00001f), "0.00001");
}

} // namespace
} // namespace logo_preparation
