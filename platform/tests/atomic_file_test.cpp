#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testing/file_size_limit.h"
#include "testing/left_temporaries.h"
#include "testing/small_disk.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using ecr_testing::TempFolder;
using Writer = std::function<platform::Status(const fs::path&)>;

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat statusOf(const fs::path& file)
{
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return status;
}

mode_t modeOf(const fs::path& file) { return statusOf(file).st_mode & 07777; }

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(AtomicFile, WhatAKilledWriterLeftIsRemovedAtTheNextWriteOrStart)
{
    TempFolder folder;
    folder.write("LOGO.BMP", "old");
    // A writer killed in the middle of its write (here by the file size
    // limit, whose signal ends a process by default) leaves its temporary file.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const rlimit limit {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The limit's signal ends the child inside the write: no result comes back.
        (void)platform::writeFileAtomically(folder / "LOGO.BMP", std::string(4096, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was meant to be killed";
    ASSERT_EQ(namesIn(folder.path()).size(), 2u) << "the killed writer left no temporary file";

    // Another target's leftover goes too; one of a writer that still lives,
    // and a file that merely looks alike, stay.
    const std::string otherFile = ecr_testing::temporaryOfAKilledWriter("OTHER.BMP");
    const std::string living = ".LOGO.BMP.ecr-tmp-" + std::to_string(::getppid()) + "-abcdef";
    const std::string alike = ".NOTES.ecr-tmp-12x-abcdef";
    folder.write(otherFile, "");
    folder.write(living, "");
    folder.write(alike, "");

    platform::removeLeftTemporaries(folder.path());
    std::vector<std::string> expected {alike, living, "LOGO.BMP"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);

    folder.write(otherFile, "");
    ASSERT_TRUE(platform::writeFileAtomically(folder / "LOGO.BMP", "new"));
    EXPECT_EQ(folder.read("LOGO.BMP"), "new");
    EXPECT_EQ(namesIn(folder.path()), expected);
}

// Writing or copying through a symbolic link replaces the file it names and
// keeps the link, as writing through the link in place would.
TEST(AtomicFile, ALinkKeepsNamingTheReplacedFile)
{
    TempFolder folder;
    folder.write("source", "copied");
    const Writer writers[] = {
        [](const fs::path& link) { return platform::writeFileAtomically(link, "written"); },
        [&](const fs::path& link) { return platform::copyFileAtomically(folder / "source", link); },
    };
    for (const auto& write : writers) {
        folder.write("target", "old");
        fs::remove(folder / "link");
        fs::create_symlink("target", folder / "link");
        ASSERT_TRUE(write(folder / "link"));
        EXPECT_TRUE(fs::is_symlink(folder / "link"));
        EXPECT_EQ(folder.read("link"), folder.read("target"));
        EXPECT_NE(folder.read("target"), "old");
    }
}

// A file the user named that may not be replaced: a read-only file (also
// behind a link), a FIFO (which must not be waited on) and a folder.
TEST(AtomicFile, ADocumentTheUserMayNotReplaceIsRefusedAndLeftAsItWas)
{
    TempFolder folder;
    folder.write("source", "copied");
    const Writer writers[] = {
        [](const fs::path& file) { return platform::writeFileAtomically(file, "written"); },
        [&](const fs::path& file) { return platform::copyFileAtomically(folder / "source", file); },
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    };
    const auto readOnly = [&](const fs::path& file) {
        std::ofstream(file, std::ios::binary) << "kept";
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    const auto keptText = [&](const fs::path& file) { return ecr_testing::readWholeFile(file) == "kept"; };
    const Case cases[] = {
        {"read-only", readOnly, keptText},
        {"link to a read-only file",
         [&](const fs::path& file) {
             readOnly(folder / "ro-target");
             fs::create_symlink(folder / "ro-target", file);
         },
         [&](const fs::path&) { return keptText(folder / "ro-target"); }},
        {"FIFO", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
         [](const fs::path& file) { return fs::is_fifo(fs::symlink_status(file)); }},
        {"folder", [](const fs::path& file) { fs::create_directory(file); },
         [](const fs::path& file) { return fs::is_empty(file); }},
    };
    for (const auto& write : writers) {
        for (const auto& one : cases) {
            SCOPED_TRACE(one.name);
            TempFolder place;
            const auto file = place / "DOC.TXT";
            std::error_code ignored;
            fs::remove(folder / "ro-target", ignored);
            one.make(file);
            auto status = write(file);
            ASSERT_FALSE(status);
            EXPECT_NE(status.error().message.find(file.string()), std::string::npos) << status.error().message;
            EXPECT_TRUE(one.unchanged(file));
            EXPECT_EQ(namesIn(place.path()), std::vector<std::string>{"DOC.TXT"});
        }
    }
}

// Whoever else may write a folder may have planted a link there: only the
// user's own links and those of the folder's owner are followed, in a
// sticky /tmp as in a program folder a group shares.
TEST(AtomicFile, ALinkOfAnotherUserInAFolderOthersMayWriteIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting another user's link needs root";
    TempFolder folder;
    const uid_t folderOwner = 61001;
    const uid_t stranger = 61002;
    const auto shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), folderOwner, stranger), 0);
    struct Case {
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {01777, stranger, false},     {01777, folderOwner, true}, {01777, ::geteuid(), true},
        {0777, stranger, false},      {0775, stranger, false},    {02770, stranger, false},
        {0775, folderOwner, true},    {0775, ::geteuid(), true},
        {0755, stranger, true}, // nobody but the owner could have put it there
    };
    for (const Case one : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << one.folderMode << std::dec << " link of " << one.linkOwner);
        ASSERT_EQ(::chmod(shared.c_str(), one.folderMode), 0);
        folder.write("victim", "kept");
        const auto link = shared / "PLU";
        fs::remove(link);
        fs::create_symlink(folder / "victim", link);
        ASSERT_EQ(::lchown(link.c_str(), one.linkOwner, one.linkOwner), 0);
        auto status = platform::writeFileAtomically(link, "received");
        EXPECT_EQ(status.ok(), one.followed);
        EXPECT_EQ(folder.read("victim"), one.followed ? "received" : "kept");
        if (!one.followed) {
            EXPECT_NE(status.error().message.find("link of another user"), std::string::npos);
            EXPECT_NE(status.error().message.find("uid " + std::to_string(stranger)), std::string::npos);
        }
    }
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    TempFolder folder;
    {
        UmaskScope mask(077);
        ASSERT_TRUE(platform::writeFileAtomically(folder / "private.txt", "x"));
        ASSERT_TRUE(platform::writeOwnFileAtomically(folder / "shared-own", "x", platform::OwnFileAccess::Shared));
    }
    {
        UmaskScope mask(022);
        ASSERT_TRUE(platform::writeFileAtomically(folder / "open.txt", "x"));
        folder.write("kept.txt", "old");
        fs::permissions(folder / "kept.txt", static_cast<fs::perms>(0640));
        ASSERT_TRUE(platform::copyFileAtomically(folder / "open.txt", folder / "kept.txt"));
        folder.write("own", "old");
        ASSERT_TRUE(platform::writeOwnFileAtomically(folder / "own", "x", platform::OwnFileAccess::Private));
    }
    EXPECT_EQ(modeOf(folder / "private.txt"), 0600u);
    EXPECT_EQ(modeOf(folder / "shared-own"), 0600u);
    EXPECT_EQ(modeOf(folder / "open.txt"), 0644u);
    EXPECT_EQ(modeOf(folder / "kept.txt"), 0640u);
    EXPECT_EQ(modeOf(folder / "own"), 0600u);
}

