// Command files come from users: the header and every command line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transfer_worker/core/command_file.h"

// Feeds each input through the command-file parsers and traps when a result breaks their rules.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view content(reinterpret_cast<const char*>(data), size);
    auto lines = transfer_worker::splitLines(content);
    if (lines.empty())
        return 0;
    auto header = transfer_worker::parseCommandFileHeader(lines.front().text);
    // A header that parses must carry an id of exactly six characters.
    if (header.ok() && header->id.size() != 6)
        __builtin_trap();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto line = transfer_worker::parseCommandLine(lines[i].text, lines[i].tooLong);
        // Each line's code must fit in a byte. Text longer than MaxLineLength is allowed only on a
        // line marked malformed.
        if (line.code < 0 || line.code > 0xFF || (line.text.size() > transfer_worker::MaxLineLength && !line.malformed()))
            __builtin_trap();
    }
    return 0;
}
