/*
 * Tests the request handlers on their own. createWorkerView runs against real shared objects that
 * ControllingSide creates. loadTablesRequest, debugLine and postTimerMessage run against a
 * RecordingState and a poster that records each message. View creation is checked once per missing
 * object, each with its own negative code. Table loads are checked for their sequence of
 * return-block writes and for the one status message that notify mode 2 sends.
 */
#include "transfer_worker/app/worker_requests.h"

#include <fstream>

#include "app_fixtures.h"
#include "platform/named_objects.h"

namespace transfer_worker::app {
namespace {

using testing::ControllingSide;
using testing::objectSuffix;
using testing::RecordingState;
using testing::TemporaryFolder;

// One call to the poster; the defaulted == lets a whole ordered list of posts be compared in a
// single EXPECT.
struct PostedMessage {
    std::uint32_t window;
    std::uint32_t message;
    std::int32_t wParam;
    std::int32_t lParam;
    bool operator==(const PostedMessage&) const = default;
};

// The test appends objectSuffix to name to reach this process's object; expected is the result
// code createWorkerView must return.
struct MissingObject {
    const char* name; // without suffix
    int expected;
};

class ViewCreationWithout : public ::testing::TestWithParam<MissingObject> {};

TEST_P(ViewCreationWithout, ReturnsTheFirstMissingObjectsCodeAndLeavesWorkerWindowAlone)
{
    ControllingSide side;
    ASSERT_TRUE(side.objects);
    // Removing the backing file makes just this one object unopenable while all the others still
    // exist.
    std::filesystem::remove(platform::sharedObjectPath(std::string(GetParam().name) + objectSuffix()).value());

    // 0x1234501 is only a recognisable value; the check below proves a failed creation never
    // writes it into workerWindow.
    const ViewCreation view = createWorkerView(0x1234501, objectSuffix());

    EXPECT_EQ(view.result, GetParam().expected);
    EXPECT_EQ(view.objects, nullptr);
    EXPECT_EQ(side.objects->readManage().workerWindow, 0u);
}

// Every object gives a different code, so each case shows exactly which object creation stopped
// at.
INSTANTIATE_TEST_SUITE_P(Objects, ViewCreationWithout,
                         ::testing::Values(MissingObject{"PrvaneManageMutex", -11}, MissingObject{"PrvaneTmOutMutex2", -17},
                                           MissingObject{"PrvaneReturnMutex", -20},
                                           MissingObject{"PrvaneManageObject", -21},
                                           MissingObject{"PrvaneReturnObject", -30}));

TEST(ViewCreation, WritesTheViewsWindowIntoWorkerWindow)
{
    ControllingSide side;
    ASSERT_TRUE(side.objects);

    const ViewCreation view = createWorkerView(0x1234501, objectSuffix());

    EXPECT_EQ(view.result, 0);
    ASSERT_NE(view.objects, nullptr);
    EXPECT_EQ(side.objects->readManage().workerWindow, 0x1234501u);
}

class TableLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::copyBuiltTables(folder.path());
        // A fixed status window makes the target of every posted message checkable; notify mode 2
        // is the mode in which the load posts its status.
        state.manage.statusWindow = 0x777701;
        state.manage.notifyMode = 2;
    }

    int load()
    {
        return loadTablesRequest(
            state,
            [this](std::uint32_t window, std::uint32_t message, std::int32_t wParam, std::int32_t lParam) {
                posted.push_back({window, message, wParam, lParam});
            },
            folder.path(), tables);
    }

    TemporaryFolder folder;
    RecordingState state;
    ConversionTables tables;
    std::vector<PostedMessage> posted;
};

TEST_F(TableLoad, MarksTheReturnBlockLoadingThenDoneAndReportsOnceWithNotifyMode2)
{
    EXPECT_EQ(load(), 0);
    // The first write, -1 and 0, marks the load as under way; the second, 0 and 0, marks it done.
    EXPECT_EQ(state.returnBlocks, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}}));
    EXPECT_EQ(posted, (std::vector<PostedMessage>{{0x777701, link::message::TableStatus, 0, 0}}));
    // More than one file-type record shows that the tables were really read, not left empty.
    EXPECT_GT(tables.fileTypes.records.size(), 1u);
}

TEST_F(TableLoad, AMissingSecondCharacterTableReportsStage11WithResult60)
{
    std::filesystem::remove(folder.path() / "charcnv2.dat");
    // A missing charcnv2.dat returns 60 and posts stage 11 in wParam, with 60 in lParam.
    EXPECT_EQ(load(), 60);
    EXPECT_EQ(state.returnBlocks.back(), std::make_pair(0, 60));
    EXPECT_EQ(posted, (std::vector<PostedMessage>{{0x777701, link::message::TableStatus, 11, 60}}));
}

TEST_F(TableLoad, CharacterTablesOfDifferentSizesReportStage13WithResult66)
{
    // charcnv3.dat is replaced by a one-row table of size 1, so the three character tables no
    // longer match in size: stage 13, result 66.
    std::ofstream(folder.path() / "charcnv3.dat") << "TBL_SIZ: 1\nBEGIN:\n00 01 02 03 row\nEND:\n";
    EXPECT_EQ(load(), 66);
    EXPECT_EQ(posted, (std::vector<PostedMessage>{{0x777701, link::message::TableStatus, 13, 66}}));
}

TEST_F(TableLoad, PostsNothingWhenNotifyModeIsNot2)
{
    for (std::uint32_t mode : {0u, 1u, 3u}) {
        state.manage.notifyMode = mode;
        // Only the first pass really removes the file; the later removes find nothing, return
        // false and do not throw, so every mode sees the same failing load.
        std::filesystem::remove(folder.path() / "cnvramtb.dat");
        EXPECT_EQ(load(), 60);
    }
    EXPECT_TRUE(posted.empty());
}

TEST(DebugLine, ShowsKindAndValueAsSignedDecimals)
{
    EXPECT_EQ(debugLine(3, 0), "Debug kind=<3>,value=<0>");
    // The minimum int is written as -2147483647 - 1 because 2147483648 does not fit an int as a
    // literal; the line checks that it prints signed.
    EXPECT_EQ(debugLine(-1, -2147483647 - 1), "Debug kind=<-1>,value=<-2147483648>");
}

TEST(TimerButtons, PostTheirMessageToPeerWindow)
{
    RecordingState state;
    state.manage.peerWindow = 0x4242;
    std::vector<PostedMessage> posted;
    const Poster post = [&](std::uint32_t window, std::uint32_t message, std::int32_t wParam, std::int32_t lParam) {
        posted.push_back({window, message, wParam, lParam});
    };
    // Both messages go to peerWindow with zero parameters, in the order they were posted.
    postTimerMessage(state, post, link::message::TimerStart);
    postTimerMessage(state, post, link::message::TimerEnd);
    EXPECT_EQ(posted, (std::vector<PostedMessage>{{0x4242, link::message::TimerStart, 0, 0},
                                                  {0x4242, link::message::TimerEnd, 0, 0}}));
}

} // namespace
} // namespace transfer_worker::app
