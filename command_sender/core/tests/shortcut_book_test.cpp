/*
 * Tests the ten-entry short-cut dial book and the dial-setting form. SaveShortCutEntry and
 * ReadShortcutEntry store a name and number per entry in "Shortening Dial Information" as
 * 32-character fields. ShortCutBook drives the form: LoadShortCutTexts fills the labels, search
 * opens the typed entry, save writes it, reports it through the callback and clears the form, and
 * paint opens a preset entry. DialSettingForm reads DialSetting at load and its ok writes only a
 * changed choice.
 */
#include "command_sender/core/shortcut_book.h"

#include <sys/stat.h>

#include "command_sender/core/dial_setting.h"
#include "command_sender/core/tests/sender_fixture.h"

namespace command_sender {
namespace {

class ShortCutBookTest : public testing::SenderFixture {
protected:
    // The callback records each entry number and name the book saves, so a test can see whether a
    // save got through.
    ShortCutBook book{sys, [this](int n, const std::string& name) { saved.emplace_back(n, name); }};
    std::vector<std::pair<int, std::string>> saved;
};

TEST_F(ShortCutBookTest, EntriesAreStoredAsThirtyTwoCharacters)
{
    writeIni("[Shortening Dial Information]\r\n");
    const std::string longName(40, 'n');
    // Keys carry the entry number in two digits (3 gives ShorteningName03). The 40-character name
    // is cut to 32, the number padded with 22 blanks, and empty values stored as 32 blanks.
    ASSERT_TRUE(SaveShortCutEntry(sys, 3, longName, "0301234567", "Shortening"));
    ASSERT_TRUE(SaveShortCutEntry(sys, 10, "", "", "Shortening"));
    EXPECT_EQ(ini(), "[Shortening Dial Information]\r\nShorteningName03=" + std::string(32, 'n') +
                         "\r\nShorteningNo03=0301234567" + std::string(22, ' ') + "\r\nShorteningName10=" +
                         std::string(32, ' ') + "\r\nShorteningNo10=" + std::string(32, ' ') + "\r\n");
    // Reading trims the padding: the all-blank name of entry 10 reads as "", and entry 7, never
    // written, has an empty number.
    auto entry = ReadShortcutEntry(sys, 3);
    EXPECT_EQ(entry.name, std::string(32, 'n'));
    EXPECT_EQ(entry.number, "0301234567");
    EXPECT_EQ(ReadShortcutEntry(sys, 10).name, "");
    EXPECT_EQ(ReadShortcutEntry(sys, 7).number, "");
}

TEST_F(ShortCutBookTest, AFieldCountsCharactersNotBytes)
{
    // "é" takes two bytes: a cut by bytes would split the 16th of them.
    writeIni("[Shortening Dial Information]\r\n");
    // The name is "x" plus 39 "é": 40 characters in 79 bytes. The 32-character field keeps "x" and
    // 31 "é", 63 bytes, and a one-character number gets 31 blanks.
    std::string name = "x";
    for (int i = 0; i < 39; ++i)
        name += "\xC3\xA9";
    ASSERT_TRUE(SaveShortCutEntry(sys, 1, name, "\xC3\xA9", "Shortening"));
    EXPECT_EQ(ReadShortcutEntry(sys, 1).name, name.substr(0, 1 + 31 * 2));
    EXPECT_NE(ini().find("ShorteningNo01=\xC3\xA9" + std::string(31, ' ') + "\r\n"), std::string::npos);
}

TEST_F(ShortCutBookTest, SearchLoadsAnEntryAndSaveWritesItBack)
{
    writeIni("[Shortening Dial Information]\r\nShorteningName02=Shop\r\nShorteningNo02=555 1234\r\n");
    // The name box takes up to 512 characters although the stored field keeps only 32, and the
    // entry fields stay disabled until a search.
    ASSERT_TRUE(book.LoadShortCutTexts());
    EXPECT_EQ(book.state().caption, "Shortening");
    EXPECT_EQ(book.state().nameMaxLength, 512);
    EXPECT_FALSE(book.state().entryFieldsEnabled);

    // The entry number is accepted with blanks around it; the search enables the fields and moves
    // focus to the name.
    book.setEntryNumber(" 2 ");
    book.search();
    EXPECT_TRUE(book.state().entryFieldsEnabled);
    EXPECT_EQ(book.state().focus, ShortCutFocus::Name);
    EXPECT_EQ(book.state().name, "Shop");
    EXPECT_EQ(book.state().number, "555 1234");

    const std::string longName(40, 'x');
    book.setName(longName);
    // The callback gets the full 40-character name while the file keeps 32, and the form is
    // cleared and its fields disabled again.
    book.save();
    EXPECT_EQ(saved, (std::vector<std::pair<int, std::string>>{{2, longName}}));
    EXPECT_EQ(book.state().entryNumber, "");
    EXPECT_EQ(book.state().name, "");
    EXPECT_FALSE(book.state().entryFieldsEnabled);
    EXPECT_EQ(ReadShortcutEntry(sys, 2).name, std::string(32, 'x'));
}

TEST_F(ShortCutBookTest, EntryNumbersOutsideOneToTenAreRefused)
{
    // 0, 11 and "x" are each refused by both search and save with message 107 and focus back on
    // the entry number, so 3 × 2 = 6 boxes. An all-blank entry number adds none.
    for (const char* number : {"0", "11", "x"}) {
        book.setEntryNumber(number);
        book.search();
        book.save();
        EXPECT_EQ(book.state().focus, ShortCutFocus::EntryNumber);
    }
    EXPECT_EQ(messages(), std::vector<std::string>(6, "message 107"));
    EXPECT_TRUE(saved.empty());
    book.setEntryNumber("  ");
    book.search();
    book.save();
    EXPECT_EQ(boxes.boxes.size(), 6u);
}

TEST_F(ShortCutBookTest, APresetEntryOpensOnceAtPainting)
{
    writeIni("[Shortening Dial Information]\r\nShorteningNo04=42\r\n");
    // The first paint opens entry 4 and sets the preset back to 0, so the second paint leaves the
    // edited number alone.
    sys.PresetShortCutNo = 4;
    book.paint();
    EXPECT_EQ(book.state().entryNumber, "4");
    EXPECT_EQ(book.state().number, "42");
    EXPECT_EQ(sys.PresetShortCutNo, 0);
    book.setNumber("changed");
    book.paint();
    EXPECT_EQ(book.state().number, "changed");
}

TEST_F(ShortCutBookTest, AFailedSaveKeepsTheEntryAndFocusesCancel)
{
    writeIni("[Shortening Dial Information]\r\n");
    ::chmod((folder / "Parvane.ini").c_str(), 0444);
    // With the file read-only the save fails at its first key, ShorteningName01; the typed name
    // stays, focus goes to Cancel and the callback is not called.
    book.setEntryNumber("1");
    book.search();
    book.setName("Shop");
    book.save();
    EXPECT_EQ(messages(), std::vector<std::string>{"message 106 [Shortening Dial Information] ShorteningName01"});
    EXPECT_EQ(book.state().focus, ShortCutFocus::Cancel);
    EXPECT_EQ(book.state().name, "Shop");
    EXPECT_TRUE(saved.empty());
}

TEST_F(ShortCutBookTest, AMissingTextStopsTheLoading)
{
    // The empty EditNoMsg stops the load with message 101: the telephone label, read before it,
    // holds its text, while the search button, read after it, stays empty.
    writeIni("[Shortening Dial Information]\r\nEditNoMsg=\r\n");
    EXPECT_FALSE(book.LoadShortCutTexts());
    EXPECT_EQ(messages(), std::vector<std::string>{"message 101"});
    EXPECT_EQ(book.state().telNoLabel, "Telephone No.");
    EXPECT_EQ(book.state().searchButton, "");
}

class DialSettingTest : public testing::SenderFixture {
protected:
    // Returns what follows "DialSetting=" (12 characters) up to the line end, or "" when the key
    // is not there.
    std::string stored() const
    {
        auto text = ini();
        auto at = text.find("DialSetting=");
        return at == std::string::npos ? "" : text.substr(at + 12, text.find("\r\n", at) - at - 12);
    }
    DialSettingForm form{sys};
};

TEST_F(DialSettingTest, ChoosingTheOtherOptionWritesItAsThirtyTwoCharacters)
{
    writeIni("[Dial Setting Information]\r\nDialSetting=0\r\n");
    ASSERT_TRUE(form.LoadDialSettingTexts());
    EXPECT_EQ(form.SavedDialIdx(), 0);
    // Choice 1 differs from the saved 0, so it is written padded to 32 characters and the form
    // asks to close.
    form.ok(1);
    EXPECT_EQ(stored(), "1" + std::string(31, ' '));
    EXPECT_TRUE(form.state().closeRequested);
}

TEST_F(DialSettingTest, AnUnchangedChoiceWritesNothing)
{
    writeIni("[Dial Setting Information]\r\nDialSetting=1\r\n");
    form.LoadDialSettingTexts();
    // Neither the saved choice 1 nor -1 writes anything, so the value stays "1" without padding.
    form.ok(1);
    form.ok(-1);
    EXPECT_EQ(stored(), "1");
}

TEST_F(DialSettingTest, AMissingKeyReadsAsToneAndAStrangeValueWritesTheChoice)
{
    writeIni("");
    // Without the key the saved choice is 0 and the caption falls back to "Dial Setting".
    ASSERT_TRUE(form.LoadDialSettingTexts());
    EXPECT_EQ(form.SavedDialIdx(), 0);
    EXPECT_EQ(form.state().caption, "Dial Setting");

    // The stored 5 matches neither option, so choosing 1 counts as a change and is written.
    writeIni("[Dial Setting Information]\r\nDialSetting=5\r\n");
    DialSettingForm strange{sys};
    strange.LoadDialSettingTexts();
    strange.ok(1);
    EXPECT_EQ(stored(), "1" + std::string(31, ' '));
}

TEST_F(DialSettingTest, AValueThatIsNoNumberShowsMessageZero)
{
    // "tone" fails the number conversion: the load stops with the saved choice at 0, and the box
    // shows the conversion's "Type mismatch" text rather than a text from the message file.
    writeIni("[Dial Setting Information]\r\nDialSetting=tone\r\n");
    EXPECT_FALSE(form.LoadDialSettingTexts());
    EXPECT_EQ(form.SavedDialIdx(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Type mismatch"});
}

} // namespace
} // namespace command_sender
