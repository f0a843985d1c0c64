#pragma once
// Things that can stand where a program expects one of its files: each would
// make a careless reader wait for ever (a FIFO), throw (a folder), read
// without end (a link to /dev/zero, a huge sparse file) or fail (a link
// loop, which fails for root too; a file without permissions, which binds
// only other users). Tests put each in place of a file and check that the
// program refuses it at once, naming the file.
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "testing/file_contents.h"
#include "testing/unprivileged_user.h"

namespace ecr_testing {

enum class HostileForm { Fifo, Folder, LinkToDevZero, HugeSparseFile, LinkLoop, NoPermissions };

inline const char* nameOf(HostileForm form)
{
    switch (form) {
    case HostileForm::Fifo: return "Fifo";
    case HostileForm::Folder: return "Folder";
    case HostileForm::LinkToDevZero: return "LinkToDevZero";
    case HostileForm::HugeSparseFile: return "HugeSparseFile";
    case HostileForm::LinkLoop: return "LinkLoop";
    case HostileForm::NoPermissions: return "NoPermissions";
    }
    return "?";
}

// Every form. A file without permissions refuses only users other than
// root: a test meets it through meetHostile, which runs as an unprivileged
// user under root, or has the programs it starts run as that user.
inline std::vector<HostileForm> hostileForms()
{
    return {HostileForm::Fifo,           HostileForm::Folder,   HostileForm::LinkToDevZero,
            HostileForm::HugeSparseFile, HostileForm::LinkLoop, HostileForm::NoPermissions};
}

// Runs part, which meets form in folder: a file without permissions as the
// unprivileged user (under root folder is handed to that user first), any
// other form as the user running the test.
inline void meetHostile(HostileForm form, const std::filesystem::path& folder, const std::function<void()>& part)
{
    if (form != HostileForm::NoPermissions)
        return part();
    handOverToUnprivilegedUser(folder);
    asUnprivilegedUser(part);
}

// The first bytes for putHostile when file already holds what a reader
// takes: a file without permissions keeps that content, so that nothing but
// its permissions can make the reader fail; any other form begins with
// header.
inline std::string firstBytesFor(HostileForm form, const std::filesystem::path& file, const std::string& header)
{
    return form == HostileForm::NoPermissions ? readWholeFile(file) : header;
}

// Replaces whatever is at file with form; true when it is in place. The
// sparse file is 1 GiB and begins with firstBytes (a valid header, say), so
// only a reader that reads it all gets past them.
inline bool putHostile(const std::filesystem::path& file, HostileForm form, const std::string& firstBytes = {})
{
    std::error_code error;
    std::filesystem::remove_all(file, error);
    switch (form) {
    case HostileForm::Fifo:
        return ::mkfifo(file.c_str(), 0600) == 0;
    case HostileForm::Folder:
        return std::filesystem::create_directory(file, error);
    case HostileForm::LinkToDevZero:
        return ::symlink("/dev/zero", file.c_str()) == 0;
    case HostileForm::LinkLoop:
        return ::symlink(file.filename().c_str(), file.c_str()) == 0;
    case HostileForm::HugeSparseFile:
    case HostileForm::NoPermissions: {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool done = ::write(fd, firstBytes.data(), firstBytes.size()) == static_cast<ssize_t>(firstBytes.size());
        if (form == HostileForm::HugeSparseFile)
            done = done && ::ftruncate(fd, 1LL << 30) == 0;
        done = ::close(fd) == 0 && done;
        return done && (form != HostileForm::NoPermissions || ::chmod(file.c_str(), 0) == 0);
    }
    }
    return false;
}

} // namespace ecr_testing
