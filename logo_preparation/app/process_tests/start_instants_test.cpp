// A Glimmet verb run at the edges of its run: held at chosen instants of
// its start (ECR_TEST_STOP_AT) and killed there, on a display that refuses
// Qt's own connection, and with a read-only or unreadable settings file.
// Its caller never reads an earlier run's "true" from the result key.
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logo_preparation/app/process_tests/glimmet_process.h"
#include "testing/mapped_files.h"
#include "testing/one_client_display.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;
using ecr_testing::readWholeFile;

constexpr const char* Verb = "ChildSendUncndQVbyDF";

using GlimmetInstants = logo_preparation::testing::GlimmetProcess;

TEST_F(GlimmetInstants, AKillAtAnyStepOfTheStartLeavesNoOldSuccess)
{
    for (const char* step : {"result-reset", "display", "application"}) {
        SCOPED_TRACE(step);
        leaveOldSuccess();
        ProgramStart start = startWith({Verb});
        start.set.push_back(std::string("ECR_TEST_STOP_AT=") + step);
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(Bound)) << readWholeFile(root / "stderr.txt");
        EXPECT_EQ(resultKey(), "false");
        ::kill(running->pid(), SIGKILL);
        const ProgramEnd end = running->wait(Bound);
        EXPECT_TRUE(end.signalled && end.status == SIGKILL) << ecr_testing::describe(end);
        EXPECT_EQ(resultKey(), "false");
    }
}

// Held where the result key has just been reset, the program has not
// loaded Qt yet: the old "true" is gone before the slow part of its start,
// from the program folder even when the program was started through PATH
// from another working folder. Let go, the verb run fails for want of a
// logo as it always did.
TEST_F(GlimmetInstants, TheResultKeyIsResetBeforeQtIsLoaded)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    for (const bool throughPath : {false, true}) {
        SCOPED_TRACE(throughPath ? "through PATH" : "by its path");
        leaveOldSuccess();
        ProgramStart start = startWith({Verb});
        if (throughPath) {
            start.programName = "Glimmet";
            start.workingFolder = elsewhere;
        }
        start.set.push_back("ECR_TEST_STOP_AT=result-reset");
        auto running = ecr_testing::startProgram(start);
        ASSERT_TRUE(running->awaitStopped(Bound)) << readWholeFile(root / "stderr.txt");
        EXPECT_EQ(resultKey(), "false");
        EXPECT_EQ(ecr_testing::mappedFilesOf(running->pid(), "libQt"), std::set<std::string>{});
        ::kill(running->pid(), SIGCONT);
        const ProgramEnd end = running->wait(Bound);
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_EQ(resultKey(), "false");
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "written in the working folder";
    }
}

// The program's body (its windows) missing, not a library, or unreadable:
// the verb run ends with a start failure naming the module and why, and the
// result key keeps the reset, never the old "true".
TEST_F(GlimmetInstants, ABodyThatCannotBeLoadedIsNamedAndLeavesNoOldSuccess)
{
    const fs::path body = program / "libGlimmet_body.so";
    for (const char* form : {"missing", "not a library", "unreadable"}) {
        SCOPED_TRACE(form);
        if (form == std::string("unreadable") && ::geteuid() == 0)
            continue; // root reads it all the same
        leaveOldSuccess();
        fs::remove(body);
        fs::copy_file(ecr_testing::programPath("libGlimmet_body.so"), body);
        if (form == std::string("missing"))
            fs::remove(body);
        else if (form == std::string("not a library"))
            std::ofstream(body, std::ios::binary | std::ios::trunc) << "MZ";
        else
            ASSERT_EQ(::chmod(body.c_str(), 0), 0);
        const ProgramEnd end = ecr_testing::runProgram(startWith({Verb}));
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_NE(end.errors.find("Glimmet: cannot load " + body.string() + ": "), std::string::npos) << end.errors;
        EXPECT_EQ(resultKey(), "false");
    }
}

// The display answers the program's own check, then refuses Qt: a verb run
// needs a person, so it ends with status 1 and the reason, never an abort.
TEST_F(GlimmetInstants, ADisplayThatRefusesQtsConnectionEndsTheRunWithItsReason)
{
    ecr_testing::OneClientDisplay display;
    ASSERT_TRUE(display.listening());
    ProgramStart start = startWith({Verb});
    start.set = {"XDG_RUNTIME_DIR=" + runtime.string(), "DISPLAY=" + display.name()};
    start.unset = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
    const ProgramEnd end = ecr_testing::runProgram(start);
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find("cannot open the display \"" + display.name() + "\""), std::string::npos)
        << end.errors;
    EXPECT_EQ(resultKey(), "false");
}

// A settings file that is read-only, or even unreadable, still takes the
// result: replaced by its name, it keeps its mode (its owner may read it),
// and the failed run says why it failed, not that the key stayed. So does
// one the program folder names through a link of the user's own: the file
// the link leads to is replaced, and the link stays.
TEST_F(GlimmetInstants, AReadOnlySettingsFileNeverKeepsAnOldSuccess)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    for (const bool throughLink : {false, true}) {
        for (const mode_t mode : {0444, 0000}) {
            SCOPED_TRACE(std::to_string(mode) + (throughLink ? " through a link" : ""));
            leaveOldSuccess();
            fs::path file = program / "glimmet.ini";
            if (throughLink) {
                fs::remove(elsewhere / "glimmet.ini");
                fs::rename(program / "glimmet.ini", elsewhere / "glimmet.ini");
                fs::create_symlink(elsewhere / "glimmet.ini", program / "glimmet.ini");
                file = elsewhere / "glimmet.ini";
            }
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            const ProgramEnd end = ecr_testing::runProgram(startWith({Verb}));
            EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
            EXPECT_EQ(end.errors.find("cannot be reset"), std::string::npos) << end.errors;
            EXPECT_EQ(resultKey(), "false");
            EXPECT_EQ(fs::is_symlink(program / "glimmet.ini"), throughLink);
            struct stat status {};
            ASSERT_EQ(::stat(file.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, mode | S_IRUSR);
        }
    }
}

} // namespace
