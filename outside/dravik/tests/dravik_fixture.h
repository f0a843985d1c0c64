#pragma once
// A copy of the built transfer program in a folder of its own, run as the
// logo preparation program runs it, and memory images to hand over.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "hand_over.h"
#include "testing/temp_folder.h"

namespace dravik_testing {

namespace fs = std::filesystem;

constexpr std::size_t RecordSize = 68;

// A memory image whose end record stands in record slot endSlot (counted
// over all pages, 60 a page), after data records in every slot before it.
inline std::string imageWithEndRecordAt(std::size_t endSlot)
{
    std::string image(dravik::ImageSize, '\0');
    for (std::size_t slot = 0; slot <= endSlot; ++slot) {
        std::size_t at = slot / 60 * dravik::PageSize + slot % 60 * RecordSize;
        if (slot < endSlot) {
            image[at] = '\xE8';
            image[at + 3] = 64;
            image.replace(at + 4, 64, 64, static_cast<char>(slot + 1));
        } else {
            image[at + 2] = '\xFF';
            image[at + 3] = '\xB4';
        }
    }
    return image;
}

struct RunOptions {
    // The largest file the program may write (a full disk as an ordinary
    // user can make it); SIGXFSZ keeps its default action.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // A signal already waiting when the program starts (blocked until the
    // program unblocks it), as a Cancel that comes at once.
    int pendingSignal = 0;
};

class Dravik : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* programs = std::getenv("ECR_PROGRAM_FOLDER");
        ASSERT_NE(programs, nullptr);
        fs::copy_file(fs::path(programs) / "dravik", folder / "dravik");
    }

    // The exit status (-1 when ended by a signal); what it printed on
    // standard error is in lastError. A program that hangs is ended after
    // 20 s.
    int run(std::vector<std::string> arguments, RunOptions options = {})
    {
        std::string program = (folder / "dravik").string();
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const fs::path errorFile = m_output / "stderr";
        pid_t child = ::fork();
        if (child == 0) {
            if (!std::freopen(errorFile.c_str(), "w", stderr))
                ::_exit(125);
            rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            if (options.fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
            if (options.pendingSignal != 0) {
                sigset_t blocked;
                sigemptyset(&blocked);
                sigaddset(&blocked, options.pendingSignal);
                ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
                ::raise(options.pendingSignal);
            }
            ::alarm(20);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        lastError = m_output.read("stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string lastLogLine() const
    {
        std::string log = folder.read("dravik.log");
        auto end = log.rfind('\n');
        if (end == std::string::npos)
            return "";
        auto start = log.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        return log.substr(start, end - start);
    }

    bool exists(const char* name) const { return fs::exists(fs::symlink_status(folder / name)); }

    ecr_testing::TempFolder folder;
    std::string lastError;

private:
    ecr_testing::TempFolder m_output;
};

} // namespace dravik_testing
