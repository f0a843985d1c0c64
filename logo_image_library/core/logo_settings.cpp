/*
 * Reads one logo's settings from a machine-info profile and checks them. KeyReader turns missing
 * keys and "NULL" values into absent values, so the default texts go through the same number
 * parsing as the file's. readGeometry and readLimitsAndDummies fill the fields, deriving row bytes
 * right after the total width and the stride last from the data width. checkLogoSettings is a
 * separate step to run on the result before it is used; readLogoSettings and defaultLogoSettings
 * fall back to what an empty path gives.
 */
#include "core/logo_settings.h"

#include <array>
#include <optional>
#include <string>

#include "core/convert_codes.h"
#include "core/input_file.h"
#include "core/logo_image.h"
#include "platform/bmp_layout.h"
#include "platform/profile.h"

namespace logo_image_library {
namespace {

constexpr std::string_view ImageLogoSection = "IMAGE LOGO";
constexpr std::string_view PerLimitSection = "PerLimit";
constexpr std::string_view MachineInfoSection = "MACHINE INFO";

// One key of the file as the profile function hands it over: at most 1023
// characters, and nothing when it is missing, empty or begins with "NULL".
class KeyReader {
public:
    explicit KeyReader(const platform::Profile& file) : m_file(file) {}

    std::optional<std::string> value(std::string_view section, std::string_view key) const
    {
        std::array<char, 1024> buffer{};
        // "NULL" is passed as the profile's default, so a missing key reads the same as a value
        // that begins with "NULL".
        std::size_t length = m_file.copy(section, key, "NULL", buffer.data(), buffer.size());
        std::string_view text(buffer.data(), length);
        if (length == 0 || text.starts_with("NULL"))
            return std::nullopt;
        return std::string(text);
    }

    std::uint16_t decimal(std::string_view section, std::string_view key, std::string_view defaultText) const
    {
        auto text = value(section, key);
        // A missing key parses its default text, so defaults follow the same 16-bit rules as
        // values from the file.
        return parseDecimal16(text ? std::string_view(*text) : defaultText);
    }

