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

// The scratch file lives only within one save: it goes on every way out.
class ScratchFile {
public:
    explicit ScratchFile(std::filesystem::path path) : m_path(std::move(path)) {}
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

platform::Status fail(const platform::Error& error)
{
    std::cerr << kProgramTitle << ": " << error.message << '\n';
    return error;
}

// The sample through the scratch file into the colour buffer, binarized, and
// written as the next numbered logo bitmap with its counter.
platform::Status writeLogo(QjState& qj, const QImage& sample, const std::filesystem::path& currentFolder)
{
    InitPalette(qj);
    qj.ImgWidth = kSampleWidth;
    qj.ImgHeight = kSampleHeight;

    {
        ScratchFile scratch(qj.MaterialDir / kScratchFileName);
        if (auto written = writeBmp24(sample, scratch.path()); !written)
            return fail(written.error());
        auto loaded = LoadBmp(qj, scratch.path());
        if (!loaded)
            return fail(loaded.error());
        if (*loaded != LoadOutcome::Loaded)
            return fail(platform::Error{EINVAL, "scratch file not read back", 0});
        std::error_code removeError;
        if (!std::filesystem::remove(scratch.path(), removeError))
            return fail(platform::systemError("cannot delete " + scratch.path().string(), removeError.value()));
    }

    BackupImage(qj);
    Binarize(qj);
    if (auto numbered = NextFileNo(qj, currentFolder); !numbered)
        return fail(numbered.error());
    if (auto saved = SaveBmp(qj, logoBitmapPath(qj)); !saved)
        return fail(saved.error());
    if (auto counted = SaveFileNo(qj, currentFolder); !counted)
        return fail(counted.error());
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
    if (!writeLogo(qj, drawn.image, currentFolder)) {
        showNotice(message::CanNotSave);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

} // namespace composer
