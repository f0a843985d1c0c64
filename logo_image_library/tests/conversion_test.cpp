/*
 * Runs whole conversions through convertPicture and perPrintDuty on files written into each test's
 * own folder, and checks the returned result and peak, the recorded message boxes and the bytes of
 * the image and dump files. A limit below zero or NaN is quiet mode, which returns the duty. A
 * limit of zero or more is shown mode, which returns 0 after a success box. Every failure shows a
 * "Convert Error" box, and in quiet mode its code gains 100. Unless a test writes one, the
 * machine-info path names a file that does not exist, and the conversions then use the default
 * geometry of the first logo.
 */
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>
#include <unistd.h>

#include "core/logo_files.h"
#include "tests/conversion_fixture.h"
#include "testing/comma_locale.h"
#include "testing/fifo_reader.h"
#include "testing/file_size_limit.h"
#include "testing/hostile_files.h"

namespace logo_image_library {
namespace {

using testing::BmpOptions;
using testing::ConversionFolder;
using testing::logoPicture;
using testing::makeBmp;
using testing::makePcx;
using testing::Picture;

class ConversionTest : public ::testing::Test, public ConversionFolder {
protected:
    // Defaults to a quiet conversion into Image.cnv in the test folder for the first logo;
    // machineInfo is read at call time, so a test may change it before calling.
    ConvertOutcome convert(const std::string& picture, float dutyLimit = -1.0f,
                           std::optional<std::string> output = std::nullopt, std::int32_t selector = 1)
    {
        if (!output)
            output = path("Image.cnv");
        return convertPicture(ConvertRequest{picture, *output, selector, dutyLimit, machineInfo});
    }
    // Never written by most tests, so the default settings apply.
    std::string machineInfo = path("missing.ini");
};

// Duty of logoPicture() with the default limits: 80 black dots in every row
// and 208 more in each of the 13 band rows, over 130 × 170.
const float LogoDuty = 100.0f * (130 * 80 + 13 * 208) / 22100;
// Its first band row (60) is the first above the line limit, and its window
// (rows 54 to 66, seven of them band rows) already passes the peak limit.
constexpr std::int32_t LogoPeakLine = 61;
// The peak window spans 13 rows, so its capacity is 13 × 170 = 2210 dots; here it holds 1040 +
// 1456 = 2496 of them, about 112.9%.
const float LogoPeakPercent = 100.0f * (13 * 80 + 7 * 208) / 2210;

// Quiet mode shows no box. The dump is 130 lines of 36 bytes as 72 hex digits plus CRLF; the first
// row's 80 black dots are 10 bytes of FF (20 'F') followed by 26 zero bytes (52 '0').
TEST_F(ConversionTest, QuietBmpConversionWritesImageAndDump)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    auto outcome = convert(picture);
    EXPECT_FLOAT_EQ(outcome.result, LogoDuty);
    EXPECT_EQ(outcome.peak.line, LogoPeakLine);
    EXPECT_FLOAT_EQ(outcome.peak.percent, LogoPeakPercent);
    EXPECT_TRUE(boxes.boxes.empty());
    auto image = expectedDefaultImage(logoPicture(), defaultLogoSettings(1));
    EXPECT_EQ(readBytes("Image.cnv"), std::vector<std::uint8_t>(image.begin(), image.end()));
    auto dump = folder.read("Image.dat");
    EXPECT_EQ(dump.size(), 130u * 74);
    EXPECT_EQ(dump.substr(0, 74), std::string(20, 'F') + std::string(52, '0') + "\r\n");
}

// Both upper-case "BMP" and lower-case "pcx" are accepted endings, and each dump takes its
// output's name with ".dat", so a.cnv gives a.dat.
TEST_F(ConversionTest, PcxAndBmpOfOnePictureGiveTheSameImage)
{
    auto bmp = writeBytes("logo.BMP", makeBmp(logoPicture()));
    auto pcx = writeBytes("logo.pcx", makePcx(logoPicture()));
    EXPECT_FLOAT_EQ(convert(bmp, -1.0f, path("a.cnv")).result, LogoDuty);
    EXPECT_FLOAT_EQ(convert(pcx, -1.0f, path("b.cnv")).result, LogoDuty);
    EXPECT_EQ(readBytes("a.cnv"), readBytes("b.cnv"));
    EXPECT_EQ(folder.read("a.dat"), folder.read("b.dat"));
}

TEST_F(ConversionTest, ShownModeReportsTheDutyAgainstTheLimit)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    struct Case {
        float limit;
        std::string text;
    };
    // LogoDuty is 13104 / 22100 ≈ 59.29. A limit at or above it, including exactly LogoDuty, gives
    // the plain text, and only a limit below it adds the warning; 0.0 still counts as shown mode.
    const Case cases[] = {
        {60.0f, "Printing duty : 59.29%"},
        {LogoDuty, "Printing duty : 59.29%"},
        {30.0f, "         Warning.\n\nPrinting duty : 59.29%"},
        {0.0f, "         Warning.\n\nPrinting duty : 59.29%"},
    };
    for (const auto& c : cases) {
        boxes.boxes.clear();
        auto outcome = convert(picture, c.limit);
        // A shown success returns 0.0 but still delivers the peak line.
        EXPECT_EQ(outcome.result, 0.0f);
        EXPECT_EQ(outcome.peak.line, LogoPeakLine);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Convert Success");
        EXPECT_EQ(boxes.boxes[0].text, c.text) << c.limit;
        EXPECT_EQ(boxes.boxes[0].style, 0u);
    }
}

