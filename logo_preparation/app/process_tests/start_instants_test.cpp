// A Glimmet verb run at the edges of its run: held at chosen instants of
// its start (ECR_TEST_STOP_AT) and killed there, on a display that refuses
// Qt's own connection, and with a read-only or unreadable settings file.
// Its caller never reads an earlier run's "true" from the result key.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "testing/one_client_display.h"
#include "testing/program_process.h"
#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;
using ecr_testing::readWholeFile;

constexpr auto Bound = std::chrono::seconds(60);

class GlimmetInstants : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        fs::create_directories(program);
        const fs::path built = std::getenv("ECR_PROGRAM_FOLDER");
        for (const char* name : {"Glimmet", "Mes_Text.ini", "Kestrin.ini"})
            fs::copy_file(built / name, program / name);
        // What a run whose logo was accepted left. Without a logo to send,
        // the verb run fails.
        settings = readWholeFile(built / "glimmet.ini");
        const auto key = settings.find("parvane=false");
        ASSERT_NE(key, std::string::npos);
        settings.replace(key, 13, "parvane=true");
        leaveOldSuccess();
    }

    void leaveOldSuccess() const
    {
        fs::remove(program / "glimmet.ini");
        std::ofstream(program / "glimmet.ini", std::ios::binary) << settings;
    }

    ProgramStart verbRun() const
    {
        ProgramStart start;
        start.program = program / "Glimmet";
        start.arguments = {"ChildSendUncndQVbyDF"};
        start.set = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.string()};
        start.errorFile = root / "stderr.txt";
        start.bound = Bound;
        return start;
    }

    // Read as the caller reads it: whatever the file's mode, as its owner.
    std::string resultKey() const
    {
        const fs::path file = program / "glimmet.ini";
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0)
            return "(no file)";
        if ((status.st_mode & S_IRUSR) == 0)
            return "(unreadable)";
        const std::string text = readWholeFile(file);
        const auto key = text.find("parvane=");
        return key == std::string::npos ? "" : text.substr(key + 8, text.find_first_of("\r\n", key) - key - 8);
    }

    ecr_testing::TempFolder root;
    fs::path runtime = root / "runtime";
    fs::path program = root / "program";
    std::string settings;
};

TEST_F(GlimmetInstants, AKillAtAnyStepOfTheStartLeavesNoOldSuccess)
{
    for (const char* step : {"result-reset", "display", "application"}) {
        SCOPED_TRACE(step);
        leaveOldSuccess();
        ProgramStart start = verbRun();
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

// The display answers the program's own check, then refuses Qt: a verb run
// needs a person, so it ends with status 1 and the reason, never an abort.
TEST_F(GlimmetInstants, ADisplayThatRefusesQtsConnectionEndsTheRunWithItsReason)
{
    ecr_testing::OneClientDisplay display;
    ASSERT_TRUE(display.listening());
    ProgramStart start = verbRun();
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
// and the failed run says why it failed, not that the key stayed.
TEST_F(GlimmetInstants, AReadOnlySettingsFileNeverKeepsAnOldSuccess)
{
    for (const mode_t mode : {0444, 0000}) {
        SCOPED_TRACE(mode);
        leaveOldSuccess();
        ASSERT_EQ(::chmod((program / "glimmet.ini").c_str(), mode), 0);
        const ProgramEnd end = ecr_testing::runProgram(verbRun());
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_EQ(end.errors.find("cannot be reset"), std::string::npos) << end.errors;
        EXPECT_EQ(resultKey(), "false");
        struct stat status {};
        ASSERT_EQ(::stat((program / "glimmet.ini").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode | S_IRUSR);
    }
}

} // namespace
