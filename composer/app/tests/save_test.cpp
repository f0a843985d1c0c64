#include <QLabel>

#include "composer/app/tests/main_form_fixture.h"
#include "composer/core/black_rate.h"
#include "composer/core/messages.h"
#include "testing/comma_locale.h"

namespace composer::testing {
namespace {

using SaveTest = MainFormTest;

TEST_F(SaveTest, ASaveWritesTheFirstLogoAndTheCounterAndEndsTheProgram)
{
    addPicture("logo.bmp", 40, 40);
    start();
    selectPicture("logo.bmp");
    entryBox(1)->setText("Corner Bakery");
    entryBox(2)->setText("Open every day");
    QSignalSpy ended(form.get(), &QuorvelMainForm::programEnded);
    click("Command6");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(ended.count(), 1);
    const auto bitmap = program / "logo" / "logokestrin0001.bmp";
    ASSERT_TRUE(std::filesystem::exists(bitmap));
    EXPECT_EQ(std::filesystem::file_size(bitmap), 4742u);
    EXPECT_EQ(current.read("num.dat"), "0001\r\n");
    EXPECT_FALSE(std::filesystem::exists(program / "Material" / "temp$.bmp"));
    EXPECT_TRUE(control<QPushButton>("Command6")->isEnabled());
}

TEST_F(SaveTest, ATooDarkSampleIsRefusedAndTheWindowStays)
{
    // A picture of 100 x 100 black dots and a line of block letters are
    // together more than 34 % black.
    std::filesystem::create_directories(program / "Material");
    QImage black(100, 100, QImage::Format_Mono);
    black.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    black.fill(1);
    ASSERT_TRUE(black.save(QString::fromStdString((program / "Material" / "black.bmp").string()), "BMP"));
    start();
    selectPicture("black.bmp");
    // 10,000 of 37,440 dots are 26.7 %; a line of block letters adds more.
    entryBox(1)->setText(QString(26, QChar(0x2588)));
    QSignalSpy ended(form.get(), &QuorvelMainForm::programEnded);
    // While the refusal is said, the rate box already shows the new rates
    // and the button is off.
    auto* rateBox = control<QLineEdit>("Text13");
    auto* saveButton = control<QPushButton>("Command6");
    std::vector<std::string> ratesShown;
    platform::MessageBoxSink recorder;
    recorder = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& request) {
        ratesShown.push_back(rateBox->text().toStdString());
        EXPECT_FALSE(saveButton->isEnabled());
        return recorder(request);
    });
    click("Command6");
    platform::setMessageBoxSink(recorder);
    EXPECT_EQ(messages(), (std::vector<std::string>{std::string(message::BlackRateOver), std::string(message::CanNotSave)}));
    const std::string rates = rateText({qj.BlackRate, qj.BandRate});
    EXPECT_EQ(ratesShown, (std::vector<std::string>{rates, rates}));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(program / "logo" / "logokestrin0001.bmp"));
    EXPECT_TRUE(control<QPushButton>("Command6")->isEnabled());
    EXPECT_GT(qj.BlackRate, 34);
}

// A library picture whose palette black is a near-black is stored black
// by the save: the rate box shows it as black, and the limits refuse it.
TEST_F(SaveTest, APalettesNearBlackCountsAsTheBlackTheLogoStores)
{
    for (QRgb ink : {qRgb(0, 0, 0), qRgb(1, 1, 1)}) {
        SCOPED_TRACE(ink);
        std::filesystem::remove_all(program / "Material");
        std::filesystem::create_directories(program / "Material");
        QImage picture(100, 100, QImage::Format_Mono);
        picture.setColorTable({qRgb(255, 255, 255), ink});
        picture.fill(1);
        ASSERT_TRUE(picture.save(QString::fromStdString((program / "Material" / "ink.bmp").string()), "BMP"));
        boxes.boxes.clear();
        start();
        selectPicture("ink.bmp");
        click("Command10");
        EXPECT_EQ(control<QLineEdit>("Text13")->text(), " 26.71%");
        entryBox(1)->setText(QString(26, QChar(0x2588)));
        click("Command6");
        EXPECT_EQ(messages(),
                  (std::vector<std::string>{std::string(message::BlackRateOver), std::string(message::CanNotSave)}));
        EXPECT_FALSE(std::filesystem::exists(program / "logo" / "logokestrin0001.bmp"));
        form.reset();
    }
}

TEST_F(SaveTest, BlackRateButtonShowsTheRates)
{
    addPicture("logo.bmp", 40, 40);
    start();
    selectPicture("logo.bmp");
    click("Command10");
    // The framed picture: 4 x 40 - 4 = 156 black dots of 37,440 -> 0.42 %.
    EXPECT_EQ(control<QLineEdit>("Text13")->text(), " .42%");
    EXPECT_FALSE(control<QWidget>("Image6")->isVisibleTo(form.get()));
}

// A desktop in a locale with a decimal comma: the box still shows ".".
TEST_F(SaveTest, TheRateBoxKeepsItsPointInACommaLocale)
{
    ecr_testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no German locale on this system";
    addPicture("logo.bmp", 40, 40);
    start();
    selectPicture("logo.bmp");
    click("Command10");
    EXPECT_EQ(control<QLineEdit>("Text13")->text(), " .42%");
}

TEST_F(SaveTest, TheSampleKeepsTheSelectedPictureWhenAnotherFileIsClicked)
{
    addPicture("small.bmp", 40, 40);
    addPicture("large.bmp", 100, 100);
    start();
    selectPicture("small.bmp");
    clickFile("large.bmp");
    ASSERT_EQ(control<QLabel>("Picture1")->pixmap().size(), QSize(100, 100));
    click("Command10");
    // The 40 x 40 frame's 156 dots, not the 100 x 100 frame's 396.
    EXPECT_EQ(control<QLineEdit>("Text13")->text(), " .42%");
    click("Command6");
    QImage saved(QString::fromStdString((program / "logo" / "logokestrin0001.bmp").string()));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixelIndex(16 + 39, 16 + 39), 1);
    EXPECT_EQ(saved.pixelIndex(16 + 99, 16 + 99), 0);
}

} // namespace
} // namespace composer::testing
