/*
 * Tests named shared memory, named mutexes and named holds, which the shown checks find as entries
 * in an ecr folder under XDG_RUNTIME_DIR. The fixture points that variable at a fresh temporary
 * folder for each test, and objectFile gives the path that a name takes there. The cases cover
 * what a creator and an opener share, and the error code the caller hands to open. They also cover
 * names that would leave the folder, entries that a killed run or another user left at a name, and
 * locks that outlive their owning process or end with it.
 */
#include "platform/named_objects.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/named_hold.h"
#include "platform/runtime_folder.h"
#include "testing/environment_variable.h"
#include "testing/second_user.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test has a runtime folder of its own, so parallel runs never meet.
class NamedObjects : public ::testing::Test {
protected:
    // Mirrors where the objects are kept, so that tests can inspect or plant entries directly.
    fs::path objectFile(const std::string& name) const { return base / "ecr" / name; }

    ecr_testing::TempFolder base;

private:
    // Built after base because members are initialized in declaration order; it points
    // XDG_RUNTIME_DIR at base for the whole test.
    ecr_testing::ScopedEnvironmentVariable m_runtimeDir {"XDG_RUNTIME_DIR", base.path().string()};
};

// lstat, not stat, so that a link at the name shows as a link. On failure the zeroed struct comes
// back, and every mode or owner check on it then fails.
struct stat statusOf(const fs::path& file)
{
    struct stat info {};
    ::lstat(file.c_str(), &info);
    return info;
}

TEST_F(NamedObjects, OpenSeesWhatTheCreatorWroteAndTheNameGoesWithTheCreator)
{
    {
        auto created = platform::SharedMemory::create("Block", 400);
        ASSERT_TRUE(created) << created.error().message;
        EXPECT_EQ(created->size(), 400u);
        // A new block has the asked size and starts zeroed, so its last byte reads 0.
        EXPECT_EQ(created->data()[399], 0);
        // Eleven bytes copy the ten characters and the terminating zero, which the opener's
        // EXPECT_STREQ relies on.
        std::memcpy(created->data() + 28, "c:\\job.cmd", 11);

        // The last argument is the code that the error carries if open fails.
        auto opened = platform::SharedMemory::open("Block", 400, -21);
        ASSERT_TRUE(opened) << opened.error().message;
        EXPECT_STREQ(reinterpret_cast<const char*>(opened->data() + 28), "c:\\job.cmd");
        // A write through the opener shows in the creator's data, so both see the same memory.
        opened->data()[292] = 1;
        EXPECT_EQ(created->data()[292], 1);

        // A file of the private runtime folder, with all its space given.
        const struct stat info = statusOf(objectFile("Block"));
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_uid, ::geteuid());
        // st_blocks counts 512-byte units, so at least one allocated block is needed to cover the
        // 400 bytes.
        EXPECT_GE(info.st_blocks * 512, 400);
        EXPECT_EQ(statusOf(base / "ecr").st_mode & 0777, 0700u);
    }
    // Both handles have left scope, and with them the file at the name is gone.
    EXPECT_FALSE(fs::exists(objectFile("Block")));
}

TEST_F(NamedObjects, AMissingTooSmallOrOpenObjectGivesTheCallersCode)
{
    // Even a missing object reports the caller's code, and the message carries the system's error
    // text.
    auto missing = platform::SharedMemory::open("Refused", 4, -27);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, -27);
    EXPECT_NE(missing.error().message.find("cannot be opened: No such file"), std::string::npos)
        << missing.error().message;

    auto created = platform::SharedMemory::create("Refused", 8);
    ASSERT_TRUE(created);
    // An object smaller than the opener asks for, 8 bytes against 400, is refused with the
    // caller's code.
    auto small = platform::SharedMemory::open("Refused", 400, -21);
    ASSERT_FALSE(small);
    EXPECT_EQ(small.error().code, -21);

    // An object others may read is not ours to trust.
    ASSERT_EQ(::chmod(objectFile("Refused").c_str(), 0644), 0);
    auto open = platform::SharedMemory::open("Refused", 8, -22);
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().code, -22);
    EXPECT_NE(open.error().message.find(objectFile("Refused").string() + ": is open to other users (mode 0644)"),
              std::string::npos)
        << open.error().message;

    // Nor is a link or a FIFO standing at the name.
    fs::remove(objectFile("Refused"));
    fs::create_symlink(base / "elsewhere", objectFile("Refused"));
    // A link and then a FIFO at the name are each refused, and each refusal carries the code
    // passed to its own call.
    EXPECT_EQ(platform::SharedMemory::open("Refused", 8, -23).error().code, -23);
    fs::remove(objectFile("Refused"));
    ASSERT_EQ(::mkfifo(objectFile("Refused").c_str(), 0600), 0);
    EXPECT_EQ(platform::SharedMemory::open("Refused", 8, -24).error().code, -24);
}

TEST_F(NamedObjects, CreateReplacesWhatAKilledRunLeftAtTheName)
{
    // Makes sure the ecr folder exists before stale entries are planted in it.
    ASSERT_TRUE(platform::runtimeFolder());
    for (const char* left : {"file", "link", "fifo"}) {
        SCOPED_TRACE(left);
        const fs::path file = objectFile("Stale");
        // Removes what the previous round created, so each kind is planted on a free name.
        fs::remove(file);
        if (std::string(left) == "file")
            base.write("ecr/Stale", "1234");
        else if (std::string(left) == "link")
            fs::create_symlink(base / "victim", file);
        else
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        // create must put a regular 16-byte file in place of whatever stood there.
        auto created = platform::SharedMemory::create("Stale", 16);
        ASSERT_TRUE(created) << created.error().message;
        EXPECT_EQ(created->size(), 16u);
        EXPECT_TRUE(S_ISREG(statusOf(file).st_mode));
        // The link's target is never made, so create did not write through the link.
        EXPECT_FALSE(fs::exists(base / "victim"));
    }
}