TEST_F(ConversionTest, NotANumberLimitIsQuiet)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    // NaN fails the "at least zero" test, so it selects quiet mode and the duty is returned.
    EXPECT_FLOAT_EQ(convert(picture, std::numeric_limits<float>::quiet_NaN()).result, LogoDuty);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ConversionTest, DutyTextFormatsTwoDecimalsInAtLeastThreeCharacters)
{
    // Two decimals always, so 0 prints as "0.00", and a duty equal to its limit (7 against 7)
    // gives no warning.
    EXPECT_EQ(dutyMessageText(0.0f, 30.0f), "Printing duty : 0.00%");
    EXPECT_EQ(dutyMessageText(169.411765f, 30.0f), "         Warning.\n\nPrinting duty : 169.41%");
    EXPECT_EQ(dutyMessageText(7.0f, 7.0f), "Printing duty : 7.00%");
}

// A host program may run in a locale that writes a decimal comma.
TEST_F(ConversionTest, DutyTextKeepsItsPointInACommaLocale)
{
    // Switches the process locale for the scope of the object; the test is skipped where no such
    // locale is installed.
    ecr_testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no German locale on this system";
    EXPECT_EQ(dutyMessageText(2.66f, 30.0f), "Printing duty : 2.66%");
    EXPECT_EQ(dutyMessageText(169.411765f, 30.0f), "         Warning.\n\nPrinting duty : 169.41%");
}

