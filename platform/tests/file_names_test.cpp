/*
 * Tests three small platform helpers: parsing Windows file-dialog filter strings and matching
 * names against their patterns, finding a help page for a name inside a given folder, and
 * converting between twips, pixels and points. The help lookup is checked both against names that
 * would leave the folder and against entries that are not regular files.
 */
#include <gtest/gtest.h>

#include "platform/help_page.h"
#include "platform/twips.h"
#include "platform/win32_filter.h"
#include "testing/hostile_files.h"
#include "testing/temp_folder.h"

using ecr_testing::TempFolder;

namespace {

TEST(Win32Filter, ParsesLabelAndPatternPairs)
{
    // Fields alternate between label and pattern list, and a pattern list splits on ';'. A
    // trailing label with no patterns still yields one filter.
    auto filters = platform::parseWin32Filter("BMP(*.bmp)|*.bmp|Pictures|*.bmp;*.pcx|All(*.*)|*.*");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].label, "BMP(*.bmp)");
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.bmp", "*.pcx"}));
    EXPECT_EQ(filters[2].patterns, (std::vector<std::string>{"*.*"}));
    EXPECT_TRUE(platform::parseWin32Filter("odd|").size() == 1);
}

TEST(Win32Filter, MatchesIgnoringCase)
{
    EXPECT_TRUE(platform::matchesPattern("LOGO.BMP", "*.bmp"));
    EXPECT_TRUE(platform::matchesPattern("logo.bmp", "*.BMP"));
    EXPECT_FALSE(platform::matchesPattern("logo.bmb", "*.bmp"));
    // "*.*" matches a name with no dot, which is why caseInsensitiveGlob turns it into a bare "*".
    EXPECT_TRUE(platform::matchesPattern("README", "*.*"));
    EXPECT_TRUE(platform::matchesPattern("a1.cmd", "a?.CMD"));
    EXPECT_FALSE(platform::matchesPattern("a12.cmd", "a?.cmd"));
    EXPECT_EQ(platform::caseInsensitiveGlob("*.bmp"), "*.[bB][mM][pP]");
    EXPECT_EQ(platform::caseInsensitiveGlob("*.*"), "*");
}

TEST(HelpPage, StaysInsideTheProgramFolder)
{
    TempFolder folder;
    folder.write("Glimmet_Kestrin.html", "<html></html>");
    folder.write("QuorvelHelp.htm", "<html></html>");
    // A .hlp name is looked up as the matching .html file, and the file name is matched regardless
    // of case.
    EXPECT_EQ(platform::resolveHelpPage(folder.path(), "Glimmet_Kestrin.hlp"), folder / "Glimmet_Kestrin.html");
    EXPECT_EQ(platform::resolveHelpPage(folder.path(), "quorvelhelp.htm"), folder / "QuorvelHelp.htm");
    using namespace std::string_view_literals;
    // Each of these is refused: parent or sub-folder references with either separator, an embedded
    // NUL, an empty name and a page that does not exist.
    for (auto bad : {"../etc/passwd"sv, "sub/x.html"sv, "..\\x.html"sv, "a\0b.html"sv, ""sv, "missing.html"sv})
        EXPECT_FALSE(platform::resolveHelpPage(folder.path(), bad)) << bad;
}

TEST(HelpPage, OnlyARegularFileIsAPage)
{
    TempFolder folder;
    // Every remaining form put at Page.html must make the lookup fail rather than yield a page.
    for (auto form : ecr_testing::hostileForms()) {
        if (form == ecr_testing::HostileForm::HugeSparseFile || form == ecr_testing::HostileForm::NoPermissions)
            continue; // regular files: the window's bounded read refuses them
        ASSERT_TRUE(ecr_testing::putHostile(folder / "Page.html", form));
        EXPECT_FALSE(platform::resolveHelpPage(folder.path(), "page.hlp")) << nameOf(form);
    }
}

TEST(Twips, FifteenToThePixelRoundingDown)
{
    // Fifteen twips make a pixel and the division rounds down, so -1 and -15 both give -1 while
    // -16 gives -2; 130 pixels are 1950 twips, and 12 points are 240 twips, which is 16 pixels.
    static_assert(platform::pixelsFromTwips(4320) == 288);
    static_assert(platform::pixelsFromTwips(29) == 1);
    static_assert(platform::pixelsFromTwips(-1) == -1);
    static_assert(platform::pixelsFromTwips(-15) == -1);
    static_assert(platform::pixelsFromTwips(-16) == -2);
    static_assert(platform::twipsFromPixels(130) == 1950);
    EXPECT_DOUBLE_EQ(platform::pixelSizeFromPoints(12), 16.0);
}

} // namespace
