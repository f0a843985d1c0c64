// The receiving commands: data files with descriptors (20, 21), text lines
// (50), data blocks (90), the register-model check (99) and call records
// (F0). Every fixed offset read from a frame is checked against the frame's
// length first: the register may send frames of only two data characters.
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/core/record_converter.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/work_file_output.h"
#include "transfer_worker/link/transfer_commands.h"

namespace transfer_worker::link {
namespace {

// The mark that opens a descriptor frame. The register text follows it, two hex characters per
// descriptor byte, so if descriptorLength gives 10 only a frame of 6 + 20 = 26 characters passes
// the length check.
constexpr std::string_view HeaderMark = "/HDR1/";
// Leading characters of each data-block frame (command 90) that are dropped. Only the characters
// after them reach the file.
constexpr std::size_t BlockHeadCharacters = 6;
// The model check compares ModelCharacters characters of the frame starting here. A frame needs at
// least 8 + 12 = 20 characters to pass.
constexpr std::size_t ModelOffset = 8;
constexpr std::size_t ModelCharacters = 12;
// Characters written for each call record. They are taken after the two leading characters, the
// second of which is the block marker.
constexpr std::size_t CallRecordCharacters = 42;

bool write(WorkFileOutput& out, std::string_view data) { return out.write(data); }

} // namespace

// The loop runs once per file: a header frame, the stored descriptor, then that file's data
// frames. The command ends when the transfer's end arrives where a header would come.
int TransferCommands::receiveFiles(const DispatchContext& context)
{
    if (int started = startReceive(); started != result::Success)
        return started;
    const int fields = context.fieldCount();
    for (;;) {
        bool end = false;
        // When end arrives in place of a header, received is Success, so all files have been
        // taken. Any failure is returned as it stands.
        if (int received = receiveDataBlock(end); received != result::Success || end)
            return received;
        // The length is checked before the content, so a frame of the wrong size is told as
        // HeaderLength even if its mark is wrong too.
        if (m_frame.size() != HeaderMark.size() + 2 * descriptorLength(fields))
            return result::HeaderLength;
        if (m_frame.compare(0, HeaderMark.size(), HeaderMark) != 0)
            return result::HeaderContent;
        const std::string registerText = m_frame.substr(HeaderMark.size());
        // A register text that does not decode as hexadecimal is refused like a wrong mark.
        auto bytes = fromHexText(registerText);
        if (!bytes)
            return result::HeaderContent;
        Descriptor& descriptor = *context.descriptor;
        // The shared descriptor is rebuilt from the field count before its bytes are set, so
        // nothing of the previous file's descriptor is left in it.
        descriptor = Descriptor(fields);
        descriptor.bytes = std::move(*bytes);
        // The descriptor files are written before any data frame of this file is taken. A failure
        // there ends the command before the data arrives.
        if (int stored = storeDescriptor(context, registerText); stored != result::Success)
            return stored;
        if (int file = receiveOneFile(context, descriptor); file != result::Success)
            return file;
    }
}

int TransferCommands::storeDescriptor(const DispatchContext& context, std::string_view registerText)
{
    // The register form is written and closed inside its own scope first; convertFile then reads
    // it to produce the text form, also named .FDS.
    const auto registerFile = context.names->registerWith(".FDS");
    {
        WorkFileOutput out(registerFile);
        if (!write(out, registerText) || !out.close())
            return result::DescriptorFile;
    }
    // setup points at this local copy, which lives until convertFile returns. Any conversion
    // failure is reported as DescriptorFile, whatever convertFile returned.
    Descriptor descriptor = *context.descriptor;
    ConversionSetup setup;
    setup.tables = context.tables;
    setup.fileType = DescriptorFileType;
    setup.descriptor = &descriptor;
    setup.settings = context.workerSettings;
    const int converted = convertFile(Direction::ToText, setup, context.names->textWith(".FDS"), registerFile);
    return converted == result::Success ? result::Success : result::DescriptorFile;
}

int TransferCommands::receiveOneFile(const DispatchContext& context, const Descriptor& descriptor)
{
    // The data file is named by the descriptor's part number, so each file of a multi-file
    // transfer gets its own part file.
    WorkFileOutput out(context.names->registerWith(partExtension(descriptor.partNumber())));
    if (!out.isOpen())
        return result::RegisterSideFile;
    // Record mode: number (4), count (2), last flag (2); byte mode: offset
    // (4), count (4), last flag (2); then the data.
    const std::size_t flagAt = descriptor.byteMode() ? 8 : 6;
    // For example, the record-mode frame "000103" "01" followed by data has flag "01" at 6, so it
    // is the last frame; its data starts at 8 and is written.
    for (bool last = false; !last;) {
        bool end = false;
        if (int received = receiveDataBlock(end); received != result::Success)
            return received;
        // The transfer may not end inside a file: a file stops only at a frame whose flag is not
        // "00".
        if (end)
            return result::UnexpectedEnd;
        if (m_frame.size() < flagAt + 2)
            return result::HeaderLength;
        last = m_frame.compare(flagAt, 2, "00") != 0;
        if (!write(out, std::string_view(m_frame).substr(flagAt + 2)))
            return result::RegisterSideFile;
    }
    return out.close() ? result::Success : result::RegisterSideFile;
}

// Shared loop of the commands that write every received frame to one file (50, 90, 99). writeFrame
// decides what of m_frame goes in. An end frame closes the file and reports whether the close
// succeeded.
int TransferCommands::receiveFrames(const std::filesystem::path& file, const FrameWriter& writeFrame)
{
    if (int started = startReceive(); started != result::Success)
        return started;
    WorkFileOutput out(file);
    if (!out.isOpen())
        return result::RegisterSideFile;
    for (;;) {
        bool end = false;
        if (int received = receiveDataBlock(end); received != result::Success)
            return received;
        if (end)
            return out.close() ? result::Success : result::RegisterSideFile;
        if (int written = writeFrame(out); written != result::Success)
            return written;
    }
}

int TransferCommands::receiveLines(const DispatchContext& context)
{
    // Each frame becomes one CRLF-terminated line of the text-side .DAT file.
    return receiveFrames(context.names->textWith(".DAT"), [this](WorkFileOutput& out) {
        return write(out, m_frame) && write(out, "\r\n") ? result::Success : result::RegisterSideFile;
    });
}

int TransferCommands::receiveBlock(const DispatchContext& context)
{
    return receiveFrames(context.names->registerForm, [this](WorkFileOutput& out) {
        if (m_frame.size() < BlockHeadCharacters)
            return result::HeaderLength;
        return write(out, std::string_view(m_frame).substr(BlockHeadCharacters)) ? result::Success
                                                                                 : result::RegisterSideFile;
    });
}

// expected holds at most 12 characters: substr of a shorter ExpectedModel gives all of it.
int TransferCommands::receiveModel(const DispatchContext& context)
{
    const std::string_view expected = ExpectedModel.substr(0, ModelCharacters);
    return receiveFrames(context.names->registerForm, [this, expected](WorkFileOutput& out) {
        // The frame is written before it is checked, so the file also holds a frame that fails the
        // check. A frame too short for the model field fails as HeaderContent, not HeaderLength.
        if (!write(out, m_frame))
            return result::RegisterSideFile;
        if (m_frame.size() < ModelOffset + ModelCharacters ||
            m_frame.compare(ModelOffset, ModelCharacters, expected) != 0)
            return result::HeaderContent;
        return result::Success;
    });
}

// inBlock lives across rounds, so a block opened before a line was dropped must still be closed
// after it. Each round reopens the line; receiveCallsOnce returns with lineAgain only after an 'E'
// record.
int TransferCommands::receiveCalls(const DispatchContext& context)
{
    WorkFileOutput out(context.names->registerForm);
    if (!out.isOpen())
        return result::RegisterSideFile;
    bool inBlock = false;
    for (;;) {
        // With no Escape callback set, only a stop or a failure ends the command.
        if (m_escapePressed && m_escapePressed())
            return result::Success;
        // The port is held from the line before; the line-up uses it again.
        // A stop, the worker's end included, is the only way out of this
        // open-ended wait besides Escape: it is told as the stop it is (36),
        // never as a success. The records written so far are whole; the run
        // still brings them back.
        const int opened = m_line.openLineForRun(context.settings, 0);
        if (opened != result::Success)
            return opened;
        bool lineAgain = false;
        if (int received = receiveCallsOnce(out, inBlock, lineAgain); received != result::Success || !lineAgain)
            return received;
    }
}

// Call records until a block closes (lineAgain) or the command ends.
int TransferCommands::receiveCallsOnce(WorkFileOutput& out, bool& inBlock, bool& lineAgain)
{
    // 'S' opens a block and 'E' closes it; '0' records and 'E' are allowed only inside one, and
    // 'S' only outside. Other markers are not checked and are written as they come.
    for (;;) {
        bool end = false;
        if (int received = receiveCallBlock(end); received != result::Success)
            return received;
        // An end frame here is taken as a stop, not a success.
        if (end)
            return result::StopRequest;
        const char marker = m_frame[1];
        if ((marker == 'S' && inBlock) || ((marker == '0' || marker == 'E') && !inBlock))
            return result::UnexpectedEnd;
        if (marker == 'S')
            inBlock = true;
        else if (marker == 'E')
            inBlock = false;
        if (!write(out, std::string_view(m_frame).substr(2, CallRecordCharacters)))
            return result::RegisterSideFile;
        // After a block closes the line is hung up, and the caller opens it again for the next
        // call.
        if (marker == 'E') {
            m_line.hangUp();
            lineAgain = true;
            return result::Success;
        }
    }
}

} // namespace transfer_worker::link
