#include "composer/core/save_logo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "composer/core/bmp_reader.h"
#include "composer/core/file_number.h"
#include "composer/core/logo_bitmap.h"
#include "composer/core/messages.h"
#include "platform/message_box_recorder.h"
#include "test_helpers.h"
#include "testing/file_contents.h"
#include "testing/temp_folder.h"

namespace composer {
namespace {

using ecr_testing::readWholeFile;
using testing::whiteSample;

// Black dots in rows of 143 from the top: no row starts a band.
QImage sampleWithBlackDots(int count)
{
    QImage image = whiteSample();
    for (int i = 0; i < count; ++i)
        image.setPixel(i % 143, i / 143, qRgb(0, 0, 0));
    return image;
}

// One band from row 40: full rows, then the rest in the next row.
QImage sampleWithBand(int dots)
{
    QImage image = whiteSample();
    for (int i = 0; i < dots; ++i)
        image.setPixel(i % kSampleWidth, 40 + i / kSampleWidth, qRgb(0, 0, 0));
    return image;
}

// A band of the given dots from row 0 (a full row, then the rest spread so
// that no other row of it starts a band) above a solid band from row 100.
QImage sampleWithBandOverSolidBand(int dots)
{
    QImage image = whiteSample();
    for (int x = 0; x < kSampleWidth; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0));
    for (int i = 0; i < dots - kSampleWidth; ++i)
        image.setPixel(i / 9, 1 + i % 9, qRgb(0, 0, 0));
    for (int y = 100; y < 110; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

QImage sampleWithRowsOf(QRgb colour, int rows)
{
    QImage image = whiteSample();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            image.setPixel(x, y, colour);
    return image;
}

// Full rows of a palette's near-black (1, 1, 1) from the top.
QImage sampleWithNearBlackRows(int rows) { return sampleWithRowsOf(qRgb(1, 1, 1), rows); }

QImage sampleWithBlackRows(int rows) { return sampleWithRowsOf(qRgb(0, 0, 0), rows); }

// Three of every four dots of the grey level, the fourth white: no row of
// the inverted bitmap starts a band, so only the black rate can refuse it.
QImage sampleThreeQuartersOf(int level)
{
    QImage image = whiteSample();
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            if (x % 4 != 3)
                image.setPixel(x, y, qRgb(level, level, level));
    return image;
}

DrawnSample drawn(const QImage& image) { return DrawnSample{image, measureRates(image), {}}; }

// A program folder with "Material" and "logo", and a separate current folder.
class Save : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = m_scratch.path();
        program = root / "program";
        current = root / "current";
        std::filesystem::create_directories(program / "Material");
        std::filesystem::create_directories(program / "logo");
        std::filesystem::create_directories(current);
        setProgramFolder(qj, program);
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : recorder.boxes) {
            EXPECT_EQ(box.title, "Quorvel");
            EXPECT_EQ(box.style, platform::mb::Ok);
            texts.push_back(box.text);
        }
        return texts;
    }

    std::vector<std::string> logoFiles() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(program / "logo"))
            for (const auto& entry : std::filesystem::directory_iterator(program / "logo"))
                names.push_back(entry.path().filename().string());
        return names;
    }

    bool scratchLeft() const { return std::filesystem::exists(program / "Material" / kScratchFileName); }

    ecr_testing::TempFolder m_scratch;
    std::filesystem::path root, program, current;
    QjState qj;
    platform::MessageBoxRecorder recorder;
};

using Messages = std::vector<std::string>;
const Messages kRefused{std::string(message::BlackRateOver), std::string(message::CanNotSave)};
// "Can not Save." and, below it, the file that failed.
void expectCanNotSave(const Messages& shown, const std::string& failedFile)
{
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with(std::string(message::CanNotSave) + "\n")) << shown[0];
    EXPECT_NE(shown[0].find(failedFile), std::string::npos) << shown[0];
}

