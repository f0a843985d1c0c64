#pragma once
// A full disk: a small tmpfs mounted on a folder of its own, so that writes
// fail with ENOSPC once it is full (of bytes or of files). Mounting needs root; without
// it (or where mounting is not allowed) mounted() is false and the test
// skips. Unmounted and removed by the destructor.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <system_error>
#include <unistd.h>

namespace ecr_testing {

class SmallDisk {
public:
    // bytes of room (rounded up to pages) and at most inodes files, the root
    // folder counting as one.
    explicit SmallDisk(std::size_t bytes, int inodes = 64)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ecr-disk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot create a mount point");
        m_path = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes) +
                                    ",mode=0755";
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }

    // Lets no new file be made from now on (every inode taken), while the
    // files there can still be written, up to the size: a disk whose space
    // for new files has run out. False when it could not be done.
    bool refuseNewFiles()
    {
        std::size_t used = 1; // the root folder
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(m_path, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
            ++used;
        const std::string options = "nr_inodes=" + std::to_string(used);
        return m_mounted && !error &&
               ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
    }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
};

} // namespace ecr_testing
