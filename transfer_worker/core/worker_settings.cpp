#include "transfer_worker/core/worker_settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos_path.h"
#include "platform/profile.h"

namespace transfer_worker {
namespace {

// Like GetPrivateProfileInt: leading blanks, an optional sign and digits;
// anything else reads as 0.
int profileNumber(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 0x7FFFFFFF || value < -0x7FFFFFFF)
        return 0;
    return static_cast<int>(value);
}

} // namespace

platform::Result<WorkerSettings> loadWorkerSettings(const std::filesystem::path& startFolder)
{
    WorkerSettings settings;
    auto file = platform::dos_path::findExisting(startFolder / "Parvane.ini");
    if (!file)
        return settings;
    auto profile = platform::Profile::load(*file);
    if (!profile)
        return profile.error();
    settings.pluTextIdx = profileNumber(profile->read("Serial Port Information", "PLUTextIdx", "0"));
    settings.textConv = profileNumber(profile->read("Parvane Etc", "TextConv", "0"));
    return settings;
}

WorkerSettings readWorkerSettings(const std::filesystem::path& startFolder)
{
    auto settings = loadWorkerSettings(startFolder);
    if (settings)
        return *settings;
    // The command sender refuses such a file at its start; a run that meets
    // it later keeps going as the profile functions would, on 0, and says why.
    std::fprintf(stderr, "QV_RS: %s; PLUTextIdx and TextConv are taken as 0\n", settings.error().message.c_str());
    return WorkerSettings{};
}

} // namespace transfer_worker
