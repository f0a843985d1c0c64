// Fuzz entry of the machine-info reading: the input is the INI file, read for
// the first and the second logo; settings that pass the check go through
// placement, memory image, duty and dump with a patterned picture.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "core/logo_area.h"
#include "fuzz/fuzz_settings.h"

namespace {

// One in-memory file for every run, named through /proc.
struct MemoryFile {
    int descriptor = ::memfd_create("machine-info", MFD_CLOEXEC);
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);

    void write(const std::uint8_t* data, std::size_t size) const
    {
        if (::ftruncate(descriptor, 0) != 0)
            return;
        std::size_t done = 0;
        while (done < size) {
            ssize_t count = ::pwrite(descriptor, data + done, size - done, static_cast<off_t>(done));
            if (count <= 0)
                return;
            done += static_cast<std::size_t>(count);
        }
    }
};

void convertWith(const logo_image_library::LogoSettings& settings)
{
    if (!logo_image_library::checkLogoSettings(settings))
        return;
    logo_image_library::LogoArea area;
    for (std::size_t y = 0; y < logo_image_library::placeableRows(settings); ++y)
        for (std::size_t i = 0; i < settings.stride; ++i)
            logo_image_library::placePictureByte(area, settings, y, i, static_cast<std::uint8_t>(0xA5 ^ (y * 7 + i)));
    logo_image_library::fuzzing::useArea(area, settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const MemoryFile file;
    file.write(data, size);
    for (std::int32_t selector : {1, 3})
        convertWith(logo_image_library::readLogoSettings(file.path, selector));
    return 0;
}
