#pragma once
// Small helpers the composer core tests share.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QImage>

#include "composer/core/sample.h"

namespace composer::testing {

inline std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline QImage whiteSample()
{
    QImage image(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace composer::testing
