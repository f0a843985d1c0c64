#include <gtest/gtest.h>

#include <QByteArray>
#include <QPushButton>
#include <cstdlib>
#include <sys/stat.h>

#include "composer/app/quorvel_program.h"
#include "composer/app/zoom_view.h"
#include "composer/core/messages.h"
#include "platform/message_box_recorder.h"
#include "testing/temp_folder.h"

namespace composer::testing {
namespace {

// The lock of a running copy lives in the runtime folder: each test gets its
// own, so no running composer of the user's takes part.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() : m_previous(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    }
    ~ProgramTest() override
    {
        if (m_previous.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_previous);
    }

    ecr_testing::TempFolder runtime;
    ecr_testing::TempFolder program;
    platform::MessageBoxRecorder boxes;

private:
    QByteArray m_previous;
};

TEST_F(ProgramTest, ASecondCopyEndsWithItsMessage)
{
    auto first = startQuorvel(program.path(), program.path(), 1024);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(startQuorvel(program.path(), program.path(), 1024), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, message::CanNotGoTwice);
    EXPECT_EQ(boxes.boxes[0].title, "Quorvel");
    // Once the first has ended, a new copy starts.
    first.reset();
    EXPECT_NE(startQuorvel(program.path(), program.path(), 1024), nullptr);
}

TEST_F(ProgramTest, TheStartPreparesTheFirstZoomViewHidden)
{
    auto composer = startQuorvel(program.path(), program.path(), 1024);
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
    auto composer = startQuorvel(program.path(), current.path(), 1024);
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ProgramTest, ANarrowScreenEndsTheStart)
{
    EXPECT_EQ(startQuorvel(program.path(), program.path(), 799), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, message::ScreenBeyond800);
}

} // namespace
} // namespace composer::testing