TEST_F(ConversionTest, FailuresShowTheirBoxAndReturnTheirCode)
{
    auto good = makeBmp(logoPicture());
    auto mixed = writeBytes("logo.Bmp", good);
    std::vector<std::uint8_t> archive(100, 0);
    archive[0] = 'P';
    archive[1] = 'K';
    auto noPicture = writeBytes("logo.bmp", archive);
    std::filesystem::create_directory(folder / "folder.bmp");
    writeMachineInfo("[PerLimit]\nPrinterDotLimit=0\n", "zero.ini");
    struct Case {
        std::string picture;
        std::string machineInfo;
        std::string output;
        int failureCode;
        std::string message;
    };
    // "logo.Bmp" has a mixed-case ending and so is no picture kind. A folder named folder.bmp
    // cannot be opened, and a file starting "PK" is no BMP. The zero.ini case pairs a bad machine
    // info with that non-BMP file and still gets code 31, so the machine-info check comes before
    // the picture is read.
    const Case cases[] = {
        {mixed, "missing.ini", "Image.cnv", 13, "File \"" + mixed + "\" isn't Picture file."},
        {"", "missing.ini", "Image.cnv", 13, "File \"\" isn't Picture file."},
        {path("none.bmp"), "missing.ini", "Image.cnv", 11, "Can't open BMP file."},
        {path("none.pcx"), "missing.ini", "Image.cnv", 1, "Can't open PCX file."},
        {path("folder.bmp"), "missing.ini", "Image.cnv", 11, "Can't open BMP file."},
        {noPicture, "missing.ini", "Image.cnv", 13, "File \"" + noPicture + "\" isn't BMP file."},
        {noPicture, "zero.ini", "Image.cnv", 31, "Illegal machine info\n        Printer dot limit\t:0\n        (at least 1 dot)"},
    };
    // Every case runs with limit 30 (shown) and -1 (quiet); the box appears in both modes, and
    // only the code differs by 100.
    for (bool quiet : {false, true})
        for (const auto& c : cases) {
            boxes.boxes.clear();
            machineInfo = path(c.machineInfo);
            auto outcome = convert(c.picture, quiet ? -1.0f : 30.0f, path(c.output));
            EXPECT_EQ(outcome.result, float(c.failureCode + (quiet ? 100 : 0))) << c.message;
            EXPECT_EQ(outcome.peak.line, 0);
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.message;
            EXPECT_EQ(boxes.boxes[0].title, "Convert Error");
            EXPECT_EQ(boxes.boxes[0].text, c.message);
            EXPECT_EQ(boxes.boxes[0].style, 0u);
            // No failure leaves an image file behind.
            EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv"));
        }
}

TEST_F(ConversionTest, UnwritableOutputStillDeliversThePeak)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    // The output folder does not exist, which gives code 21 + 100 in quiet mode; the peak was
    // computed before writing, so it is still delivered.
    auto outcome = convert(picture, -1.0f, path("none/Image.cnv"));
    EXPECT_EQ(outcome.result, 121.0f);
    EXPECT_EQ(outcome.peak.line, LogoPeakLine);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Can't open output file.");

    boxes.boxes.clear();
    {
        // Caps written files at 4096 bytes, below the 13312 the image needs, so the write cannot
        // complete; the inner scope ends the cap before the checks below.
        ecr_testing::FileSizeLimit fullDisk(4096);
        ASSERT_TRUE(fullDisk.active());
        outcome = convert(picture, 30.0f, path("Image.cnv"));
    }
    EXPECT_EQ(outcome.result, 24.0f);
    EXPECT_EQ(outcome.peak.line, LogoPeakLine);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Can't write data.");
    // No cut image, and no hex dump of a conversion that failed.
    EXPECT_FALSE(std::filesystem::exists(path("Image.cnv")));
    EXPECT_FALSE(std::filesystem::exists(path("Image.dat")));
}

TEST_F(ConversionTest, PictureKindComesFromTheLastThreeCharacters)
{
    // Only "pcx"/"PCX" and "bmp"/"BMP" as the last three characters count; mixed case, a trailing
    // blank or fewer than three characters give None.
    EXPECT_EQ(pictureKindOf("a.pcx"), PictureKind::Pcx);
    EXPECT_EQ(pictureKindOf("a.PCX"), PictureKind::Pcx);
    EXPECT_EQ(pictureKindOf("aBMP"), PictureKind::Bmp);
    EXPECT_EQ(pictureKindOf("bmp"), PictureKind::Bmp);
    EXPECT_EQ(pictureKindOf("a.Pcx"), PictureKind::None);
    EXPECT_EQ(pictureKindOf("a.bmp "), PictureKind::None);
    EXPECT_EQ(pictureKindOf("mp"), PictureKind::None);
    // A path without a dot is read as its last three characters say.
    auto picture = writeBytes("logoBMP", makeBmp(logoPicture()));
    // "logoBMP" ends in BMP, so it converts as a BMP.
    EXPECT_FLOAT_EQ(convert(picture).result, LogoDuty);
}

