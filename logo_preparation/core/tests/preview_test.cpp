/*
 * Runs runPreviewConversion against a fake conversion library. Each test scripts the fake with a
 * result, a peak line and the memory-image bytes it writes, then checks the outcome, the files
 * left in the program folder and the message boxes recorded. The fixture builds a program folder
 * with dialog texts and a machine whose duty limit is 30. run() passes the fixture's request,
 * machine, library and texts, so a test may change any of them before the call. judgeConversion is
 * checked on its own at the end, without the fake.
 */
#include "logo_preparation/core/preview.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

#include "fake_sarvix.h"
#include "platform/message_box_recorder.h"
#include "test_support.h"
#include "testing/unprivileged_user.h"

namespace logo_preparation {
namespace {

using testing::buildMemoryImage;
using testing::patternBytes;
using testing::readBytes;
using testing::TempFolder;

// Unquoted values lose their trailing blank and quoted ones keep it: mes4's trailing space is gone
// in the box text "Too black[duty ...", while mes2 and mes5 keep the space before the number.
constexpr const char* ImageDialogTexts = "[Image Dialog]\r\nmes1=LOGO Image\r\nmes2=\"Duty: \"\r\nmes3=Over\r\n"
                                         "mes4=Too black \r\nmes5=\"duty \"\r\nmes6=\"Limit \"\r\nmes7=Use fewer dots\r\n"
                                         "mes8=Peak line\r\nmes9=Spread the dots\r\nmes10=Duty Warning\r\n"
                                         "[Command Button]\r\nSend=Send\r\nCancel=Cancel\r\n";

// A program folder with texts and the default machine, converting through
// the fake library.
class Preview : public ::testing::Test {
protected:
    // The library is the fake built for the tests; texts come from the temporary program folder.
    Preview() : library(FAKE_SARVIX_FILE), texts(MessageTexts::inProgramFolder(folder.path()))
    {
        folder.write("Mes_Text.ini", ImageDialogTexts);
        // Limit=30 is the duty limit that the warning box quotes as "Limit 30%"; the library is
        // told this file's path.
        machine = loadMachineInfo(folder.write("Kestrin.ini", "[PerLimit]\r\nLimit=30\r\n"));
        // Logo 1, whose picture is logo/001.bmp in the program folder; the library's output lands
        // as Image.cnv beside it.
        request = {folder.path(), folder / "logo" / "001.bmp", 1, true};
    }

    // A null image makes the fake write nothing, which the failure cases use to leave no memory
    // image behind.
    void script(float result, std::int32_t peakLine, const std::vector<std::uint8_t>* image)
    {
        FakeSarvix_Script(result, peakLine, image ? image->data() : nullptr, image ? image->size() : 0);
    }

    // Reads the fixture members at call time, so a test can swap the request or the machine
    // between runs.
    PreviewOutcome run() { return runPreviewConversion(request, machine, library, texts); }

