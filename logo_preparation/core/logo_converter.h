#pragma once
// The conversion of a picture into the register's logo memory image, done
// by the logo image library's PictConvert.
//
// SarvixLibrary binds the library at the first call: it loads the library
// file by its absolute path and looks PictConvert up by name. A library that
// cannot be loaded or holds no PictConvert is an error naming the file and
// the loader's reason; the next call tries again.
#include <cstdint>
#include <filesystem>

#include "platform/result.h"
#include "sarvix.h"

namespace logo_preparation {

struct ConversionRequest {
    std::filesystem::path picture;
    std::filesystem::path output;
    std::int32_t logoSelector = 1; // 1 for the first logo, 3 for the second
    float dutyLimit = -1.0f;       // below 0: quiet mode
    std::filesystem::path machineInfo;
};

struct ConversionResult {
    float result = 0.0f;        // the print duty, or 100 plus a failure code
    std::int32_t peakLine = 0;  // 1-based row of the peak line, 0 for none
    float peakPercent = 0.0f;
};

class LogoConverter {
public:
    virtual ~LogoConverter() = default;
    virtual platform::Result<ConversionResult> convertPicture(const ConversionRequest& request) = 0;
};

class SarvixLibrary final : public LogoConverter {
public:
    explicit SarvixLibrary(std::filesystem::path libraryFile) : m_file(std::move(libraryFile)) {}
    ~SarvixLibrary() override;
    SarvixLibrary(const SarvixLibrary&) = delete;
    SarvixLibrary& operator=(const SarvixLibrary&) = delete;

    // "libSarvix.so" in the program folder.
    static std::filesystem::path fileIn(const std::filesystem::path& programFolder);

    platform::Result<ConversionResult> convertPicture(const ConversionRequest& request) override;

private:
    platform::Status bind();

    std::filesystem::path m_file;
    void* m_handle = nullptr;
    PictConvertFunction m_pictConvert = nullptr;
};

} // namespace logo_preparation
