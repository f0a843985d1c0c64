/*
 * Tests reading and writing the settings file. readSetting gives a trimmed value, nothing for an
 * empty one and the default for an absent key; requireSetting adds message 101 when nothing comes
 * back. writeSettingField pads a value to its field width, writeSetting reports a failed write
 * with message 106, and readTextTable reads a list of keys in order until one is missing.
 */
#include "command_sender/core/settings.h"

#include <sys/stat.h>

#include "command_sender/core/tests/sender_fixture.h"
#include "testing/fifo_reader.h"
#include "testing/hostile_files.h"

namespace command_sender {
namespace {

using SettingsTest = testing::SenderFixture;

TEST_F(SettingsTest, AnEmptyValueIsMissingWhateverTheDefaultAndAnAbsentKeyTakesTheDefault)
{
    // "Empty=" and an all-blank value are both missing despite the default "1"; an absent key
    // takes its default, but a blank default is missing too. Section and key match regardless of
    // case and the value is trimmed; readSetting shows no box itself.
    writeIni("[S]\r\nEmpty=\r\nBlank=   \r\nSet=  value  \r\n");
    EXPECT_EQ(readSetting(sys, "S", "Empty", "1", SmallBuffer), std::nullopt);
    EXPECT_EQ(readSetting(sys, "S", "Blank", "1", SmallBuffer), std::nullopt);
    EXPECT_EQ(readSetting(sys, "S", "Absent", "1", SmallBuffer), "1");
    EXPECT_EQ(readSetting(sys, "S", "Absent", " ", SmallBuffer), std::nullopt);
    EXPECT_EQ(readSetting(sys, "s", "set", "", SmallBuffer), "value");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsTest, AValueIsCutToTheBufferLessOne)
{
    // The value keeps one byte less than the buffer: 127 bytes through SmallBuffer, 255 through
    // MediumBuffer.
    writeIni("[S]\nLong=" + std::string(300, 'a') + "\n");
    EXPECT_EQ(readSetting(sys, "S", "Long", "", SmallBuffer)->size(), 127u);
    EXPECT_EQ(readSetting(sys, "S", "Long", "", MediumBuffer)->size(), 255u);
}

TEST_F(SettingsTest, RequireShowsMessage101TitledWithTheCaller)
{
    writeIni("[S]\nEmpty=\n");
    // Same result as readSetting, but the missing value is also told with message 101 under the
    // caller's title.
    EXPECT_EQ(requireSetting(sys, "S", "Empty", "1", SmallBuffer, "Initial"), std::nullopt);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "message 101");
    EXPECT_EQ(boxes.boxes[0].title, "Initial");
}

TEST_F(SettingsTest, FieldsArePaddedToTheirWidthAndReadBackWithoutTheBlanks)
{
    writeIni("[S]\r\nOther=1\r\n");
    // ValueField is 32 wide: "Shop" gets 28 blanks and a 40-character value is cut to 32, and new
    // keys go after the ones already in the section.
    ASSERT_TRUE(writeSettingField(sys, "S", "Name", "Shop", ValueField, "T"));
    ASSERT_TRUE(writeSettingField(sys, "S", "Long", std::string(40, 'n'), ValueField, "T"));
    EXPECT_EQ(ini(), "[S]\r\nOther=1\r\nName=Shop" + std::string(28, ' ') + "\r\nLong=" + std::string(32, 'n') +
                         "\r\n");
    EXPECT_EQ(readSetting(sys, "S", "Name", "", SmallBuffer), "Shop");
}

TEST_F(SettingsTest, AValueCutAtTheBufferNeverEndsInsideAUtf8Character)
{
    const std::string a254(254, 'a');
    struct Case {
        std::string value;
        std::string read; // through a buffer of 256: at most 255 bytes
    };
    // 254 "a" plus the two-byte "É" would end at byte 255 on its first byte, so that byte is
    // dropped and 254 come back. 252 "a" plus the three-byte "€" fill exactly 255 and are kept.
    // The \xC9 bytes form no valid sequence, so they are taken as single bytes and the cut falls
    // plainly at 255: 2 + 252 + 1.
    for (const auto& [value, read] : {
             Case{a254 + "\xC3\x89x", a254},                                    // "É" would be cut after its first byte
             Case{std::string(252, 'a') + "\xE2\x82\xACx", std::string(252, 'a') + "\xE2\x82\xAC"}, // "€" fits
             Case{"\xC9\xC9" + std::string(252, 'a') + "\xC9\xC9",              // the PC's code page: bytes stay
                  "\xC9\xC9" + std::string(252, 'a') + "\xC9"},
         }) {
        writeIni("[S]\nKey=" + value + "\n");
        EXPECT_EQ(readSetting(sys, "S", "Key", "", MediumBuffer), read) << value.substr(250);
    }
}

TEST_F(SettingsTest, AFailedWriteShowsMessage106)
{
    writeIni("[S]\nKey=1\n");
    ::chmod((folder / "Parvane.ini").c_str(), 0444);
    // With the file read-only both writes fail, each showing message 106 with the section and key
    // under the caller's title.
    EXPECT_FALSE(writeSetting(sys, "S", "Key", "2", "Dial Setting"));
    EXPECT_FALSE(writeSetting(sys, "S", "Key", "line\nbreak", "Dial Setting"));
    ASSERT_EQ(messages(), (std::vector<std::string>{"message 106 [S] Key", "message 106 [S] Key"}));
    EXPECT_EQ(boxes.boxes[0].title, "Dial Setting");
}

TEST_F(SettingsTest, ATextTableStopsAtTheFirstMissingKeyTitledWithTheCaptionReadSoFar)
{
    writeIni("[W]\nTitle=Dial\nB=\n");
    // The true in the first entry makes Title the caption. A is absent and takes "a"; B is empty
    // and stops the table, so C is never read and at(3) past the values gives "". The box is
    // titled "Dial", the caption read so far, because the caller passed no title.
    const TextKey keys[] = {{"Title", "Dial", true}, {"A", "a"}, {"B", "b"}, {"C", "c"}};
    auto table = readTextTable(sys, "W", keys, SmallBuffer, "");
    EXPECT_FALSE(table.complete);
    EXPECT_EQ(table.values, (std::vector<std::string>{"Dial", "a"}));
    EXPECT_EQ(table.at(3), "");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Dial");
}

} // namespace
} // namespace command_sender