TEST_F(Save, WritesTheRenderedSampleAsTheFirstLogo)
{
    Sample sample = initialSample(qj);
    sample.picture = QImage(60, 40, QImage::Format_RGB32);
    sample.picture.fill(Qt::black);
    sample.picture.setPixel(3, 3, qRgb(0xFF, 0xC6, 0xC6));
    sample.lines[0].text = "Quorvel 0123";
    sample.lines[2].text = "gjpq";
    ASSERT_EQ(saveLogo(qj, sample, current), SaveResult::Saved);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(qj.FileNo, "0001");
    EXPECT_EQ(readWholeFile(current / "num.dat"), "0001\r\n");
    EXPECT_FALSE(scratchLeft());
    EXPECT_EQ(logoFiles(), std::vector<std::string>{"logokestrin0001.bmp"});

    // The bitmap's set bits are exactly the black dots of the rendering.
    const std::string bytes = readWholeFile(program / "logo" / "logokestrin0001.bmp");
    ASSERT_EQ(bytes.size(), std::size_t(kLogoBitmapSize));
    const QImage rendered = renderSample(sample);
    PixelBuffers back;
    ASSERT_TRUE(decodeBmp(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), back));
    int black = 0;
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x) {
            ASSERT_EQ(back.GetPixel(x, y) == kBlack, rendered.pixel(x, y) == qRgb(0, 0, 0)) << x << "," << y;
            black += back.GetPixel(x, y) == kBlack;
        }
    EXPECT_GT(black, 60 * 40);
    EXPECT_EQ(back.GetPixel(16 + 3, 16 + 3), kWhite);
}

// The rates the user is shown, and the limits decide on, are those of the
// logo bitmap written: a library picture whose black is a palette's
// near-black counts as the black it becomes in the file.
TEST_F(Save, TheRatesAreThoseOfTheSavedBitmap)
{
    Sample sample = initialSample(qj);
    QImage picture(100, 100, QImage::Format_Mono);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(1, 1, 1)});
    picture.fill(1);
    sample.picture = picture;
    sample.logoLeft = 0;
    sample.logoTop = 0;
    sample.lines[0].text = "Quorvel";
    sample.lines[0].left = 120;
    ASSERT_EQ(saveLogo(qj, sample, current), SaveResult::Saved);

    const std::string bytes = readWholeFile(program / "logo" / "logokestrin0001.bmp");
    PixelBuffers back;
    ASSERT_TRUE(decodeBmp(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), back));
    QImage stored = whiteSample();
    int black = 0;
    for (int y = 0; y < kSampleHeight; ++y)
        for (int x = 0; x < kSampleWidth; ++x)
            if (back.GetPixel(x, y) == kBlack) {
                stored.setPixel(x, y, qRgb(0, 0, 0));
                ++black;
            }
    EXPECT_GT(black, 100 * 100);
    EXPECT_DOUBLE_EQ(qj.BlackRate, roundRate(black / 37440.0 * 100));
    EXPECT_DOUBLE_EQ(qj.BandRate, measureRates(stored).band);
}

TEST_F(Save, TakesTheNumberFromTheCounterFileReadAnew)
{
    std::ofstream(current / "num.dat") << "0999\r\n";
    ASSERT_TRUE(NextFileNo(qj, current));
    EXPECT_EQ(qj.FileNo, "1000");
    std::ofstream(current / "num.dat") << "0041\r\n";  // changed since start-up
    ASSERT_EQ(saveDrawnSample(qj, drawn(whiteSample()), current), SaveResult::Saved);
    EXPECT_EQ(logoFiles(), std::vector<std::string>{"logokestrin0042.bmp"});
    EXPECT_EQ(readWholeFile(current / "num.dat"), "0042\r\n");
}

struct LimitCase {
    const char* name;
    QImage (*sample)(int);
    int dots;
    SaveResult result;
};

