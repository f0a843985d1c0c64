/*
 * Tests for reading one wizard screen or the wizard's general settings from the program's settings
 * file, and for the messages a failed read shows. The parsers for section names, item specs and
 * input limits are checked on plain strings. The read tests start from the fixture's chain of
 * screens, change single keys through the profile functions, and check the screen read or the
 * section, key and message number of the error. reportWizardError turns that error into message
 * boxes, which the fixture's recorder lists through messages().
 */
#include "command_sender/core/wizard_screen.h"

#include <tuple>

#include "command_sender/core/settings.h"
#include "command_sender/core/tests/wizard_fixture.h"
#include "platform/profile.h"

namespace command_sender {
namespace {

TEST(WizardScreenTest, SectionNamesCarryAtLeastThreeDigits)
{
    // Numbers are zero-padded to three digits; longer numbers such as 1234 are kept whole.
    EXPECT_EQ(screenSection(0), "Screen 000 Information");
    EXPECT_EQ(screenSection(5), "Screen 005 Information");
    EXPECT_EQ(screenSection(112), "Screen 112 Information");
    EXPECT_EQ(screenSection(1234), "Screen 1234 Information");
}

// A spec reads "caption,next,code", so "A,1,2,3" fails because the middle part "1,2" is no number;
// trailing spaces are dropped, as the code 0 of "Send,-1,0  " shows.
TEST(WizardScreenTest, ItemSpecsSplitAtTheFirstAndLastComma)
{
    auto send = parseItemSpec("Send,-1,0  ");
    ASSERT_TRUE(send.spec);
    EXPECT_EQ(send.spec->caption, "Send");
    EXPECT_EQ(send.spec->next, -1);
    EXPECT_EQ(send.spec->code, 0);

    auto trailing = parseItemSpec("Send,-1,  ");
    // An empty code fails without a description, so only the 101 message is shown for it.
    EXPECT_FALSE(trailing.spec);
    EXPECT_TRUE(trailing.failure.empty()) << "a trailing comma fails without a description";

    // "Send,99999,0" shows that a next screen number too large to store is refused.
    for (const char* bad : {"Send,5", "Send", "Send,x,0", "Send,1,y", "A,1,2,3", "Send,99999,0"}) {
        auto parsed = parseItemSpec(bad);
        EXPECT_FALSE(parsed.spec) << bad;
        EXPECT_FALSE(parsed.failure.empty()) << bad;
    }
}

// Traced from the rows: fewer than three comma-separated parts give kind 0 with no bounds, while
// three parts where any part is not a number give kind 1; bounds are kept only for kind 0, and a
// range needs a minimum of at least 1 that is no larger than the maximum.
TEST(WizardScreenTest, InputLimitsGiveARangeOnlyForDigitBoxesWithSaneBounds)
{
    // text, kind, min, max, range applies
    const std::tuple<const char*, int, int, int, bool> cases[] = {
        {"0,1,99", 0, 1, 99, true},
        {" 0,1,99 ", 0, 1, 99, true},
        {"0,0,99", 0, 0, 99, false},
        {"0,5,1", 0, 5, 1, false},
        {"1,5,10", 1, 0, 0, false},
        {"0,1,12345678901", 0, 1, 0, false}, // eleven characters after the second comma
        {"", 0, 0, 0, false},
        {"5", 0, 0, 0, false},
        {"12", 0, 0, 0, false},
        {"0,5", 0, 0, 0, false},
        {",1,2", 0, 0, 0, false},
        {"x,1,2", 1, 0, 0, false},
        {"0,y,2", 1, 0, 0, false},
        {"0,1,", 1, 0, 0, false},
    };
    // Each row also checks that only kind 0 limits the box to digits.
    for (const auto& [text, kind, min, max, range] : cases) {
        auto limit = parseInputLimit(text);
        EXPECT_EQ(limit.kind, kind) << text;
        EXPECT_EQ(limit.min, min) << text;
        EXPECT_EQ(limit.max, max) << text;
        EXPECT_EQ(limit.hasRange(), range) << text;
        EXPECT_EQ(limit.digitsOnly(), kind == 0) << text;
    }
}

// Both helpers assert that the profile call succeeded, so a case never runs against a settings
// file that was not changed.
class WizardScreenReadTest : public testing::WizardFixture {
protected:
    void set(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(platform::writeProfileString(sys.IniFilePath, section, key, value).ok());
    }
    void remove(const char* section, const char* key)
    {
        ASSERT_TRUE(platform::deleteProfileKey(sys.IniFilePath, section, key).ok());
    }
};

TEST_F(WizardScreenReadTest, ASampleScreenReadsWhole)
{
    // Screen 112 of the fixture has ItemKind 1, a text page; the caption " Terminal No. " loses
    // its leading space but keeps its trailing one.
    auto read = readWizardScreen(sys, 112);
    ASSERT_TRUE(read.screen);
    const WizardScreen& screen = *read.screen;
    EXPECT_EQ(screen.page, WizardPage::Text);
    EXPECT_EQ(screen.messageLines, std::vector<std::string>{"Terminal"});
    EXPECT_EQ(screen.nextCaption, "Next");
    ASSERT_EQ(screen.items.size(), 1u);
    EXPECT_EQ(screen.items[0].caption, "Terminal No. ");
    EXPECT_EQ(screen.items[0].next, 900);
    EXPECT_EQ(screen.items[0].maxLength, 6);
    EXPECT_EQ(screen.items[0].inputLimit, "0,1,999999");
    EXPECT_TRUE(screen.itemsShown);
    EXPECT_FALSE(screen.isFinal());
    // Screen 900, whose items both lead to -1, reads as final, while 112, leading to 900, does
    // not.
    EXPECT_TRUE(readWizardScreen(sys, 900).screen->isFinal());
}

TEST_F(WizardScreenReadTest, MissingOrEmptyKeysNameTheirSectionAndKey)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Screen 001 Information", "NextButton", nullptr},
        {"Screen 001 Information", "MsgLine01", ""},
        {"Screen 001 Information", "Item02", nullptr},
        {"Screen 112 Information", "ItemInpLimit01", ""},
        {"Screen 112 Information", "ItemLen01", nullptr},
    };
    // The fixture file is written again before each case, so only the one key named differs; a
    // missing key and an empty one both give message 101 with that section and key.
    for (const auto& [section, key, value] : cases) {
        writeIni(testing::WizardScreens);
        if (value)
            set(section, key, value);
        else
            remove(section, key);
        // Only these two screens are changed by the cases.
        const int number = std::string(section) == "Screen 001 Information" ? 1 : 112;
        auto read = readWizardScreen(sys, static_cast<std::int16_t>(number));
        EXPECT_FALSE(read.screen) << key;
        EXPECT_EQ(read.error.message, 101) << key;
        EXPECT_EQ(read.error.section, section);
        EXPECT_EQ(read.error.key, key);
    }
    // For a screen with no section at all, the first key read, ItemKind, is the one named.
    auto missing = readWizardScreen(sys, 7);
    EXPECT_EQ(missing.error.section, "Screen 007 Information");
    EXPECT_EQ(missing.error.key, "ItemKind");
}

