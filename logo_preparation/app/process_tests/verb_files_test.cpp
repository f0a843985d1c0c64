// Glimmet as a process, run by a verb with its windows off screen, while
// the logo bitmap it sends, or each file the run writes, stands in a
// hostile form: a link to another file, a FIFO, a read-only file, a
// folder; a file-size limit that fails a write (a full disk) or ends the
// program in the middle of it (a killed writer).
// The run ends; what it left is whole (the same as a plain run left) or not
// there; nothing else changed; and the outcome is told: the exit status,
// a reason on stderr, and a result key never left at an old "true".
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

#include "logo_preparation/app/process_tests/glimmet_process.h"
#include "testing/folder_snapshot.h"
#include "testing/left_temporaries.h"
#include "testing/picture_files.h"
#include "testing/second_user.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::FolderSnapshot;
using ecr_testing::ProgramEnd;
using ecr_testing::ProgramStart;
using ecr_testing::readWholeFile;

constexpr const char* SendVerb = "ChildSendUncndQVbyDF";

// What a run writes in the program folder, and what it only passes through.
const std::set<std::string> RunOutputs = {"Image.cnv", "Image.wrk", "Image.dat", "glimmet.ini"};
const std::set<std::string> PassedThrough = {"xch_work.bmp", "DRAVIK.$$$"};

using logo_preparation::testing::resultKeyIn;

// A program folder with Glimmet, its settings (holding an old success) and
// a logo bitmap for the verb to send.
struct VerbRunFolder : ecr_testing::OwnProgramFolder {
    VerbRunFolder()
    {
        fs::create_directories(program / "logo");
        fs::create_directories(elsewhere);
        install({"Glimmet", "libGlimmet_body.so", "libecr_platform.so", "libSarvix.so", "Kestrin.ini", "Mes_Text.ini"});
        // What a successful earlier run left for its caller.
        std::ofstream(program / "glimmet.ini", std::ios::binary) << logo_preparation::testing::settingsOfAnAcceptedRun();
        // A few dots: a logo whose print duty lets the preview accept it.
        const ecr_testing::Picture picture(288, 130, [](int x, int y) { return y % 10 == 0 && x == y; });
        const auto bmp = ecr_testing::makeBmp(picture);
        std::ofstream(program / "logo" / "logo.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        std::ofstream(elsewhere / "victim", std::ios::binary) << "the user's own";
    }

    ProgramStart verbRun() const { return startOf(program / "Glimmet", {SendVerb}, std::chrono::seconds(120)); }

    fs::path elsewhere = root / "elsewhere";
};

class GlimmetVerbRun : public ::testing::Test, protected VerbRunFolder {
protected:
    // What a plain run of the verb leaves, made once for every test.
    static const FolderSnapshot& plainRunLeft()
    {
        static const FolderSnapshot left = [] {
            VerbRunFolder plain;
            const ProgramEnd end = ecr_testing::runProgram(plain.verbRun());
            EXPECT_TRUE(end.exitedWith(0)) << end.status << "\n" << end.errors;
            return ecr_testing::snapshotOf(plain.program);
        }();
        return left;
    }

