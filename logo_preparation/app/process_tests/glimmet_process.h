#pragma once
// Glimmet as a process, from a program folder of the test's own whose
// settings hold what a run whose logo was accepted left: "true" in the
// result key, which its caller must never read after a later run failed.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "testing/own_program_folder.h"

namespace logo_preparation::testing {

namespace fs = std::filesystem;

// The value of the result key in the settings file; empty: no key.
inline std::string resultKeyIn(const fs::path& settings)
{
    const std::string text = ecr_testing::readWholeFile(settings);
    const auto at = text.find("parvane=");
    if (at == std::string::npos)
        return "";
    const auto end = text.find_first_of("\r\n", at);
    return text.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

// The built settings as a run whose logo was accepted left them: "true"
// in the result key.
inline std::string settingsOfAnAcceptedRun()
{
    std::string settings = ecr_testing::readWholeFile(ecr_testing::programPath("glimmet.ini"));
    const auto key = settings.find("parvane=false");
    if (key == std::string::npos)
        throw std::runtime_error("the built glimmet.ini holds no \"parvane=false\"");
    return settings.replace(key, 13, "parvane=true");
}

class GlimmetProcess : public ::testing::Test, protected ecr_testing::OwnProgramFolder {
protected:
    // Without a logo to send, a verb run fails.
    void SetUp() override
    {
        install({"Glimmet", "libGlimmet_body.so", "Mes_Text.ini", "Kestrin.ini"});
        leaveOldSuccess();
    }

    // Settings (in a new file) whose result key says an earlier run succeeded.
    void leaveOldSuccess() const
    {
        fs::remove(program / "glimmet.ini");
        std::ofstream(program / "glimmet.ini", std::ios::binary) << settings;
    }

    ecr_testing::ProgramStart startWith(std::vector<std::string> arguments) const
    {
        return startOf(program / "Glimmet", std::move(arguments), Bound);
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
        return resultKeyIn(file);
    }

    static constexpr std::chrono::seconds Bound {60};
    std::string settings = settingsOfAnAcceptedRun(); // what leaveOldSuccess() leaves
};

} // namespace logo_preparation::testing