    std::int32_t hexadecimal(std::string_view key, std::int32_t defaultValue) const
    {
        auto text = value(ImageLogoSection, key);
        // Only the IMAGE LOGO section is read; parseHexDigits skips every non-hex character, so
        // "0xE800" gives 0xE800.
        return text ? static_cast<std::int32_t>(parseHexDigits(*text)) : defaultValue;
    }

private:
    const platform::Profile& m_file;
};

bool readsSecondLogo(std::int32_t logoSelector)
{
    return logoSelector == 3 || logoSelector == 4;
}

// Widths are signed 16-bit values for these divisions, which truncate toward
// zero: a width of 0 gives one row byte and a stride of 4.
std::uint16_t rowBytesOf(std::uint16_t totalWidth)
{
    int width = static_cast<std::int16_t>(totalWidth);
    // Dots rounded up to whole bytes: 288 gives 36, 289 gives 37.
    return static_cast<std::uint16_t>((width - 1) / 8 + 1);
}

std::uint16_t strideOf(std::uint16_t dataWidth)
{
    int width = static_cast<std::int16_t>(dataWidth);
    // Positive widths take the BMP row stride of a 1-bit row; the formula below serves only zero
    // and negative widths.
    if (width > 0)
        return static_cast<std::uint16_t>(*platform::bmpRowStride(width, 1));
    return static_cast<std::uint16_t>((width - 1) / 32 * 4 + 4);
}

void readGeometry(const KeyReader& keys, bool second, LogoSettings& settings)
{
    // name appends "2" for the second logo (TOTALWIDTH2, for example), and pick takes the second
    // logo's default text.
    auto name = [second](std::string_view key) { return std::string(key) + (second ? "2" : ""); };
    auto pick = [second](std::string_view first, std::string_view secondDefault) { return second ? secondDefault : first; };
    settings.startPage = keys.hexadecimal(name("STARTPAGE"), 0);
    settings.startAddress = keys.hexadecimal(name("STARTADRESS"), 0xE800);
    settings.totalSize = keys.decimal(ImageLogoSection, name("TOTALSIZE"), pick("4680", "8064"));
    settings.totalWidth = keys.decimal(ImageLogoSection, name("TOTALWIDTH"), pick("288", "384"));
    // Derived here, right after the total width it depends on.
    settings.rowBytes = rowBytesOf(settings.totalWidth);
    settings.totalHeight = keys.decimal(ImageLogoSection, name("TOTALHEIGHT"), pick("130", "168"));
    settings.dataWidth = keys.decimal(ImageLogoSection, name("DATAWIDTH"), pick("288", "360"));
    settings.dataHeight = keys.decimal(ImageLogoSection, name("DATAHEIGHT"), pick("130", "168"));
}

void readLimitsAndDummies(const KeyReader& keys, LogoSettings& settings)
{
    settings.printerDotLimit = keys.decimal(PerLimitSection, "PrinterDotLimit", "170");
    settings.lineLimit = keys.decimal(PerLimitSection, "linelimit", "100");
    settings.topPeakRange = keys.decimal(PerLimitSection, "toppeakrange", "6");
    settings.bottomPeakRange = keys.decimal(PerLimitSection, "btmpeakrange", "6");
    settings.peakLimit = keys.decimal(PerLimitSection, "peaklimit", "100");
    settings.leftDummy = keys.decimal(ImageLogoSection, "LEFTDMYLEN", "0");
    // Split into whole bytes and leftover bits: a left dummy of 13 dots is 1 byte and 5 bits.
    settings.leftDummyBytes = static_cast<std::uint16_t>(settings.leftDummy >> 3);
    settings.leftDummyBits = static_cast<std::uint16_t>(settings.leftDummy & 7);
    settings.topDummy = keys.decimal(ImageLogoSection, "TOPDMYLEN", "0");
}

platform::Status outOfRange(std::string_view what, long value, std::string_view limit)
{
    return convertError(code::MachineInfo, "Illegal machine info\n        " + std::string(what) + "\t:" +
                                               std::to_string(value) + "\n        (" + std::string(limit) + ")");
}

// The dummies, as the signed 16-bit values the file gave.
platform::Status checkDummies(const LogoSettings& settings)
{
    const int width = static_cast<std::int16_t>(settings.totalWidth);
    const int left = static_cast<std::int16_t>(settings.leftDummy);
    const int top = static_cast<std::int16_t>(settings.topDummy);
    // The width is checked first so that the left dummy's range, 0 to width - 1, is never empty.
    if (width < 1)
        return outOfRange("Total width", width, "at least 1 dot");
    if (left < 0 || left >= width)
        return outOfRange("Left dummy", left, "0 to " + std::to_string(width - 1) + ", below the total width");
    // Checked before the top range so that total height less data height cannot go below 0: with
    // 130 total and 120 data rows, the top dummy may be 0 to 10.
    if (settings.dataHeight > settings.totalHeight)
        return outOfRange("Data height", settings.dataHeight,
                          "at most the total height of " + std::to_string(settings.totalHeight) + " rows");
    const int lowestTop = settings.totalHeight - settings.dataHeight;
    if (top < 0 || top > lowestTop)
        return outOfRange("Top dummy", top,
                          "0 to " + std::to_string(lowestTop) + ": total height less data height");
    return platform::success();
}

} // namespace

platform::Result<LogoSettings> loadLogoSettings(const std::filesystem::path& machineInfoFile,
                                               std::int32_t logoSelector)
{
    // An empty path skips the file and uses an empty profile, so every key takes its default;
    // defaultLogoSettings builds its values this way.
    auto file = machineInfoFile.empty() ? platform::Profile() : platform::Profile::load(findInputFile(machineInfoFile));
    if (!file)
        return convertError(code::MachineInfo, "Can't read machine info file.\n        " + file.error().message);
    KeyReader keys(*file);
    LogoSettings settings;
    readGeometry(keys, readsSecondLogo(logoSelector), settings);
    readLimitsAndDummies(keys, settings);
    // Info data is kept only when the key holds something other than a "NULL" value; otherwise
    // info stays empty and buildLogoImage writes no info record.
    if (auto text = keys.value(MachineInfoSection, "INFODATA"))
        settings.info = parseInfoData(*text);
    // Computed after all keys are read, from the data width just chosen.
    settings.stride = strideOf(settings.dataWidth);
    return settings;
}

LogoSettings readLogoSettings(const std::filesystem::path& machineInfoFile, std::int32_t logoSelector)
{
    auto settings = loadLogoSettings(machineInfoFile, logoSelector);
    // Any read error is dropped here and the selector's defaults are used instead; the result is
    // still unchecked.
    return settings ? *settings : defaultLogoSettings(logoSelector);
}

LogoSettings defaultLogoSettings(std::int32_t logoSelector)
{
    return *loadLogoSettings({}, logoSelector);
}

platform::Status checkLogoSettings(const LogoSettings& settings)
{
    // Area bounds come first, then the two duty divisors, then the record count, which relies on
    // the row bytes already bounded, and the dummies last.
    if (settings.totalHeight > LogoAreaRows)
        return outOfRange("Total height", settings.totalHeight, "at most 300 rows");
    if (settings.rowBytes > LogoAreaRowBytes)
        return outOfRange("Total width", settings.rowBytes * 8L, "at most 800 dots");
    if (settings.stride > LogoAreaRowBytes)
        return outOfRange("Data width", static_cast<std::int16_t>(settings.dataWidth), "at most 800 dots");
    if (settings.dataHeight == 0)
        return outOfRange("Data height", 0, "at least 1 row");
    if (settings.printerDotLimit == 0)
        return outOfRange("Printer dot limit", 0, "at least 1 dot");
    // At the area's limits, 300 rows of 100 bytes would need 469 data records plus the end record;
    // anything above 180 records is refused.
    if (imageRecordCount(settings) > LogoImageRecordCapacity)
        return outOfRange("Image records", static_cast<long>(imageRecordCount(settings)), "at most 180 in three pages");
    return checkDummies(settings);
}

} // namespace logo_image_library
