// Jobs with the real logo image library: a send from picture to the real
// transfer program of the program folder, and a saved data file that the
// next conversion must leave alone.
#include <QComboBox>

#include "app_fixture.h"

namespace logo_preparation::testing {
namespace {

namespace fs = std::filesystem;

void put(std::string& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A white 1-bit BMP of 288 x 130 dots with a black block in its top-left
// corner: 16 dots wide and 10 rows high.
std::string pictureWithBlock()
{
    constexpr std::uint32_t Width = 288, Height = 130, RowBytes = Width / 8;
    std::string out = "BM";
    put(out, 62 + RowBytes * Height, 4);
    put(out, 0, 4);
    put(out, 62, 4);
    put(out, 40, 4);
    put(out, Width, 4);
    put(out, Height, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    out.append(24, '\0');
    put(out, 0x00FFFFFF, 4);
    put(out, 0, 4);
    for (std::uint32_t row = Height; row-- > 0;) {
        std::string line(RowBytes, '\0');
        if (row < 10)
            line[0] = line[1] = static_cast<char>(0xFF);
        out += line;
    }
    return out;
}

using RealSendTest = AppTest;

TEST_F(RealSendTest, APictureReachesTheTransferProgramThroughTheRealLibrary)
{
    const char* programs = std::getenv("ECR_PROGRAM_FOLDER");
    ASSERT_NE(programs, nullptr);
    const auto library = fs::path(programs) / "libSarvix.so";
    if (!fs::exists(library))
        GTEST_SKIP() << "the logo image library is not built";
    installTransferProgram();
    folder.write("picture.bmp", pictureWithBlock());

    StartOptions options;
    options.programFolder = folder.path();
    options.converter = std::make_unique<SarvixLibrary>(library);
    options.transferProgram = transferProgram;
    options.instanceName = "GlimmetTest";
    auto program = startGlimmet(std::move(options));
    ASSERT_TRUE(program);
    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string()};
    program->window->okClick();

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, "preview");
    EXPECT_TRUE(shown[1].acceptEnabled) << shown[1].dutyLine;
    EXPECT_EQ(shown[1].dutyLine.rfind("Duty ", 0), 0u);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_TRUE(fs::exists(folder / "outbox"));
    auto sent = readBytes(fs::directory_iterator(folder / "outbox")->path());
    EXPECT_EQ(sent.size(), memory_image::FileSize);
    EXPECT_FALSE(fs::exists(folder / "DRAVIK.$$$"));
}

// The library writes its hex dump beside "Image.cnv" as "Image.dat" at
// every conversion: a data file saved there would be replaced by the next
// job. The name is refused, and the file saved under another name keeps
// its logo through the next conversion.
TEST_F(RealSendTest, ADataFileKeepsItsLogoThroughTheNextConversion)
{
    const char* programs = std::getenv("ECR_PROGRAM_FOLDER");
    ASSERT_NE(programs, nullptr);
    const auto library = fs::path(programs) / "libSarvix.so";
    if (!fs::exists(library))
        GTEST_SKIP() << "the logo image library is not built";
    folder.write("picture.bmp", pictureWithBlock());
    StartOptions options;
    options.programFolder = folder.path();
    options.converter = std::make_unique<SarvixLibrary>(library);
    options.instanceName = "GlimmetTest";
    auto program = startGlimmet(std::move(options));
    ASSERT_TRUE(program);
    program->window->operationList()->setCurrentIndex(1);

    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string(), (folder / "Image.dat").string(), (folder / "kept.fd").string()};
    program->window->okClick();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find((folder / "Image.dat").string()), std::string::npos) << boxes.boxes[0].text;
    const auto saved = readBytes(folder / "kept.fd");
    ASSERT_EQ(saved.size(), memory_image::FileSize);

    answers = {Answer::First, Answer::First};
    fileAnswers = {(folder / "picture.bmp").string(), (folder / "second.fd").string()};
    program->window->okClick();
    EXPECT_EQ(program->state.jobEnd, JobEnd::Done);
    EXPECT_EQ(readBytes(folder / "kept.fd"), saved);
    EXPECT_EQ(readBytes(folder / "second.fd"), saved);
    EXPECT_EQ(fs::file_size(folder / "Image.dat"), 130u * (2 * 36 + 2)) << "the library's hex dump";
}

} // namespace
} // namespace logo_preparation::testing