TEST_F(NamedObjects, ANameStaysInsideTheRuntimeFolder)
{
    // Empty, dot, dot-dot and names with a slash are rejected by both kinds of object, and nothing
    // appears beside the runtime folder for ../Escape.
    for (const char* name : {"", ".", "..", "../Escape", "sub/Block"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::SharedMemory::create(name, 8));
        EXPECT_FALSE(platform::NamedHold::take(name));
    }
    EXPECT_FALSE(fs::exists(base / "Escape"));
}

TEST_F(NamedObjects, ARefusedRuntimeFolderRefusesEveryObject)
{
    fs::create_directory(base / "elsewhere");
    // ecr is made a link to another folder; each object kind must refuse it and leave the target
    // folder empty.
    fs::create_directory_symlink(base / "elsewhere", base / "ecr");
    auto block = platform::SharedMemory::create("Block", 8);
    ASSERT_FALSE(block);
    EXPECT_NE(block.error().message.find("symbolic link"), std::string::npos) << block.error().message;
    EXPECT_EQ(platform::NamedMutex::open("Mutex", -11).error().code, -11);
    EXPECT_FALSE(platform::NamedHold::take("Hold"));
    EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
}

TEST_F(NamedObjects, OpenNeedsTheCreatorsMutex)
{
    // open never makes the mutex; it fails with the caller's code until create has run.
    auto missing = platform::NamedMutex::open("Mutex", -17);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, -17);

    auto created = platform::NamedMutex::create("Mutex");
    ASSERT_TRUE(created) << created.error().message;
    auto opened = platform::NamedMutex::open("Mutex", -17);
    ASSERT_TRUE(opened) << opened.error().message;
    {
        // The opener's lock is released when this scope ends, so the creator can lock it again
        // below.
        platform::NamedMutexLock lock(*opened);
        EXPECT_TRUE(lock.locked());
    }
    platform::NamedMutexLock again(*created);
    EXPECT_TRUE(again.locked());
}

TEST_F(NamedObjects, AMutexWhoseOwnerDiedStaysUsable)
{
    auto created = platform::NamedMutex::create("Robust");
    ASSERT_TRUE(created);
    // The child exits holding the lock; _exit runs no destructors, so the lock is never released.
    pid_t child = ::fork();
    if (child == 0) {
        auto mine = platform::NamedMutex::open("Robust", -1);
        if (!mine || !mine->lock())
            ::_exit(1);
        ::_exit(0); // dies holding the mutex
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The parent still gets the lock after its holder died, and later lock and unlock calls keep
    // working.
    EXPECT_TRUE(created->lock());
    created->unlock();
    EXPECT_TRUE(created->lock());
    created->unlock();
}

TEST_F(NamedObjects, AHoldIsRefusedWhileAnotherProcessKeepsIt)
{
    // ready tells the parent that the child has tried the hold; release keeps the child alive
    // until the parent closes its write end.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(release[1]);
        auto hold = platform::NamedHold::take("Hold");
        // Sends 1 only on success, so the parent can fail plainly instead of trying against a hold
        // the child never got.
        char byte = hold ? 1 : 0;
        (void)::write(ready[1], &byte, 1);
        (void)::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child reports, so the hold is taken before the parent tries.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);
    auto busy = platform::NamedHold::take("Hold");
    ASSERT_FALSE(busy);
    // A busy hold is reported with HoldBusy, and its file keeps mode 0600.
    EXPECT_EQ(busy.error().code, platform::HoldBusy);
    EXPECT_EQ(statusOf(objectFile("Hold")).st_mode & 0777, 0600u);

    ::close(release[1]); // the holder ends: its hold goes with it
    // Closing release's write end makes the child's read return and the child exit, so after
    // waitpid the hold can be taken again.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(platform::NamedHold::take("Hold"));
    // release[1] was closed above; the remaining ends are closed here.
    for (int fd : {ready[0], ready[1], release[0]})
        ::close(fd);
}

// Only the superuser can put a file into a user's runtime folder; what it
// left there is named with its owner, and the objects that are made afresh
// take its place.
TEST_F(NamedObjects, AnotherUsersFileInTheRuntimeFolderIsNamedWithItsOwner)
{
    // Skips when no second user is available to own the planted files.
    if (const std::string reason = ecr_testing::secondUserSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    const uid_t stranger = ecr_testing::secondTestUser();
    ASSERT_TRUE(platform::runtimeFolder());
    for (const char* name : {"Block", "Hold"}) {
        // Planted as 16 zero bytes and handed to the other user, so that ownership is what sets
        // them apart.
        base.write(std::string("ecr/") + name, std::string(16, '\0'));
        ASSERT_EQ(::chown(objectFile(name).c_str(), stranger, stranger), 0);
    }
    auto opened = platform::SharedMemory::open("Block", 8, -21);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("belongs to uid " + std::to_string(stranger)), std::string::npos)
        << opened.error().message;
    // The message names the owning uid and tells the user to remove the file.
    EXPECT_NE(opened.error().message.find("remove it"), std::string::npos) << opened.error().message;
    auto held = platform::NamedHold::take("Hold");
    ASSERT_FALSE(held);
    EXPECT_NE(held.error().message.find("belongs to uid " + std::to_string(stranger)), std::string::npos)
        << held.error().message;

    // create puts a file owned by the running user in place of the foreign one.
    auto created = platform::SharedMemory::create("Block", 8);
    ASSERT_TRUE(created) << created.error().message;
    EXPECT_EQ(statusOf(objectFile("Block")).st_uid, ::geteuid());
}

} // namespace
