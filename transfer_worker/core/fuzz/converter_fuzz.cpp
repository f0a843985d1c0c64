// The converter meets register data, users' text files and table
// expressions. Input: one flag byte (bit 0 direction, bit 1 TextConv 1,
// bit 2 file type 160), the expression up to the first line feed, then the
// data to convert.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "transfer_worker/core/record_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto lineEnd = rest.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    auto expression = rest.substr(0, lineEnd);
    auto input = rest.substr(lineEnd + 1);
    using transfer_worker::Direction;
    transfer_worker::WorkerSettings settings;
    settings.textConv = flags & 2 ? 1 : 0;
    transfer_worker::PassConversionState state;
    std::string output;
    auto direction = flags & 1 ? Direction::ToRegister : Direction::ToText;
    std::uint16_t fileType = flags & 4 ? 160 : 1;
    int converted = transfer_worker::convertText(direction, expression, input, output, fileType, settings, state);
    // Whatever came out goes back the other way too.
    if (converted == 0 && output.size() < (1u << 16)) {
        std::string back;
        auto other = direction == Direction::ToText ? Direction::ToRegister : Direction::ToText;
        transfer_worker::PassConversionState backState;
        transfer_worker::convertText(other, expression, output, back, fileType, settings, backState);
    }
    return 0;
}
