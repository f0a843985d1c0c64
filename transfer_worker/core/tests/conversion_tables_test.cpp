/*
 * Checks the conversion-table loaders. Character tables declare a row count, then list rows of
 * five words between BEGIN: and END:. Conversion tables declare a field count of 16 or 80, then
 * hold records closed by an end record. Each kind is first parsed from text; then all five table
 * files are loaded from a folder in a fixed order of stages. The texts come from table_fixtures.h,
 * where RecordSpec describes one record. Parsing returns 0 or a result code, and loading returns a
 * report with the failing stage, its code and a problem text.
 */
#include "transfer_worker/core/conversion_tables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/temp_folder.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/tests/table_fixtures.h"

namespace transfer_worker {
namespace {

using testing::characterTableText;
using testing::conversionTableText;
using testing::RecordSpec;

TEST(CharacterTable, RowsCountedAgainstTheDeclaredSize)
{
    struct Case {
        std::string text;
        int result;
    };
    // Too few rows, or exactly one too many, give TableShort at END:; a second extra row is a
    // defect at once. Missing markers, four-word rows and negative or overflowing sizes are
    // defects. "00 01 02 03 " is 12 characters, so 236 more make 248 and pass, while 237 make 249
    // and are refused. The 300-character comment before TBL_SIZ: is simply passed over.
    const Case cases[] = {
        {characterTableText(4), 0},
        {characterTableText(3, 4), result::TableShort},     // ends early
        {characterTableText(5, 4), result::TableShort},     // one row too many: told at END:
        {characterTableText(6, 4), result::TableDefect},    // a second one: at once
        {"BEGIN:\n00 01 02 03 x\nEND:\n", result::TableDefect}, // no TBL_SIZ:
        {"TBL_SIZ: 1\n00 01 02 03 x\nEND:\n", result::TableDefect}, // no BEGIN:
        {"TBL_SIZ: 1\nBEGIN:\n00 01 02 03\nEND:\n", result::TableDefect}, // row of four parts
        {"TBL_SIZ: 1\nBEGIN:\n00 01 02 03 x\n", result::TableDefect},     // no END:
        {"TBL_SIZ: -3\nBEGIN:\nEND:\n", result::TableDefect},
        {"TBL_SIZ: 99999999999\nBEGIN:\nEND:\n", result::TableDefect},
        // Lines are read 249 characters at a time: a longer row would come
        // apart, a long line passed over on the way to a marker does not matter.
        {"TBL_SIZ: 1\nBEGIN:\n00 01 02 03 " + std::string(236, 'x') + "\nEND:\n", 0},
        {"TBL_SIZ: 1\nBEGIN:\n00 01 02 03 " + std::string(237, 'x') + "\nEND:\n", result::TableDefect},
        {"; " + std::string(300, '-') + "\n" + characterTableText(4), 0},
    };
    for (const auto& c : cases) {
        CharacterTable table;
        EXPECT_EQ(parseCharacterTable(c.text, table), c.result) << c.text;
    }
}

TEST(CharacterTable, KeepsLowBytesOfEachRow)
{
    CharacterTable table;
    // The first four words are read as hex and only their low byte is kept: "1FF" gives FF, "0x41"
    // gives 41, "7" gives 07 and "c" gives 0C. The fifth word may be anything, and the CR before
    // each LF is dropped.
    ASSERT_EQ(parseCharacterTable("TBL_SIZ: 2\r\nBEGIN:\r\n1FF 0x41 7 c any\r\n00 01 02 03 two\r\nEND:\r\n", table), 0);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (std::array<std::uint8_t, 4>{0xFF, 0x41, 0x07, 0x0C}));
}

TEST(ConversionTable, RecordsWithSizesAndExpressions)
{
    RecordSpec record;
    record.type = "1A";
    record.sizes = {2, 3};
    record.expressions = {"N2+", "T3+"};
    ConversionTable table;
    // The text holds the given record followed by the end record, hence two records. Expressions
    // have fieldCount + 1 entries, indices 0 to fieldCount: 81 for 80 fields, 17 for 16.
    ASSERT_EQ(parseConversionTable(conversionTableText({record}, 80), table), 0);
    EXPECT_EQ(table.fieldCount, 80);
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0].type, 0x1A);
    EXPECT_EQ(table.records[0].sizes[1], 3);
    ASSERT_EQ(table.records[0].expressions.size(), 81u);
    EXPECT_EQ(table.records[0].expressions[1], "T3+");
    EXPECT_EQ(table.records[0].expressions[80], "9999X(C)");
    EXPECT_EQ(table.records[1].type, EndRecordType);

    ConversionTable small;
    ASSERT_EQ(parseConversionTable(conversionTableText({record}, 16), small), 0);
    EXPECT_EQ(small.fieldCount, 16);
    EXPECT_EQ(small.records[0].expressions.size(), 17u);
}

