/*
 * Reads the settings file's SECTION for the machine list, each machine's machine-info file name
 * and the default selection, and writes the RESULT key that reports a run's outcome.
 * machineInfoPath confines a DOS-style name to the program folder before any file is read.
 * readMachineList and checkSettingsFiles walk the numbered MachineInfo keys alike, stopping at the
 * first without a usable path or MachineName. resetResultKey clears RESULT at the start of a
 * non-interactive run and refuses to go on when it cannot.
 */
#include "logo_preparation/core/settings.h"

#include <cstdio>

#include "logo_preparation/core/ini_rule.h"
#include "logo_preparation/core/state.h"
#include "logo_preparation/core/work_files.h"
#include "platform/dos_path.h"
#include "platform/help_page.h"
#include "platform/profile.h"

namespace logo_preparation {
namespace {

constexpr std::string_view SettingsSection = "SECTION";

std::filesystem::path settingsFile(const std::filesystem::path& programFolder)
{
    return programFolder / file_name::Settings;
}

bool liesInside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    // The test is lexical only. Example: with folder /p, /p/a/../../x gives "../x" and is outside;
    // /p itself gives "." and is refused too, as is a path on another root, which gives an empty
    // result.
    auto base = folder.lexically_normal();
    auto relative = path.lexically_normal().lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

// The list position that DefaultMachineNumber selects: 0 when missing,
// d - 1 for d > 0 and d itself otherwise (0 selects the first machine).
std::optional<std::size_t> defaultPosition(const std::filesystem::path& programFolder, std::size_t count)
{
    // An outer nothing gives no selection, while an inner nothing leaves position 0. Example: 2
    // selects position 1, 0 selects 0, and -1 or a number past the list gives no selection.
    auto number = readIniInt16(settingsFile(programFolder), SettingsSection, "DefaultMachineNumber");
    int position = 0;
    if (!number)
        return std::nullopt;
    if (*number)
        position = **number > 0 ? **number - 1 : **number;
    if (position < 0 || static_cast<std::size_t>(position) >= count)
        return std::nullopt;
    return static_cast<std::size_t>(position);
}

} // namespace

std::string machineInfoFileName(const std::filesystem::path& programFolder, int number)
{
    // Keys run MachineInfo1, MachineInfo2 and so on; a missing key falls back to
    // FallbackMachineInfoFile.
    auto name = readIniText(settingsFile(programFolder), SettingsSection, "MachineInfo" + std::to_string(number));
    return name ? *name : std::string(FallbackMachineInfoFile);
}

std::optional<std::filesystem::path> machineInfoPath(const std::filesystem::path& programFolder,
                                                     std::string_view fileName)
{
    // An empty name or one holding a NUL never yields a path.
    if (fileName.empty() || fileName.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto path = platform::dos_path::toNative(fileName, programFolder);
    if (!liesInside(programFolder, path))
        return std::nullopt;
    // When findExisting finds a file, its path is returned; otherwise the path as built, which may
    // not exist.
    if (auto existing = platform::dos_path::findExisting(path))
        return *existing;
    return path;
}

MachineList readMachineList(const std::filesystem::path& programFolder)
{
    MachineList list;
    auto count = readIniInt16(settingsFile(programFolder), SettingsSection, "NUM");
    // A missing or zero NUM gives an empty list with nothing selected.
    if (!count || !*count)
        return list;
    for (int number = 1; number <= **count; ++number) {
        std::string fileName = machineInfoFileName(programFolder, number);
        auto path = machineInfoPath(programFolder, fileName);
        auto name = path ? readIniText(*path, SettingsSection, "MachineName") : std::nullopt;
        // The list ends at the first machine without a path or a name, and the default is then
        // judged against the machines kept.
        if (!name)
            return list;
        list.machines.push_back({number, fileName, *name});
    }
    list.selected = defaultPosition(programFolder, list.machines.size());
    return list;
}

int readImageLogoNum(const std::filesystem::path& machineInfoFile)
{
    auto count = readIniInt16(machineInfoFile, SettingsSection, "ImageLogoNum");
    // A missing or zero ImageLogoNum counts as one logo.
    return count && *count ? **count : 1;
}

std::string helpFileNameFor(std::string_view machineName)
{
    return "Glimmet_" + std::string(machineName) + ".hlp";
}

std::optional<std::filesystem::path> helpPagePath(const std::filesystem::path& programFolder,
                                                  std::string_view helpFileName)
{
    return platform::resolveHelpPage(programFolder, helpFileName);
}

platform::Status checkSettingsFiles(const std::filesystem::path& programFolder)
{
    auto settings = platform::Profile::load(settingsFile(programFolder));
    if (!settings)
        return settings.error();
    if (auto texts = platform::Profile::load(programFolder / file_name::Texts); !texts)
        return texts.error();
    // The machine list reads the models' machine-info files at start, up to
    // the first that names no model (as readMachineList does).
    auto count = readIniInt16(settingsFile(programFolder), SettingsSection, "NUM");
    const int models = count && *count ? **count : 0;
    for (int number = 1; number <= models; ++number) {
        auto path = machineInfoPath(programFolder, machineInfoFileName(programFolder, number));
        // A name outside the folder or a missing MachineName ends the check as success, as
        // readMachineList stops there too; only a file that Profile::load refuses is an error.
        if (!path)
            break;
        if (auto machine = platform::Profile::load(*path); !machine)
            return machine.error();
        if (!readIniText(*path, SettingsSection, "MachineName"))
            break;
    }
    return platform::success();
}

platform::Status writeResultKey(const std::filesystem::path& programFolder, bool result)
{
    return platform::writeProfileResult(settingsFile(programFolder), "RESULT", "parvane", result ? "true" : "false");
}

bool resetResultKey(const std::filesystem::path& programFolder, const std::string& startArguments)
{
    // Interactive runs leave RESULT untouched and always go on.
    if (startModeOf(startArguments) == StartMode::Interactive)
        return true;
    // Without a folder there is no settings file to write, so the run is stopped with a message on
    // stderr.
    if (programFolder.empty()) {
        std::fprintf(stderr, "Glimmet %s: the program folder cannot be told; the run stops here.\n",
                     startArguments.c_str());
        return false;
    }
    auto reset = writeResultKey(programFolder, false);
    if (!reset)
        std::fprintf(stderr, "Glimmet %s: the result key cannot be reset (%s); the run stops here.\n",
                     startArguments.c_str(), reset.error().message.c_str());
    // False when the reset failed, so the caller stops instead of leaving an earlier result
    // standing.
    return reset.ok();
}

} // namespace logo_preparation