TEST_F(ConversionTest, PictureFileIsFoundWhateverTheCaseOfItsName)
{
    writeBytes("Logo.bmp", makeBmp(logoPicture()));
    // The file is written as Logo.bmp but named LOGO.bmp, so the lookup ignores the case of the
    // name.
    EXPECT_FLOAT_EQ(convert(path("LOGO.bmp")).result, LogoDuty);
}

TEST_F(ConversionTest, NoOutputPathWritesPicDataInTheCurrentFolderWithoutDump)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    auto previous = std::filesystem::current_path();
    // PIC_DATA.DAT lands in the current folder, so the test switches into the temp folder and
    // switches back before checking.
    std::filesystem::current_path(folder.path());
    auto outcome = convertPicture(ConvertRequest{picture, std::nullopt, 1, -1.0f, machineInfo});
    std::filesystem::current_path(previous);
    EXPECT_FLOAT_EQ(outcome.result, LogoDuty);
    EXPECT_EQ(readBytes("PIC_DATA.DAT").size(), 13312u);
    // The dump name would differ from the image's only in case; its absence shows that no dump was
    // written without an output path.
    EXPECT_FALSE(std::filesystem::exists(folder / "PIC_DATA.dat"));
}

TEST_F(ConversionTest, DummiesAndInfoBytesFromTheMachineInfo)
{
    // TOTALWIDTH 304 gives 38-byte rows; INFODATA fills the info record, and STARTADRESS with
    // STARTPAGE set the first data record's head.
    machineInfo = writeMachineInfo("[MACHINE INFO]\nINFODATA=A1 B2\n[IMAGE LOGO]\nTOTALWIDTH=304\nTOTALHEIGHT=135\n"
                                   "LEFTDMYLEN=11\nTOPDMYLEN=5\nSTARTADRESS=C000\nSTARTPAGE=2\n");
    Picture picture = logoPicture();
    auto file = writeBytes("logo.bmp", makeBmp(picture));
    auto outcome = convert(file);
    // Duty and peak count the first 36 bytes (the stride) of each row: the
    // band rows lose the 11 dots pushed past them, and the peak line counts
    // the top dummy rows.
    EXPECT_FLOAT_EQ(outcome.result, 100.0f * (130 * 80 + 13 * 197) / 22100);
    EXPECT_EQ(outcome.peak.line, 5 + LogoPeakLine);
    EXPECT_FLOAT_EQ(outcome.peak.percent, 100.0f * (13 * 80 + 7 * 197) / 2210);
    // The picture lies 11 dots right and 5 rows down in 38-byte rows.
    Picture placed(304, 135, [&](int x, int y) {
        return x >= 11 && y >= 5 && x - 11 < 288 && picture.at(x - 11, y - 5);
    });
    // The expected image is built from the same machine info, so it has the same geometry and info
    // record.
    auto settings = readLogoSettings(machineInfo, 1);
    auto image = expectedDefaultImage(placed, settings);
    EXPECT_EQ(readBytes("Image.cnv"), std::vector<std::uint8_t>(image.begin(), image.end()));
    // The info record opens the first page without a head, so byte 0 is the first INFODATA byte,
    // and the first data record starts at 68: address high byte C0, then at 70 the page byte 2.
    EXPECT_EQ(image[0], 0xA1);
    EXPECT_EQ(image[68], 0xC0);
    EXPECT_EQ(image[70], 0x02);
}

