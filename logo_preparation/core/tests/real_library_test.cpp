// The extraction and the preview on memory images that the real logo image
// library of the program folder wrote.
#include <gtest/gtest.h>

#include <cstdlib>

#include "logo_preparation/core/preview.h"
#include "platform/message_box_recorder.h"
#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::readBytes;
using testing::TempFolder;

// Picture rows top-down, rowBytes each: sparse dots that differ by row and
// byte, so a misplaced row or record shows.
std::vector<std::uint8_t> pictureRows(std::size_t rows, std::size_t rowBytes)
{
    std::vector<std::uint8_t> bytes(rows * rowBytes);
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            bytes[y * rowBytes + i] = static_cast<std::uint8_t>(((y * 13 + i * 7) & 0x11) | (i == y % rowBytes));
    return bytes;
}

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 1-bit BMP (palette 0 white, so a set bit is black) of the given rows,
// each (width + 7) / 8 bytes, padded to whole 32-bit words in the file.
std::vector<std::uint8_t> bitmapOf(const std::vector<std::uint8_t>& rows, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t rowBytes = (width + 7) / 8;
    const std::uint32_t stride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    put(out, 62 + stride * height, 4);
    put(out, 0, 4);
    put(out, 62, 4);
    put(out, 40, 4);
    put(out, width, 4);
    put(out, height, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    out.insert(out.end(), 24, 0);
    put(out, 0x00FFFFFF, 4);
    put(out, 0, 4);
    for (std::uint32_t y = height; y-- > 0;) {
        out.insert(out.end(), rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes);
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return out;
}

class RealLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* programs = std::getenv("ECR_PROGRAM_FOLDER");
        if (programs == nullptr || !std::filesystem::exists(SarvixLibrary::fileIn(programs)))
            GTEST_SKIP() << "the logo image library is not built";
        library.emplace(SarvixLibrary::fileIn(programs));
    }

    // Converts a width x height picture for the machine-info text and
    // returns what the preview made of it.
    PreviewOutcome convert(const std::vector<std::uint8_t>& rows, std::uint32_t width, std::uint32_t height,
                           const std::string& machineText)
    {
        auto picture = folder / "logo.bmp";
        testing::writeBytes(picture, bitmapOf(rows, width, height));
        machine = loadMachineInfo(folder.write("Model.ini", machineText));
        PreviewRequest request{folder.path(), picture, 1, true};
        return runPreviewConversion(request, machine, *library, MessageTexts::inProgramFolder(folder.path()));
    }

    TempFolder folder;
    std::optional<SarvixLibrary> library;
    MachineInfo machine;
    platform::MessageBoxRecorder boxes;
};

TEST_F(RealLibrary, DefaultLogoWithoutInfoRecord)
{
    const auto rows = pictureRows(130, 36);
    auto outcome = convert(rows, 288, 130, "[SECTION]\nMachineName=Model\n");
    ASSERT_TRUE(outcome.converted);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(readBytes(folder / "Image.cnv").size(), 13312u);
    EXPECT_EQ(readBytes(folder / "Image.wrk"), rows);
    // The preview shows the picture itself: its rows equal the source's.
    auto source = bitmapOf(rows, 288, 130);
    auto preview = readBytes(folder / "xch_work.bmp");
    ASSERT_EQ(preview.size(), source.size());
    EXPECT_TRUE(std::equal(source.begin() + 62, source.end(), preview.begin() + 62));
}

// The program reads the machine-info file through the library's own
// reader: the preview shows the image that is sent, with the info record
// opening it only when INFODATA holds bytes.
TEST_F(RealLibrary, TheInfoRecordOpensTheImageOnlyWhenInfoDataHoldsBytes)
{
    struct Case {
        const char* infoData;
        bool present;
        std::uint8_t firstByte; // 0x01: the info record; 0xE8: a data record
    };
    const auto rows = pictureRows(130, 36);
    for (const Case& one : {Case{"01 02 03 04 05", true, 0x01}, Case{",", false, 0xE8}}) {
        SCOPED_TRACE(one.infoData);
        auto outcome = convert(rows, 288, 130, std::string("[MACHINE INFO]\nINFODATA=") + one.infoData + "\n");
        ASSERT_TRUE(outcome.converted);
        EXPECT_EQ(machine.infoDataPresent, one.present);
        auto image = readBytes(folder / "Image.cnv");
        ASSERT_EQ(image.size(), 13312u);
        EXPECT_EQ(image[0], one.firstByte);
        EXPECT_EQ(readBytes(folder / "Image.wrk"), rows);
    }
}

