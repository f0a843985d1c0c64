// The command sender at the edges of a run: held at chosen instants of its
// start (ECR_TEST_STOP_AT) and killed there, started with its standard
// streams closed, on a display that refuses Qt's own connection, and with
// files of odd modes. A run with /F never leaves an earlier success in
// "error.txt", never aborts, and its result file stays readable.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/mapped_files.h"
#include "testing/one_client_display.h"
#include "testing/own_program_folder.h"
#include "testing/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;
using ecr_testing::readWholeFile;

constexpr auto Bound = std::chrono::seconds(90);

class ParvaneInstants : public ::testing::Test, protected ecr_testing::OwnProgramFolder {
protected:
    void SetUp() override
    {
        install({"Parvane", "libParvane_body.so", "msgdat/message.dat"});
        // What a successful earlier run left.
        std::ofstream(program / "error.txt", std::ios::binary) << "151\r\n";
    }

    // A run with /F of a command file that is not there: it ends with a
    // failure of its own once started.
    ProgramStart batch(std::vector<std::string> arguments = {"/F"}) const
    {
        arguments.push_back((root / "JOB.CMD").string());
        return startOf(program / "Parvane", std::move(arguments), Bound);
    }

    static std::string descriptorTarget(pid_t pid, int fd)
    {
        std::error_code error;
        const auto target = fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
        return error ? "(closed)" : target.string();
    }
};

// From the first step on, "error.txt" holds 0: held there it says so, and a
// kill there leaves it so. "result-replace" is the instant inside the first
// write of "error.txt" just before its new content takes the name.
TEST_F(ParvaneInstants, AKillAtAnyStepOfTheStartLeavesNoOldSuccess)
{
    for (const char* step : {"result-replace", "outcome-reset", "display", "application", "single-copy"}) {
        SCOPED_TRACE(step);
        std::ofstream(program / "error.txt", std::ios::binary | std::ios::trunc) << "151\r\n";
        ProgramStart start = batch();
        start.set.push_back(std::string("ECR_TEST_STOP_AT=") + step);
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(Bound)) << readWholeFile(root / "stderr.txt");
        EXPECT_EQ(readWholeFile(program / "error.txt"), "0\r\n");
        ::kill(running->pid(), SIGKILL);
        const ProgramEnd end = running->wait(Bound);
        EXPECT_TRUE(end.signalled && end.status == SIGKILL) << ecr_testing::describe(end);
        EXPECT_EQ(readWholeFile(program / "error.txt"), "0\r\n");
    }
}

// Held where "error.txt" has just been reset, with /F and with /P, the
// program has not loaded Qt yet: the old outcome is gone before the slow
// part of its start, from the program folder even when the program was
// started through PATH from another working folder. Let go, the run ends
// with the command file's failure as it always did.
TEST_F(ParvaneInstants, TheOutcomeIsResetBeforeQtIsLoaded)
{
    struct Case {
        const char* option;
        bool throughPath;
    };
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    for (const Case& run : {Case {"/F", false}, Case {"/P", false}, Case {"/F", true}}) {
        SCOPED_TRACE(std::string(run.option) + (run.throughPath ? " through PATH" : ""));
        std::ofstream(program / "error.txt", std::ios::binary | std::ios::trunc) << "151\r\n";
        ProgramStart start = batch({run.option});
        if (run.throughPath) {
            start.programName = "Parvane";
            start.workingFolder = elsewhere;
        }
        start.set.push_back("ECR_TEST_STOP_AT=outcome-reset");
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(Bound)) << readWholeFile(root / "stderr.txt");
        EXPECT_EQ(readWholeFile(program / "error.txt"), "0\r\n");
        EXPECT_EQ(ecr_testing::mappedFilesOf(running->pid(), "libQt"), std::set<std::string>{});
        ::kill(running->pid(), SIGCONT);
        const ProgramEnd end = running->wait(Bound);
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_EQ(readWholeFile(program / "error.txt"), "101\r\n");
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "written in the working folder";
    }
}