TEST_F(ConversionTest, RawRowFileDutyMatchesTheConversion)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    auto converted = convert(picture);
    // The raw file is the binary form of the dump.
    auto dump = folder.read("Image.dat");
    std::vector<std::uint8_t> raw;
    // Each dump line is read as hex pairs up to its CR; the next line starts after CRLF, and the
    // last CRLF moves the position to the end of the text.
    for (std::size_t line = 0; line < dump.size(); line = dump.find("\r\n", line) + 2)
        for (std::size_t i = line; dump[i] != '\r'; i += 2)
            raw.push_back(std::uint8_t(std::stoi(dump.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(raw.size(), 130u * 36);
    auto rawPath = writeBytes("rows.raw", raw);
    auto outcome = perPrintDuty(rawPath, machineInfo, 1);
    EXPECT_FLOAT_EQ(outcome.duty, converted.result);
    EXPECT_EQ(outcome.peak.line, converted.peak.line);
    EXPECT_FLOAT_EQ(outcome.peak.percent, converted.peak.percent);
    EXPECT_TRUE(boxes.boxes.empty());

    // One byte short of 130 full rows makes the row file unreadable.
    raw.pop_back();
    auto shortPath = writeBytes("short.raw", raw);
    writeMachineInfo("[IMAGE LOGO]\nTOTALHEIGHT=400\n", "tall.ini");
    writeMachineInfo("[IMAGE LOGO]\nTOTALHEIGHT=0\n", "flat.ini");
    struct Case {
        std::string rows;
        std::string machineInfo;
        std::string message;
    };
    // flat.ini pairs with a missing row file and still gives the machine-info message, so the
    // settings are checked before the rows are read; tall.ini exceeds the 300-row maximum.
    const Case cases[] = {
        {shortPath, machineInfo, "Can't read file data."},
        {path("none.raw"), machineInfo, "Can't read file data."},
        // No output rows leave no room for the picture's rows.
        {path("none.raw"), path("flat.ini"),
         "Illegal machine info\n        Data height\t:130\n        (at most the total height of 0 rows)"},
        {folder.path().string(), machineInfo, "Can't read file data."},
        {rawPath, path("tall.ini"), "Illegal machine info\n        Total height\t:400\n        (at most 300 rows)"},
    };
    for (const auto& c : cases) {
        boxes.boxes.clear();
        auto failed = perPrintDuty(c.rows, c.machineInfo, 1);
        // Every failure returns -1 and leaves the peak zeroed.
        EXPECT_EQ(failed.duty, -1.0f);
        EXPECT_EQ(failed.peak.line, 0);
        EXPECT_EQ(failed.peak.percent, 0.0f);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Convert Error");
        EXPECT_EQ(boxes.boxes[0].text, c.message);
    }
}

// A machine-info file that is no readable file ends both calls at once
// with the machine-info failure and a box naming the file, never a wait or
// a read without end.
TEST_F(ConversionTest, AnUnreadableMachineInfoFileIsAConvertErrorNamingIt)
{
    auto picture = writeBytes("logo.bmp", makeBmp(logoPicture()));
    auto rows = writeBytes("rows.raw", std::vector<std::uint8_t>(130 * 36, 0));
    machineInfo = path("Kestrin.ini");
    // Each hostile form of the machine-info file is tried; readUnlessItWaitsForAWriter gives no
    // value if a call blocked, which the assertion reports.
    for (auto form : ecr_testing::hostileForms()) {
        ASSERT_TRUE(ecr_testing::putHostile(machineInfo, form, "[IMAGE LOGO]\nTOTALHEIGHT=130\n"));
        ecr_testing::meetHostile(form, folder.path(), [&] {
            auto outcomes = ecr_testing::readUnlessItWaitsForAWriter(machineInfo, [&] {
                boxes.boxes.clear();
                auto quiet = convert(picture, -1.0f);
                auto shown = convert(picture, 30.0f);
                auto duty = perPrintDuty(rows, machineInfo, 1);
                return std::make_tuple(quiet.result, shown.result, duty.duty);
            });
            ASSERT_TRUE(outcomes) << "a call waited for a writer";
            // The failure code 31 appears as 131 when quiet and 31 when shown, while
            // Per_Print_Duty returns -1. All three calls box an error whose text contains the
            // file's path.
            EXPECT_EQ(*outcomes, std::make_tuple(131.0f, 31.0f, -1.0f)) << nameOf(form);
            ASSERT_EQ(boxes.boxes.size(), 3u) << nameOf(form);
            for (const auto& box : boxes.boxes) {
                EXPECT_EQ(box.title, "Convert Error");
                EXPECT_NE(box.text.find(machineInfo), std::string::npos) << box.text;
            }
            EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv"));
        });
    }
}

} // namespace
} // namespace logo_image_library
