#pragma once
// The dispatcher of pass B and every transfer command: it brings the line
// up, connects to the register, sends the command text as a frame and runs
// the transfer that belongs to the command code (data files with their
// descriptors, text lines, data blocks, the register-model check, call
// records, the logo, or nothing).
//
// It works on the run's current work names (#NAME, $#NAME in the working
// folder, ARG) and descriptor; preparing and bringing back files is the job
// of passes A and C. Every operation returns a run result.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "transfer_worker/core/command_file.h"
#include "transfer_worker/core/conversion_tables.h"
#include "transfer_worker/core/descriptor.h"
#include "transfer_worker/core/work_file_output.h"
#include "transfer_worker/core/work_files.h"
#include "transfer_worker/core/worker_settings.h"
#include "transfer_worker/link/link_protocol.h"
#include "transfer_worker/link/worker_line.h"

namespace transfer_worker::link {

namespace code {
inline constexpr int SendFile = 0x10;
inline constexpr int ReceiveFiles = 0x20;
inline constexpr int ReceiveFiles2 = 0x21;
inline constexpr int EndOnly30 = 0x30;
inline constexpr int EndOnly31 = 0x31;
inline constexpr int EndOnly32 = 0x32;
inline constexpr int SendLines = 0x40;
inline constexpr int ReceiveLines = 0x50;
inline constexpr int SendLogo = 0x60;
inline constexpr int ReceiveBlock = 0x90;
inline constexpr int EndOnly91 = 0x91;
inline constexpr int SendBlocks60 = 0x92;
inline constexpr int FrameOnly = 0x93;
inline constexpr int ReceiveModel = 0x99;
inline constexpr int ReceiveCalls = 0xF0;
inline constexpr int HangUp = 0xFF;
} // namespace code

// The register model that command 99 expects, as the register sends it:
// "Kestrin" padded with blanks to 12 characters, in hexadecimal text.
inline constexpr std::string_view ExpectedModel = "4B65737472696E2020202020";

// What the run hands the dispatcher for one command line.
struct DispatchContext {
    LineSettings settings;      // from the header
    std::string id;             // the header's 6-character id
    bool fullConnect = true;    // connect with the id, else with ENQ only
    int lineIndex = 0;          // 0 for the first line after the header
    bool repeatCycle = false;   // a later part of a multi-part send
    bool furtherParts = false;  // the run has another part after this cycle
    const WorkNames* names = nullptr;
    Descriptor* descriptor = nullptr;
    const ConversionTables* tables = nullptr;
    WorkerSettings workerSettings;

    // FLD_MAX: the system's field count.
    int fieldCount() const { return tables != nullptr ? tables->fieldCount() : DefaultFieldCount; }
};

class TransferCommands {
public:
    TransferCommands(WorkerLine& line, LinkProtocol& link);

    // Polled by command F0: true once Escape was pressed at the worker.
    void setEscapeSource(std::function<bool()> escapePressed) { m_escapePressed = std::move(escapePressed); }

    int dispatch(const CommandLine& line, const DispatchContext& context);

    // Supporting operations, each returning a run result.
    int startReceive();
    int sendDataFrame(std::string_view data);
    int endTransfer();
    // A data frame into frame(): 0 with end false, 0 with end true (EOT after
    // data), or a failure (21 EOT before any data, 39 time-out).
    int receiveDataBlock(bool& end);
    // A call record into frame(); a bad frame becomes a placeholder record.
    int receiveCallBlock(bool& end);
    const std::string& frame() const { return m_frame; }

private:
    int runCommand(int code, const DispatchContext& context);
    int sendFile(const DispatchContext& context);
    int sendByteMode(std::istream& data);
    int sendRecordMode(std::istream& data, const Descriptor& descriptor);
    int receiveFiles(const DispatchContext& context);
    int receiveOneFile(const DispatchContext& context, const Descriptor& descriptor);
    int storeDescriptor(const DispatchContext& context, std::string_view registerText);
    int sendLines(const DispatchContext& context);
    // Asks the register to send and gives every data frame to writeFrame
    // (a result) until the end; file is created for it first.
    using FrameWriter = std::function<int(WorkFileOutput& out)>;
    int receiveFrames(const std::filesystem::path& file, const FrameWriter& writeFrame);
    int receiveLines(const DispatchContext& context);
    int receiveBlock(const DispatchContext& context);
    int sendBlocks60(const DispatchContext& context);
    int receiveModel(const DispatchContext& context);
    int receiveCalls(const DispatchContext& context);
    int receiveCallsOnce(WorkFileOutput& out, bool& inBlock, bool& lineAgain);
    int sendLogo(const DispatchContext& context);

    WorkerLine& m_line;
    LinkProtocol& m_link;
    std::function<bool()> m_escapePressed;
    std::string m_frame;
    bool m_dataSeen = false;
};

} // namespace transfer_worker::link
