#pragma once
// The transfer's named objects have fixed names in the user's runtime
// folder, which tests that do not give a folder of their own share. CTest's
// resource lock keeps the tests that create them apart within one test run;
// this lock keeps them apart across test runs of the same user (several
// build trees tested at once). A test process takes it before it
// creates the objects and holds it until it ends.
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace ecr_testing {

inline void holdNamedObjectsLock()
{
    static const int lock = [] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("ecr-named-objects-" + std::to_string(::geteuid()) + ".lock"))
                                     .string();
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
        return fd;
    }();
    (void)lock;
}

} // namespace ecr_testing
