#include "transfer_worker/core/run_passes.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/folder_entries.h"
#include "platform/regular_file.h"
#include "transfer_worker/core/hex_text.h"
#include "transfer_worker/core/result_codes.h"
#include "transfer_worker/core/text_lines.h"

namespace transfer_worker {
namespace {

constexpr int SendFileCode = 0x10;
constexpr int ReceiveFilesCode = 0x20;
constexpr int ReceiveFilesCode2 = 0x21;
constexpr int SendLinesCode = 0x40;
constexpr int ReceiveLinesCode = 0x50;
constexpr int SendLogoCode = 0x60;
constexpr int ReceiveBlockCode = 0x90;
constexpr int SendBlocks60Code = 0x92;
constexpr int ReceiveModelCode = 0x99;
constexpr int ReceiveCallsCode = 0xF0;

// Characters 14 and 15 of a register-form descriptor: byte 7, the part number.
constexpr std::size_t PartNumberOffset = 14;

int convert(const PassContext& context, RunPartState& state, Direction direction, std::uint16_t fileType,
            const std::filesystem::path& textFile, const std::filesystem::path& registerFile)
{
    ConversionSetup setup;
    setup.tables = context.tables;
    setup.fileType = fileType;
    setup.descriptor = &state.descriptor;
    setup.settings = context.settings;
    setup.passState = &state.conversion;
    return convertFile(direction, setup, textFile, registerFile);
}

// Copies a file the converter is to read into its work file. One larger
// than the converter takes is refused before the copy: a huge (even sparse)
// file would be read and written whole only to be refused after.
bool copyToConvert(const std::filesystem::path& source, const std::filesystem::path& workFile)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(source, error);
    if (!error && size > MaxConverterInputSize) {
        std::fprintf(stderr, "QV_RS: %s: %ju bytes, more than the %ju of a register data file; it is not sent\n",
                     source.c_str(), size, MaxConverterInputSize);
        return false;
    }
    return copyIntoWorkFile(source, workFile);
}

// The lines a pass acts on: those with an argument. A line too long to be
// carried out is left to the talk with the register, which refuses it.
bool counts(const CommandLine& line) { return line.hasArgument && !line.tooLong; }

// Prepares one send of a data file with its descriptor.
int prepareSendFile(const PassContext& context, RunPartState& state, const WorkNames& names, bool& furtherParts)
{
    if (!copyToConvert(names.argumentWith(".FDS"), names.textWith(".FDS")))
        return result::TextSideFile;
    int loaded = loadDescriptor(context, names, state.descriptor);
    if (loaded != result::Success)
        return loaded;
    int parts = state.descriptor.partNumber();
    if (parts != 0 && parts != state.partCounter) {
        int patched = patchPartNumber(names.registerWith(".FDS"), state.partCounter);
        if (patched != result::Success)
            return patched;
        furtherParts = true;
    }
    auto extension = partExtension(state.partCounter);
    if (!copyToConvert(names.argumentWith(extension), names.textWith(extension)))
        return result::TextSideFile;
    return convert(context, state, Direction::ToRegister, state.descriptor.fileType(), names.textWith(extension),
                   names.registerWith(extension));
}

// The received files "$#NAME.*" of a receive, in name order.
std::vector<std::filesystem::path> receivedFiles(const WorkNames& names)
{
    std::vector<std::filesystem::path> found;
    std::string prefix = "$#" + names.name;
    std::error_code error;
    for (const auto& entry : platform::folderEntries(names.folder, error)) {
        auto name = entry.path().filename().string();
        bool matches = name == prefix || (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                                          name[prefix.size()] == '.');
        std::error_code statusError;
        if (matches && std::filesystem::is_regular_file(entry.symlink_status(statusError)))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Brings back the files of a receive: descriptors copied, data converted
// to the text form and copied next to the argument.
int bringBackReceivedFiles(const PassContext& context, RunPartState& state, const WorkNames& names)
{
    int loaded = loadDescriptor(context, names, state.descriptor);
    if (loaded != result::Success)
        return loaded;
    for (const auto& received : receivedFiles(names)) {
        auto extension = received.filename().string().substr(2 + names.name.size());
        bool descriptorFile = extension.size() > 1 && (extension[1] == 'F' || extension[1] == 'f');
        if (!descriptorFile) {
            int converted = convert(context, state, Direction::ToText, state.descriptor.fileType(),
                                    names.textWith(extension), received);
            if (converted != result::Success)
                return converted;
        }
        if (!copyWorkFile(names.textWith(extension), names.argumentWith(extension)))
            return result::TextSideFile;
        std::error_code error;
        std::filesystem::remove(received, error); // a file that stays is left to the clean-up
    }
    return result::Success;
}

// Converts a received block to the text form and copies it out. A failed
// conversion leaves a half-converted text: the user's file stays as it was.
int bringBackBlock(const PassContext& context, RunPartState& state, const WorkNames& names, std::uint16_t fileType)
{
    int converted = convert(context, state, Direction::ToText, fileType, names.textWith(".DAT"),
                            names.registerWith(".DAT"));
    if (converted != result::Success)
        return converted;
    return copyWorkFile(names.textWith(".DAT"), names.argumentWith(".DAT")) ? result::Success
                                                                           : result::TextSideFile;
}

int bringBackLine(const PassContext& context, RunPartState& state, const CommandLine& line)
{
    auto names = makeWorkNames(line.argument, context.workingFolder);
    state.descriptor.clear();
    switch (line.code) {
    case ReceiveFilesCode:
    case ReceiveFilesCode2: return bringBackReceivedFiles(context, state, names);
    case ReceiveLinesCode:
        return copyWorkFile(names.textWith(".DAT"), names.argumentWith(".DAT")) ? result::Success
                                                                               : result::TextSideFile;
    case ReceiveBlockCode: return bringBackBlock(context, state, names, DescriptorFileType);
    case ReceiveModelCode: return bringBackBlock(context, state, names, ModelCheckFileType);
    case ReceiveCallsCode: {
        int converted = convert(context, state, Direction::ToText, CallRecordFileType, names.registerWith(".$$$"),
                                names.registerWith(".DAT"));
        if (converted != result::Success)
            return converted;
        return copyWorkFile(names.registerWith(".$$$"), names.argumentWith(".$$$")) ? result::Success
                                                                                   : result::TextSideFile;
    }
    default: return result::Success;
    }
}

} // namespace

int loadDescriptor(const PassContext& context, const WorkNames& names, Descriptor& descriptor)
{
    descriptor = Descriptor(context.tables->fieldCount());
    ConversionSetup setup;
    setup.tables = context.tables;
    setup.fileType = DescriptorFileType;
    setup.descriptor = &descriptor;
    setup.settings = context.settings;
    int converted = convertFile(Direction::ToRegister, setup, names.textWith(".FDS"), names.registerWith(".FDS"));
    if (converted != result::Success)
        return converted;
    platform::RegularFileStream in(names.registerWith(".FDS"));
    std::string text(2 * descriptor.length(), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return result::DescriptorFile;
    for (std::size_t i = 0; i < descriptor.length(); ++i) {
        int high = hexDigitValue(text[2 * i]);
        int low = hexDigitValue(text[2 * i + 1]);
        descriptor.bytes[i] = static_cast<std::uint8_t>(std::max(high, 0) << 4 | std::max(low, 0));
    }
    return result::Success;
}

int patchPartNumber(const std::filesystem::path& registerDescriptor, int part)
{
    // The characters are changed where they stand and only there, in a
    // regular file that is not a link; what stands there now is read first so
    // that a file replaced meanwhile is left alone.
    auto opened = platform::RegularFile::open(registerDescriptor);
    if (!opened)
        return result::DescriptorFile;
    auto head = opened->readFirst(PartNumberOffset + 2);
    if (!head || head->size() < PartNumberOffset + 2)
        return result::DescriptorFile;
    std::string digits;
    appendHex(digits, static_cast<std::uint8_t>(part & 0xFF));
    return platform::overwriteBytesInPlace(registerDescriptor, PartNumberOffset, digits,
                                           std::string_view(*head).substr(PartNumberOffset))
               ? result::Success
               : result::DescriptorFile;
}

int runPassA(const PassContext& context, const std::vector<CommandLine>& lines, RunPartState& state)
{
    bool furtherParts = false;
    int outcome = result::Success;
    for (const auto& line : lines) {
        if (!counts(line))
            continue;
        if (line.argument.size() > MaxPathLength) {
            outcome = result::Malformed;
            break;
        }
        auto names = makeWorkNames(line.argument, context.workingFolder, line.code == SendLogoCode ? ".BMP" : ".DAT");
        state.descriptor.clear();
        if (line.code == SendFileCode || line.code == SendBlocks60Code)
            state.workNames.insert(names.name);
        if (line.code == SendFileCode) {
            outcome = prepareSendFile(context, state, names, furtherParts);
        } else if (line.code == SendBlocks60Code) {
            outcome = copyToConvert(names.argumentWith(".DAT"), names.text)
                          ? convert(context, state, Direction::ToRegister, Blocks60FileType, names.text,
                                    names.registerForm)
                          : result::TextSideFile;
        } else if (line.code == SendLinesCode) {
            // A line that cannot be sent is found before the register is
            // called, not after the lines before it went out.
            outcome = checkTextLines(names.argumentWith(".DAT"));
        }
        if (outcome != result::Success)
            break;
    }
    if (!furtherParts)
        state.partCounter = 0;
    return outcome;
}

int runPassC(const PassContext& context, const std::vector<CommandLine>& lines, RunPartState& state)
{
    state.conversion = PassConversionState{};
    for (const auto& line : lines) {
        if (!counts(line))
            continue;
        if (line.argument.size() > MaxPathLength)
            return result::Malformed;
        int outcome = bringBackLine(context, state, line);
        if (outcome != result::Success) {
            auto kept = keepWorkFiles(makeWorkNames(line.argument, context.workingFolder));
            state.keptFiles.insert(state.keptFiles.end(), kept.begin(), kept.end());
            return outcome;
        }
    }
    return result::Success;
}

} // namespace transfer_worker
