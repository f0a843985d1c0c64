#pragma once
// A folder with a machine-info file and pictures, for tests that run whole
// conversions, with every message box recorded.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/logo_image.h"
#include "platform/message_box_recorder.h"
#include "testing/picture_files.h"
#include "testing/temp_folder.h"

namespace logo_image_library::testing {

using ecr_testing::BmpOptions;
using ecr_testing::makeBmp;
using ecr_testing::makePcx;
using ecr_testing::Picture;

// A folder that CTest names in the environment (ECR_PROGRAM_FOLDER,
// ECR_SOURCE_DIR); empty when the test runs outside CTest.
inline std::filesystem::path environmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

class ConversionFolder {
public:
    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::string writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        return folder.write(name, std::string(bytes.begin(), bytes.end())).string();
    }

    std::string writeMachineInfo(const std::string& ini, const std::string& name = "Model.ini") const
    {
        return folder.write(name, ini).string();
    }

    std::vector<std::uint8_t> readBytes(const std::string& name) const
    {
        auto text = folder.read(name);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    // The image a picture of the default geometry must give: its rows, a set
    // bit black, cut into records.
    static LogoImage expectedDefaultImage(const Picture& picture, const LogoSettings& settings)
    {
        LogoArea area;
        for (int y = 0; y < picture.height; ++y) {
            auto row = packRow(picture, y, settings.rowBytes, true);
            std::copy(row.begin(), row.end(), area.row(std::size_t(y)).begin());
        }
        LogoImage image{};
        buildLogoImage(area, settings, image);
        return image;
    }

    ecr_testing::TempFolder folder;
    platform::MessageBoxRecorder boxes;
};

// Black in the left half of every row and in a 13-row band: a duty and a
// peak line that differ from any simple shape.
inline Picture logoPicture(int width = 288, int height = 130)
{
    return Picture(width, height, [](int x, int y) { return x < 80 || (y >= 60 && y < 73); });
}

} // namespace logo_image_library::testing
