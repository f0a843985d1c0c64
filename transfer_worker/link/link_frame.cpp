/*
 * Builds outgoing frames and checks received ones: valid recomputes frameChecksum over the
 * received sequence byte and data, and compares it with the two bytes before the last.
 */
#include "transfer_worker/link/link_frame.h"

namespace transfer_worker::link {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

} // namespace

std::string frameChecksum(unsigned char sequenceByte, std::string_view data)
{
    unsigned sum = sequenceByte;
    for (char c : data)
        sum += static_cast<unsigned char>(c);
    // Negating the sum makes sequence byte, data and checksum add up to 0 mod 256. For example,
    // '0' (0x30) plus "AB" (0x83) gives 0xB3, so the checksum is 0x4D and is sent as "4D".
    const unsigned checksum = (0u - sum) & 0xFFu;
    return {HexDigits[checksum >> 4], HexDigits[checksum & 0x0F]};
}

std::string buildFrame(int sequence, std::string_view data)
{
    // Only the last decimal digit of the sequence is sent, so sequence 12 goes out as '2'.
    const auto sequenceByte = static_cast<unsigned char>('0' + sequence % 10);
    std::string frame;
    frame.reserve(data.size() + 5);
    frame += static_cast<char>(control::Stx);
    frame += static_cast<char>(sequenceByte);
    frame += data;
    frame += frameChecksum(sequenceByte, data);
    frame += static_cast<char>(control::Cr);
    return frame;
}

bool ReceivedFrame::valid() const
{
    if (cut || bytes.size() < MinimumFrameLength || bytes[0] != control::Stx)
        return false;
    const std::size_t length = bytes.size();
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()) + 2, length - 5);
    const std::string expected = frameChecksum(bytes[1], data);
    return static_cast<char>(bytes[length - 3]) == expected[0] && static_cast<char>(bytes[length - 2]) == expected[1];
}

std::string_view ReceivedFrame::data() const
{
    if (!valid())
        return {};
    return {reinterpret_cast<const char*>(bytes.data()) + 2, bytes.size() - 5};
}

} // namespace transfer_worker::link