namespace command_sender {
namespace {

// A settings file that is no readable file: every read reports failure at
// once, and message 0 names the file and the cause once, not per key.
TEST_F(SettingsTest, AnUnreadableFileIsToldOnceWithItsCauseAndEveryReadFails)
{
    // Each hostile form from the test helpers is put in place of the settings file in turn, with
    // the recorded boxes cleared first.
    for (auto form : ecr_testing::hostileForms()) {
        boxes.boxes.clear();
        const auto file = folder / "Parvane.ini";
        ASSERT_TRUE(ecr_testing::putHostile(file, form, "[S]\r\nKey=1\r\n"));
        ecr_testing::meetHostile(form, folder.path(), [&] {
            // The helper's result is empty when one of the reads waited for a writer, which fails
            // the assertion below.
            auto reads = ecr_testing::readUnlessItWaitsForAWriter(file, [&] {
                return std::vector<std::optional<std::string>>{
                    readSetting(sys, "S", "Key", "d", SmallBuffer), readSetting(sys, "S", "Other", "d", SmallBuffer),
                    requireSetting(sys, "S", "Key", "d", SmallBuffer, "Caller")};
            });
            ASSERT_TRUE(reads) << "a read waited for a writer";
            // All three reads return nothing, even the two given the default "d".
            EXPECT_EQ(*reads, (std::vector<std::optional<std::string>>(3))) << nameOf(form);
            // The three failed reads together show one box, and it names the file's path.
            ASSERT_EQ(boxes.boxes.size(), 1u) << nameOf(form);
            EXPECT_NE(boxes.boxes[0].text.find(file.string()), std::string::npos) << boxes.boxes[0].text;
        });
    }
    // Once the path holds an ordinary file again the same sys reads it, so the earlier failure
    // does not stick.
    std::filesystem::remove_all(folder / "Parvane.ini");
    writeIni("[S]\r\nKey=1\r\n");
    EXPECT_EQ(readSetting(sys, "S", "Key", "d", SmallBuffer), "1");
}

} // namespace
} // namespace command_sender