TEST(AtomicFile, AReplacedDocumentKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder folder;
    const auto file = folder.write("shared.ini", "old");
    ASSERT_EQ(::chown(file.c_str(), 61001, 61002), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(platform::writeFileAtomically(file, "new"));
    EXPECT_EQ(folder.read("shared.ini"), "new");
    EXPECT_EQ(statusOf(file).st_uid, 61001u);
    EXPECT_EQ(statusOf(file).st_gid, 61002u);
    EXPECT_EQ(modeOf(file), 0664u);
}

// What stands at a program's own file's name is replaced: neither the file
// a planted link names nor a FIFO's reader ever sees the bytes.
TEST(AtomicFile, AnOwnFileReplacesTheNameNeverWhatStandsThere)
{
    TempFolder folder;
    folder.write("source", "copied");
    const Writer writers[] = {
        [](const fs::path& file) {
            return platform::writeOwnFileAtomically(file, "copied", platform::OwnFileAccess::Private);
        },
        [&](const fs::path& file) {
            return platform::copyToOwnFileAtomically(folder / "source", file, platform::OwnFileAccess::Shared);
        },
    };
    const std::function<void(const fs::path&)> forms[] = {
        [&](const fs::path& file) { fs::create_symlink(folder / "victim", file); },
        [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
        [&](const fs::path& file) { fs::create_symlink(folder / "missing", file); },
    };
    for (const auto& write : writers) {
        for (const auto& make : forms) {
            folder.write("victim", "kept");
            TempFolder place;
            make(place / "num.dat");
            ASSERT_TRUE(write(place / "num.dat"));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(place / "num.dat")));
            EXPECT_EQ(place.read("num.dat"), "copied");
            EXPECT_EQ(folder.read("victim"), "kept");
            EXPECT_FALSE(fs::exists(folder / "missing"));
        }
    }
    TempFolder place;
    fs::create_directory(place / "num.dat");
    EXPECT_FALSE(platform::writeOwnFileAtomically(place / "num.dat", "x", platform::OwnFileAccess::Private));
    EXPECT_EQ(namesIn(place.path()), std::vector<std::string>{"num.dat"});
}

