#include "platform/named_objects.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Names of their own for each test run, so parallel runs never meet.
std::string uniqueName(const char* what)
{
    return std::string("EcrTest") + what + std::to_string(::getpid());
}

bool systemObjectExists(const std::string& name)
{
    int fd = ::shm_open(platform::sharedObjectName(name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST(SharedMemory, OpenSeesWhatTheCreatorWroteAndTheNameGoesWithTheCreator)
{
    const std::string name = uniqueName("Block");
    {
        auto created = platform::SharedMemory::create(name, 400);
        ASSERT_TRUE(created) << created.error().message;
        EXPECT_EQ(created->size(), 400u);
        EXPECT_EQ(created->data()[399], 0);
        std::memcpy(created->data() + 28, "c:\\job.cmd", 11);

        auto opened = platform::SharedMemory::open(name, 400, -21);
        ASSERT_TRUE(opened) << opened.error().message;
        EXPECT_STREQ(reinterpret_cast<const char*>(opened->data() + 28), "c:\\job.cmd");
        opened->data()[292] = 1;
        EXPECT_EQ(created->data()[292], 1);

        struct stat info {};
        int fd = ::shm_open(platform::sharedObjectName(name).c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        ::fstat(fd, &info);
        ::close(fd);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(systemObjectExists(name));
}

TEST(SharedMemory, AMissingTooSmallOrOpenObjectGivesTheCallersCode)
{
    const std::string name = uniqueName("Refused");
    auto missing = platform::SharedMemory::open(name, 4, -27);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, -27);

    auto created = platform::SharedMemory::create(name, 8);
    ASSERT_TRUE(created);
    auto small = platform::SharedMemory::open(name, 400, -21);
    ASSERT_FALSE(small);
    EXPECT_EQ(small.error().code, -21);

    // An object others may read is not ours to trust.
    int fd = ::shm_open(platform::sharedObjectName(name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0644);
    ::close(fd);
    auto open = platform::SharedMemory::open(name, 8, -22);
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().code, -22);
    EXPECT_NE(open.error().message.find(platform::sharedObjectName(name) + ": is open to other users (mode 0644)"),
              std::string::npos)
        << open.error().message;
    EXPECT_NE(missing.error().message.find("cannot be opened: No such file"), std::string::npos)
        << missing.error().message;
}

TEST(SharedMemory, CreateReplacesAStaleObject)
{
    const std::string name = uniqueName("Stale");
    int fd = ::shm_open(platform::sharedObjectName(name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4), 0);
    ::close(fd);
    auto created = platform::SharedMemory::create(name, 16);
    ASSERT_TRUE(created) << created.error().message;
    EXPECT_EQ(created->size(), 16u);
}

TEST(NamedMutex, OpenNeedsTheCreatorsMutex)
{
    const std::string name = uniqueName("Mutex");
    auto missing = platform::NamedMutex::open(name, -17);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, -17);

    auto created = platform::NamedMutex::create(name);
    ASSERT_TRUE(created) << created.error().message;
    auto opened = platform::NamedMutex::open(name, -17);
    ASSERT_TRUE(opened) << opened.error().message;
    {
        platform::NamedMutexLock lock(*opened);
        EXPECT_TRUE(lock.locked());
    }
    platform::NamedMutexLock again(*created);
    EXPECT_TRUE(again.locked());
}

TEST(NamedMutex, AnOwnerThatDiedLeavesItUsable)
{
    const std::string name = uniqueName("Robust");
    auto created = platform::NamedMutex::create(name);
    ASSERT_TRUE(created);
    pid_t child = ::fork();
    if (child == 0) {
        auto mine = platform::NamedMutex::open(name, -1);
        if (!mine || !mine->lock())
            ::_exit(1);
        ::_exit(0); // dies holding the mutex
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(created->lock());
    created->unlock();
    EXPECT_TRUE(created->lock());
    created->unlock();
}

} // namespace