// Values that would give a destroyed or blank logo are refused by the
// library, and the preview refuses them with the library's message before
// anything is written.
TEST_F(RealLibrary, GeometryThatWouldSpoilTheLogoIsRefusedByBoth)
{
    const std::string cases[][2] = {{"TOTALWIDTH=&H120", "Total width\t:0"},
                                    {"LEFTDMYLEN=288", "Left dummy\t:288"},
                                    {"LEFTDMYLEN=-5", "Left dummy\t:-5"},
                                    {"TOTALHEIGHT=135\nTOPDMYLEN=6", "Top dummy\t:6"}};
    for (const auto& [keys, named] : cases) {
        boxes.boxes.clear();
        auto outcome = convert(pictureRows(130, 36), 288, 130, "[IMAGE LOGO]\n" + keys + "\n");
        EXPECT_FALSE(outcome.converted) << keys;
        ASSERT_EQ(boxes.boxes.size(), 1u) << keys;
        EXPECT_EQ(boxes.boxes[0].title, "Convert Error");
        EXPECT_NE(boxes.boxes[0].text.find(named), std::string::npos) << boxes.boxes[0].text;
        EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv")) << keys;

        boxes.boxes.clear();
        auto direct = library->convertPicture({folder / "logo.bmp", folder / "Image.cnv", 1, -1.0f, machine.path});
        ASSERT_TRUE(direct.ok());
        EXPECT_EQ(direct->result, 131.0f) << keys; // 100 + "Illegal machine info"
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find(named), std::string::npos) << boxes.boxes[0].text;
        EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv")) << keys;
    }
}

TEST_F(RealLibrary, WideLogoOverThreePages)
{
    const auto rows = pictureRows(168, 48);
    auto outcome = convert(rows, 384, 168,
                           "[IMAGE LOGO]\nTOTALWIDTH=384\nTOTALHEIGHT=168\nDATAWIDTH=384\nDATAHEIGHT=168\n");
    ASSERT_TRUE(outcome.converted);
    EXPECT_EQ(machine.geometryFor(1).dataByteCount(), 8064);
    auto image = readBytes(folder / "Image.cnv");
    ASSERT_EQ(image.size(), 13312u);
    EXPECT_EQ(image[2 * 4096 + 6 * 68 + 3], 0xB4); // the end record on page 3
    EXPECT_EQ(readBytes(folder / "Image.wrk"), rows);
}

// A narrow picture that the dummies move right and down into a taller
// output: the preview holds every output row, with the picture where the
// register prints it once the left dummy is dropped.
TEST_F(RealLibrary, APictureMovedIntoATallerOutputIsShownWhereItIsPrinted)
{
    constexpr int Width = 100, Height = 50, TopDummy = 20;
    const auto rows = pictureRows(Height, 13);
    auto outcome = convert(rows, Width, Height,
                           "[IMAGE LOGO]\nTOTALWIDTH=288\nTOTALHEIGHT=130\nDATAWIDTH=100\nDATAHEIGHT=50\n"
                           "LEFTDMYLEN=41\nTOPDMYLEN=20\n");
    ASSERT_TRUE(outcome.converted);
    EXPECT_GT(outcome.duty, 0.0f);
    auto preview = readBytes(folder / "xch_work.bmp");
    ASSERT_EQ(preview.size(), 62u + 130 * 36);
    EXPECT_EQ(preview[22], 130); // the height in the header: every output row
    auto pictureDot = [&](int x, int y) { return (rows[std::size_t(y) * 13 + std::size_t(x) / 8] >> (7 - x % 8)) & 1; };
    int black = 0;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 288; ++x) {
            const std::size_t at = 62 + std::size_t(129 - y) * 36 + std::size_t(x) / 8;
            const bool shown = (preview[at] >> (7 - x % 8)) & 1;
            const bool printed = y >= TopDummy && y < TopDummy + Height && x < Width && pictureDot(x, y - TopDummy);
            ASSERT_EQ(shown, printed) << "dot " << x << "," << y;
            black += shown;
        }
    EXPECT_GT(black, 0);
}

// The all-black default logo: a duty of 169.41 % with a complete image is
// shown with the warning instead of being taken for a failure.
TEST_F(RealLibrary, AnAllBlackLogoIsShownWithItsDutyAndRefused)
{
    auto outcome = convert(std::vector<std::uint8_t>(130 * 36, 0xFF), 288, 130, "");
    ASSERT_TRUE(outcome.converted);
    EXPECT_NEAR(outcome.duty, 169.41176f, 0.0001f);
    EXPECT_EQ(outcome.peakLine, 2);
    EXPECT_FALSE(outcome.acceptEnabled);
    ASSERT_EQ(boxes.boxes.size(), 1u); // the duty warning, and nothing from the library
}

TEST_F(RealLibrary, APictureOfTheWrongSizeFailsWithTheLibrarysMessage)
{
    auto outcome = convert(pictureRows(10, 4), 32, 10, "");
    EXPECT_FALSE(outcome.converted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Convert Error");
    EXPECT_FALSE(std::filesystem::exists(folder / "Image.cnv"));
}

} // namespace
} // namespace logo_preparation
