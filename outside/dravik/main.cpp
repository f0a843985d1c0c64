// dravik T: the suite's transfer program. The logo preparation program
// copies a converted logo memory image to "DRAVIK.$$$" in the program
// folder, starts this program with the single argument "T" and waits for it.
//
// This program logs its start in "dravik.log", naming the outbox file it is
// to make (a run that cannot log sends nothing), checks the hand-over file, writes one numbered file
// "DRAVIK.$01", "DRAVIK.$02", ... per page in use (the caller deletes them
// at the end of its job), copies the image into the folder "outbox" of the
// program folder as the next free "logo-NNNN.cnv", logs its verdict and
// exits 0 when the logo was taken, 1 otherwise, with the reason on standard
// error. It never changes or deletes the hand-over file.
//
// Every file it writes appears whole or not at all: the outbox copy is made
// under a temporary name and only then given its number, so a run killed or
// stopped by a full disk mid-copy leaves no cut logo there; the numbered
// files replace whatever stands at their names (a link or a FIFO included)
// instead of writing through it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "hand_over.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/standard_streams.h"
#include "run_log.h"
#include "stop_request.h"
#include "unfinished_run.h"

namespace {

namespace fs = std::filesystem;

struct Verdict {
    bool ok = false;
    std::string text;                 // the log line: "sent: ...", "refused: ...", "stopped: ..."
    std::optional<fs::path> outboxCopy; // the logo this run put into the outbox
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
// it, and so is a file larger than an image, by its own size (it is not
// read beyond the image): the reason, or nothing when the bytes were read.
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
    if (content->size() > dravik::ImageSize) {
        struct stat status {};
        if (::fstat(opened->descriptor(), &status) != 0)
            return "cannot be read: " + std::string(std::strerror(errno));
        return "holds " + std::to_string(status.st_size) + " bytes, not " + std::to_string(dravik::ImageSize);
    }
    bytes.assign(content->begin(), content->end());
    return std::nullopt;
}

std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

std::string numberedName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "DRAVIK.$%02d", number);
    return name;
}

// Whether file is a regular file holding exactly image.
bool holdsImage(const fs::path& file, const std::vector<std::uint8_t>& image)
{
    auto opened = platform::RegularFile::open(file);
    if (!opened)
        return false;
    auto content = opened->readFirst(image.size() + 1);
    return content && *content == bytesOf(image.data(), image.size());
}

// The first outbox number from 1 on that nothing stands at.
std::string firstFreeOutboxName(const fs::path& folder)
{
    std::error_code error;
    int number = 1;
    while (number < 9999 && fs::exists(fs::symlink_status(folder / "outbox" / dravik::outboxName(number), error)))
        ++number;
    return dravik::outboxName(number);
}

struct OutboxCopy {
    fs::path file;
    bool earlier = false; // put there by a run that ended before its verdict
};

// The image into the outbox: the planned file when a run that never logged
// its verdict left this very image there, else the first number not taken
// from the planned one on (a number another run takes meanwhile is passed
// over): the file, or the error.
platform::Result<OutboxCopy> copyToOutbox(const fs::path& folder, const std::vector<std::uint8_t>& image,
                                          const std::string& planned)
{
    const fs::path outbox = folder / "outbox";
    if (holdsImage(outbox / planned, image))
        return OutboxCopy{outbox / planned, true};
    std::error_code error;
    fs::create_directories(outbox, error);
    if (error)
        return platform::systemError("cannot create " + outbox.string(), error.value());
    for (int number = dravik::outboxNumber(planned).value_or(1); number <= 9999; ++number) {
        const fs::path file = outbox / dravik::outboxName(number);
        if (fs::exists(fs::symlink_status(file, error)))
            continue;
        auto created = platform::createFileAtomically(file, bytesOf(image.data(), image.size()));
        if (created)
            return OutboxCopy{file, false};
        if (created.error().systemError != EEXIST)
            return created.error();
    }
    return platform::Error{ENOSPC, "no free number left in " + outbox.string(), ENOSPC};
}

std::optional<Verdict> stopped()
{
    if (int signal = dravik::stopSignal())
        return Verdict{false, "stopped: by signal " + std::to_string(signal) + " (" + ::strsignal(signal) +
                                  ") before the logo was sent", std::nullopt};
    return std::nullopt;
}

Verdict send(int argc, char** argv, const fs::path& folder, const std::string& plannedOutboxFile)
{
    if (argc != 2 || std::strcmp(argv[1], "T") != 0)
        return {false, "refused: the only command is T", std::nullopt};
    std::vector<std::uint8_t> image;
    if (auto refused = readHandOver(folder / "DRAVIK.$$$", image))
        return {false, "refused: DRAVIK.$$$ " + *refused, std::nullopt};
    auto check = dravik::checkHandOver(image);
    if (!check.ok)
        return {false, "refused: DRAVIK.$$$ " + check.reason, std::nullopt};
    for (int page = 1; page <= check.pages; ++page) {
        if (auto stop = stopped())
            return *stop;
        auto written = platform::writeOwnFileAtomically(
            folder / numberedName(page), bytesOf(image.data() + (page - 1) * dravik::PageSize, dravik::PageSize),
            platform::OwnFileAccess::Shared);
        if (!written)
            return {false, "refused: " + written.error().message, std::nullopt};
    }
    if (auto stop = stopped())
        return *stop;
    auto copy = copyToOutbox(folder, image, plannedOutboxFile);
    if (!copy)
        return {false, "refused: cannot copy into outbox: " + copy.error().message, std::nullopt};
    const std::string sent = "sent: DRAVIK.$$$, " + std::to_string(check.pages) + " page(s), ";
    if (copy->earlier)
        return {true, sent + "already in outbox/" + copy->file.filename().string() +
                          " from a run that ended before its verdict", copy->file};
    return {true, sent + "copied to outbox/" + copy->file.filename().string(), copy->file};
}

std::string commandText(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += (i > 1 ? " " : "") + std::string(argv[i]);
    return text;
}

int fail(const std::string& reason)
{
    std::fprintf(stderr, "dravik: %s\n", reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    platform::openStandardStreams();
    dravik::installStopHandlers();
    const fs::path folder = programFolder(argv[0]);
    auto log = dravik::RunLog::open(folder / "dravik.log");
    if (!log)
        return fail(log.error().message + "; nothing was sent");
    // Read before this run's own start line: a run before it that never
    // ended may have sent this logo already.
    const auto unfinished = dravik::outboxOfUnfinishedRun(folder / "dravik.log");
    const std::string planned = unfinished ? *unfinished : firstFreeOutboxName(folder);
    if (auto started = log->append(dravik::startText(commandText(argc, argv), planned)); !started)
        return fail(started.error().message + "; nothing was sent");
    // Files that killed runs left under their temporary names.
    platform::removeLeftTemporaries(folder);
    platform::removeLeftTemporaries(folder / "outbox");

    Verdict verdict = send(argc, argv, folder, planned);
    if (auto logged = log->append(verdict.text); !logged) {
        // Unlogged, the logo would be sent again by a retry: it is taken back.
        std::error_code ignored;
        if (verdict.outboxCopy)
            fs::remove(*verdict.outboxCopy, ignored);
        return fail(logged.error().message + "; the logo was not sent");
    }
    return verdict.ok ? 0 : fail(verdict.text);
}
