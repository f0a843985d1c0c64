#include "logo_preparation/core/machine_info.h"

#include <utility>

#include "logo_preparation/core/ini_rule.h"
#include "logo_preparation/core/settings.h"

namespace glimmet {
namespace {

constexpr std::string_view ImageSection = "IMAGE LOGO";

// The library's defaults for logo 1 and logo 2.
constexpr LogoGeometry DefaultGeometry[2] = {{288, 130, 288, 130}, {384, 168, 360, 168}};

struct Limits {
    int minimum;
    int maximum;
};

class MachineInfoReader {
public:
    explicit MachineInfoReader(const std::filesystem::path& path) : m_path(path) {}

    // The first value out of range since the last call.
    std::optional<std::string> takeProblem() { return std::exchange(m_problem, std::nullopt); }

    // A whole number key within limits; the default when missing; a value
    // out of limits keeps the default and records the problem.
    int number(std::string_view section, const std::string& key, int fallback, Limits limits)
    {
        auto value = readIniInt16(m_path, section, key, MachineInfoBufferSize);
        if (!value) {
            note(value.error().message);
            return fallback;
        }
        if (!*value)
            return fallback;
        if (**value < limits.minimum || **value > limits.maximum) {
            note(m_path.filename().string() + " [" + std::string(section) + "] " + key + ": " +
                 std::to_string(**value) + " is outside " + std::to_string(limits.minimum) + " to " +
                 std::to_string(limits.maximum));
            return fallback;
        }
        return **value;
    }

    LogoGeometry geometry(std::string_view suffix, const LogoGeometry& fallback)
    {
        auto key = [&](std::string_view name) { return std::string(name) + std::string(suffix); };
        LogoGeometry geometry;
        geometry.totalWidth = number(ImageSection, key("TOTALWIDTH"), fallback.totalWidth, {1, MaxTotalWidth});
        geometry.totalHeight = number(ImageSection, key("TOTALHEIGHT"), fallback.totalHeight, {1, MaxTotalHeight});
        geometry.dataWidth = number(ImageSection, key("DATAWIDTH"), fallback.dataWidth, {1, MaxTotalWidth});
        geometry.dataHeight = number(ImageSection, key("DATAHEIGHT"), fallback.dataHeight, {1, MaxTotalHeight});
        return geometry;
    }

private:
    void note(std::string problem)
    {
        if (!m_problem)
            m_problem = std::move(problem);
    }

    const std::filesystem::path& m_path;
    std::optional<std::string> m_problem;
};

} // namespace

MachineInfo loadMachineInfo(const std::filesystem::path& path)
{
    MachineInfo info;
    info.path = path;
    info.infoDataPresent = readIniText(path, "MACHINE INFO", "INFODATA", MachineInfoBufferSize).has_value();
    MachineInfoReader reader(info.path);
    for (int logo = 0; logo < 2; ++logo) {
        info.logo[logo] = reader.geometry(logo == 0 ? "" : "2", DefaultGeometry[logo]);
        info.problem[logo] = reader.takeProblem();
    }
    info.leftDummy = reader.number(ImageSection, "LEFTDMYLEN", 0, {0, 32767});
    if (auto problem = reader.takeProblem())
        for (auto& logoProblem : info.problem)
            if (!logoProblem)
                logoProblem = problem;
    if (auto limit = readIniText(path, "PerLimit", "Limit", MachineInfoBufferSize))
        info.dutyLimit = static_cast<float>(parseNumber(*limit));
    return info;
}

MachineInfo loadMachineInfo(const std::filesystem::path& programFolder, std::string_view fileName)
{
    if (auto path = machineInfoPath(programFolder, fileName))
        return loadMachineInfo(*path);
    MachineInfo refused;
    const std::string problem =
        "The machine-info file \"" + std::string(fileName) + "\" is not a file of the program folder.";
    refused.problem[0] = problem;
    refused.problem[1] = problem;
    return refused;
}

} // namespace glimmet
