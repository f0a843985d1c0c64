#pragma once
// The command sender as a process: a program folder of its own (the program,
// the library, the worker, the tables, the message file and the settings
// file), a runtime folder of its own and, where it sends, the register
// simulator on COM1.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "outside/qvctl/tests/end_to_end_fixture.h"

namespace end_to_end {

class ParvaneProgram : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        program = root / "program";
        fs::create_directories(program);
        installProgram(program);
    }

    // Copies the built program folder's files that a run needs into folder.
    static void installProgram(const fs::path& folder)
    {
        fs::create_directories(folder / "msgdat");
        const fs::path built = std::getenv("ECR_PROGRAM_FOLDER");
        for (const char* name : {"Parvane", "libParvane_body.so", "QV_RS", "libqv_dll.so", "Parvane.ini", "charcnv1.dat",
                                 "charcnv2.dat", "charcnv3.dat", "cnvfiltb.dat", "cnvramtb.dat", "msgdat/message.dat"})
            fs::copy_file(built / name, folder / name);
    }

    std::unique_ptr<Child> startParvane(const fs::path& folder, const std::vector<std::string>& arguments,
                                        const std::string& output, bool withDisplay = true)
    {
        std::vector<std::string> environment {"XDG_RUNTIME_DIR=" + runtime.string(), "ECR_TICK_MS=50",
                                              "QT_QPA_PLATFORM=offscreen"};
        if (!withDisplay)
            environment = {"XDG_RUNTIME_DIR=" + runtime.string(), "ECR_TICK_MS=50", "QT_QPA_PLATFORM=", "DISPLAY=",
                           "WAYLAND_DISPLAY="};
        environment.insert(environment.end(), ports.begin(), ports.end());
        return startProgram((folder / "Parvane").string(), arguments, environment, root / output, programUser);
    }

    // Runs the program in folder to its end; its exit status (nothing: it
    // did not start, or still ran at the limit), with what it wrote to
    // standard error kept in told.
    std::optional<int> run(const fs::path& folder, const std::vector<std::string>& arguments)
    {
        told.clear();
        auto parvane = startParvane(folder, arguments, "parvane.out");
        if (!parvane)
            return std::nullopt;
        const std::optional<int> status = parvane->wait(RunLimit);
        told = readWholeFile(root / "parvane.out.err");
        return status;
    }

    // The number "error.txt" of folder holds; nothing: no file.
    static std::optional<int> errorNumber(const fs::path& folder)
    {
        std::ifstream in(folder / "error.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && text.empty())
            return std::nullopt;
        EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") << text;
        return std::stoi(text);
    }
    std::optional<int> errorNumber() const { return errorNumber(program); }

    // Long enough for a loaded machine; every case ends in seconds.
    static constexpr std::chrono::seconds RunLimit {90};

    fs::path program;
    std::string told; // standard error of the last run
};

} // namespace end_to_end