    // Every run output that is there is whole, the same as a plain run
    // left; what a run only passes through is gone; nothing else changed.
    void expectNoCutFileAndNothingElseChanged(const FolderSnapshot& before, const std::string& hostileName) const
    {
        const FolderSnapshot after = ecr_testing::snapshotOf(program);
        for (const auto& [name, what] : ecr_testing::changesBetween(before, after)) {
            if (name == hostileName)
                continue;
            if (RunOutputs.count(name) && name != "glimmet.ini")
                EXPECT_EQ(what, plainRunLeft().at(name)) << name << " is cut or not the logo";
            else if (PassedThrough.count(name))
                EXPECT_EQ(what, "gone") << name;
            else if (name != "glimmet.ini")
                ADD_FAILURE() << name << " changed: " << what;
        }
        EXPECT_EQ(readWholeFile(elsewhere / "victim"), "the user's own");
    }
};

enum class Form { LinkToAnotherFile, Fifo, ReadOnly, Folder };

struct WorkFileCase {
    const char* name;
    const char* file;
    Form form;
    // Refused: the run fails, naming the file. Told: the run goes on (the
    // file only serves the preview) and names the file it could not write.
    enum class Outcome { Runs, Told, Refused } outcome;
};

void PrintTo(const WorkFileCase& c, std::ostream* out) { *out << c.name; }

class GlimmetVerbWorkFile : public GlimmetVerbRun, public ::testing::WithParamInterface<WorkFileCase> {};

// The work files are the program's own: what stands at their names is
// replaced, never written through or waited on. A folder there cannot be
// replaced: the run fails and says so, never with an old success left (or,
// for the preview's own work bytes, goes on and says so).
TEST_P(GlimmetVerbWorkFile, IsReplacedOrTheRunFailsAndSaysSo)
{
    const WorkFileCase& c = GetParam();
    plainRunLeft();
    const fs::path file = program / c.file;
    switch (c.form) {
    case Form::LinkToAnotherFile: fs::create_symlink(elsewhere / "victim", file); break;
    case Form::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
    case Form::ReadOnly:
        std::ofstream(file) << "old";
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    case Form::Folder: fs::create_directories(file / "inside"); break;
    }
    const FolderSnapshot before = ecr_testing::snapshotOf(program);

    const ProgramEnd end = ecr_testing::runProgram(verbRun());

    ASSERT_TRUE(end.ended) << "still running at the bound\n" << end.errors;
    if (c.outcome != WorkFileCase::Outcome::Refused) {
        if (c.outcome == WorkFileCase::Outcome::Told) {
            EXPECT_NE(end.errors.find(c.file), std::string::npos) << end.errors;
        }
        EXPECT_TRUE(end.exitedWith(0)) << end.status << "\n" << end.errors;
        EXPECT_EQ(resultKeyIn(program / "glimmet.ini"), "true");
        if (!PassedThrough.count(c.file) && c.outcome == WorkFileCase::Outcome::Runs) {
            EXPECT_EQ(ecr_testing::snapshotOf(program).at(c.file), plainRunLeft().at(c.file));
        }
    } else {
        EXPECT_TRUE(end.exitedWith(1)) << end.status << "\n" << end.errors;
        EXPECT_NE(end.errors.find(c.file), std::string::npos) << end.errors;
        EXPECT_EQ(resultKeyIn(program / "glimmet.ini"), "false");
    }
    if (c.form == Form::Folder) {
        EXPECT_TRUE(fs::is_directory(file / "inside"));
    }
    expectNoCutFileAndNothingElseChanged(before, c.file);
}

constexpr auto Runs = WorkFileCase::Outcome::Runs;
constexpr auto Told = WorkFileCase::Outcome::Told;
constexpr auto Refused = WorkFileCase::Outcome::Refused;

const WorkFileCase WorkFileCases[] = {
    {"MemoryImageIsALink", "Image.cnv", Form::LinkToAnotherFile, Runs},
    {"MemoryImageIsAFifo", "Image.cnv", Form::Fifo, Runs},
    {"MemoryImageIsReadOnly", "Image.cnv", Form::ReadOnly, Runs},
    {"MemoryImageIsAFolder", "Image.cnv", Form::Folder, Refused},
    {"WorkImageIsALink", "Image.wrk", Form::LinkToAnotherFile, Runs},
    {"WorkImageIsAFifo", "Image.wrk", Form::Fifo, Runs},
    {"WorkImageIsReadOnly", "Image.wrk", Form::ReadOnly, Runs},
    {"WorkImageIsAFolder", "Image.wrk", Form::Folder, Told},
    {"DumpIsALink", "Image.dat", Form::LinkToAnotherFile, Runs},
    {"DumpIsAFifo", "Image.dat", Form::Fifo, Runs},
    {"DumpIsReadOnly", "Image.dat", Form::ReadOnly, Runs},
    {"PreviewIsALink", "xch_work.bmp", Form::LinkToAnotherFile, Runs},
    {"PreviewIsAFifo", "xch_work.bmp", Form::Fifo, Runs},
    {"PreviewIsReadOnly", "xch_work.bmp", Form::ReadOnly, Runs},
    {"HandOverIsALink", "DRAVIK.$$$", Form::LinkToAnotherFile, Runs},
    {"HandOverIsAFifo", "DRAVIK.$$$", Form::Fifo, Runs},
    {"HandOverIsReadOnly", "DRAVIK.$$$", Form::ReadOnly, Runs},
    {"HandOverIsAFolder", "DRAVIK.$$$", Form::Folder, Refused},
};

INSTANTIATE_TEST_SUITE_P(EveryFileOfTheRun, GlimmetVerbWorkFile, ::testing::ValuesIn(WorkFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SettingsCase {
    const char* name;
    Form form;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class GlimmetVerbSettings : public GlimmetVerbRun, public ::testing::WithParamInterface<SettingsCase> {};

// The settings file holds the result key. A link the user made to a file of
// theirs is followed; a read-only one takes the result all the same,
// replaced by its name and keeping its mode; a file the run may not replace
// stops the run before any work, with the file named and status 1.
TEST_P(GlimmetVerbSettings, IsFollowedAsTheUsersLinkOrStopsTheRunNamingIt)
{
    const SettingsCase& c = GetParam();
    const fs::path settings = program / "glimmet.ini";
    switch (c.form) {
    case Form::LinkToAnotherFile:
        fs::rename(settings, elsewhere / "glimmet.ini");
        fs::create_symlink(elsewhere / "glimmet.ini", settings);
        break;
    case Form::Fifo:
        fs::remove(settings);
        ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        break;
    case Form::ReadOnly: fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read); break;
    case Form::Folder:
        fs::remove(settings);
        fs::create_directories(settings / "inside");
        break;
    }
    const FolderSnapshot before = ecr_testing::snapshotOf(program);
    const ProgramEnd end = ecr_testing::runProgram(verbRun());
    ASSERT_TRUE(end.ended) << "still running at the bound\n" << end.errors;
    if (c.form == Form::LinkToAnotherFile) {
        EXPECT_TRUE(end.exitedWith(0)) << ecr_testing::describe(end);
        EXPECT_TRUE(fs::is_symlink(settings));
        EXPECT_EQ(resultKeyIn(elsewhere / "glimmet.ini"), "true");
        return;
    }
    if (c.form == Form::ReadOnly) {
        EXPECT_TRUE(end.exitedWith(0)) << ecr_testing::describe(end);
        EXPECT_EQ(resultKeyIn(settings), "true");
        EXPECT_EQ(fs::status(settings).permissions(), fs::perms::owner_read | fs::perms::group_read);
        return;
    }
    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find(settings.string()), std::string::npos) << end.errors;
    EXPECT_EQ(ecr_testing::changesBetween(before, ecr_testing::snapshotOf(program)), FolderSnapshot {});
}

const SettingsCase SettingsCases[] = {
    {"TheUsersLinkToTheirFile", Form::LinkToAnotherFile},
    {"AFifo", Form::Fifo},
    {"ReadOnly", Form::ReadOnly},
    {"AFolder", Form::Folder},
};

INSTANTIATE_TEST_SUITE_P(EveryForm, GlimmetVerbSettings, ::testing::ValuesIn(SettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program folder a group shares: another member replaced the settings
// file by a link to a private file of the user's. The run never writes its
// result key through that link: it stops naming the link, and the user's
// file stays as it was.
TEST_F(GlimmetVerbRun, ASettingsLinkAnotherUserPutInASharedFolderIsNotFollowed)
{
    if (const std::string reason = ecr_testing::secondUserSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    const uid_t other = ecr_testing::secondTestUser();
    const fs::path settings = program / "glimmet.ini";
    ASSERT_EQ(::chown(program.c_str(), ::geteuid(), other), 0);
    ASSERT_EQ(::chmod(program.c_str(), 02775), 0);
    fs::remove(settings);
    fs::create_symlink(elsewhere / "victim", settings);
    ASSERT_EQ(::lchown(settings.c_str(), other, other), 0);

    const ProgramEnd end = ecr_testing::runProgram(verbRun());

    EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
    EXPECT_NE(end.errors.find("link of another user"), std::string::npos) << end.errors;
    EXPECT_EQ(readWholeFile(elsewhere / "victim"), "the user's own");
    EXPECT_TRUE(fs::is_symlink(settings));
}

// The settings without the result key's line (as it stands, or made
// unreadable by a write that could not finish): what a run must keep.
std::string settingsBesidesTheKey(const fs::path& settings)
{
    std::string text = readWholeFile(settings);
    const auto at = text.find("arvane=");
    if (at != std::string::npos && at > 0) {
        const auto lineStart = text.rfind('\n', at);
        const auto from = lineStart == std::string::npos ? 0 : lineStart + 1;
        text.erase(from, text.find('\n', at) + 1 - from);
    }
    return text;
}

// A file-size limit below what the run writes: a write fails as on a full
// disk, or ends the program in the middle of it. The limit meets the memory
// image, or (with long settings) the settings file that holds the result
// key. Either way no cut file and no old success is left, the settings keep
// every other line, and the next plain run clears what a killed one left.
TEST_F(GlimmetVerbRun, AFullDiskOrAKilledWriteLeavesNoCutFileAndNoOldSuccess)
{
    plainRunLeft();
    std::string padding;
    for (int line = 0; line < 800; ++line)
        padding += "; a comment the user keeps, line " + std::to_string(line) + "\r\n";
    const std::string oldSettings = readWholeFile(program / "glimmet.ini");
    struct Case {
        rlim_t limit;
        bool longSettings;
    };
    for (const bool kills : {false, true}) {
        for (const Case c : {Case {4096, false}, Case {16000, true}}) {
            SCOPED_TRACE((kills ? "killed past " : "full past ") + std::to_string(c.limit) + " bytes" +
                         (c.longSettings ? ", long settings" : ""));
            std::ofstream(program / "glimmet.ini", std::ios::binary | std::ios::trunc)
                << oldSettings << (c.longSettings ? padding : "");
            for (const char* name : {"Image.cnv", "Image.wrk", "Image.dat"})
                fs::remove(program / name);
            const std::string keptSettings = settingsBesidesTheKey(program / "glimmet.ini");
            const FolderSnapshot before = ecr_testing::snapshotOf(program);
            ProgramStart start = verbRun();
            start.fileSizeLimit = c.limit;
            start.fileSizeLimitKills = kills;
            const ProgramEnd end = ecr_testing::runProgram(start);

            ASSERT_TRUE(end.ended) << end.errors;
            if (kills && end.signalled)
                EXPECT_EQ(end.status, SIGXFSZ);
            else
                EXPECT_TRUE(end.exitedWith(1)) << end.status << "\n" << end.errors;
            EXPECT_NE(resultKeyIn(program / "glimmet.ini"), "true");
            EXPECT_EQ(settingsBesidesTheKey(program / "glimmet.ini"), keptSettings);
            // A killed writer may leave its temporary file; nothing else.
            for (const auto& [name, what] : ecr_testing::changesBetween(before, ecr_testing::snapshotOf(program))) {
                if ((kills && ecr_testing::isWriteTemporary(name)) || name == "glimmet.ini")
                    continue;
                if (RunOutputs.count(name))
                    EXPECT_EQ(what, plainRunLeft().at(name)) << name << " is cut";
                else
                    ADD_FAILURE() << name << " changed: " << what;
            }
        }
    }
    std::ofstream(program / "glimmet.ini", std::ios::binary | std::ios::trunc) << oldSettings;
    const ProgramEnd again = ecr_testing::runProgram(verbRun());
    EXPECT_TRUE(again.exitedWith(0)) << again.errors;
    EXPECT_EQ(resultKeyIn(program / "glimmet.ini"), "true");
    EXPECT_EQ(ecr_testing::leftTemporaries(program), std::vector<std::string>{});
}

struct NewestBitmapCase {
    const char* name;
    std::function<void(const fs::path& logoFolder)> plant; // a newer entry than logo.bmp
    bool sendsTheOlderBitmap; // else the run fails, naming what it could not use
    const char* named;
};

void PrintTo(const NewestBitmapCase& c, std::ostream* out) { *out << c.name; }

class GlimmetNewestBitmap : public GlimmetVerbRun, public ::testing::WithParamInterface<NewestBitmapCase> {};

// The verb sends the newest regular bitmap of the logo folder: what is no
// regular file is passed over without being opened; a newest bitmap that
// cannot be converted fails the run with its name told, never an old
// success; a logo folder that is no folder is named.
TEST_P(GlimmetNewestBitmap, IsARegularFileOrTheRunFailsNamingIt)
{
    const NewestBitmapCase& c = GetParam();
    fs::last_write_time(program / "logo" / "logo.bmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
    c.plant(program / "logo");
    const ProgramEnd end = ecr_testing::runProgram(verbRun());
    ASSERT_TRUE(end.ended) << "still running at the bound\n" << end.errors;
    if (c.sendsTheOlderBitmap) {
        EXPECT_TRUE(end.exitedWith(0)) << ecr_testing::describe(end);
        EXPECT_EQ(resultKeyIn(program / "glimmet.ini"), "true");
    } else {
        EXPECT_TRUE(end.exitedWith(1)) << ecr_testing::describe(end);
        EXPECT_NE(end.errors.find((program / c.named).string()), std::string::npos) << end.errors;
        EXPECT_EQ(resultKeyIn(program / "glimmet.ini"), "false");
    }
}

const NewestBitmapCase NewestBitmapCases[] = {
    {"AFifo", [](const fs::path& logo) { ASSERT_EQ(::mkfifo((logo / "new.bmp").c_str(), 0600), 0); }, true, ""},
    {"ADanglingLink", [](const fs::path& logo) { fs::create_symlink(logo / "gone", logo / "new.bmp"); }, true, ""},
    {"ALinkToDevZero", [](const fs::path& logo) { fs::create_symlink("/dev/zero", logo / "new.bmp"); }, true, ""},
    {"AFolder", [](const fs::path& logo) { fs::create_directory(logo / "new.bmp"); }, true, ""},
    {"NotAPicture", [](const fs::path& logo) { std::ofstream(logo / "new.bmp") << "not a picture"; }, false,
     "logo/new.bmp"},
    {"TheLogoFolderIsAFile",
     [](const fs::path& logo) {
         fs::remove_all(logo);
         std::ofstream(logo) << "a file";
     },
     false, "logo"},
};

INSTANTIATE_TEST_SUITE_P(EveryForm, GlimmetNewestBitmap, ::testing::ValuesIn(NewestBitmapCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
