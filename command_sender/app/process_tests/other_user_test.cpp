// Another user of the machine against the user's batch runs: they take
// first every name the transfer's objects could have outside the user's
// runtime folder, and, as a member of the group that shares the program
// folder, put links to the user's private files in place of the files a run
// writes there. The user's transfer, settings and results stay unharmed.
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "command_sender/app/process_tests/parvane_program.h"
#include "testing/second_user.h"
#include "transfer_worker/link/shared_objects.h"

namespace end_to_end {
namespace {

using transfer_worker::link::SharedObjects;

// Every name a user's transfer objects once had in the shared /dev/shm, and
// a name of each kind in the user's runtime folder.
std::vector<std::string> objectNames()
{
    std::vector<std::string> names {"PrvaneCallerHold"};
    for (int i = 0; i < SharedObjects::Count; ++i) {
        names.push_back(SharedObjects::mutexName(i));
        names.push_back(SharedObjects::blockName(i));
    }
    return names;
}

// The shared-memory names of user's objects, the simulator's modem lines
// for every pseudo-terminal it may get among them.
std::vector<std::string> sharedMemoryNames(uid_t user)
{
    const std::string uid = std::to_string(user);
    std::vector<std::string> names;
    for (const std::string& name : objectNames())
        names.push_back("/" + name + "." + uid);
    for (int pts = 0; pts < 1024; ++pts)
        names.push_back("/ecr-lines." + uid + ".pts-" + std::to_string(pts));
    return names;
}

// As the other user: creates the objects' names for user wherever it can;
// true when every shared-memory name was taken.
bool takeEveryName(uid_t user, const fs::path& runtime)
{
    bool all = true;
    for (const std::string& name : sharedMemoryNames(user)) {
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        all = all && fd >= 0 && ::ftruncate(fd, 64) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    // The user's own folder lets nobody else in: these fail.
    for (const std::string& name : objectNames()) {
        const int planted = ::open((runtime / "ecr" / name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (planted >= 0)
            ::close(planted);
    }
    return all;
}

class AnotherUser : public ParvaneProgram {
protected:
    void SetUp() override
    {
        if (const std::string reason = ecr_testing::secondUserSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ParvaneProgram::SetUp();
        user = ecr_testing::firstTestUser();
        other = ecr_testing::secondTestUser();
        privateFolder = root / "private";
        std::ofstream(data / "TEXT.DAT", std::ios::binary) << "LINE ONE\r\nLINE TWO\r\n";
        job = commandFile("JOB.CMD", {header(1, 1), "/40-00/;" + argument("TEXT")});
        fs::create_directory(privateFolder);
        std::ofstream(privateFolder / "secret.txt", std::ios::binary) << Secret;
        fs::copy_file(program / "Parvane.ini", privateFolder / "Parvane.ini");
        ecr_testing::handOverToUnprivilegedUser(root);
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(privateFolder, fs::perms::owner_all);
        // The program folder a group shares: the other user may replace
        // any file in it.
        ASSERT_EQ(::chown(program.c_str(), user, other), 0);
        ASSERT_EQ(::chmod(program.c_str(), 02775), 0);
        programUser = user;
    }

    // A link of the other user at name in the program folder, to file.
    bool plantLink(const std::string& name, const fs::path& file)
    {
        const fs::path at = program / name;
        return ecr_testing::runAsUser(other, [&] {
            ::unlink(at.c_str());
            return ::symlink(file.c_str(), at.c_str()) == 0;
        });
    }

    static constexpr const char* Secret = "the user's own\r\n";
    uid_t user = 0;
    uid_t other = 0;
    fs::path privateFolder; // the user's own, closed to others
    std::string job;
};

TEST_F(AnotherUser, WhoTookEveryNameFirstNeitherBlocksNorRedirectsATransfer)
{
    const bool taken = ecr_testing::runAsUser(other, [&] { return takeEveryName(user, runtime); });
    struct Release {
        uid_t user;
        ~Release()
        {
            for (const std::string& name : sharedMemoryNames(user))
                ::shm_unlink(name.c_str());
        }
    } release {user};
    ASSERT_TRUE(taken);
    ASSERT_TRUE(plantLink("error.txt", privateFolder / "secret.txt"));
    startSimulator();

    EXPECT_EQ(run(program, {"/F", job}), 0) << told;
    EXPECT_EQ(errorNumber(), 151) << told;
    EXPECT_FALSE(fs::is_symlink(program / "error.txt"));
    EXPECT_EQ(readWholeFile(privateFolder / "secret.txt"), Secret);
    // The runtime folder's objects are the user's alone.
    for (const auto& entry : fs::directory_iterator(runtime / "ecr")) {
        struct stat status {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, user) << entry.path();
    }
}

// A /P run sets a key of the settings file: the other user's link to the
// user's private settings is not followed, and the run says which file.
TEST_F(AnotherUser, ASettingsLinkTheOtherUserPlantedIsNotFollowed)
{
    const std::string privateSettings = readWholeFile(privateFolder / "Parvane.ini");
    ASSERT_TRUE(plantLink("Parvane.ini", privateFolder / "Parvane.ini"));

    EXPECT_EQ(run(program, {"/P", argument("NONE.CMD")}), 1) << told;
    EXPECT_TRUE(readWholeFile(privateFolder / "Parvane.ini") == privateSettings)
        << "the user's private settings were rewritten";
    EXPECT_NE(told.find("cannot be written to Parvane.ini"), std::string::npos) << told;
}

} // namespace
} // namespace end_to_end
