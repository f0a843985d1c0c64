// The sending commands: data file with descriptor (10), text lines (40),
// 60-character blocks (92) and the logo (60).
#include <array>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>

#include "platform/regular_file.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/core/logo_picture.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/text_lines.h"
#include "transfer_worker/link/transfer_commands.h"

namespace transfer_worker::link {
namespace {

// Hex characters of data in one byte-mode frame, that is 495 bytes. With offset (4), count (4) and
// flag (2) a frame holds 1000 characters.
constexpr std::size_t ByteModeCharacters = 990;
// Characters of records in one record-mode frame. With number (4), count (2) and flag (2) a frame
// also holds 1000 characters.
constexpr std::size_t RecordFrameCharacters = 992;
constexpr std::size_t BlockCharacters = 60;
// Pause in milliseconds before each logo frame, taken from the line's clock.
constexpr int LogoFramePauseMilliseconds = 100;
// More than any logo picture the register takes needs.
constexpr std::size_t LogoFileLimit = 1 << 20;

// A number as exactly digits upper-case hexadecimal digits. The frame
// layout has fixed widths, so a wider value keeps its low digits.
std::string hexField(std::size_t value, int digits)
{
    char text[16];
    // For 4 digits the mask is 0xFFFF, so the value 0x12345 is sent as "2345". From 8 digits on
    // the whole 32-bit value is kept.
    const unsigned long mask = digits >= 8 ? 0xFFFFFFFFul : (1ul << (4 * digits)) - 1;
    std::snprintf(text, sizeof text, "%0*lX", digits, static_cast<unsigned long>(value) & mask);
    return text;
}

// Reads the register form of a descriptor: its first 2 x length characters.
int readRegisterDescriptor(const std::filesystem::path& file, Descriptor& descriptor, std::string& text)
{
    platform::RegularFileStream in(file);
    // Exactly 2 × length characters are read. A shorter file fails as DescriptorFile; characters
    // after them are ignored.
    text.assign(2 * descriptor.length(), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return result::DescriptorFile;
    auto bytes = fromHexText(text);
    if (!bytes)
        return result::DescriptorFile;
    descriptor.bytes = std::move(*bytes);
    return result::Success;
}

// Returns how many characters were read. A short read at the end of the file sets eof and fail but
// not bad, so callers test only bad() for a real error.
std::size_t readUpTo(std::istream& in, char* buffer, std::size_t size)
{
    in.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount());
}

} // namespace

int TransferCommands::sendFile(const DispatchContext& context)
{
    Descriptor& descriptor = *context.descriptor;
    descriptor = Descriptor(context.fieldCount());
    std::string registerText;
    if (int read = readRegisterDescriptor(context.names->registerWith(".FDS"), descriptor, registerText);
        read != result::Success)
        return read;
    // The header matches what the receiving side checks: "/HDR1/" followed by the register text of
    // the descriptor.
    if (int sent = sendDataFrame("/HDR1/" + registerText); sent != result::Success)
        return sent;

    platform::RegularFileStream data(context.names->registerWith(partExtension(descriptor.partNumber())));
    if (!data)
        return result::RegisterSideFile;
    const int sent = descriptor.byteMode() ? sendByteMode(data) : sendRecordMode(data, descriptor);
    if (sent != result::Success)
        return sent;
    // With furtherParts the transfer stays open, and the next file's header follows in the same
    // transfer.
    return context.furtherParts ? result::Success : endTransfer();
}

// Each frame carries the byte offset of its data, the byte count (characters / 2) and a last flag.
// A frame with fewer than 990 characters is the last.
int TransferCommands::sendByteMode(std::istream& data)
{
    std::array<char, ByteModeCharacters> buffer;
    std::size_t offset = 0;
    for (bool last = false; !last;) {
        const std::size_t characters = readUpTo(data, buffer.data(), buffer.size());
        if (data.bad())
            return result::RegisterSideFile;
        // A file of exactly 990 characters sends a full frame flagged "00", then an empty frame
        // with count 0 flagged "01".
        last = characters < buffer.size();
        const std::size_t count = characters / 2;
        std::string frame = hexField(offset, 4) + hexField(count, 4) + (last ? "01" : "00");
        frame.append(buffer.data(), characters);
        if (int sent = sendDataFrame(frame); sent != result::Success)
            return sent;
        // For example, 1500 characters send frame "0000" "01EF" "00" with 990 characters, then
        // frame "01EF" "00FF" "01" with the remaining 510.
        offset += count;
    }
    return result::Success;
}

int TransferCommands::sendRecordMode(std::istream& data, const Descriptor& descriptor)
{
    std::size_t recordLength = 0;
    for (int field = 0; field < descriptor.fields; ++field)
        recordLength += 2 * static_cast<std::size_t>(descriptor.fieldSize(field));
    // A record that is empty or does not fit a frame cannot be sent.
    if (recordLength == 0 || recordLength > RecordFrameCharacters)
        return result::DescriptorFile;
    // For example, a record of 100 characters gives 9 records per frame, read 900 characters at a
    // time.
    const std::size_t perFrame = RecordFrameCharacters / recordLength;
    // When field 0 has size 0 the records are numbered, starting at 1 and advancing by the records
    // sent. Otherwise the number field stays 0.
    const bool numbered = descriptor.fieldSize(0) == 0;
    std::size_t number = numbered ? 1 : 0;
    std::string buffer(perFrame * recordLength, '\0');
    for (bool last = false; !last;) {
        const std::size_t characters = readUpTo(data, buffer.data(), buffer.size());
        if (data.bad())
            return result::RegisterSideFile;
        const std::size_t records = characters / recordLength;
        // A read with fewer than perFrame whole records is the last frame. Characters beyond the
        // last whole record are not sent.
        last = records < perFrame;
        std::string frame = hexField(number, 4) + hexField(records, 2) + (last ? "01" : "00");
        frame.append(buffer.data(), records * recordLength);
        if (int sent = sendDataFrame(frame); sent != result::Success)
            return sent;
        if (numbered)
            number += records;
    }
    return result::Success;
}

int TransferCommands::sendLines(const DispatchContext& context)
{
    // The file was checked before the line opened; one changed since is
    // refused at the first line that cannot be sent.
    const auto file = context.names->argumentWith(".DAT");
    platform::RegularFileStream in(file);
    if (!in)
        return result::TextSideFile;
    TextLineReader reader(in);
    std::string line;
    // Any read result other than a line or the end is handed to refuseTextLine, which gives the
    // command's result.
    for (TextLineRead read = reader.next(line); read != TextLineRead::End; read = reader.next(line)) {
        if (read != TextLineRead::Line)
            return refuseTextLine(file, reader, read);
        if (int sent = sendDataFrame(line); sent != result::Success)
            return sent;
    }
    return endTransfer();
}

int TransferCommands::sendBlocks60(const DispatchContext& context)
{
    platform::RegularFileStream in(context.names->registerForm);
    if (!in)
        return result::RegisterSideFile;
    std::array<char, BlockCharacters> block;
    // Only whole 60-character blocks are sent. The loop stops at the first short read, and its
    // characters are not sent.
    while (readUpTo(in, block.data(), block.size()) == block.size()) {
        if (int sent = sendDataFrame({block.data(), block.size()}); sent != result::Success)
            return sent;
    }
    if (in.bad())
        return result::RegisterSideFile;
    return endTransfer();
}

int TransferCommands::sendLogo(const DispatchContext& context)
{
    // A picture is read only up to LogoFileLimit bytes, and readLogoPicture decides whether it is
    // valid.
    const auto path = resolveInFolder(logoPicturePath(context.names->argument), context.names->folder);
    // A FIFO or a device is refused at once, never waited on.
    auto opened = platform::RegularFile::open(path);
    if (!opened)
        return result::LogoPicture;
    auto bytes = opened->readFirst(LogoFileLimit);
    if (!bytes)
        return result::LogoPicture;
    const std::vector<std::uint8_t> file(bytes->begin(), bytes->end());

    auto buffer = std::make_unique<LogoBuffer>();
    if (readLogoPicture(file, *buffer) != LogoRead)
        return result::LogoPicture;
    for (const std::string& frame : buildLogoFrames(*buffer)) {
        // The pause comes before every frame, the first included.
        m_line.clock().sleep(LogoFramePauseMilliseconds);
        if (int sent = sendDataFrame(frame); sent != result::Success)
            return sent;
    }
    return endTransfer();
}

} // namespace transfer_worker::link
