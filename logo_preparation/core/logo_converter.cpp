/*
 * Loads the converter shared library on first use and calls its PictConvert function. bind opens
 * the library by full path, resolves the symbol and caches the function pointer, so later calls
 * skip both steps. convertPicture binds, passes the request's paths as C strings and collects the
 * result code, peak line and peak percent. The destructor closes the handle if one was opened.
 */
#include "logo_preparation/core/logo_converter.h"

#include <dlfcn.h>
#include <string>

#include "logo_preparation/core/work_files.h"

namespace logo_preparation {
namespace {

std::string loaderReason()
{
    const char* reason = ::dlerror();
    // dlerror gives null when no error is recorded, hence the fallback text.
    return reason != nullptr ? reason : "unknown reason";
}

} // namespace

SarvixLibrary::~SarvixLibrary()
{
    if (m_handle != nullptr)
        ::dlclose(m_handle);
}

std::filesystem::path SarvixLibrary::fileIn(const std::filesystem::path& programFolder)
{
    // Without a current folder a relative folder stays relative, and the
    // library is then refused by name rather than ending the program.
    std::error_code error;
    auto file = std::filesystem::absolute(programFolder / file_name::ConverterLibrary, error);
    return error ? programFolder / file_name::ConverterLibrary : file;
}

platform::Status SarvixLibrary::bind()
{
    if (m_pictConvert != nullptr)
        return platform::success();
    // dlopen searches the loader's library path for a name without a slash, so only a full path is
    // accepted.
    if (!m_file.is_absolute())
        return platform::Error{EINVAL, "The logo image library " + m_file.string() + " is not named by a full path.", 0};
    // A handle kept from an earlier failed symbol lookup is reused rather than opened again.
    if (m_handle == nullptr) {
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather
        // than inside the call.
        m_handle = ::dlopen(m_file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr)
            return platform::Error{ENOENT, "Can't load the logo image library " + m_file.string() + ":\n" + loaderReason(), 0};
    }
    ::dlerror();
    void* symbol = ::dlsym(m_handle, "PictConvert");
    if (symbol == nullptr)
        return platform::Error{ENOENT, "Can't find PictConvert in the logo image library " + m_file.string() + ":\n" + loaderReason(), 0};
    m_pictConvert = reinterpret_cast<PictConvertFunction>(symbol);
    return platform::success();
}

platform::Result<ConversionResult> SarvixLibrary::convertPicture(const ConversionRequest& request)
{
    if (auto bound = bind(); !bound)
        return bound.error();
    // The library takes its own copies of the texts.
    const std::string picture = request.picture.string();
    // The c_str pointers stay valid only while these locals live, which covers the whole call.
    const std::string output = request.output.string();
    const std::string machineInfo = request.machineInfo.string();
    ConversionResult result;
    result.result = m_pictConvert(picture.c_str(), output.c_str(), request.logoSelector, request.dutyLimit,
                                  machineInfo.c_str(), &result.peakLine, &result.peakPercent);
    return result;
}

} // namespace logo_preparation
