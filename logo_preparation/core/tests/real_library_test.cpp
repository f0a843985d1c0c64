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

// A 1-bit BMP (palette 0 white, so a set bit is black) of the given rows;
// the width is a multiple of 32, so rows need no padding.
std::vector<std::uint8_t> bitmapOf(const std::vector<std::uint8_t>& rows, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t rowBytes = width / 8;
    std::vector<std::uint8_t> out{'B', 'M'};
    put(out, 62 + rowBytes * height, 4);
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
    for (std::uint32_t y = height; y-- > 0;)
        out.insert(out.end(), rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes);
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

TEST_F(RealLibrary, DefaultLogoWithInfoRecord)
{
    const auto rows = pictureRows(130, 36);
    auto outcome = convert(rows, 288, 130, "[MACHINE INFO]\nINFODATA=01 02 03 04 05\n");
    ASSERT_TRUE(outcome.converted);
    auto image = readBytes(folder / "Image.cnv");
    ASSERT_EQ(image.size(), 13312u);
    EXPECT_EQ(image[0], 0x01); // the info record opens the image
    EXPECT_TRUE(machine.infoDataPresent);
    EXPECT_EQ(readBytes(folder / "Image.wrk"), rows);
}

// The program reads the machine-info file through the library's own
// reader: the preview shows the image that is sent.
TEST_F(RealLibrary, InfoDataWithoutBytesGivesNoInfoRecordInEither)
{
    const auto rows = pictureRows(130, 36);
    auto outcome = convert(rows, 288, 130, "[MACHINE INFO]\nINFODATA=,\n");
    ASSERT_TRUE(outcome.converted);
    EXPECT_FALSE(machine.infoDataPresent);
    auto image = readBytes(folder / "Image.cnv");
    ASSERT_EQ(image.size(), 13312u);
    EXPECT_EQ(image[0], 0xE8); // a data record opens the image
    EXPECT_EQ(readBytes(folder / "Image.wrk"), rows);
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
