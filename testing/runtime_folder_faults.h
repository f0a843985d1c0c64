#pragma once
// Runtime folders that a program cannot use, made for a process test: a
// link or a file in the folder's place, another user's folder, one that
// cannot be written, and the fallback folder /tmp/ecr-<uid> made first by
// another user. The last three need root: they own folders to other users
// and run the program as a spare user; without root they are not made.
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <ostream>
#include <sys/stat.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "testing/program_process.h"
#include "testing/unprivileged_user.h"

namespace ecr_testing {

enum class RuntimeFolderFault { Link, FileInItsPlace, AnotherUsersFolder, NotWritable, AnotherUsersFallback };

struct RuntimeFolderFaultCase {
    const char* name;
    RuntimeFolderFault fault;
    const char* reason; // words the program's message must hold beside the folder
};

inline void PrintTo(const RuntimeFolderFaultCase& faultCase, std::ostream* out)
{
    *out << faultCase.name;
}

inline const std::vector<RuntimeFolderFaultCase>& runtimeFolderFaultCases()
{
    static const std::vector<RuntimeFolderFaultCase> cases {
        {"Link", RuntimeFolderFault::Link, "symbolic link"},
        {"FileInItsPlace", RuntimeFolderFault::FileInItsPlace, "not a folder"},
        {"AnotherUsersFolder", RuntimeFolderFault::AnotherUsersFolder, "another user"},
        {"NotWritable", RuntimeFolderFault::NotWritable, "cannot be written"},
        {"AnotherUsersFallback", RuntimeFolderFault::AnotherUsersFallback, "another user"},
    };
    return cases;
}

// The environment and user a program runs with to meet the fault; the
// fallback folder is removed again when this goes.
class FaultyRuntimeFolder {
public:
    // root: a folder of the test's own, where everything else is made.
    FaultyRuntimeFolder(RuntimeFolderFault fault, const std::filesystem::path& root)
    {
        namespace fs = std::filesystem;
        const fs::path runtime = root / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        set = {"XDG_RUNTIME_DIR=" + runtime.string()};
        folder = runtime / "ecr";
        if (fault != RuntimeFolderFault::Link && fault != RuntimeFolderFault::FileInItsPlace && ::geteuid() != 0) {
            skipReason = "only root can give a folder to another user";
            return;
        }
        switch (fault) {
        case RuntimeFolderFault::Link:
            fs::create_directories(root / "elsewhere");
            fs::create_directory_symlink(root / "elsewhere", folder);
            break;
        case RuntimeFolderFault::FileInItsPlace:
            std::ofstream(folder) << "not a folder";
            break;
        case RuntimeFolderFault::AnotherUsersFolder:
            makeFolderOf(folder, spareUserId() + 1, 0777);
            break;
        case RuntimeFolderFault::NotWritable:
            // The program runs as the spare user, who owns both folders but
            // may not write the inner one (root could).
            openTheWayTo(root);
            makeFolderOf(runtime, spareUserId(), 0700);
            makeFolderOf(folder, spareUserId(), 0500);
            user = spareUserId();
            break;
        case RuntimeFolderFault::AnotherUsersFallback:
            openTheWayTo(root);
            folder = "/tmp/ecr-" + std::to_string(spareUserId());
            std::filesystem::remove_all(folder);
            makeFolderOf(folder, spareUserId() + 1, 0777);
            m_removeAtEnd = folder;
            set.clear();
            unset = {"XDG_RUNTIME_DIR"};
            user = spareUserId();
            break;
        }
    }
    ~FaultyRuntimeFolder()
    {
        std::error_code ignored;
        if (!m_removeAtEnd.empty())
            std::filesystem::remove_all(m_removeAtEnd, ignored);
    }
    FaultyRuntimeFolder(const FaultyRuntimeFolder&) = delete;
    FaultyRuntimeFolder& operator=(const FaultyRuntimeFolder&) = delete;

    // start, with the fault's environment and user on top.
    ProgramStart appliedTo(ProgramStart start) const
    {
        start.set.insert(start.set.end(), set.begin(), set.end());
        start.unset.insert(start.unset.end(), unset.begin(), unset.end());
        if (user != static_cast<uid_t>(-1))
            start.user = user;
        return start;
    }

    // Gives a program folder (and what it holds) to the user the program
    // runs as, so that it can write its outcome there.
    void handOver(const std::filesystem::path& programFolder) const
    {
        if (user == static_cast<uid_t>(-1))
            return;
        if (::chown(programFolder.c_str(), user, user) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot hand over " + programFolder.string());
        for (const auto& entry : std::filesystem::recursive_directory_iterator(programFolder))
            if (::lchown(entry.path().c_str(), user, user) != 0)
                throw std::system_error(errno, std::generic_category(), "cannot hand over " + entry.path().string());
    }

    // What every program's refusal holds: status 1, the folder and the
    // reason on standard error, and no word of a second copy.
    void expectRefusal(const ProgramEnd& end, const std::string& reason, const std::string& secondCopyWords) const
    {
        EXPECT_TRUE(end.exitedWith(1)) << describe(end);
        EXPECT_NE(end.errors.find(folder.string()), std::string::npos) << end.errors;
        EXPECT_NE(end.errors.find(reason), std::string::npos) << end.errors;
        EXPECT_EQ(end.errors.find(secondCopyWords), std::string::npos) << end.errors;
    }

    std::vector<std::string> set;
    std::vector<std::string> unset;
    uid_t user = static_cast<uid_t>(-1);
    std::filesystem::path folder;
    std::string skipReason; // not empty: the fault cannot be made here

private:
    static void makeFolderOf(const std::filesystem::path& path, uid_t owner, unsigned mode)
    {
        std::filesystem::create_directories(path);
        if (::chown(path.c_str(), owner, owner) != 0 || ::chmod(path.c_str(), mode) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot hand over " + path.string());
    }
    // The spare user must reach the program copies below root.
    static void openTheWayTo(const std::filesystem::path& root) { ::chmod(root.c_str(), 0755); }

    std::filesystem::path m_removeAtEnd;
};

} // namespace ecr_testing
