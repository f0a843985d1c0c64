#include "transfer_worker/core/record_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "testing/temp_folder.h"
#include "transfer_worker/core/field_conversion.h"
#include "transfer_worker/core/field_expression.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/tests/table_fixtures.h"

namespace transfer_worker {
namespace {

struct Converted {
    int result;
    std::string output;
};

Converted convert(Direction direction, std::string_view expression, std::string_view input, int textConv = 0,
                  std::uint16_t fileType = 1)
{
    WorkerSettings settings;
    settings.textConv = textConv;
    PassConversionState state;
    Converted converted;
    converted.result = convertText(direction, expression, input, converted.output, fileType, settings, state);
    return converted;
}

constexpr std::string_view RecordExpression = "9999X(N2+S2+T3+C)";

TEST(RecordConverter, RegisterRecordBecomesOneTextLine)
{
    auto text = convert(Direction::ToText, RecordExpression, "01020030414243");
    EXPECT_EQ(text.result, 0);
    EXPECT_EQ(text.output, "0102,+003,\"ABC\"\r\n");

    auto negative = convert(Direction::ToText, RecordExpression, "01020035414243");
    EXPECT_EQ(negative.output, "0102,-003,\"ABC\"\r\n");
}

TEST(RecordConverter, TextLineGoesBackToTheSameRegisterText)
{
    auto back = convert(Direction::ToRegister, RecordExpression, "0102,+003,\"ABC\"\n");
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(back.output, "01020030414243");

    auto negative = convert(Direction::ToRegister, RecordExpression, "0102,-003,\"ABC\"\n");
    EXPECT_EQ(negative.output, "0102003D414243");
}

TEST(RecordConverter, ManyRecordsRoundTrip)
{
    std::string registerText;
    for (int i = 0; i < 50; ++i)
        registerText += "0102003" + std::string(1, i % 2 ? '0' : '7') + "414243";
    auto text = convert(Direction::ToText, RecordExpression, registerText);
    ASSERT_EQ(text.result, 0);
    EXPECT_EQ(std::count(text.output.begin(), text.output.end(), '\n'), 50);
    auto back = convert(Direction::ToRegister, RecordExpression, text.output);
    EXPECT_EQ(back.result, 0);
    // A sign other than "0"/"A" comes back as "D": the register's own negative mark.
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += "0102003" + std::string(1, i % 2 ? '0' : 'D') + "414243";
    EXPECT_EQ(back.output, expected);
}

// records records of RecordExpression: their register form and text form.
std::pair<std::string, std::string> manyRecords(int records)
{
    std::string registerText;
    std::string text;
    registerText.reserve(static_cast<std::size_t>(records) * 14);
    for (int i = 0; i < records; ++i) {
        char record[15];
        std::snprintf(record, sizeof record, "%04X0030414243", i & 0xFFFF);
        registerText += record;
        text += std::string(record, 4) + ",+003,\"ABC\"\r\n";
    }
    return {registerText, text};
}

TEST(RecordConverter, RecordCountsPastSixteenBitsConvertWhole)
{
    // A count of 9999 (or above 65535) means "to the end of the input", so a
    // long register file is never cut short behind a result of 0.
    for (int records : {65536, 200000}) {
        const auto [registerText, expectedText] = manyRecords(records);
        SCOPED_TRACE(records);
        std::vector<std::string_view> expressions {RecordExpression};
        if (records == 65536) {
            // Outside X mode, and a count above 65535.
            expressions.push_back("9999*(N2+S2+T3+C)");
            expressions.push_back("70000X(N2+S2+T3+C)");
        }
        for (std::string_view expression : expressions) {
            SCOPED_TRACE(expression);
            auto text = convert(Direction::ToText, expression, registerText);
            EXPECT_EQ(text.result, 0);
            EXPECT_TRUE(text.output == expectedText) << "lines: " << std::count(text.output.begin(), text.output.end(), '\n');
            auto back = convert(Direction::ToRegister, expression, expectedText);
            EXPECT_EQ(back.result, 0);
            EXPECT_TRUE(back.output == registerText) << "bytes: " << back.output.size();
        }
    }
    // A stated count below the limit still stops where it says.
    EXPECT_EQ(convert(Direction::ToText, "2X(N1+C)", "010203").output, "01\r\n02\r\n");
}

// Input handed over a few characters at a time, as a file arrives in blocks.
class SmallBlocks final : public ConverterInput {
public:
    SmallBlocks(std::string_view text, std::size_t size) : m_text(text), m_size(size) {}
    bool readBlock(std::string& buffer) override
    {
        if (m_text.empty())
            return false;
        buffer.append(m_text.substr(0, m_size));
        m_text.remove_prefix(std::min(m_size, m_text.size()));
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_size;
};

TEST(RecordConverter, InputInBlocksOfAnySizeConvertsAsAWhole)
{
    struct Case {
        Direction direction;
        std::string_view expression;
        std::string_view input;
    };
    const Case cases[] = {
        {Direction::ToRegister, RecordExpression, "0102,+003,\"ABC\"\r\n0102,-003,\"ABC\"\r\n0102,+003,\"A\rC\""},
        {Direction::ToRegister, RecordExpression, "0102,+003,\"ABC\"\n\n0102,+003,\"XYZ\"\n"},
        {Direction::ToRegister, "9999*(N2+N2+C)", "0102,03\r\n"},
        {Direction::ToRegister, "9999X(B(7654,3210)+C)", ":,5\r\n1,1\r"},
        {Direction::ToText, RecordExpression, "010200304142430102003541424301"},
        {Direction::ToText, RecordExpression, "010200304142430102"},
        {Direction::ToText, "9999*(N2+N2+C)", "0102030405"},
        {Direction::ToText, "9999X(N1+D2+C)", "AB0000CD00"},
        {Direction::ToText, "9999X(B(7654,3210)+C)", "A5FF"},
        {Direction::ToText, "3X(T2+C)", "5B414243"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input);
        const auto whole = convert(test.direction, test.expression, test.input);
        for (std::size_t size = 1; size <= 8; ++size) {
            SCOPED_TRACE(size);
            auto parsed = parseFieldExpression(test.expression);
            SmallBlocks input(test.input, size);
            std::string output;
            WorkerSettings settings;
            PassConversionState state;
            FieldWalker walker(test.direction, parsed, input, output, nullptr, 1, settings, state);
            EXPECT_EQ(walker.run(), whole.result);
            EXPECT_EQ(output, whole.output);
        }
    }
}

TEST(RecordConverter, FilesOfManyRecordsConvertBothWays)
{
    // Through the files, in blocks: 70,000 records are more than a
    // megabyte each way.
    testing::RecordSpec spec;
    spec.type = "5";
    spec.sizes = {2, 2, 3};
    spec.expressions = {"9999X(N2+", "S2+", "T3+"};
    spec.closing = "C)";
    ConversionTables tables;
    ASSERT_EQ(parseConversionTable(testing::conversionTableText({spec}, 80), tables.fileTypes), 0);
    Descriptor descriptor;
    descriptor.bytes[9] = 2;
    descriptor.bytes[10] = 2;
    descriptor.bytes[11] = 3;
    ConversionSetup setup;
    setup.tables = &tables;
    setup.fileType = 5;
    setup.descriptor = &descriptor;

    ecr_testing::TempFolder folder;
    const auto [registerText, text] = manyRecords(70000);
    folder.write("$#PLU.DAT", registerText);
    ASSERT_EQ(convertFile(Direction::ToText, setup, folder / "#PLU.DAT", folder / "$#PLU.DAT"), 0);
    EXPECT_TRUE(folder.read("#PLU.DAT") == text);
    ASSERT_EQ(convertFile(Direction::ToRegister, setup, folder / "#PLU.DAT", folder / "$#BACK.DAT"), 0);
    EXPECT_TRUE(folder.read("$#BACK.DAT") == registerText);

    // What was converted before a failure stays in the output.
    folder.write("$#CUT.DAT", registerText.substr(0, 14 * 50000 + 6));
    EXPECT_EQ(convertFile(Direction::ToText, setup, folder / "#CUT.DAT", folder / "$#CUT.DAT"), result::InputTooShort);
    EXPECT_EQ(folder.read("#CUT.DAT"), text.substr(0, 17 * 50000) + registerText.substr(14 * 50000, 4) + ",");
}

TEST(RecordConverter, TextLinesWithCrLfOrNoLastLineEnd)
{
    EXPECT_EQ(convert(Direction::ToRegister, RecordExpression, "0102,+003,\"ABC\"\r\n0102,+003,\"ABC\"").output,
              "0102003041424301020030414243");
}

TEST(RecordConverter, EmptyLinesArePassedOverAndTheRecordsAfterThemConverted)
{
    for (std::string_view text : {"0102,+003,\"ABC\"\n\n0102,+003,\"XYZ\"\n",
                                  "\r\n\n0102,+003,\"ABC\"\r\n\r\n\r\n0102,+003,\"XYZ\"\n\n"}) {
        auto converted = convert(Direction::ToRegister, RecordExpression, text);
        EXPECT_EQ(converted.result, 0) << text;
        EXPECT_EQ(converted.output, "01020030414243" "0102003058595A") << text;
    }
}

TEST(RecordConverter, ARecordIsReadFromItsOwnLineOnly)
{
    // A line too short for its record is never filled up from the next
    // line: that would send the line end, commas and the next record's start
    // as the record's data.
    struct Case {
        const char* name;
        std::string_view expression;
        std::string_view text;
        int result;
        std::string_view registerText;
    };
    const Case cases[] = {
        {"blank lines before, between and after the records", RecordExpression,
         "    \n0102,+003,\"ABC\"\r\n \t \r\n0102,+003,\"XYZ\"\n  ", 0, "01020030414243" "0102003058595A"},
        {"a short line before a record", RecordExpression, "0102\n0102,+003,\"ABC\"\n", result::InputTooShort, "0102"},
        {"a record cut inside a field", RecordExpression, "0102,+003,\"AB\n0102,+003,\"XYZ\"\n",
         result::InputTooShort, "01020030"},
        {"a short last line", RecordExpression, "0102,+003,\"ABC\"\n01\n", result::InputTooShort, "01020030414243"},
        {"text after the records a stated count takes", "1X(N2+C)", "0102\n0304\n", result::InputTooShort, "0102"},
        // A record end inside the body: each part of the record has its line.
        {"a record over two lines", "9999X(N2+C+N1+C)", "0102\n03\n0405\n06\n", 0, "010203040506"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto converted = convert(Direction::ToRegister, test.expression, test.text);
        EXPECT_EQ(converted.result, test.result);
        EXPECT_EQ(converted.output, test.registerText);
    }
    // A line of blanks before a record of the sample data file's form.
    EXPECT_EQ(convert(Direction::ToRegister, "9999X(N4+S3+T12+B(7654,3210)+C)",
                      "            \r\n00000001,+00150,\"ITEM 0001   \",2,1\r\n")
                  .output,
              "00000001" "001500" "4954454D2030303031202020" "21");
}

TEST(RecordConverter, CharactersAFieldCannotHoldAreRefusedBothWays)
{
    // Numbers, signed numbers, bytes and hexadecimal text are hexadecimal
    // digits in the register form: any other character is refused, never
    // sent to the register or written into the text as if it were one.
    struct Case {
        const char* name;
        Direction direction;
        std::string_view expression;
        std::string_view input;
        int textConv;
        int result;
    };
    const Case cases[] = {
        {"text: a letter in a number", Direction::ToRegister, RecordExpression, "010X,+003,\"ABC\"\n", 0,
         result::InputTooShort},
        {"text: a letter in a signed number", Direction::ToRegister, RecordExpression, "0102,+0G3,\"ABC\"\n", 0,
         result::InputTooShort},
        {"text: blanks in a number", Direction::ToRegister, RecordExpression, "01 2,+003,\"ABC\"\n", 0,
         result::InputTooShort},
        {"text: hexadecimal text that is not", Direction::ToRegister, RecordExpression, "0102,+003,\"41424G\"\n", 1,
         result::InputTooShort},
        {"text: a digit too large for its bits", Direction::ToRegister, "9999X(B(76,10)+C)", "4,1\n", 0,
         result::InputTooShort},
        {"register: a letter in a number", Direction::ToText, RecordExpression, "010G0030414243", 0,
         result::RegisterSideFile},
        {"register: a letter in a signed number", Direction::ToText, RecordExpression, "0102003G414243", 0,
         result::RegisterSideFile},
        {"register: a letter in the second record's number", Direction::ToText, RecordExpression,
         "01020030414243" "0G020030414243", 0, result::RegisterSideFile},
        {"register: hexadecimal text that is not", Direction::ToText, RecordExpression, "01020030414G43", 1,
         result::RegisterSideFile},
        {"register: a byte of bits that is not", Direction::ToText, "9999X(B(7654,3210)+C)", "A5G5", 0,
         result::RegisterSideFile},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(convert(test.direction, test.expression, test.input, test.textConv).result, test.result);
    }
    // The worker's placeholder for a damaged call record ("0" and a nibble
    // for each character) is taken through as it stands.
    EXPECT_EQ(convert(Direction::ToText, "9999X(N2+C)", "3;0?", 0, CallRecordFileType).output, "3;0?\r\n");
    EXPECT_EQ(convert(Direction::ToText, "9999X(N2+C)", "3G0?", 0, CallRecordFileType).result,
              result::RegisterSideFile);
    // Hexadecimal letters of either case are digits; the register form has them in upper case.
    EXPECT_EQ(convert(Direction::ToRegister, RecordExpression, "0a0b,+00c,\"ABC\"\n").output, "0A0B00C0414243");
}

TEST(RecordConverter, RegisterTextThatIsNotHexadecimalInATextFieldIsRefused)
{
    for (const std::string& registerText :
         {std::string("010200304G4243"), std::string("0102003041 243"), std::string("01020030414\0" "43", 14)}) {
        auto converted = convert(Direction::ToText, "9999*(N2+S2+T3+C)", registerText);
        EXPECT_EQ(converted.result, result::RegisterSideFile) << registerText;
        EXPECT_EQ(converted.output.find('\0'), std::string::npos);
    }
}

TEST(RecordConverter, ExpressionErrors)
{
    EXPECT_EQ(convert(Direction::ToText, "N2+(N2", "0102").result, result::UnbalancedParentheses);
    EXPECT_EQ(convert(Direction::ToText, "N2)+(N2", "0102").result, result::UnbalancedParentheses);
    EXPECT_EQ(convert(Direction::ToText, "N2;C", "0102").result, result::BadExpressionCharacter);
    // Letters of either case.
    EXPECT_EQ(convert(Direction::ToText, "9999x(n2+c)", "0102").output, "0102\r\n");
}

TEST(RecordConverter, ShortInputOutsideXMode)
{
    // Without X mode a record cut short is an error, and what came before stays.
    auto converted = convert(Direction::ToText, "9999*(N2+N2+C)", "010203");
    EXPECT_EQ(converted.result, result::InputTooShort);
    EXPECT_EQ(converted.output, "0102,");
    EXPECT_EQ(convert(Direction::ToRegister, "9999*(N2+N2+C)", "0102,03\n").result, result::InputTooShort);
}

TEST(RecordConverter, XModeFailureInsideARecordIsAnError)
{
    auto converted = convert(Direction::ToText, RecordExpression, "0102003041424301");
    EXPECT_EQ(converted.result, 0) << "a cut record start ends the records";
    auto inside = convert(Direction::ToText, RecordExpression, "010200304142430102");
    EXPECT_EQ(inside.result, result::InputTooShort);
    EXPECT_EQ(inside.output, "0102,+003,\"ABC\"\r\n0102,");
}

TEST(RecordConverter, TextConvOneKeepsHexText)
{
    auto text = convert(Direction::ToText, RecordExpression, "01020030414243", 1);
    EXPECT_EQ(text.output, "0102,+003,\"414243\"\r\n");
    auto back = convert(Direction::ToRegister, RecordExpression, text.output, 1);
    EXPECT_EQ(back.output, "01020030414243");
}

TEST(RecordConverter, TextConvOneNeedsTheWholeHexText)
{
    // The field is read as 2n characters between quotes: a line holding only
    // n + 3 characters is too short, not read past its end.
    auto converted = convert(Direction::ToRegister, "9999*(T3+C)", "\"414\"\n", 1);
    EXPECT_EQ(converted.result, result::InputTooShort);
}

TEST(RecordConverter, TextFieldsUseTheCharacterTables)
{
    // PC 0x81 -> register 0x81; register 0x5B -> PC 0xC4; PC 0xC4 -> register 0x5B.
    auto text = convert(Direction::ToText, "9999X(T2+C)", "5B41");
    EXPECT_EQ(text.output, "\"\xC4" "A\"\r\n");
    EXPECT_EQ(convert(Direction::ToRegister, "9999X(T2+C)", text.output).output, "5B41");
}

TEST(RecordConverter, BitFieldsSplitAByteIntoDigits)
{
    // Register byte A5 = 1010 0101. Part "7654" reads bits 7..4 (1010 = 10
    // -> ":"), part "3210" bits 3..0 (0101 = 5).
    auto text = convert(Direction::ToText, "9999X(B(7654,3210)+C)", "A5");
    EXPECT_EQ(text.result, 0);
    EXPECT_EQ(text.output, ":,5\r\n");
    EXPECT_EQ(convert(Direction::ToRegister, "9999X(B(7654,3210)+C)", text.output).output, "A5");

    // A leading 0 names bit 0 like 8 does.
    EXPECT_EQ(convert(Direction::ToText, "9999X(B(01,8)+C)", "03").output, "3,1\r\n");
    auto single = convert(Direction::ToText, "9999X(B(7,0)+C)", "81");
    EXPECT_EQ(single.output, "1,1\r\n");
    EXPECT_EQ(convert(Direction::ToRegister, "9999X(B(7,0)+C)", "1,1\n").output, "81");
}

TEST(RecordConverter, FillersAndNestedGroups)
{
    EXPECT_EQ(convert(Direction::ToRegister, "9999X(N1+D2+C)", "AB\nCD\n").output, "AB0000CD0000");
    EXPECT_EQ(convert(Direction::ToText, "9999X(N1+D2+C)", "AB0000CD0000").output, "AB\r\nCD\r\n");
    EXPECT_EQ(convert(Direction::ToText, "9999X(2*(N1)+C)", "0102").output, "01,02\r\n");
}

TEST(RecordConverter, RunawayExpressionsStop)
{
    // Groups that neither read nor write are left; groups that only write
    // stop at the output limit instead of filling memory.
    EXPECT_EQ(convert(Direction::ToText, "9999(9999(9999(9999(D0))))", "01").result, 0);
    EXPECT_EQ(convert(Direction::ToRegister, "9999(9999(9999(D9)))", "0\n").result, result::TextSideFile);
    EXPECT_EQ(convert(Direction::ToText, "9999X(B756(4,1605)+C)", "A5").result, result::RegisterSideFile);
    // Many fillers in a record are fine.
    EXPECT_EQ(convert(Direction::ToRegister, "9999X(N1+500(D1)+C)", "AB\n").output.size(), 1002u);
}

TEST(RecordConverter, EmptyInputConvertsNothing)
{
    EXPECT_EQ(convert(Direction::ToText, RecordExpression, "").result, 0);
    EXPECT_EQ(convert(Direction::ToRegister, RecordExpression, "").result, 0);
}

// File type 160: records of 30 bytes whose last two (characters 57 to 60)
// count the records of a run, low byte first. The run's first record is
// shown as hexadecimal digits, the rest of the run as text.
constexpr std::uint16_t CountedType = 160;
constexpr std::string_view CountedExpression = "9999X(T30+C)";

struct CountedRecord {
    std::string registerText;
    std::string textLine; // as the converter must write it
};

// A run's first record: 28 bytes of digits, then the count as it is written.
CountedRecord headRecord(int number, std::string_view count)
{
    char digits[57];
    std::snprintf(digits, sizeof digits, "%056d", number);
    const std::string registerText = digits + std::string(count);
    return {registerText, registerText + "\r\n"};
}

// A further record of a run: 30 characters of text.
CountedRecord textRecord(std::string text)
{
    text.resize(30, ' ');
    std::string registerText;
    for (char c : text)
        appendHex(registerText, static_cast<std::uint8_t>(c));
    return {registerText, "\"" + text + "\"\r\n"};
}

std::pair<std::string, std::string> joined(const std::vector<CountedRecord>& records)
{
    std::pair<std::string, std::string> both;
    for (const auto& record : records) {
        both.first += record.registerText;
        both.second += record.textLine;
    }
    return both;
}

TEST(CountedRecords, TheCountInEachRunsFirstRecordSaysHowManyRecordsItHolds)
{
    struct Case {
        const char* name;
        std::vector<CountedRecord> records;
    };
    const Case cases[] = {
        {"count 0: every record starts a run", {headRecord(1, "0000"), headRecord(2, "0000"), headRecord(3, "0000")}},
        {"count 1: a run of its first record alone", {headRecord(1, "0100"), headRecord(2, "0100")}},
        {"count 2: one text record", {headRecord(1, "0200"), textRecord("FIRST TEXT"), headRecord(2, "0000")}},
        {"runs one after another",
         {headRecord(1, "0300"), textRecord("ONE"), textRecord("TWO"), headRecord(2, "0200"), textRecord("THREE"),
          headRecord(3, "0100"), headRecord(4, "0000")}},
        {"low byte first: 0001 counts 256", {headRecord(1, "0001"), textRecord("ONE"), textRecord("TWO")}},
        {"a count that runs past the input", {headRecord(1, "0500"), textRecord("ONE"), textRecord("TWO")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto [registerText, text] = joined(test.records);
        const auto converted = convert(Direction::ToText, CountedExpression, registerText, 0, CountedType);
        EXPECT_EQ(converted.result, 0);
        EXPECT_EQ(converted.output, text);
    }
}

TEST(CountedRecords, EachFileOfAPassIsCountedFromItsOwnFirstRecord)
{
    // The files of one pass share the converter's state: neither the record
    // index nor a run cut short by the end of a file may reach the next.
    const std::vector<std::vector<CountedRecord>> files = {
        {headRecord(1, "0200"), textRecord("ONE")},
        {headRecord(2, "0000"), headRecord(3, "0200"), textRecord("TWO"), headRecord(4, "0000")},
        {headRecord(5, "0300"), textRecord("THREE")},
        {headRecord(6, "0000"), headRecord(7, "0000")},
    };
    WorkerSettings settings;
    PassConversionState pass;
    for (const auto& file : files) {
        const auto [input, expected] = joined(file);
        std::string output;
        EXPECT_EQ(convertText(Direction::ToText, CountedExpression, input, output, CountedType, settings, pass), 0);
        EXPECT_EQ(output, expected);
    }
}

class RecordChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::RecordSpec wide;
        wide.type = "5";
        wide.sizes = {2, 4};
        wide.expressions = {"9999X(N2+", "N4+"};
        wide.closing = "C)";
        testing::RecordSpec narrow = wide;
        narrow.sizes = {2, 3};
        narrow.expressions = {"9999X(N2+", "N3+"};
        testing::RecordSpec plu;
        plu.type = "11";
        plu.sizes = {2, 0, 0, 0, '1'};
        plu.expressions = {"9999X(N2+", "", "", "", "T2+"};
        plu.closing = "C)";
        testing::RecordSpec memory;
        memory.type = "C0";
        memory.expressions = {"9999X(N1+"};
        memory.closing = "C)";
        ASSERT_EQ(parseConversionTable(testing::conversionTableText({wide, narrow, plu}, 80), tables.fileTypes), 0);
        ASSERT_EQ(parseConversionTable(testing::conversionTableText({memory}, 80), tables.memoryTypes), 0);
        setup.tables = &tables;
        setup.descriptor = &descriptor;
    }
    std::string choose(std::uint16_t type)
    {
        setup.fileType = type;
        std::string expression;
        chosenResult = chooseExpression(setup, expression);
        return expression;
    }
    ConversionTables tables;
    Descriptor descriptor;
    ConversionSetup setup;
    int chosenResult = -1;
};

TEST_F(RecordChoice, FieldSizesPickTheRecordAndItsFields)
{
    descriptor.bytes[9] = 2;
    descriptor.bytes[10] = 3;
    EXPECT_EQ(choose(5), "9999X(N2+N3+C)");
    descriptor.bytes[10] = 0; // 0 matches any size, and leaves the field out
    EXPECT_EQ(choose(5), "9999X(N2+C)");
    descriptor.bytes[10] = 9;
    choose(5);
    EXPECT_EQ(chosenResult, result::NoConversionRecord);
    choose(6);
    EXPECT_EQ(chosenResult, result::NoConversionRecord);
}

TEST_F(RecordChoice, MemoryTypesByTypeAlone)
{
    EXPECT_EQ(choose(0xC0), "9999X(N1+C)");
    choose(0xC1);
    EXPECT_EQ(chosenResult, result::NoConversionRecord);
}

TEST_F(RecordChoice, PluTextIndexMark)
{
    descriptor.bytes[9] = 2;
    descriptor.bytes[13] = '0';
    choose(17);
    EXPECT_EQ(chosenResult, result::NoConversionRecord) << "without PLUTextIdx the mark stays";
    setup.settings.pluTextIdx = 1;
    // With PLUTextIdx 1 the record of mark "1" is chosen; the descriptor
    // keeps its mark "0".
    EXPECT_EQ(choose(17), "9999X(N2+T2+C)");
    EXPECT_EQ(chosenResult, 0);
    EXPECT_EQ(descriptor.bytes[13], '0');
}

} // namespace
} // namespace transfer_worker
