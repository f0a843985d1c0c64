/*
 * Runs a command file in a temporary folder against FakeWorld's simulated register, with the
 * tables of run_tables.h. The constructor moves the process-wide working folder there and the
 * destructor moves it back; runCommands writes JOB.CMD and runs it through one CommandFileRun, and
 * helpers read back the log, work files and hang-ups.
 */
#pragma once
// A command-file run in a folder of its own against the simulated register,
// with the small conversion tables of run_tables.h.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "fake_world.h"
#include "run_tables.h"
#include "testing/temp_folder.h"
#include "transfer_worker/link/command_file_run.h"

namespace transfer_worker::link::testing {

class RunFixture : public ::testing::Test {
protected:
    RunFixture()
    {
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        world.state.manage.peerWindow = 0x77;
    }
    ~RunFixture() override { std::filesystem::current_path(m_previousFolder); }

    // Header: id 1, COM1, 38400, mode, log RUN.LOG.
    static std::string header(int mode = 1) { return "1,1,0," + std::to_string(mode) + ",RUN\r\n"; }

    int runCommands(const std::string& lines, int mode = 1)
    {
        // Mode 0 puts the peer in half duplex; any other mode in full duplex.
        world.peer.fullDuplex = mode != 0;
        folder.write("JOB.CMD", header(mode) + lines);
        return run.run((folder / "JOB.CMD").string());
    }

    // The dated lines of the log, without date and time.
    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        const std::string log = folder.read("RUN.LOG");
        // Starts after the first line end, so the log's first line is never returned; a last line
        // without a line end is taken whole, since find gives npos and substr runs to the end.
        std::size_t start = log.find('\n');
        while (start != std::string::npos && start + 1 < log.size()) {
            const std::size_t end = log.find('\n', start + 1);
            const std::string line = log.substr(start + 1, end - start - 1);
            lines.push_back(line.substr(17)); // after "YYYY-MM-DD,hh:mm,"
            start = end;
        }
        return lines;
    }

    std::vector<std::string> workFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            // CALLS.$$$ starts with C, so it is not a work file.
            if (name[0] == '$' || name[0] == '#')
                names.push_back(name);
        }
        return names;
    }

    int hangUps() const
    {
        int count = 0;
        for (std::uint32_t status : world.state.lineStatusWrites)
            count += status == LineDownStatus;
        return count;
    }

    ecr_testing::TempFolder folder;
    FakeWorld world;
    ConversionTables tables = sampleTables();
    // Declared last, so folder, world and tables exist before the run built from them.
    CommandFileRun run {RunEnvironment {world.state, world.clock, world.host, tables, {}, folder.path(), {}}};

private:
    std::filesystem::path m_previousFolder;
};

} // namespace transfer_worker::link::testing
