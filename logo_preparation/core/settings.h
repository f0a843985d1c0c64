#pragma once
// The settings file "glimmet.ini" of the program folder: the machine list
// (section SECTION: NUM, MachineInfo<n>, DefaultMachineNumber) and the result
// key (RESULT / parvane) through which an unattended run reports to the
// program that started it. Also the machine-info keys that the machine list
// shows (MachineName, ImageLogoNum) and the help page named after a machine.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace logo_preparation {

// Used for a machine whose MachineInfo<n> key is missing.
constexpr std::string_view FallbackMachineInfoFile = "Brennic.ini";

struct MachineEntry {
    int number = 0;            // 1-based machine number
    std::string infoFileName;  // as glimmet.ini names it, relative to the program folder
    std::string name;          // MachineName, shown in the machine list
};

struct MachineList {
    std::vector<MachineEntry> machines;
    // The position to select at start; nothing when the list stopped at a
    // machine without a name, or the default number names no listed machine.
    std::optional<std::size_t> selected;
};

// The file name of machine number's machine-info file (MachineInfo<number>),
// or "Brennic.ini" when the key is missing.
std::string machineInfoFileName(const std::filesystem::path& programFolder, int number);

// A machine-info file name from glimmet.ini as a path inside the program
// folder (found whatever the case of its name); nothing when the name would
// lead out of the program folder.
std::optional<std::filesystem::path> machineInfoPath(const std::filesystem::path& programFolder,
                                                     std::string_view fileName);

// The machine list in machine-number order, up to the first machine whose
// file gives no MachineName.
MachineList readMachineList(const std::filesystem::path& programFolder);

// ImageLogoNum of a machine-info file: 1 when missing (or out of range);
// any other value means two logos.
int readImageLogoNum(const std::filesystem::path& machineInfoFile);

// "Glimmet_" + machine name + ".hlp".
std::string helpFileNameFor(std::string_view machineName);

// The help page of a help file name inside the program folder (".hlp" names
// stand for ".html" pages); nothing when the name holds "/", "\", ".." or
// NUL, or the page does not exist.
std::optional<std::filesystem::path> helpPagePath(const std::filesystem::path& programFolder,
                                                  std::string_view helpFileName);

// Whether glimmet.ini, Mes_Text.ini and the machine-info files glimmet.ini
// lists can be read (a missing one can): an error naming the file and the
// cause for a FIFO, folder, device or huge file in their place, which would
// otherwise read as empty settings.
platform::Status checkSettingsFiles(const std::filesystem::path& programFolder);

// Writes "true" or "false" to RESULT / parvane of glimmet.ini. When the file
// cannot be replaced whole the key is set in place or removed, never left at
// its old value; an error says which.
platform::Status writeResultKey(const std::filesystem::path& programFolder, bool result);

// A verb run's result key says "false" from the first instant of the run.
// False when it cannot be written, after saying why on standard error: the
// run then does nothing. A plain start leaves the key to the program's start.
bool resetResultKey(const std::filesystem::path& programFolder, const std::string& startArguments);

} // namespace logo_preparation
