#pragma once
// The fuzz inputs of the picture readers start with six bytes that choose the
// geometry (data size, dummies, output size), so the fuzzer explores the
// placement too; the rest is the picture file.
//
//   bytes 0-1  data width (little-endian), modulo 801
//   byte  2    data height - 1
//   byte  3    left dummy, modulo 64
//   byte  4    top dummy, modulo 32
//   byte  5    total height, 0 meaning the data height
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/logo_files.h"
#include "core/picture_readers.h"
#include "core/logo_settings.h"
#include "core/print_duty.h"
#include "platform/bmp_layout.h"
#include "platform/little_endian.h"

namespace logo_image_library::fuzzing {

constexpr std::size_t SettingsPrefix = 6;

inline std::optional<LogoSettings> settingsFromPrefix(std::span<const std::uint8_t> prefix)
{
    LogoSettings settings = defaultLogoSettings(1);
    settings.dataWidth = static_cast<std::uint16_t>(platform::readLe16(prefix, 0) % 801);
    settings.dataHeight = static_cast<std::uint16_t>(prefix[2] + 1);
    settings.leftDummy = prefix[3] % 64;
    settings.leftDummyBytes = static_cast<std::uint16_t>(settings.leftDummy >> 3);
    settings.leftDummyBits = static_cast<std::uint16_t>(settings.leftDummy & 7);
    settings.topDummy = prefix[4] % 32;
    settings.totalHeight = prefix[5] != 0 ? prefix[5] : settings.dataHeight;
    unsigned totalWidth = settings.dataWidth + settings.leftDummy;
    settings.totalWidth = static_cast<std::uint16_t>(totalWidth);
    settings.rowBytes = static_cast<std::uint16_t>(totalWidth == 0 ? 1 : (totalWidth - 1) / 8 + 1);
    settings.stride = static_cast<std::uint16_t>(settings.dataWidth == 0 ? 4 : *platform::bmpRowStride(settings.dataWidth, 1));
    if (!checkLogoSettings(settings))
        return std::nullopt;
    return settings;
}

// Everything a conversion makes from a placed picture, without files.
inline void useArea(const LogoArea& area, const LogoSettings& settings)
{
    auto counts = countAreaRows(area, settings);
    volatile float duty = printDuty(counts, settings);
    volatile std::int32_t peak = findPeakLine(counts, settings).line;
    (void)duty;
    (void)peak;
    auto image = std::make_unique<LogoImage>();
    buildLogoImage(area, settings, *image);
    volatile std::size_t dumpLength = hexDumpText(area, settings).size();
    (void)dumpLength;
}

using PictureReader = platform::Status (*)(ByteSource&, std::string_view, const LogoSettings&, LogoArea&);

// One fuzz run of a picture reader: geometry prefix, then the file.
inline int fuzzPictureReader(const std::uint8_t* data, std::size_t size, PictureReader reader)
{
    if (size < SettingsPrefix)
        return 0;
    std::span<const std::uint8_t> input(data, size);
    auto settings = settingsFromPrefix(input.first(SettingsPrefix));
    if (!settings)
        return 0;
    MemorySource source(input.subspan(SettingsPrefix));
    LogoArea area;
    if (reader(source, "fuzz picture", *settings, area))
        useArea(area, *settings);
    return 0;
}

} // namespace logo_image_library::fuzzing