// A new file takes only a free name: whatever holds it (a file, a link,
// even one to nothing, a FIFO) stays as it was, and no temporary is left.
TEST(AtomicFile, ANewFileTakesOnlyAFreeName)
{
    TempFolder folder;
    ASSERT_TRUE(platform::createFileAtomically(folder / "logo-0001.cnv", "whole"));
    EXPECT_EQ(folder.read("logo-0001.cnv"), "whole");
    fs::create_symlink(folder / "missing", folder / "logo-0002.cnv");
    ::mkfifo((folder / "logo-0003.cnv").c_str(), 0600);
    for (const char* taken : {"logo-0001.cnv", "logo-0002.cnv", "logo-0003.cnv"}) {
        auto created = platform::createFileAtomically(folder / taken, "other");
        ASSERT_FALSE(created) << taken;
        EXPECT_EQ(created.error().systemError, EEXIST) << taken;
    }
    EXPECT_EQ(folder.read("logo-0001.cnv"), "whole");
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"logo-0001.cnv", "logo-0002.cnv", "logo-0003.cnv"}));
}

// A disk too full for the temporary file: the file size limit (nothing
// grows beyond the old result, so neither the new file nor the longer text
// in place can be written) or a small file system without a free inode
// (the old result can be overwritten where it stands).
TEST(AtomicFile, AResultThatCannotBeReplacedNeverKeepsItsOldValue)
{
    {
        TempFolder folder;
        const auto file = folder.write("error.txt", "0\r\n");
        platform::Status status = platform::success();
        {
            ecr_testing::FileSizeLimit full(3);
            ASSERT_TRUE(full.active());
            status = platform::writeResultFile(file, "151\r\n", platform::OwnFileAccess::Shared);
        }
        ASSERT_FALSE(status);
        EXPECT_NE(status.error().message.find("error.txt was removed"), std::string::npos) << status.error().message;
        EXPECT_TRUE(namesIn(folder.path()).empty()) << "the old result or a temporary file was left";
    }
    ecr_testing::SmallDisk disk(64 * 1024, 2); // its root folder and one file
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const auto file = disk / "error.txt";
    std::ofstream(file, std::ios::binary) << "151\r\n";
    ASSERT_FALSE(platform::writeOwnFileAtomically(disk / "other", "x", platform::OwnFileAccess::Shared))
        << "the disk still takes a new file";
    EXPECT_TRUE(platform::writeResultFile(file, "8\r\n", platform::OwnFileAccess::Shared));
    EXPECT_EQ(ecr_testing::readWholeFile(file), "8\r\n");
    EXPECT_EQ(namesIn(disk.path()), std::vector<std::string>{"error.txt"});
}

TEST(AtomicFile, AResultInAFolderThatTakesNoNewFileIsRewrittenInPlace)
{
    ecr_testing::asUnprivilegedUser([] {
        TempFolder folder;
        const auto file = folder.write("error.txt", "0\r\n");
        ::chmod(folder.path().c_str(), 0555);
        auto status = platform::writeResultFile(file, "151\r\n", platform::OwnFileAccess::Shared);
        ::chmod(folder.path().c_str(), 0755);
        EXPECT_TRUE(status);
        EXPECT_EQ(folder.read("error.txt"), "151\r\n");
    });
}

} // namespace
