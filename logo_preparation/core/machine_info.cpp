/*
 * Builds the MachineInfo of a machine-info file by letting the logo image library read and check
 * each logo's settings, then reads the duty limit by this program's own rule. The library's loader
 * runs once per logo, with selector 1 and then 3, and its fields are copied into the geometry as
 * signed values. convertsAlike compares two such readings of one file. The overload taking a file
 * name first confines that name to the program folder.
 */
#include "logo_preparation/core/machine_info.h"

#include <cstdint>

#include "core/logo_settings.h"
#include "logo_preparation/core/ini_rule.h"
#include "logo_preparation/core/settings.h"

namespace logo_preparation {
namespace {

// Logo selectors of the library: 1 reads the plain keys, 3 the second logo's.
constexpr std::int32_t SelectorOf[2] = {1, 3};

// Reads the 16 bits as two's complement: 0xFFFF gives -1 and 0x0120 gives 288, so a negative
// setting stays negative in the geometry.
int signed16(std::uint16_t value)
{
    return static_cast<std::int16_t>(value);
}

} // namespace

MachineInfo loadMachineInfo(const std::filesystem::path& path)
{
    MachineInfo info;
    info.path = path;
    for (int logo = 0; logo < 2; ++logo) {
        const auto loaded = logo_image_library::loadLogoSettings(path, SelectorOf[logo]);
        if (!loaded) {
            // A load failure for either selector gives both logos its message, and the early
            // return leaves the duty limit at its 30.0 default.
            info.problem[0] = info.problem[1] = loaded.error().message;
            return info;
        }
        const auto& settings = *loaded;
        info.logo[logo] = {signed16(settings.totalWidth), signed16(settings.totalHeight),
                           signed16(settings.dataWidth), signed16(settings.dataHeight)};
        // A failed check marks only this logo, and its geometry is still kept for the preview.
        if (auto checked = logo_image_library::checkLogoSettings(settings); !checked)
            info.problem[logo] = checked.error().message;
        // One value for both logos.
        info.infoDataPresent = settings.info.count > 0;
        info.leftDummy = signed16(settings.leftDummy);
    }
    if (auto limit = readIniText(path, "PerLimit", "Limit", MachineInfoBufferSize))
        info.dutyLimit = static_cast<float>(parseNumber(*limit));
    return info;
}

bool convertsAlike(const MachineInfo& one, const MachineInfo& other, int logoNumber)
{
    // Geometry and refusal are compared for the given logo only, while the info flag and the left
    // dummy are shared by both logos.
    return one.geometryFor(logoNumber) == other.geometryFor(logoNumber) &&
           one.infoDataPresent == other.infoDataPresent && one.leftDummy == other.leftDummy &&
           one.problemFor(logoNumber) == other.problemFor(logoNumber);
}

MachineInfo loadMachineInfo(const std::filesystem::path& programFolder, std::string_view fileName)
{
    if (auto path = machineInfoPath(programFolder, fileName))
        return loadMachineInfo(*path);
    // The refused reading keeps an empty path, which runPreviewConversion takes as a sign not to
    // read the file again.
    MachineInfo refused;
    const std::string problem =
        "The machine-info file \"" + std::string(fileName) + "\" is not a file of the program folder.";
    refused.problem[0] = problem;
    refused.problem[1] = problem;
    return refused;
}

} // namespace logo_preparation
