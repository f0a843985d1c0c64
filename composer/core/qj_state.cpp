/*
 * Places the state's material and logo folders under the program's folder.
 */
#include "composer/core/qj_state.h"

namespace composer {

void setProgramFolder(QjState& qj, const std::filesystem::path& programFolder)
{
    qj.MaterialDir = programFolder / "Material";
    qj.LogoDir = programFolder / "logo";
}

} // namespace composer