TEST(ConversionTable, DefectsAndShortRecords)
{
    RecordSpec good;
    RecordSpec early = good;
    // With -80, END: follows after one expression line, so the second record is short.
    early.extraExpressionLines = -80; // END: after one expression line
    RecordSpec late = good;
    late.extraExpressionLines = 1;
    struct Case {
        std::string text;
        int result;
    };
    // A record that ends early gives TableShort, while one extra expression line is a defect. So
    // are a missing FLD_MAX:, a missing end record, a field count other than 16 or 80, and text
    // cut off after 60 characters.
    const Case cases[] = {
        {conversionTableText({good, early}, 80), result::TableShort},
        {conversionTableText({good, late}, 80), result::TableDefect},
        {"BEGIN:\n", result::TableDefect},                          // no FLD_MAX:
        {"FLD_MAX: 80\n", result::TableDefect},                      // no end record
        {"FLD_MAX: 40\n", result::TableDefect},                      // neither 16 nor 80
        {conversionTableText({good}, 16).substr(0, 60), result::TableDefect},
    };
    for (const auto& c : cases) {
        ConversionTable table;
        EXPECT_EQ(parseConversionTable(c.text, table), c.result) << c.text.substr(0, 200);
    }

    auto text = conversionTableText({good}, 16);
    auto blank = text;
    // The empty quoted expression is replaced by blanks, so the line has no EXP0 entry.
    blank.replace(blank.find("EXP0 \"\""), 7, "   ");
    ConversionTable table;
    EXPECT_EQ(parseConversionTable(blank, table), result::TableDefect);
    auto unquoted = text;
    // The opening quote is left without its closing one.
    unquoted.replace(unquoted.find("EXP0 \"\""), 7, "EXP0 \"");
    EXPECT_EQ(parseConversionTable(unquoted, table), result::TableDefect);
    auto badType = text;
    // The record type must be hex, so "zz" is refused. One table object is reused across these
    // three parses.
    badType.replace(badType.find("BEGIN:\n1\n"), 9, "BEGIN:\nzz\n");
    EXPECT_EQ(parseConversionTable(badType, table), result::TableDefect);
}

TEST(ConversionTable, LongLinesBetweenRecordsArePassedOver)
{
    auto text = conversionTableText({RecordSpec{}}, 16);
    auto comment = "; " + std::string(300, '-') + "\n";
    auto between = text;
    // One 300-character comment goes after the record's END: and another before the whole text.
    // Both are skipped while the parser looks for the next marker.
    between.insert(between.find("END:\n") + 5, comment);
    ConversionTable table;
    EXPECT_EQ(parseConversionTable(comment + between, table), 0);
    EXPECT_EQ(table.records.size(), 2u);
    auto longExpression = text;
    // An expression line must stay within the length limit: 250 added characters make it a defect,
    // even though they look like a comment.
    longExpression.replace(longExpression.find("EXP0 \"\""), 7, "EXP0 \"\" " + comment.substr(0, 250));
    EXPECT_EQ(parseConversionTable(longExpression, table), result::TableDefect);
}

TEST(ConversionTable, AtMostOneHundredRecords)
{
    ConversionTable table;
    // 99 records plus the end record make 100, the most accepted; 100 specs make 101 and are
    // refused.
    EXPECT_EQ(parseConversionTable(conversionTableText(std::vector<RecordSpec>(99), 16), table), 0);
    EXPECT_EQ(table.records.size(), 100u);
    EXPECT_EQ(parseConversionTable(conversionTableText(std::vector<RecordSpec>(100), 16), table),
              result::TableDefect);
}

TEST(ConversionTable, NothingAfterTheEndRecordIsRead)
{
    ConversionTable table;
    // Reading stops at the end record, so later text, even another BEGIN:, is not parsed.
    EXPECT_EQ(parseConversionTable(conversionTableText({}, 16) + "garbage\nBEGIN:\n", table), 0);
}

class TableLoad : public ::testing::Test {
protected:
    // The three character tables default to 4 rows each so their sizes match. Both conversion
    // tables hold one record with 80 fields.
    void writeAll(int rows1 = 4, int rows2 = 4, int rows3 = 4)
    {
        folder.write("charcnv1.dat", characterTableText(rows1));
        folder.write("charcnv2.dat", characterTableText(rows2));
        folder.write("charcnv3.dat", characterTableText(rows3));
        folder.write("cnvfiltb.dat", conversionTableText({RecordSpec{}}, 80));
        folder.write("cnvramtb.dat", conversionTableText({RecordSpec{}}, 80));
    }
    ecr_testing::TempFolder folder;
    ConversionTables tables;
};