TEST_F(WizardScreenReadTest, ValuesThatAreNoNumbersAreRuntimeErrors)
{
    set("Screen 001 Information", "ItemCnt", "two");
    // A value that is no number gives message 0, a runtime error that carries its own description,
    // while a number naming no page kind gives 101.
    auto read = readWizardScreen(sys, 1);
    EXPECT_EQ(read.error.message, 0);
    EXPECT_EQ(read.error.key, "ItemCnt");
    EXPECT_FALSE(read.error.description.empty());

    set("Screen 001 Information", "ItemCnt", "2");
    set("Screen 001 Information", "ItemKind", "4");
    EXPECT_EQ(readWizardScreen(sys, 1).error.message, 101) << "no such page kind";
}

TEST_F(WizardScreenReadTest, ABrokenItemShowsItsFaultThen101)
{
    set("Screen 001 Information", "Item02", "Send,5");
    // A spec broken in its parts shows its description and then 101, which makes two boxes.
    auto read = readWizardScreen(sys, 1);
    ASSERT_FALSE(read.screen);
    reportWizardError(sys, read.error, "Wizard");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().back(), "message 101 [Screen 001 Information] Item02");
    // The title given to reportWizardError is the title of every box.
    EXPECT_EQ(boxes.boxes.front().title, "Wizard");

    boxes.boxes.clear();
    set("Screen 001 Information", "Item02", "Send,-1,");
    // With a trailing comma the failure has no description, so 101 is the only box.
    reportWizardError(sys, readWizardScreen(sys, 1).error, "Wizard");
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101 [Screen 001 Information] Item02"});
}

