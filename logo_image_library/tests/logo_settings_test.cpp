/*
 * Checks readLogoSettings, which reads the LogoSettings for one logo selector from an INI profile,
 * and checkLogoSettings, which refuses settings the buffers cannot hold. Selectors 1 and 2 read
 * the plain IMAGE LOGO keys, while 3 and 4 read the keys ending in 2. The dummies, the PerLimit
 * keys and MACHINE INFO's INFODATA are shared by both logos. A missing file or value falls back to
 * defaultLogoSettings for the selector, and row bytes, stride and the left dummy's byte and bit
 * parts are derived from the values read.
 */
#include "core/logo_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/convert_codes.h"
#include "platform/profile.h"
#include "testing/temp_folder.h"
#include "tests/conversion_fixture.h"

namespace logo_image_library {
namespace {

using ecr_testing::TempFolder;

class LogoSettingsTest : public ::testing::Test {
protected:
    LogoSettings read(const std::string& ini, std::int32_t selector = 1)
    {
        // Each call rewrites Model.ini in the test's folder, so every read in a test sees only the
        // text passed to it.
        return readLogoSettings(folder.write("Model.ini", ini), selector);
    }
    TempFolder folder;
};

void expectGeometry(const LogoSettings& s, int rowBytes, int totalHeight, int dataWidth, int dataHeight, int stride)
{
    EXPECT_EQ(s.rowBytes, rowBytes);
    EXPECT_EQ(s.totalHeight, totalHeight);
    EXPECT_EQ(s.dataWidth, dataWidth);
    EXPECT_EQ(s.dataHeight, dataHeight);
    EXPECT_EQ(s.stride, stride);
}

TEST_F(LogoSettingsTest, MissingFileGivesTheDefaultsOfEachLogo)
{
    // Without a file, selectors 1 and 2 share the first logo's defaults and selectors 3 and 4
    // share the second's; the total size 4680 is 36 row bytes × 130 rows.
    for (int selector : {1, 2}) {
        auto s = readLogoSettings(folder / "none.ini", selector);
        expectGeometry(s, 36, 130, 288, 130, 36);
        EXPECT_EQ(s.totalSize, 4680);
        EXPECT_EQ(s.startAddress, 0xE800);
        EXPECT_EQ(s.startPage, 0);
    }
    for (int selector : {3, 4}) {
        auto s = readLogoSettings(folder / "none.ini", selector);
        expectGeometry(s, 48, 168, 360, 168, 48);
        EXPECT_EQ(s.totalSize, 8064);
    }
    auto s = readLogoSettings(folder / "none.ini", 1);
    EXPECT_EQ(s.printerDotLimit, 170);
    EXPECT_EQ(s.lineLimit, 100);
    EXPECT_EQ(s.topPeakRange, 6);
    EXPECT_EQ(s.bottomPeakRange, 6);
    EXPECT_EQ(s.peakLimit, 100);
    EXPECT_EQ(s.leftDummy, 0);
    EXPECT_EQ(s.topDummy, 0);
    EXPECT_EQ(s.info.count, 0u);
}

TEST_F(LogoSettingsTest, SelectorChoosesPlainOrSecondKeys)
{
    const std::string ini = "[IMAGE LOGO]\nTOTALWIDTH=200\nTOTALHEIGHT=100\nDATAWIDTH=64\nDATAHEIGHT=90\n"
                            "STARTADRESS=1000\nSTARTPAGE=3\n"
                            "TOTALWIDTH2=96\nTOTALHEIGHT2=50\nDATAWIDTH2=33\nDATAHEIGHT2=40\nSTARTADRESS2=2000\n"
                            "STARTPAGE2=4\nLEFTDMYLEN=13\nTOPDMYLEN=2\n";
    auto first = read(ini, 2);
    // The addresses are read as hex, so 1000 gives 0x1000. Row bytes round the total width up to
    // whole bytes (200 dots give 25), and the stride rounds the data width up to 32-dot groups (64
    // dots give 8 bytes).
    expectGeometry(first, 25, 100, 64, 90, 8);
    EXPECT_EQ(first.startAddress, 0x1000);
    EXPECT_EQ(first.startPage, 3);
    auto second = read(ini, 3);
    // 96 dots make 12 row bytes, and 33 data dots round up to 64, a stride of 8.
    expectGeometry(second, 12, 50, 33, 40, 8);
    EXPECT_EQ(second.startAddress, 0x2000);
    EXPECT_EQ(second.startPage, 4);
    // One left and top dummy for both logos.
    for (const auto& s : {first, second}) {
        EXPECT_EQ(s.leftDummy, 13);
        // A left dummy of 13 dots is 1 whole byte and 5 more bits.
        EXPECT_EQ(s.leftDummyBytes, 1);
        EXPECT_EQ(s.leftDummyBits, 5);
        EXPECT_EQ(s.topDummy, 2);
    }
}

TEST_F(LogoSettingsTest, SecondLogoWithOnlyPlainKeysTakesSecondDefaults)
{
    // The second logo ignores the plain keys entirely, so its geometry is the second logo's
    // defaults.
    auto s = read("[IMAGE LOGO]\nTOTALWIDTH=100\nTOTALHEIGHT=10\nDATAWIDTH=100\nDATAHEIGHT=10\n", 3);
    expectGeometry(s, 48, 168, 360, 168, 48);
}

TEST_F(LogoSettingsTest, MissingValuesTakeTheirDefaults)
{
    // NULL, NULLIFIED, an empty value and blanks are all read as absent, so each field below takes
    // its default.
    auto s = read("[IMAGE LOGO]\nTOTALHEIGHT=NULL\nDATAHEIGHT=NULLIFIED\nDATAWIDTH=\nSTARTPAGE=\n"
                  "STARTADRESS=NULL\n[PerLimit]\nPrinterDotLimit=  \n");
    EXPECT_EQ(s.totalHeight, 130);
    EXPECT_EQ(s.dataHeight, 130);
    EXPECT_EQ(s.dataWidth, 288);
    EXPECT_EQ(s.startPage, 0);
    EXPECT_EQ(s.startAddress, 0xE800);
    EXPECT_EQ(s.printerDotLimit, 170);
}

TEST_F(LogoSettingsTest, ValuesReadTheWayTheFilesWereWritten)
{
    // A 0x prefix and a space between hex digits read the same, and text that holds no hex reads
    // as 0.
    EXPECT_EQ(read("[IMAGE LOGO]\nSTARTADRESS=0xE800\n").startAddress, read("[IMAGE LOGO]\nSTARTADRESS=E8 00\n").startAddress);
    EXPECT_EQ(read("[IMAGE LOGO]\nSTARTADRESS=zz\n").startAddress, 0);
    // Decimal widths stop at the first non-digit, so 12abc gives 12 dots and 2 row bytes; 65537
    // gives a single row byte.
    EXPECT_EQ(read("[IMAGE LOGO]\nTOTALWIDTH=12abc\n").rowBytes, 2);
    EXPECT_EQ(read("[IMAGE LOGO]\nTOTALWIDTH=65537\n").rowBytes, 1);
    // Widths divide as signed values: 0 gives one row byte and a stride of 4.
    auto zero = read("[IMAGE LOGO]\nTOTALWIDTH=0\nDATAWIDTH=0\n");
    EXPECT_EQ(zero.rowBytes, 1);
    EXPECT_EQ(zero.stride, 4);
    // Section and key names match in any case.
    EXPECT_EQ(read("[image logo]\ntotalheight=77\n").totalHeight, 77);
}

TEST_F(LogoSettingsTest, InfoDataFillsTheInfoBytes)
{
    auto s = read("[MACHINE INFO]\nINFODATA=01, 02,,FF\n");
    // The empty item between commas is skipped, so FF is the third byte, and bytes past the count
    // stay zero.
    ASSERT_EQ(s.info.count, 3u);
    EXPECT_EQ(s.info.bytes[2], 0xFF);
    EXPECT_EQ(s.info.bytes[3], 0x00);
}

TEST_F(LogoSettingsTest, LongValueIsCutTo1023Characters)
{
    // The token's last digit lies past character 1023 and is never seen.
    std::string token(1029, '0');
    token += "1";
    // The cut also drops the 5 that follows, so only one byte, from the zeros, is read.
    auto s = read("[MACHINE INFO]\nINFODATA=" + token + " 5\n");
    ASSERT_EQ(s.info.count, 1u);
    EXPECT_EQ(s.info.bytes[0], 0);
}

TEST_F(LogoSettingsTest, FileIsFoundWhateverTheCaseOfItsName)
{
    folder.write("kestrin.ini", "[IMAGE LOGO]\nTOTALHEIGHT=99\n");
    // The lowercase file is found from an uppercase path.
    EXPECT_EQ(readLogoSettings(folder / "KESTRIN.INI", 1).totalHeight, 99);
}

TEST_F(LogoSettingsTest, ShippedMachineInfoFilesHoldTheDefaults)
{
    // ECR_SOURCE_DIR names the source tree whose data folder holds the shipped files.
    const auto data = testing::environmentFolder("ECR_SOURCE_DIR") / "data";
    for (const char* name : {"Kestrin", "Brennic"}) {
        auto file = data / (std::string(name) + ".ini");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(platform::readProfileString(file, "SECTION", "MachineName"), name);
        EXPECT_EQ(platform::readProfileString(file, "SECTION", "ImageLogoNum"), "1");
        EXPECT_EQ(platform::readProfileString(file, "PerLimit", "Limit"), "30.0");
        // The shipped files carry no INFODATA, so no info record is added.
        EXPECT_FALSE(platform::findProfileValue(file, "MACHINE INFO", "INFODATA"));
        // Every key is written out: the file reads like a missing one.
        for (const auto& key : {"STARTPAGE", "STARTADRESS", "TOTALSIZE", "TOTALWIDTH", "TOTALHEIGHT", "DATAWIDTH",
                                "DATAHEIGHT", "STARTPAGE2", "STARTADRESS2", "TOTALSIZE2", "TOTALWIDTH2",
                                "TOTALHEIGHT2", "DATAWIDTH2", "DATAHEIGHT2", "LEFTDMYLEN", "TOPDMYLEN"})
            EXPECT_TRUE(platform::findProfileValue(file, "IMAGE LOGO", key)) << name << " " << key;
        for (const auto& key : {"PrinterDotLimit", "linelimit", "toppeakrange", "btmpeakrange", "peaklimit"})
            EXPECT_TRUE(platform::findProfileValue(file, "PerLimit", key)) << name << " " << key;
        for (int selector : {1, 3}) {
            // Both logos read from a shipped file must equal the built-in defaults, field by
            // field.
            auto shipped = readLogoSettings(file, selector);
            auto defaults = defaultLogoSettings(selector);
            expectGeometry(shipped, defaults.rowBytes, defaults.totalHeight, defaults.dataWidth, defaults.dataHeight,
                           defaults.stride);
            EXPECT_EQ(shipped.startAddress, defaults.startAddress);
            EXPECT_EQ(shipped.startPage, defaults.startPage);
            EXPECT_EQ(shipped.totalSize, defaults.totalSize);
            EXPECT_EQ(shipped.printerDotLimit, defaults.printerDotLimit);
            EXPECT_EQ(shipped.peakLimit, defaults.peakLimit);
            EXPECT_EQ(shipped.lineLimit, defaults.lineLimit);
            EXPECT_EQ(shipped.topPeakRange, defaults.topPeakRange);
            EXPECT_EQ(shipped.bottomPeakRange, defaults.bottomPeakRange);
        }
    }
}

TEST_F(LogoSettingsTest, CheckRefusesWhatTheBuffersCannotTake)
{
    struct Case {
        std::string ini;
        bool accepted;
        std::string named;
    };
    // Each case gives the INI text, whether the check accepts it, and a part its message must
    // contain. Bounds are shown from both sides: a total height of 300 is accepted and 301
    // refused. With 140 rows and the default 130 picture rows, a top dummy of 10 fits but 11 does
    // not, and 129 rows cannot take the default 130-row picture.
    const Case cases[] = {
        {"", true, ""},
        {"[IMAGE LOGO]\nTOTALHEIGHT=300\nTOTALWIDTH=32\n", true, ""},
        {"[IMAGE LOGO]\nTOTALHEIGHT=301\nTOTALWIDTH=32\n", false, "Total height\t:301"},
        {"[IMAGE LOGO]\nTOTALWIDTH=800\nTOTALHEIGHT=10\nDATAHEIGHT=10\n", true, ""},
        {"[IMAGE LOGO]\nTOTALWIDTH=801\nTOTALHEIGHT=10\n", false, "Total width"},
        {"[IMAGE LOGO]\nTOTALWIDTH=-100\n", false, "Total width"},
        {"[IMAGE LOGO]\nDATAWIDTH=800\n", true, ""},
        {"[IMAGE LOGO]\nDATAWIDTH=801\n", false, "Data width\t:801"},
        {"[IMAGE LOGO]\nDATAHEIGHT=0\n", false, "Data height"},
        {"[IMAGE LOGO]\nDATAHEIGHT=65536\n", false, "Data height"},
        {"[PerLimit]\nPrinterDotLimit=0\n", false, "Printer dot limit"},
        // 64-byte rows: one data record a row, and three pages hold 180 records.
        {"[IMAGE LOGO]\nTOTALWIDTH=512\nTOTALHEIGHT=179\n", true, ""},
        {"[IMAGE LOGO]\nTOTALWIDTH=512\nTOTALHEIGHT=180\n", false, "Image records\t:181"},
        {"[MACHINE INFO]\nINFODATA=1\n[IMAGE LOGO]\nTOTALWIDTH=512\nTOTALHEIGHT=178\n", true, ""},
        {"[MACHINE INFO]\nINFODATA=1\n[IMAGE LOGO]\nTOTALWIDTH=512\nTOTALHEIGHT=179\n", false, "Image records"},
        // Dummies that push the picture out of the output: a blank or cut logo.
        {"[IMAGE LOGO]\nTOTALHEIGHT=140\nTOPDMYLEN=10\n", true, ""},
        {"[IMAGE LOGO]\nTOTALHEIGHT=140\nTOPDMYLEN=11\n", false, "Top dummy\t:11"},
        {"[IMAGE LOGO]\nTOPDMYLEN=10\n", false, "Top dummy\t:10"},
        {"[IMAGE LOGO]\nTOPDMYLEN=-1\n", false, "Top dummy\t:-1"},
        {"[IMAGE LOGO]\nTOTALHEIGHT=129\n", false, "Data height\t:130"},
        {"[IMAGE LOGO]\nLEFTDMYLEN=287\n", true, ""},
        {"[IMAGE LOGO]\nLEFTDMYLEN=288\n", false, "Left dummy\t:288"},
        {"[IMAGE LOGO]\nLEFTDMYLEN=-3\n", false, "Left dummy\t:-3"},
        // A width that is no decimal number reads as 0 dots.
        {"[IMAGE LOGO]\nTOTALWIDTH=&H120\n", false, "Total width\t:0"},
        {"[IMAGE LOGO]\nTOTALWIDTH=0\n", false, "Total width\t:0"},
    };
    for (const auto& c : cases) {
        // The text goes through read with its default selector of 1, so every case checks the
        // first logo.
        auto checked = checkLogoSettings(read(c.ini));
        EXPECT_EQ(checked.ok(), c.accepted) << c.ini;
        if (!checked.ok()) {
            EXPECT_EQ(checked.error().code, code::MachineInfo);
            // Every refusal shares the MachineInfo code and the Illegal machine info opening; the
            // named field, often followed by a tab and its value, tells the cases apart.
            EXPECT_NE(checked.error().message.find(c.named), std::string::npos) << checked.error().message;
            EXPECT_TRUE(checked.error().message.starts_with("Illegal machine info\n")) << checked.error().message;
        }
    }
    // The second logo's defaults pass too; they need 127 of the 180 records that three pages hold.
    EXPECT_TRUE(checkLogoSettings(defaultLogoSettings(3)));
}

} // namespace
} // namespace logo_image_library
