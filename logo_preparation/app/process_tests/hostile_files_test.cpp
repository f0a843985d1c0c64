// Glimmet as a process, with each settings file it reads at start replaced
// by something that is no readable file: an unattended run ends at once
// with status 1, names the file on standard error, resets its result key
// where it can and changes no other file. An unreadable "glimmet.ini" of
// the user's own, which holds the result key, is made readable by its owner.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

#include "testing/file_contents.h"
#include "testing/folder_snapshot.h"
#include "testing/hostile_files.h"
#include "testing/own_program_folder.h"

namespace {

using ecr_testing::snapshotOf;

namespace fs = std::filesystem;
using ecr_testing::HostileForm;

struct HostileCase {
    const char* file;
    HostileForm form;
};

std::vector<HostileCase> hostileCases()
{
    std::vector<HostileCase> cases;
    for (const char* file : {"glimmet.ini", "Mes_Text.ini", "Kestrin.ini"})
        for (auto form : ecr_testing::hostileForms())
            cases.push_back({file, form});
    return cases;
}

class GlimmetHostileFile : public ::testing::TestWithParam<HostileCase>, protected ecr_testing::OwnProgramFolder {
protected:
    void SetUp() override
    {
        fs::create_directories(program / "logo");
        install({"Glimmet", "libGlimmet_body.so", "glimmet.ini", "Mes_Text.ini", "Kestrin.ini"});
    }
};

TEST_P(GlimmetHostileFile, EndsAtOnceNamingTheFile)
{
    const auto& c = GetParam();
    const fs::path hostile = program / c.file;
    ASSERT_TRUE(ecr_testing::putHostile(hostile, c.form, "[SECTION]\r\nNUM=1\r\n"));

    ecr_testing::ProgramStart start = startOf(program / "Glimmet", {"ChildSendUncndQVbyDF"}, std::chrono::seconds(90));
    // A file without permissions binds only users other than root.
    if (c.form == HostileForm::NoPermissions && ecr_testing::runsAsRoot()) {
        ecr_testing::handOverToUnprivilegedUser(root.path());
        start.user = ecr_testing::unprivilegedUserId();
    }
    const auto before = snapshotOf(program);
    const auto end = ecr_testing::runProgram(start);

    ASSERT_FALSE(end.couldNotRunAsUser()) << end.errors;
    ASSERT_TRUE(end.ended) << "the run did not end: " << end.errors;
    EXPECT_TRUE(end.exitedWith(1)) << end.status << (end.signalled ? " (signal)\n" : "\n") << end.errors;
    if (c.file == std::string("glimmet.ini") && c.form == HostileForm::NoPermissions) {
        // The result key's file: its owner may always read it, and it says
        // "false"; the run goes on with the settings it holds (none here).
        EXPECT_EQ(fs::status(hostile).permissions(), fs::perms::owner_read);
        EXPECT_NE(ecr_testing::readWholeFile(hostile).find("parvane=false"), std::string::npos);
        return;
    }
    EXPECT_NE(end.errors.find(hostile.string()), std::string::npos) << end.errors;
    EXPECT_EQ(snapshotOf(program), before) << "another file changed";
}

INSTANTIATE_TEST_SUITE_P(Files, GlimmetHostileFile, ::testing::ValuesIn(hostileCases()), [](const auto& info) {
    std::string name = std::string(info.param.file) + "_" + ecr_testing::nameOf(info.param.form);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

} // namespace
