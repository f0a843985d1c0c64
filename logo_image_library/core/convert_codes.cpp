/*
 * Builds the two box texts that carry values from the input: the wrong-kind refusal and the
 * illegal-size report.
 */
#include "core/convert_codes.h"

#include <cstdio>

namespace logo_image_library {

std::string notKindText(std::string_view path, std::string_view kind)
{
    return "File \"" + std::string(path) + "\" isn't " + std::string(kind) + " file.";
}

std::string illegalSizeText(long width, long height)
{
    char line[64];
    std::string text = "Illegal picture size\n";
    // %4ld pads to four columns without cutting: width 640 prints as ": 640".
    std::snprintf(line, sizeof line, "        Horizontal\t:%4ld\n", width);
    text += line;
    std::snprintf(line, sizeof line, "        Vertical\t:%4ld\n", height);
    return text + line;
}

} // namespace logo_image_library
