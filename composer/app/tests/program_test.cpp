#include <gtest/gtest.h>

#include <QBrush>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "composer/app/artwork.h"
#include "composer/app/quorvel_program.h"
#include "composer/app/zoom_view.h"
#include "composer/core/messages.h"
#include "platform/message_box_recorder.h"
#include "testing/environment_variable.h"
#include "testing/left_temporaries.h"
#include "testing/temp_folder.h"

namespace composer::testing {
namespace {

// The lock of a running copy lives in the runtime folder: each test gets its
// own, so no running composer of the user's takes part.
class ProgramTest : public ::testing::Test {
protected:
    // As main() starts it: the first frame's looks drawn meanwhile.
    std::unique_ptr<RunningComposer> start(int screenWidth = 1024) { return start(program.path(), screenWidth); }
    std::unique_ptr<RunningComposer> start(const std::filesystem::path& current, int screenWidth = 1024)
    {
        FirstFramePreparation firstFrame;
        firstFrame.applicationReady();
        return startQuorvel(program.path(), current, screenWidth, firstFrame);
    }

    ecr_testing::TempFolder runtime;
    ecr_testing::TempFolder program;
    platform::MessageBoxRecorder boxes;

private:
    ecr_testing::ScopedEnvironmentVariable m_runtimeDir {"XDG_RUNTIME_DIR", runtime.path().string()};
};

TEST_F(ProgramTest, ASecondCopyEndsWithItsMessage)
{
    auto first = start();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(start(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, message::CanNotGoTwice);
    EXPECT_EQ(boxes.boxes[0].title, "Quorvel");
    // Once the first has ended, a new copy starts.
    first.reset();
    EXPECT_NE(start(), nullptr);
}

TEST_F(ProgramTest, TheStartPreparesTheFirstZoomViewHidden)
{
    auto composer = start();
    ASSERT_NE(composer, nullptr);
    ASSERT_TRUE(composer->zoom->isCreated(1));
    EXPECT_FALSE(composer->zoom->isCreated(2));
    EXPECT_FALSE(composer->zoom->view(1).isVisible());
    // The main window's zoom button leads there.
    composer->form->show();
    composer->form->findChild<QPushButton*>("Command9")->click();
    EXPECT_TRUE(composer->zoom->view(1).isVisible());
    EXPECT_FALSE(composer->form->isVisible());
}

// A FIFO in place of the counter file must not hold up the start.
TEST_F(ProgramTest, ACounterThatIsAFifoDoesNotHoldUpTheStart)
{
    ecr_testing::TempFolder current;
    ASSERT_EQ(::mkfifo((current / "num.dat").c_str(), 0600), 0);
    auto composer = start(current.path());
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The looks drawn on the helper threads are the ones the window thread draws.
TEST_F(ProgramTest, TheFirstFrameLooksAsDrawnOnTheWindowThread)
{
    auto composer = start();
    ASSERT_NE(composer, nullptr);
    const QBrush background = composer->form->palette().brush(QPalette::Window);
    EXPECT_EQ(background.texture().toImage(), mainWindowBackground(kMainWindowSize).toImage());
    const struct {
        const char* name;
        QImage expected;
    } buttons[] = {
        {"ImageB", styleButtonPicture(StyleLetter::Bold, false).toImage()},
        {"ImageI", styleButtonPicture(StyleLetter::Italic, false).toImage()},
        {"ImageU", styleButtonPicture(StyleLetter::Underline, false).toImage()},
        {"Image7", helpButtonPicture(helpButtonSize()).toImage()},
    };
    for (const auto& button : buttons) {
        auto* label = composer->form->findChild<QLabel*>(button.name);
        ASSERT_NE(label, nullptr) << button.name;
        EXPECT_EQ(label->pixmap().toImage(), button.expected) << button.name;
        EXPECT_EQ(label->size(), button.expected.size()) << button.name;
    }
}

// A start that ends before the application is ready still gets its
// (empty) looks, instead of waiting for ever on the helper.
TEST(FirstFramePreparationTest, TakingTheLooksBeforeTheApplicationIsReadyEndsTheHelper)
{
    FirstFramePreparation firstFrame;
    const FirstFrameLooks looks = firstFrame.take();
    EXPECT_TRUE(looks.helpButton.isNull());
    EXPECT_TRUE(looks.windowBackground.isNull());
}

// A save killed before its renames leaves temporary files; the next start
// clears them from every folder a save writes into.
TEST_F(ProgramTest, TheStartClearsWhatAKilledSaveLeft)
{
    ecr_testing::TempFolder current;
    const std::filesystem::path left[] = {program / "Material" / ecr_testing::temporaryOfAKilledWriter("temp$.bmp"),
                                          program / "logo" / ecr_testing::temporaryOfAKilledWriter("logokestrin0001.bmp"),
                                          current / ecr_testing::temporaryOfAKilledWriter("num.dat")};
    for (const auto& file : left) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "cut";
    }
    auto composer = start(current.path());
    ASSERT_NE(composer, nullptr);
    for (const auto& file : left)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(ProgramTest, ANarrowScreenEndsTheStart)
{
    EXPECT_EQ(start(799), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, message::ScreenBeyond800);
}

} // namespace
} // namespace composer::testing
