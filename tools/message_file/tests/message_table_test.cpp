/*
 * Checks parseTable and encodeTable together. A source is parsed, encoded and compared byte by
 * byte with the record layout, and each kind of faulty line is checked against the message it
 * should produce.
 */
#include "message_table.h"

#include <gtest/gtest.h>

namespace message_file {
namespace {

TEST(MessageTable, RecordsHoldTheTextTheStyleAndBlanksForMissingNumbers)
{
    // One source holds a comment, an empty line, a CRLF line, trailing blanks and numbers out of
    // order. Number 2 is left out to get a blank record.
    auto parsed = parseTable("# comment\n\n3  16  Port busy\r\n1 -2 One two  \n");
    ASSERT_TRUE(std::holds_alternative<Table>(parsed)) << std::get<std::string>(parsed);
    auto file = encodeTable(std::get<Table>(parsed));
    ASSERT_EQ(file.size(), 3 * RecordSize);

    // 7 text bytes plus 113 blanks fill the 120-byte text field, and style -2 becomes FE FF.
    std::string first = "One two" + std::string(113, ' ') + "\xFE\xFF" + std::string(6, ' ');
    EXPECT_EQ(file.substr(0, RecordSize), first);
    std::string blank = std::string(120, ' ') + std::string(2, '\0') + std::string(6, ' ');
    EXPECT_EQ(file.substr(RecordSize, RecordSize), blank);
    // The blanks between the fields are not part of the text, which starts at "Port". The two
    // blanks after it are padding.
    EXPECT_EQ(file.substr(2 * RecordSize, 11), "Port busy  ");
    // Style 16 is stored as 0x10 followed by a zero high byte.
    EXPECT_EQ(file[2 * RecordSize + 120], '\x10');
    EXPECT_EQ(file[2 * RecordSize + 121], '\0');
}

TEST(MessageTable, AHundredTwentyByteTextFillsTheWholeTextField)
{
    auto fits = parseTable("1 0 " + std::string(120, 'x') + "\n");
    ASSERT_TRUE(std::holds_alternative<Table>(fits));
    // Byte 121 is the style's low byte 0, so the 120 x's end exactly at the text field's end.
    EXPECT_EQ(encodeTable(std::get<Table>(fits)).substr(0, 121), std::string(120, 'x') + '\0');
}

TEST(MessageTable, FaultyLinesAreNamed)
{
    struct Case {
        std::string source;
        std::string error;
    };
    for (const auto& [source, error] : {
             Case{"1 0 " + std::string(121, 'x'), "line 1: message 1 is longer than 120 bytes"},
             Case{"# c\n0 0 zero", "line 2: the message number must be 1 to 32767"},
             Case{"x 0 text", "line 1: the message number must be 1 to 32767"},
             Case{"5 big text", "line 1: the box style must be a 16-bit number"},
             Case{"5 70000 text", "line 1: the box style must be a 16-bit number"},
             Case{"5 0", "line 1: message 5 has no text"},
             Case{"5 0 a\n5 0 b", "line 2: message 5 is given twice"},
         }) {
        auto parsed = parseTable(source);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << source;
        EXPECT_EQ(std::get<std::string>(parsed), error);
    }
}

} // namespace
} // namespace message_file