    TempFolder folder;
    SarvixLibrary library;
    MessageTexts texts;
    MachineInfo machine;
    PreviewRequest request;
    platform::MessageBoxRecorder boxes;
    // Memory image wrapping 4680 pattern bytes; a successful run extracts exactly those bytes to
    // Image.wrk.
    const std::vector<std::uint8_t> image = buildMemoryImage(patternBytes(4680));
};

TEST_F(Preview, CallsTheLibraryQuietlyForTheChosenLogo)
{
    script(12.5f, 0, &image);
    run();
    const FakeSarvixCall* call = FakeSarvix_LastCall();
    EXPECT_EQ(call->count, 1);
    EXPECT_EQ(std::string(call->picture), (folder / "logo" / "001.bmp").string());
    EXPECT_EQ(std::string(call->output), (folder / "Image.cnv").string());
    EXPECT_EQ(std::string(call->machineInfo), (folder / "Kestrin.ini").string());
    EXPECT_EQ(call->logoSelector, 1);
    // The preview passes -1 rather than the machine's limit of 30; the limit is applied by the
    // preview, as the duty tests below show.
    EXPECT_FLOAT_EQ(call->dutyLimit, -1.0f);

    request.logoNumber = 2;
    script(12.5f, 0, nullptr);
    run();
    // Logo number 2 reaches the library as selector 3, while logo 1 went as selector 1.
    EXPECT_EQ(FakeSarvix_LastCall()->logoSelector, 3);
}

TEST_F(Preview, ADutyWithinTheLimitCanBeSent)
{
    script(12.5f, 0, &image);
    auto outcome = run();
    EXPECT_TRUE(outcome.converted);
    EXPECT_TRUE(outcome.acceptEnabled);
    EXPECT_EQ(outcome.caption, "LOGO Image");
    EXPECT_EQ(outcome.acceptCaption, "Send");
    EXPECT_EQ(outcome.dutyLine, "Duty: 12.5%");
    EXPECT_EQ(outcome.warningLine, "");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(outcome.fileProblems.empty());
    EXPECT_EQ(readBytes(folder / "Image.wrk"), patternBytes(4680));
    EXPECT_EQ(outcome.previewBitmap, folder / "xch_work.bmp");
    // 4742 bytes are the 4680 extracted bytes plus the 62-byte bitmap header.
    EXPECT_EQ(readBytes(outcome.previewBitmap).size(), 4742u);
}

// Results above 100 without a complete memory image are the library's
// failure codes; the library has shown its own message.
TEST_F(Preview, FailureCodesCloseThePreviewWithoutAMessageOfItsOwn)
{
    // The first 100 bytes only: not a complete image, so a result above 100 stays a failure code.
    auto shortImage = std::vector<std::uint8_t>(image.begin(), image.begin() + 100);
    struct Case {
        float result;
        const std::vector<std::uint8_t>* written;
    };
    // 101, 113 and 121 leave no image and 124 leaves a short one, so every case must fail even
    // though a stale complete Image.cnv was in place.
    for (auto [result, written] : {Case{101.0f, nullptr}, Case{113.0f, nullptr}, Case{121.0f, nullptr},
                                   Case{124.0f, &shortImage}}) {
        // A memory image of an earlier conversion must not pass for this one's.
        testing::writeBytes(folder / "Image.cnv", image);
        script(result, 0, written);
        auto outcome = run();
        EXPECT_FALSE(outcome.converted) << result;
        EXPECT_FALSE(outcome.acceptEnabled) << result;
    }
    // None of the failure codes adds a box of the preview's own.
    EXPECT_TRUE(boxes.boxes.empty());
}

// A duty above 100 % with a complete memory image is a duty, shown with the
// warning and refused, instead of a silent failure.
TEST_F(Preview, ADutyAbove100WithACompleteImageIsShownWithTheWarning)
{
    script(169.41176f, 2, &image);
    auto outcome = run();
    EXPECT_TRUE(outcome.converted);
    EXPECT_FALSE(outcome.acceptEnabled);
    EXPECT_EQ(outcome.dutyLine, "Duty: 169.412%");
    EXPECT_EQ(outcome.warningLine, "Over");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Duty Warning");
    EXPECT_EQ(boxes.boxes[0].text,
              "Too black[duty 169.412%]\rLimit 30%\rUse fewer dots\rPeak line\rSpread the dots\r");
    EXPECT_EQ(boxes.boxes[0].style, platform::mb::Ok);
}

TEST_F(Preview, DutyDecisionTable)
{
    struct Case {
        float duty;
        std::int32_t peakLine;
        bool acceptEnabled;
        const char* warning;  // text of the box, "" for none
    };
    // A fractional limit of 27.5 puts the boundary where a float just above it can be tried.
    machine = loadMachineInfo(folder.write("Kestrin.ini", "[PerLimit]\r\nLimit=27.5\r\n"));
    for (const auto& [duty, peakLine, acceptEnabled, warning] :
         {Case{100.0f, 0, false, "Too black[duty 100.000%]\rLimit 27.5%\rUse fewer dots\r"},
          Case{27.5f, 0, true, ""},
          Case{27.50001f, 0, false, "Too black[duty 27.500%]\rLimit 27.5%\rUse fewer dots\r"},
          Case{10.0f, 7, false, "Peak line\rSpread the dots\r"},
          Case{0.0f, 0, true, ""}}) {
        // The recorder keeps every box, so each case starts empty.
        boxes.boxes.clear();
        script(duty, peakLine, &image);
        auto outcome = run();
        EXPECT_TRUE(outcome.converted) << duty;
        EXPECT_EQ(outcome.acceptEnabled, acceptEnabled) << duty;
        // The warning line reads "Over" exactly when sending is refused.
        EXPECT_EQ(outcome.warningLine, acceptEnabled ? "" : "Over") << duty;
        if (*warning == '\0') {
            EXPECT_TRUE(boxes.boxes.empty()) << duty;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << duty;
            EXPECT_EQ(boxes.boxes[0].text, warning) << duty;
        }
    }
}

// A library that cannot be loaded is a failed conversion that says why.
TEST_F(Preview, MissingLibraryIsAFailureNamingTheLibrary)
{
    // Names libSarvix.so in the test folder, where no such file exists; the box must quote that
    // path and the system's reason.
    SarvixLibrary missing(SarvixLibrary::fileIn(folder.path()));
    auto outcome = runPreviewConversion(request, machine, missing, texts);
    EXPECT_FALSE(outcome.converted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Convert Error");
    EXPECT_NE(boxes.boxes[0].text.find((folder / "libSarvix.so").string()), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find("No such file"), std::string::npos);
}

TEST_F(Preview, ALibraryThatCannotServeIsAFailure)
{
    // A file that is no library, and a real library without PictConvert.
    folder.write("libSarvix.so", "not a library");
    // A real shared object that loads but lacks PictConvert, so the second case fails at the
    // symbol and not at loading.
    std::filesystem::copy_file(NO_PICTCONVERT_FILE, folder / "libOther.so");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {SarvixLibrary::fileIn(folder.path()), "Can't load the logo image library"},
        {std::filesystem::absolute(folder / "libOther.so"), "Can't find PictConvert"}};
    for (const auto& [file, told] : cases) {
        boxes.boxes.clear();
        SarvixLibrary broken(file);
        EXPECT_FALSE(runPreviewConversion(request, machine, broken, texts).converted) << file;
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find(told), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find(file.filename().string()), std::string::npos);
    }
}

TEST_F(Preview, AMachineValueThePreviewCannotDrawStopsBeforeTheLibrary)
{
    // A total width of 2000 is refused by the preview itself: the fake's call count stays 0.
    machine = loadMachineInfo(folder.write("Wide.ini", "[IMAGE LOGO]\nTOTALWIDTH=2000\n"));
    script(12.5f, 0, &image);
    EXPECT_FALSE(run().converted);
    EXPECT_EQ(FakeSarvix_LastCall()->count, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Total width"), std::string::npos);
}

// An old image left in place would be read as the new one: a failure code
// shown as a duty of 121 %.
TEST_F(Preview, AnOldImageThatCannotBeDeletedStopsBeforeTheLibrary)
{
    testing::writeBytes(folder / "Image.cnv", image);
    script(121.0f, 0, nullptr);
    // The folder is handed to an unprivileged user so that write protection holds, since root
    // would delete the file anyway.
    ecr_testing::handOverToUnprivilegedUser(folder.path());
    ecr_testing::asUnprivilegedUser([this] {
        ::chmod(folder.path().c_str(), 0555);
        auto outcome = run();
        ::chmod(folder.path().c_str(), 0755);
        EXPECT_FALSE(outcome.converted);
        EXPECT_EQ(FakeSarvix_LastCall()->count, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find((folder / "Image.cnv").string()), std::string::npos)
            << boxes.boxes[0].text;
        EXPECT_EQ(outcome.dutyLine, "");
    });
}

// The machine-info file edited after the machine was chosen: the library
// converts by the file as it is, and the preview shows that image, row by
// row at its size, not the image cut to the old geometry.
TEST_F(Preview, AMachineFileChangedSinceTheChoiceIsShownAsTheLibraryReadIt)
{
    // The machine was loaded in the fixture without these keys; the preview must use what the file
    // holds now.
    folder.write("Kestrin.ini", "[IMAGE LOGO]\r\nTOTALWIDTH=384\r\nTOTALHEIGHT=168\r\nDATAWIDTH=384\r\n"
                                "DATAHEIGHT=168\r\n[PerLimit]\r\nLimit=30\r\n");
    const auto rows = patternBytes(168 * 48);
    const auto wide = buildMemoryImage(rows);
    script(12.5f, 0, &wide);
    auto outcome = run();
    ASSERT_TRUE(outcome.converted);
    EXPECT_TRUE(outcome.acceptEnabled);
    EXPECT_EQ(outcome.geometry.totalWidth, 384);
    EXPECT_EQ(outcome.geometry.totalHeight, 168);
    EXPECT_EQ(readBytes(folder / "Image.wrk"), rows);
    const auto bitmap = readBytes(outcome.previewBitmap);
    // 384 dots make 48 bytes a row, so the bitmap is 62 + 168 × 48 = 8126 bytes.
    ASSERT_EQ(bitmap.size(), 62u + 168 * 48);
    for (std::size_t row = 0; row < 168; ++row) {
        // Picture row 0 is the last file row (167) and row 167 the first.
        const auto* shown = bitmap.data() + 62 + (167 - row) * 48;  // bottom-up
        ASSERT_TRUE(std::equal(shown, shown + 48, rows.begin() + static_cast<std::ptrdiff_t>(row * 48))) << row;
    }
}

// The file changed while the library read it: which geometry it used is
// unknown, so nothing is shown for sending.
TEST_F(Preview, AMachineFileChangedDuringTheConversionIsRefused)
{
    class ChangingTheFile final : public LogoConverter {
    public:
        ChangingTheFile(LogoConverter& library, std::filesystem::path file)
            : m_library(library), m_file(std::move(file))
        {
        }
        platform::Result<ConversionResult> convertPicture(const ConversionRequest& request) override
        {
            auto result = m_library.convertPicture(request);
            // Rewrites the machine file right after the library returned, as if edited
            // mid-conversion; the box must name that file.
            std::ofstream(m_file, std::ios::trunc) << "[IMAGE LOGO]\nLEFTDMYLEN=8\n";
            return result;
        }

    private:
        LogoConverter& m_library;
        std::filesystem::path m_file;
    } changing(library, folder / "Kestrin.ini");
    script(12.5f, 0, &image);
    auto outcome = runPreviewConversion(request, machine, changing, texts);
    EXPECT_FALSE(outcome.converted);
    EXPECT_FALSE(outcome.acceptEnabled);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find((folder / "Kestrin.ini").string()), std::string::npos) << boxes.boxes[0].text;
}

TEST_F(Preview, FileProblemsAreToldBeforeTheDutyWarning)
{
    // A directory with a child in it takes the name Image.wrk, so the extracted bytes cannot be
    // written there.
    std::filesystem::create_directories(folder / "Image.wrk" / "blocked");
    script(45.0f, 0, &image);
    auto outcome = run();
    EXPECT_TRUE(outcome.converted);
    // Duty 45 is over the limit of 30, so after the Image.wrk problem comes the duty warning, in
    // that order.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[0].text.find("Image.wrk"), std::string::npos);
    EXPECT_EQ(boxes.boxes[1].title, "Duty Warning");
}

TEST_F(Preview, ClosingDeletesThePreviewBitmap)
{
    script(12.5f, 0, &image);
    run();
    ASSERT_TRUE(std::filesystem::exists(folder / "xch_work.bmp"));
    // Deletion goes by the program folder alone; the file name is the one run() produced.
    EXPECT_TRUE(deletePreviewBitmap(folder.path()).ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "xch_work.bmp"));
}

TEST(ConversionVerdict, CompleteImageTurnsAResultAbove100IntoADuty)
{
    // Without an image, 100 is still a duty and 100.5 a failure; with one, 113 is a duty only at
    // 13312 bytes, not 13311. NaN and negative results fail whatever the size.
    EXPECT_EQ(judgeConversion(100.0f, std::nullopt), ConversionVerdict::Duty);
    EXPECT_EQ(judgeConversion(100.5f, std::nullopt), ConversionVerdict::Failed);
    EXPECT_EQ(judgeConversion(113.0f, 13311u), ConversionVerdict::Failed);
    EXPECT_EQ(judgeConversion(113.0f, 13312u), ConversionVerdict::Duty);
    EXPECT_EQ(judgeConversion(std::nanf(""), 13312u), ConversionVerdict::Failed);
    EXPECT_EQ(judgeConversion(-1.0f, 13312u), ConversionVerdict::Failed);
}

} // namespace
} // namespace logo_preparation