TEST_F(TableLoad, AllFiveLoad)
{
    writeAll();
    auto report = loadConversionTables(folder.path(), tables);
    EXPECT_EQ(report.stage, TableStage::Loaded);
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(tables.fieldCount(), 80);
    EXPECT_EQ(tables.fileTypes.records.size(), 2u);
}

TEST_F(TableLoad, MissingSecondCharacterTable)
{
    writeAll();
    // Loading stops at the first failing stage, and the report names that stage.
    std::filesystem::remove(folder / "charcnv2.dat");
    auto report = loadConversionTables(folder.path(), tables);
    EXPECT_EQ(report.stage, TableStage::CharacterTable2);
    EXPECT_EQ(report.result, result::TableMissing);
}

TEST_F(TableLoad, ATableThatIsAFifoIsRefusedAtOnce)
{
    writeAll();
    std::filesystem::remove(folder / "cnvfiltb.dat");
    // A FIFO in the file's place is reported as missing, with "is not a regular file" in the
    // problem text, rather than opened and waited on. The reported stage shows the three character
    // tables loaded first.
    ASSERT_EQ(::mkfifo((folder / "cnvfiltb.dat").c_str(), 0600), 0);
    auto report = loadConversionTables(folder.path(), tables);
    EXPECT_EQ(report.stage, TableStage::FileTypeTable);
    EXPECT_EQ(report.result, result::TableMissing);
    EXPECT_NE(report.problem.find((folder / "cnvfiltb.dat").string() + " is not a regular file"), std::string::npos)
        << report.problem;
}

TEST_F(TableLoad, CharacterTablesOfDifferentSizes)
{
    // Each table parses correctly on its own; the size match across the three character tables is
    // checked afterwards, with its own stage and code.
    writeAll(256, 256, 128);
    auto report = loadConversionTables(folder.path(), tables);
    EXPECT_EQ(report.stage, TableStage::CharacterTableSizes);
    EXPECT_EQ(report.result, result::CharacterTableSizes);
}

TEST_F(TableLoad, StagesOfTheConversionTables)
{
    writeAll();
    // Only the memory-type table is faulty, and the report says so, with "is faulty" and its path
    // in the problem text.
    folder.write("cnvramtb.dat", "FLD_MAX: 80\nBEGIN:\n");
    auto report = loadConversionTables(folder.path(), tables);
    EXPECT_EQ(report.stage, TableStage::MemoryTypeTable);
    EXPECT_EQ(report.result, result::TableDefect);
    EXPECT_NE(report.problem.find((folder / "cnvramtb.dat").string() + " is faulty"), std::string::npos)
        << report.problem;

    RecordSpec early;
    early.extraExpressionLines = -80;
    // The memory-type table is still faulty, yet the report names the file-type table: that table
    // is loaded first, and loading stops there.
    folder.write("cnvfiltb.dat", conversionTableText({RecordSpec{}, early}, 80));
    report = loadConversionTables(folder.path(), tables);
    EXPECT_EQ(report.stage, TableStage::FileTypeTable);
    EXPECT_EQ(report.result, result::TableShort);
}

TEST_F(TableLoad, FailedTableKeepsThePreviousOne)
{
    writeAll();
    ASSERT_EQ(loadConversionTables(folder.path(), tables).result, 0);
    // This 16-field table is cut short; the failed load leaves the 80-field tables from the first
    // load in place.
    folder.write("cnvfiltb.dat", "FLD_MAX: 16\nBEGIN:\n1\n");
    EXPECT_EQ(loadConversionTables(folder.path(), tables).result, result::TableDefect);
    EXPECT_EQ(tables.fieldCount(), 80);
    EXPECT_EQ(tables.fileTypes.records.size(), 2u);
}

} // namespace
} // namespace transfer_worker

namespace transfer_worker {
namespace {

// Loads the tables shipped in the folder named by ECR_PROGRAM_FOLDER, which must be set. They must
// hold 80 fields, 256 rows in the first character table, and file-type records of types 0x100,
// 0x200, 0x300 and 0x400.
TEST(ShippedTables, LoadFromTheProgramFolder)
{
    const char* folder = std::getenv("ECR_PROGRAM_FOLDER");
    ASSERT_NE(folder, nullptr);
    ConversionTables tables;
    auto report = loadConversionTables(folder, tables);
    EXPECT_EQ(report.stage, TableStage::Loaded);
    ASSERT_EQ(report.result, 0);
    EXPECT_EQ(tables.fieldCount(), 80);
    EXPECT_EQ(tables.characterTables[0].rows.size(), 256u);
    for (std::uint16_t type : {0x100, 0x200, 0x300, 0x400}) {
        bool found = false;
        for (const auto& record : tables.fileTypes.records)
            found = found || record.type == type;
        EXPECT_TRUE(found) << type;
    }
}

} // namespace
} // namespace transfer_worker