// The program's body (its windows) missing, not a library, or unreadable:
// the run ends with a start failure naming the module and why, and
// "error.txt" keeps the reset, never the old success.
TEST_F(ParvaneInstants, ABodyThatCannotBeLoadedIsNamedAndLeavesNoOldSuccess)
{
    const fs::path body = program / "libParvane_body.so";
    for (const char* form : {"missing", "not a library", "unreadable"}) {
        SCOPED_TRACE(form);
        if (form == std::string("unreadable") && ::geteuid() == 0)
            continue; // root reads it all the same
        std::ofstream(program / "error.txt", std::ios::binary | std::ios::trunc) << "151\r\n";
        fs::remove(body);
        fs::copy_file(ecr_testing::programPath("libParvane_body.so"), body);
        if (form == std::string("missing"))
            fs::remove(body);
        else if (form == std::string("not a library"))
            std::ofstream(body, std::ios::binary | std::ios::trunc) << "MZ";
        else
            ASSERT_EQ(::chmod(body.c_str(), 0), 0);
        const ProgramEnd end = ecr_testing::runProgram(batch());
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_NE(end.errors.find("Parvane: cannot load " + body.string() + ": "), std::string::npos) << end.errors;
        EXPECT_EQ(readWholeFile(program / "error.txt"), "0\r\n");
    }
}

// What stands at "error.txt" may be no file of the run's own: a link to
// another file, or a second name of one, both holding an earlier success.
// Held inside the first write, just before the new content takes the name,
// and killed there, the name never reads 151; the other file keeps it.
TEST_F(ParvaneInstants, AKillInsideTheFirstWriteLeavesNoOldSuccessThroughALink)
{
    struct Form {
        const char* name;
        int (*plant)(const char* other, const char* name);
    };
    const fs::path other = root / "other.txt";
    for (const Form& form : {Form {"symbolic link", ::symlink}, Form {"second name", ::link}}) {
        SCOPED_TRACE(form.name);
        fs::remove(program / "error.txt");
        fs::remove(other);
        std::ofstream(other, std::ios::binary) << "151\r\n";
        ASSERT_EQ(form.plant(other.c_str(), (program / "error.txt").c_str()), 0);
        ProgramStart start = batch();
        start.set.push_back("ECR_TEST_STOP_AT=result-replace");
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(Bound)) << readWholeFile(root / "stderr.txt");
        EXPECT_NE(readWholeFile(program / "error.txt"), "151\r\n");
        ::kill(running->pid(), SIGKILL);
        running->wait(Bound);
        EXPECT_NE(readWholeFile(program / "error.txt"), "151\r\n");
        EXPECT_EQ(readWholeFile(other), "151\r\n");
        // Let go instead, the run ends with its own number in a file of its own.
        fs::remove(program / "error.txt");
        ASSERT_EQ(form.plant(other.c_str(), (program / "error.txt").c_str()), 0);
        const ProgramEnd end = ecr_testing::runProgram(batch());
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_NE(readWholeFile(program / "error.txt"), "151\r\n");
        EXPECT_NE(readWholeFile(program / "error.txt"), "0\r\n");
        EXPECT_FALSE(fs::is_symlink(program / "error.txt"));
        EXPECT_EQ(readWholeFile(other), "151\r\n");
    }
}

// Asked to end during its start (SIGTERM while held at a step): before the
// lock file the signal ends it at once, with nothing made that outlives it;
// from the lock file on, the run ends its own way as a stopped one and
// leaves nothing in the runtime folder.
TEST_F(ParvaneInstants, AStopDuringTheStartEndsAsAStopAndLeavesNothing)
{
    struct Case {
        const char* step;
        bool diesAtOnce;
        const char* errorFile;
    };
    for (const Case& at : {Case {"display", true, "0\r\n"}, Case {"single-copy", false, "113\r\n"}}) {
        SCOPED_TRACE(at.step);
        ProgramStart start = batch();
        start.set.push_back(std::string("ECR_TEST_STOP_AT=") + at.step);
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(Bound)) << readWholeFile(root / "stderr.txt");
        ::kill(running->pid(), SIGTERM);
        ::kill(running->pid(), SIGCONT);
        const ProgramEnd end = running->wait(Bound);
        if (at.diesAtOnce) {
            EXPECT_TRUE(end.signalled && end.status == SIGTERM) << ecr_testing::describe(end);
        } else {
            EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
            EXPECT_NE(end.errors.find("Parvane: ended by SIGTERM"), std::string::npos) << end.errors;
        }
        EXPECT_EQ(readWholeFile(program / "error.txt"), at.errorFile);
        EXPECT_TRUE(!fs::exists(runtime / "ecr") || fs::is_empty(runtime / "ecr")) << "left in the runtime folder";
    }
}

