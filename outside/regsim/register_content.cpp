/*
 * Builds the register's sample frames on demand from a command code and ContentSettings, in
 * register text. frameCount fixes how many frames a code yields, and RegisterFrames::operator[]
 * builds any one of them from its index alone, so no frame depends on one built before it. Codes
 * 0x20 and 0x21 give a header with the descriptor and then data frames of records; 0x50, 0x90 and
 * 0x99 give lines, blocks and the model record, and call blocks come from callBlockFrames.
 */
#include "outside/regsim/register_content.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "transfer_worker/core/hex_text.h"

namespace regsim {
namespace {

constexpr int SampleRecordBytes = 20;
constexpr int CountedRecordBytes = 30;
constexpr int CountedFileType = 160;
// Data characters a record frame carries at most.
constexpr int FrameDataCharacters = 992;
constexpr int BlockRecordBytes = 89;
constexpr int CallDataBytes = 21;

std::string hexOf(const std::string& text)
{
    return transfer_worker::toHexText(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string printed(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int recordsPerFrame(const ContentSettings& settings)
{
    // Each byte takes two hex characters: sample 992 / (2 * 20) = 24 records a frame, counted 992
    // / (2 * 30) = 16.
    return FrameDataCharacters / (2 * (settings.counted ? CountedRecordBytes : SampleRecordBytes));
}

std::size_t fileFrameCount(const ContentSettings& settings)
{
    // The header, then at least one data frame: with no records, one that
    // says "last" and holds none.
    const std::size_t records = static_cast<std::size_t>(std::max(settings.records, 0));
    const std::size_t perFrame = static_cast<std::size_t>(recordsPerFrame(settings));
    // Ceiling division with at least one data frame: 50 sample records give 1 + 3 = 4 frames, 0
    // records give 1 + 1 = 2.
    return 1 + std::max<std::size_t>(1, (records + perFrame - 1) / perFrame);
}

std::string fileFrame(const ContentSettings& settings, std::size_t index)
{
    if (index == 0)
        return "/HDR1/" + transfer_worker::toHexText(settings.counted ? countedDescriptor(settings.fields)
                                                                      : sampleDescriptor(settings.fields));
    const int perFrame = recordsPerFrame(settings);
    // Data frame n starts at record (n - 1) * perFrame: with 50 records at 24 a frame, frame 3
    // starts at 48 and holds 2, and 48 + 2 >= 50 marks it last.
    const int sent = static_cast<int>(index - 1) * perFrame;
    const int count = std::clamp(settings.records - sent, 0, perFrame);
    const bool last = sent + count >= settings.records;
    // Four zeros, the record count as two hex digits, then 01 on the last frame and 00 on the
    // others.
    std::string frame = "0000" + printed("%02X", count) + (last ? "01" : "00");
    for (int i = 0; i < count; ++i)
        frame += settings.counted ? countedRecord(sent + i) : sampleRecord(sent + i);
    return frame;
}

std::string blockFrame(int block)
{
    std::vector<std::uint8_t> record(BlockRecordBytes);
    for (int i = 0; i < BlockRecordBytes; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(block + i);
    return printed("%06d", block + 1) + transfer_worker::toHexText(record);
}

std::size_t frameCount(int code, const ContentSettings& settings)
{
    const std::size_t records = static_cast<std::size_t>(std::max(settings.records, 0));
    switch (code) {
    case 0x20:
    case 0x21: return fileFrameCount(settings);
    case 0x50:
    // One frame per line or block; negative record counts give none.
    case 0x90: return records;
    case 0x99: return 1;
    // Codes the register does not send have no frames, and operator[] returns an empty string for
    // them.
    default: return 0;
    }
}

} // namespace

bool registerSends(int code)
{
    return code == 0x20 || code == 0x21 || code == 0x50 || code == 0x90 || code == 0x99;
}

std::vector<std::uint8_t> sampleDescriptor(int fields)
{
    std::vector<std::uint8_t> descriptor(static_cast<std::size_t>(fields) + 9, 0);
    descriptor[0] = 1;
    descriptor[9] = 4;
    descriptor[10] = 3;
    descriptor[11] = 12;
    descriptor[12] = 1;
    return descriptor;
}

std::string sampleRecord(int index)
{
    // Every field stays within its size for any record count: the code has
    // 8 digits, the price 5 (the sign digit follows), the name 12 characters.
    const int number = (index + 1) % 100'000'000;
    // Keeping 7 digits holds "ITEM " plus the number within 12 characters before the blank
    // padding.
    std::string name = printed("ITEM %04d", number % 10'000'000);
    name.resize(12, ' ');
    // Computed in long long so number * 150 cannot overflow int: record 0 has number 1 and price
    // 00150.
    const int price = static_cast<int>((static_cast<long long>(number) * 150) % 100'000);
    return printed("%08d", number) + printed("%05d", price) + "0" + hexOf(name) + "21";
}

std::vector<std::uint8_t> countedDescriptor(int fields)
{
    std::vector<std::uint8_t> descriptor(static_cast<std::size_t>(fields) + 9, 0);
    descriptor[0] = CountedFileType;
    descriptor[9] = CountedRecordBytes;
    return descriptor;
}

std::string countedRecord(int index)
{
    // Six records make runs of 1, 2 and 3: where each run starts, and its length.
    static constexpr int RunLength[6] = {1, 2, 0, 3, 0, 0};
    const int number = (index + 1) % 100'000'000;
    // Index modulo 6 chooses: indices 0, 1 and 3 start runs of 1, 2 and 3 records; 2, 4 and 5 are
    // text records.
    const int run = RunLength[index % 6];
    if (run != 0)
        return std::string(48, '0') + printed("%08d", number) + printed("%02X", run) + "00";
    std::string text = printed("TEXT %04d", number);
    text.resize(CountedRecordBytes, ' ');
    return hexOf(text);
}

std::string sampleLine(int index)
{
    return printed("REGISTER LINE %d", index + 1);
}

std::vector<std::string> callBlockFrames(int index)
{
    std::vector<std::string> frames;
    const char markers[] = {'S', '0', '0', 'E'};
    for (int record = 0; record < 4; ++record) {
        char text[32];
        std::snprintf(text, sizeof text, "BLOCK%02d RECORD%02d", index + 1, record + 1);
        std::string data = text;
        data.resize(CallDataBytes, ' ');
        // Each frame is "0", its marker, then the 21 blank-padded bytes of call data in hex.
        frames.push_back(std::string("0") + markers[record] + hexOf(data));
    }
    return frames;
}

RegisterFrames::RegisterFrames(int code, ContentSettings settings)
    : m_code(code), m_settings(std::move(settings)), m_count(frameCount(code, m_settings))
{
}

std::string RegisterFrames::operator[](std::size_t index) const
{
    switch (m_code) {
    case 0x20:
    case 0x21:
        return fileFrame(m_settings, index);
    case 0x50:
        return sampleLine(static_cast<int>(index));
    case 0x90:
        return blockFrame(static_cast<int>(index));
    case 0x99: {
        // The name padded with blanks to 12 characters, as the register
        // reports it.
        std::string model = m_settings.model.substr(0, 12);
        model.resize(12, ' ');
        return "00000001" + hexOf(model);
    }
    default:
        return {};
    }
}

} // namespace regsim
