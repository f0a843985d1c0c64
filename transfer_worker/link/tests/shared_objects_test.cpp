/*
 * Checks the shared objects that one side creates and the other opens under the same name suffix.
 * Open reports a code for the first object it cannot find. Both handles see each other's manage
 * fields, values, line and RTS status and return block. Timer words follow armTimer,
 * countTimersDown and timerRuns. Each failure test deletes one created object through its platform
 * path.
 */
#include "transfer_worker/link/shared_objects.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace transfer_worker::link {
namespace {

// Names of this test process only, so a running transfer is never touched.
std::string suffix()
{
    return "Test" + std::to_string(::getpid());
}

TEST(SharedObjects, OpenStopsAtTheFirstMissingObjectWithItsCode)
{
    // Before create there is nothing to find, so open fails at once with -11.
    auto nothing = SharedObjects::open(suffix());
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().code, -11);

    auto created = SharedObjects::create(suffix());
    ASSERT_TRUE(created) << created.error().message;
    // Only mutex 6's backing object is deleted, so the failure names that mutex with -17.
    std::filesystem::remove(platform::sharedObjectPath(std::string(SharedObjects::mutexName(6)) + suffix()).value());
    auto noMutex = SharedObjects::open(suffix());
    ASSERT_FALSE(noMutex);
    EXPECT_EQ(noMutex.error().code, -17) << "PrvaneTmOutMutex2";
    EXPECT_STREQ(SharedObjects::mutexName(6), "PrvaneTmOutMutex2");
}

TEST(SharedObjects, TheMissingBlockCodesFollowTheMutexes)
{
    auto created = SharedObjects::create(suffix());
    ASSERT_TRUE(created);
    // Removing block 9 instead gives its own code, -30.
    std::filesystem::remove(platform::sharedObjectPath(std::string(SharedObjects::blockName(9)) + suffix()).value());
    auto noReturn = SharedObjects::open(suffix());
    ASSERT_FALSE(noReturn);
    EXPECT_EQ(noReturn.error().code, -30);
}

TEST(SharedObjects, BothSidesSeeTheSameValues)
{
    auto library = SharedObjects::create(suffix());
    ASSERT_TRUE(library);
    auto worker = SharedObjects::open(suffix());
    ASSERT_TRUE(worker) << worker.error().message;

    // A 255-character path plus its terminating zero is written, and readManage on the other
    // handle returns it whole.
    const std::string path = std::string(255, 'p');
    (*library)->writeManageBytes(manage::CommandFileName, path.c_str(), path.size() + 1);
    const std::uint32_t peer = 0x00ABCD01;
    (*library)->writeManageBytes(manage::PeerWindow, &peer, sizeof peer);
    const std::uint16_t stop = StopRequest;
    (*library)->writeManageBytes(manage::AbortRequest, &stop, sizeof stop);
    ManageFields fields = (*worker)->readManage();
    EXPECT_EQ(fields.commandFileName, path);
    EXPECT_EQ(fields.peerWindow, peer);
    EXPECT_EQ((*worker)->abortRequest(), StopRequest);
    (*worker)->writeAbortRequest(0);
    EXPECT_EQ((*library)->readManage().abortRequest, 0);

    (*worker)->writeLineStatus(LineDownStatus);
    EXPECT_EQ((*library)->readValue(object::LineStatus), LineDownStatus);
    (*worker)->writeRtsStatus(1);
    EXPECT_EQ((*library)->readValue(object::RtsStatus), 1u);
    (*worker)->writeReturnBlock(0, 38);
    std::int32_t status = 1, result = 0;
    (*library)->readReturnBlock(status, result);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 38);
}

TEST(SharedObjects, AnArmedTimerRunsUntilCountedDownAndArmingClearsAnOldTimeOut)
{
    auto library = SharedObjects::create(suffix());
    ASSERT_TRUE(library);
    auto worker = SharedObjects::open(suffix());
    ASSERT_TRUE(worker);

    (*library)->writeValue(object::TimeOutFlag1 + 2, 1); // timer 3 ran out before
    EXPECT_FALSE((*worker)->timerRuns(3));
    (*worker)->armTimer(3, 2);
    EXPECT_TRUE((*worker)->timerRuns(3));
    EXPECT_EQ((*library)->readValue(object::TimerCount1 + 2), 2u);
    (*library)->countTimersDown();
    EXPECT_TRUE((*worker)->timerRuns(3));
    (*library)->countTimersDown();
    EXPECT_FALSE((*worker)->timerRuns(3));
    EXPECT_EQ((*library)->readValue(object::TimeOutFlag1 + 2), 1u);

    // A timer armed with 0 is never counted and never runs out.
    (*worker)->armTimer(1, 0);
    (*library)->countTimersDown();
    EXPECT_TRUE((*worker)->timerRuns(1));
}

} // namespace
} // namespace transfer_worker::link
