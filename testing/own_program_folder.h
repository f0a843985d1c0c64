#pragma once
// A private runtime folder and, where a test installs files, a program
// folder of its own holding copies of files of the built one, both in a
// folder removed afterwards: a run from it meets only what the test put
// there, writes nowhere else, and never meets another run of the suite.
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

#include "testing/program_process.h"
#include "testing/temp_folder.h"

namespace ecr_testing {

class OwnProgramFolder {
public:
    OwnProgramFolder()
    {
        if (::mkdir(runtime.c_str(), 0700) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot create " + runtime.string());
    }

    // Copies files of the built program folder; one in a subfolder
    // ("msgdat/message.dat") goes to the same subfolder here.
    void install(std::initializer_list<std::filesystem::path> names) const
    {
        for (const std::filesystem::path& name : names) {
            std::filesystem::create_directories((program / name).parent_path());
            std::filesystem::copy_file(programPath(name), program / name);
        }
    }

    // A run of programFile (program / "Parvane"; a relative one is the built
    // program folder's) off screen, its boxes going to standard error, where
    // the test reads them, with the private runtime folder; standard error
    // is kept in root/"stderr.txt".
    ProgramStart startOf(const std::filesystem::path& programFile, std::vector<std::string> arguments,
                         std::chrono::seconds bound) const
    {
        ProgramStart start;
        start.program = programFile;
        start.arguments = std::move(arguments);
        start.set = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.string()};
        start.errorFile = root / "stderr.txt";
        start.bound = bound;
        return start;
    }

    TempFolder root;
    std::filesystem::path runtime = root / "runtime";
    std::filesystem::path program = root / "program";
};

} // namespace ecr_testing
