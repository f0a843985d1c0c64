#include "composer/core/save_logo.h"

#include <iostream>
#include <system_error>

#include "composer/core/black_rate.h"
#include "composer/core/bmp_reader.h"
#include "composer/core/file_number.h"
#include "composer/core/logo_bitmap.h"
#include "composer/core/messages.h"

namespace composer {
namespace {

// The scratch file lives only within one save: once written it goes on
// every way out (what stood at its name before is not the save's to remove).
class ScratchFile {
public:
    explicit ScratchFile(std::filesystem::path path) : m_path(std::move(path)) {}
    ~ScratchFile()
    {
        std::error_code ignored;
        if (m_written)
            std::filesystem::remove(m_path, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    platform::Status write(const QImage& sample)
    {
        auto written = writeBmp24(sample, m_path);
        m_written = written.ok();
        return written;
    }

private:
    std::filesystem::path m_path;
    bool m_written = false;
};

platform::Status fail(const platform::Error& error)
{
    std::cerr << kProgramTitle << ": " << error.message << '\n';
    return error;
}

// The sample through the scratch file into the colour buffer, binarized, and
// written as the next numbered logo bitmap with its counter. The logo and
// the counter go together: a counter that cannot be written takes the new
// logo back (its number named no file before), so a retry never leaves a
// second copy and the counter always names the last logo.
platform::Status writeLogo(QjState& qj, const QImage& sample, const std::filesystem::path& currentFolder)
{
    InitPalette(qj);
    qj.ImgWidth = kSampleWidth;
    qj.ImgHeight = kSampleHeight;

    {
        ScratchFile scratch(qj.MaterialDir / kScratchFileName);
        if (auto written = scratch.write(sample); !written)
            return fail(written.error());
        auto loaded = LoadBmp(qj, scratch.path());
        if (!loaded)
            return fail(loaded.error());
        if (*loaded != LoadOutcome::Loaded)
            return fail(platform::Error{EINVAL, "cannot read back " + scratch.path().string(), 0});
        std::error_code removeError;
        if (!std::filesystem::remove(scratch.path(), removeError))
            return fail(platform::systemError("cannot delete " + scratch.path().string(), removeError.value()));
    }

    BackupImage(qj);
    Binarize(qj);
    if (auto numbered = NextFileNo(qj, currentFolder); !numbered)
        return fail(numbered.error());
    const std::filesystem::path logo = logoBitmapPath(qj);
    if (auto saved = SaveBmp(qj, logo); !saved)
        return fail(saved.error());
    if (auto counted = SaveFileNo(qj, currentFolder); !counted) {
        std::error_code ignored;
        std::filesystem::remove(logo, ignored);
        return fail(platform::Error{counted.error().code,
                                    counted.error().message + "; " + logo.filename().string() + " was not kept",
                                    counted.error().systemError});
    }
    return platform::success();
}

} // namespace

SaveResult saveLogo(QjState& qj, const Sample& sample, const std::filesystem::path& currentFolder)
{
    return saveDrawnSample(qj, DrawSample(qj, sample), currentFolder);
}

SaveResult saveDrawnSample(QjState& qj, const DrawnSample& drawn, const std::filesystem::path& currentFolder)
{
    qj.BlackRate = drawn.rates.black;
    qj.BandRate = drawn.rates.band;
    if (!(qj.BlackRate <= kBlackRateLimit && qj.BandRate <= kBandRateLimit)) {
        showNotice(message::BlackRateOver);
        showNotice(message::CanNotSave);
        return SaveResult::TooDark;
    }
    if (auto written = writeLogo(qj, drawn.image, currentFolder); !written) {
        // The system's text first, then which file failed and why.
        showNotice(std::string(message::CanNotSave) + "\n" + written.error().message);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

} // namespace composer
