#include "transfer_worker/core/worker_settings.h"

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

WorkerSettings readWorkerSettings(const std::filesystem::path& startFolder)
{
    WorkerSettings settings;
    auto file = platform::dos_path::findExisting(startFolder / "Parvane.ini");
    if (!file)
        return settings;
    settings.pluTextIdx = profileNumber(platform::readProfileString(*file, "Serial Port Information", "PLUTextIdx", "0"));
    settings.textConv = profileNumber(platform::readProfileString(*file, "Parvane Etc", "TextConv", "0"));
    return settings;
}

} // namespace transfer_worker