// Started with descriptors 0, 1 and 2 closed: held once its lock file and
// "error.txt" have been opened, each of them is /dev/null, not one of its
// files; let go, the run ends as usual.
TEST_F(ParvaneInstants, ClosedStandardStreamsAreNeverItsFiles)
{
    ProgramStart start = batch();
    start.closedStandardStreams = true;
    start.set.push_back("ECR_TEST_STOP_AT=single-copy");
    auto running = ecr_testing::startProgram(start);
    ASSERT_TRUE(running->awaitStopped(Bound));
    for (int fd = 0; fd <= 2; ++fd)
        EXPECT_EQ(descriptorTarget(running->pid(), fd), "/dev/null") << "descriptor " << fd;
    ::kill(running->pid(), SIGCONT);
    const ProgramEnd end = running->wait(Bound);
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(readWholeFile(program / "error.txt"), "151\r\n");
}

// The display answers the program's own check and refuses Qt's connection
// right after: a run that needs nobody goes on off screen, one that needs a
// person ends with status 1 and the reason; neither aborts.
TEST_F(ParvaneInstants, ADisplayThatRefusesQtsConnectionNeverAborts)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool unattended;
    };
    for (const Case& run : {Case {"batch", {"/F"}, true}, Case {"shown", {}, false}}) {
        SCOPED_TRACE(run.name);
        ecr_testing::OneClientDisplay display;
        ASSERT_TRUE(display.listening());
        ProgramStart start = batch(run.arguments);
        start.set = {"XDG_RUNTIME_DIR=" + runtime.string(), "DISPLAY=" + display.name()};
        start.unset = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
        const ProgramEnd end = ecr_testing::runProgram(start);
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        if (run.unattended) {
            // The command file's own failure, told as always.
            EXPECT_NE(readWholeFile(program / "error.txt"), "151\r\n");
            EXPECT_NE(readWholeFile(program / "error.txt"), "0\r\n");
        } else {
            EXPECT_NE(end.errors.find("cannot open the display \"" + display.name() + "\""), std::string::npos)
                << end.errors;
        }
        EXPECT_EQ(end.errors.find("propagateSizeHints"), std::string::npos) << end.errors;
    }
}

// A result file left unreadable (mode 000) is replaced readable by its
// owner; a message file that cannot be read is a missing one, told as such.
TEST_F(ParvaneInstants, FilesOfOddModes)
{
    ASSERT_EQ(::chmod((program / "error.txt").c_str(), 0), 0);
    ProgramEnd end = ecr_testing::runProgram(batch());
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    struct stat status {};
    ASSERT_EQ(::stat((program / "error.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0400u);

    ASSERT_EQ(::chmod((program / "error.txt").c_str(), 0444), 0);
    end = ecr_testing::runProgram(batch());
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    ASSERT_EQ(::stat((program / "error.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    EXPECT_NE(readWholeFile(program / "error.txt"), "0\r\n");

    ASSERT_EQ(::chmod((program / "msgdat" / "message.dat").c_str(), 0), 0);
    ProgramStart start = batch();
    // A file of mode 000 binds only users other than root.
    if (ecr_testing::runsAsRoot()) {
        ecr_testing::handOverToUnprivilegedUser(root.path());
        start.user = ecr_testing::spareUserId();
    }
    end = ecr_testing::runProgram(start);
    ASSERT_FALSE(end.couldNotRunAsUser()) << end.errors;
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find("MSGFILE NOT FOUND"), std::string::npos) << end.errors;
}

} // namespace
