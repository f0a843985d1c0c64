// dravik T: the suite's transfer program. The logo preparation program
// copies a converted logo memory image to "DRAVIK.$$$" in the program
// folder, starts this program with the single argument "T" and waits for it.
//
// This program checks the hand-over file, writes one numbered file
// "DRAVIK.$01", "DRAVIK.$02", ... per page in use (the caller deletes them
// at the end of its job), copies the image into the folder "outbox" of the
// program folder as the next free "logo-NNNN.cnv", appends a verdict line
// to "dravik.log" and exits 0 when the logo was taken, 1 otherwise. It
// never changes or deletes the hand-over file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "hand_over.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace {

namespace fs = std::filesystem;

struct Verdict {
    bool ok = false;
    std::string text;
};

fs::path programFolder(const char* argv0)
{
    std::error_code error;
    auto self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::absolute(argv0, error);
    return self.parent_path();
}

// The file's bytes, at most one more than an image holds. Anything but a
// regular file (a FIFO, a device, a folder) is refused without waiting on
// it: the reason, or nothing when the bytes were read.
std::optional<std::string> readHandOver(const fs::path& file, std::vector<std::uint8_t>& bytes)
{
    auto opened = platform::RegularFile::open(file);
    if (!opened && opened.error().code == EINVAL)
        return "is not a regular file";
    if (!opened)
        return "cannot be read: " + std::string(std::strerror(opened.error().code));
    auto content = opened->readFirst(dravik::ImageSize + 1);
    if (!content)
        return "cannot be read: " + std::string(std::strerror(content.error().code));
    bytes.assign(content->begin(), content->end());
    return std::nullopt;
}

// Writes the whole file and syncs it, so a full disk shows here and not
// later. A file this call created or truncated and could not fill is
// removed: nobody may take a cut image for a whole one. errno tells why on
// failure.
bool writeFile(const fs::path& file, const std::uint8_t* data, std::size_t size, int extraFlags)
{
    platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, 0644));
    if (!fd)
        return false;
    bool ok = platform::writeAll(fd.get(), data, size) && ::fsync(fd.get()) == 0;
    int error = errno;
    if (fd.reset() != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(file.c_str());
        errno = error;
    }
    return ok;
}

std::string numberedName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "DRAVIK.$%02d", number);
    return name;
}

// The image into outbox/logo-NNNN.cnv, the first number not taken; the
// file's name relative to the program folder, or nothing.
std::optional<std::string> copyToOutbox(const fs::path& folder, const std::vector<std::uint8_t>& image)
{
    std::error_code error;
    fs::create_directories(folder / "outbox", error);
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "logo-%04d.cnv", number);
        const fs::path file = folder / "outbox" / name;
        if (writeFile(file, image.data(), image.size(), O_EXCL | O_TRUNC))
            return "outbox/" + std::string(name);
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

Verdict send(int argc, char** argv, const fs::path& folder)
{
    if (argc != 2 || std::strcmp(argv[1], "T") != 0)
        return {false, "refused: the only command is T"};
    std::vector<std::uint8_t> image;
    if (auto refused = readHandOver(folder / "DRAVIK.$$$", image))
        return {false, "refused: DRAVIK.$$$ " + *refused};
    auto check = dravik::checkHandOver(image);
    if (!check.ok)
        return {false, "refused: DRAVIK.$$$ " + check.reason};
    for (int page = 1; page <= check.pages; ++page) {
        const std::uint8_t* data = image.data() + (page - 1) * dravik::PageSize;
        if (!writeFile(folder / numberedName(page), data, dravik::PageSize, O_TRUNC))
            return {false, "refused: cannot write " + numberedName(page) + ": " + std::strerror(errno)};
    }
    auto copy = copyToOutbox(folder, image);
    if (!copy)
        return {false, std::string("refused: cannot copy into outbox: ") + std::strerror(errno)};
    return {true, "sent: DRAVIK.$$$, " + std::to_string(check.pages) + " page(s), copied to " + *copy};
}

bool appendLog(const fs::path& folder, const std::string& text)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    char stamp[32] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string(stamp) + " " + text + "\n";
    platform::UniqueFd fd(::open((folder / "dravik.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    bool ok = platform::writeAll(fd.get(), line);
    return fd.reset() == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = programFolder(argv[0]);
    Verdict verdict = send(argc, argv, folder);
    if (!appendLog(folder, verdict.text)) {
        std::fprintf(stderr, "dravik: cannot write dravik.log: %s\n", std::strerror(errno));
        return 1;
    }
    return verdict.ok ? 0 : 1;
}