class SaveLimits : public Save, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SaveLimits, AreIncludedAndRefusalWritesNothing)
{
    const LimitCase& c = GetParam();
    EXPECT_EQ(saveDrawnSample(qj, drawn(c.sample(c.dots)), current), c.result);
    if (c.result == SaveResult::Saved) {
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(logoFiles().size(), 1u);
    } else {
        EXPECT_EQ(messages(), kRefused);
        EXPECT_TRUE(logoFiles().empty());
        EXPECT_FALSE(std::filesystem::exists(current / "num.dat"));
    }
    EXPECT_FALSE(scratchLeft());
}

INSTANTIATE_TEST_SUITE_P(Rates, SaveLimits,
                         ::testing::Values(LimitCase{"black34", sampleWithBlackDots, 12729, SaveResult::Saved},
                                           LimitCase{"black34_01", sampleWithBlackDots, 12730, SaveResult::TooDark},
                                           LimitCase{"band50", sampleWithBand, 1440, SaveResult::Saved},
                                           LimitCase{"band50_04", sampleWithBand, 1441, SaveResult::TooDark},
                                           // 32 % on top must not hide the solid band below
                                           LimitCase{"band32OverSolid", sampleWithBandOverSolidBand, 922,
                                                     SaveResult::TooDark},
                                           // stored as black: a band of 60 %
                                           LimitCase{"nearBlackBand", sampleWithNearBlackRows, 6,
                                                     SaveResult::TooDark},
                                           // the binarizer would store these blank or as their negative
                                           LimitCase{"allBlack", sampleWithBlackRows, kSampleHeight,
                                                     SaveResult::TooDark},
                                           LimitCase{"threeQuartersBlack", sampleThreeQuartersOf, 0,
                                                     SaveResult::TooDark},
                                           LimitCase{"threeQuartersNearBlack", sampleThreeQuartersOf, 1,
                                                     SaveResult::TooDark}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Save, MissingMaterialFolderCannotSave)
{
    std::filesystem::remove_all(program / "Material");
    EXPECT_EQ(saveDrawnSample(qj, drawn(whiteSample()), current), SaveResult::Failed);
    expectCanNotSave(messages(), "Material/temp$.bmp");
    EXPECT_TRUE(logoFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(current / "num.dat"));
}

TEST_F(Save, MissingLogoFolderCannotSaveAndLeavesNoScratchFile)
{
    std::filesystem::remove_all(program / "logo");
    std::ofstream(current / "num.dat") << "0007\r\n";
    EXPECT_EQ(saveDrawnSample(qj, drawn(whiteSample()), current), SaveResult::Failed);
    expectCanNotSave(messages(), "logo/logokestrin0008.bmp");
    EXPECT_FALSE(scratchLeft());
    EXPECT_EQ(readWholeFile(current / "num.dat"), "0007\r\n");
}

// A retry would otherwise leave one more logo each time.
TEST_F(Save, CounterThatCannotBeWrittenKeepsNoNewLogo)
{
    const auto missing = current / "gone";
    EXPECT_EQ(saveDrawnSample(qj, drawn(whiteSample()), missing), SaveResult::Failed);
    expectCanNotSave(messages(), "gone/num.dat");
    EXPECT_TRUE(logoFiles().empty());
    EXPECT_FALSE(scratchLeft());
}

TEST_F(Save, ADamagedCounterNeverCostsAnExistingLogo)
{
    std::ofstream(program / "logo" / "logokestrin0001.bmp", std::ios::binary) << std::string(9000, 'x');
    std::ofstream(current / "num.dat", std::ios::binary) << "\r\n";
    ASSERT_EQ(saveDrawnSample(qj, drawn(whiteSample()), current), SaveResult::Saved);
    EXPECT_EQ(readWholeFile(program / "logo" / "logokestrin0001.bmp"), std::string(9000, 'x'));
    EXPECT_EQ(readWholeFile(program / "logo" / "logokestrin0002.bmp").size(), std::size_t(kLogoBitmapSize));
    EXPECT_EQ(readWholeFile(current / "num.dat"), "0002\r\n");
    EXPECT_EQ(logoFiles().size(), 2u);  // no temporary file left beside them
}

} // namespace
} // namespace composer