TEST_F(WizardScreenReadTest, PagesTooSmallForTheirItemsOrLinesShowNone)
{
    set("Screen 001 Information", "MsgLineCnt", "11");
    // Eleven message lines do not fit the page, and zero lines are allowed; in both cases the
    // screen still reads, just with no message lines.
    auto lines = readWizardScreen(sys, 1);
    ASSERT_TRUE(lines.screen);
    EXPECT_TRUE(lines.screen->messageLines.empty());
    set("Screen 001 Information", "MsgLineCnt", "0");
    EXPECT_TRUE(readWizardScreen(sys, 1).screen->messageLines.empty());

    set("Screen 112 Information", "ItemCnt", "6");
    for (int n = 2; n <= 6; ++n)
        set("Screen 112 Information", numberedKey("Item", n).c_str(), "More,900,0");
    // Six boxes are too many for a text page, so none are shown, and the length and limit keys
    // that items 2 to 6 lack are never asked for.
    auto text = readWizardScreen(sys, 112);
    ASSERT_TRUE(text.screen) << "lengths and limits are not read for boxes that are not shown";
    EXPECT_FALSE(text.screen->itemsShown);
    EXPECT_EQ(text.screen->visibleCount(), 0);
}

TEST_F(WizardScreenReadTest, AnOptionPageOfMoreThanTenItemsIsRefused)
{
    set("Screen 900 Information", "ItemCnt", "11");
    for (int n = 3; n <= 11; ++n)
        set("Screen 900 Information", numberedKey("Item", n).c_str(), "More,-1,0");
    // Screen 900 keeps ItemKind 3, an option page, so eleven items go past its limit of ten.
    auto read = readWizardScreen(sys, 900);
    ASSERT_FALSE(read.screen);
    reportWizardError(sys, read.error, "Wizard");
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "An option page holds at most 10 items at [Screen 900 Information] ItemCnt"});
}

TEST_F(WizardScreenReadTest, MessagesNameTheSectionAndKeyAtFault)
{
    struct Case {
        const char* key;
        const char* value; // nullptr: the key is removed
        std::vector<std::string> shown;
    };
    const std::string place = "[Screen 001 Information] ";
    // Each case shows the boxes in the order they appear: a broken item shows its type mismatch
    // before the 101 for the same key, and 99999 overflows ItemCnt.
    for (const auto& [key, value, shown] : {
             Case{"NextButton", nullptr, {"message 101 " + place + "NextButton"}},
             Case{"ItemCnt", "two", {"Type mismatch at " + place + "ItemCnt"}},
             Case{"ItemCnt", "99999", {"Overflow at " + place + "ItemCnt"}},
             Case{"Item02", "Send,x,0", {"Type mismatch at " + place + "Item02", "message 101 " + place + "Item02"}},
         }) {
        writeIni(testing::WizardScreens);
        boxes.boxes.clear();
        if (value)
            set("Screen 001 Information", key, value);
        else
            remove("Screen 001 Information", key);
        reportWizardError(sys, readWizardScreen(sys, 1).error, "Wizard");
        EXPECT_EQ(messages(), shown) << key;
    }
    // A long item is quoted only in part, so that its box fits the screen.
    writeIni(testing::WizardScreens);
    boxes.boxes.clear();
    set("Screen 001 Information", "Item02", std::string(300, 'x').c_str());
    // A 300-character item is quoted by its first 40 characters followed by "...".
    reportWizardError(sys, readWizardScreen(sys, 1).error, "Wizard");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[0].find("\"" + std::string(40, 'x') + "...\""), std::string::npos) << messages()[0];
}

TEST_F(WizardScreenReadTest, WizardInfoNeedsAPictureAndTakesADefaultTitle)
{
    // The picture and title come from the "Wizard comm Information" section.
    auto info = readWizardInfo(sys);
    ASSERT_TRUE(info.info);
    EXPECT_EQ(info.info->imageFileName, "wizard.bmp");
    EXPECT_EQ(info.info->title, "Wizard");

    remove("Wizard comm Information", "Title");
    // A missing Title falls back to "Command Wizard", but an empty one makes the read fail.
    EXPECT_EQ(readWizardInfo(sys).info->title, "Command Wizard");
    set("Wizard comm Information", "Title", "");
    EXPECT_FALSE(readWizardInfo(sys).info);
    set("Wizard comm Information", "ImageFileName", "");
    // With both Title and ImageFileName empty, the error names ImageFileName, so the picture is
    // checked before the title.
    EXPECT_EQ(readWizardInfo(sys).error.key, "ImageFileName");
}

} // namespace
} // namespace command_sender
