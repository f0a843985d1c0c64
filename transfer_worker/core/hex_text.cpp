/*
 * Converts bytes to text of two upper-case hexadecimal digits each, and back again, decoding
 * digits of either case.
 */
#include "transfer_worker/core/hex_text.h"

namespace transfer_worker {

std::string toHexText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (auto byte : bytes)
        appendHex(text, byte);
    return text;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> fromHexText(std::string_view text)
{
    // An odd length would leave half a byte, so it is refused before anything is decoded.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit is the high nibble: "3F" gives 3 * 16 + 15 = 63.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

} // namespace transfer_worker
