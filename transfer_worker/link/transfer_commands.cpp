#include "transfer_worker/link/transfer_commands.h"

#include "transfer_worker/core/result_codes.h"

namespace transfer_worker::link {
namespace {

constexpr int SettleMilliseconds = 1000;

// The placeholder of a call record the register sent damaged: each
// character of " 0PACKET ERROR" padded with blanks to 22 characters becomes
// "0" + its high nibble and "0" + its low nibble.
std::string damagedCallRecord()
{
    std::string text = " 0PACKET ERROR";
    text.resize(22, ' ');
    std::string record;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        record += static_cast<char>('0' + (byte >> 4));
        record += static_cast<char>('0' + (byte & 0x0F));
    }
    return record;
}

// Commands whose data is copied out next to their own argument.
bool receivesData(int code)
{
    switch (code) {
    case code::ReceiveFiles:
    case code::ReceiveFiles2:
    case code::ReceiveLines:
    case code::ReceiveBlock:
    case code::ReceiveModel:
    case code::ReceiveCalls: return true;
    default: return false;
    }
}

} // namespace

// The shortest call record the command reads: its marker at character 1 and
// 42 characters from character 2.
constexpr std::size_t CallRecordLength = 44;

TransferCommands::TransferCommands(WorkerLine& line, LinkProtocol& link) : m_line(line), m_link(link) {}

int TransferCommands::dispatch(const CommandLine& line, const DispatchContext& context)
{
    const int code = line.code;
    if (code == code::HangUp) {
        m_line.hangUp();
        return result::Success;
    }
    // Without an argument of its own a receive has no place to copy its data
    // to: what the register sent would be thrown away after a success.
    if (receivesData(code) && !line.hasArgument)
        return result::RegisterSideFile;
    if (code != code::ReceiveCalls && !context.repeatCycle) {
        if (int opened = m_line.openLineForRun(context.settings, context.lineIndex); opened != result::Success)
            return opened;
        m_line.clock().sleep(SettleMilliseconds);
        const LinkStatus connected = context.fullConnect ? m_link.connectWithId(context.id) : m_link.connectEnq();
        if (int mapped = mapLinkError(connected); mapped != result::Success)
            return mapped;
        if (int sent = sendDataFrame(line.command); sent != result::Success)
            return sent;
    }
    m_dataSeen = false;
    return runCommand(code, context);
}

int TransferCommands::runCommand(int code, const DispatchContext& context)
{
    switch (code) {
    case code::SendFile: return sendFile(context);
    case code::ReceiveFiles:
    case code::ReceiveFiles2: return receiveFiles(context);
    case code::EndOnly30:
    case code::EndOnly31:
    case code::EndOnly32:
    case code::EndOnly91: return endTransfer();
    case code::SendLines: return sendLines(context);
    case code::ReceiveLines: return receiveLines(context);
    case code::SendLogo: return sendLogo(context);
    case code::ReceiveBlock: return receiveBlock(context);
    case code::SendBlocks60: return sendBlocks60(context);
    case code::ReceiveModel: return receiveModel(context);
    case code::ReceiveCalls: return receiveCalls(context);
    default: return result::Success; // command 93 and codes without a transfer
    }
}

int TransferCommands::startReceive()
{
    return mapLinkError(m_link.requestReceive());
}

int TransferCommands::sendDataFrame(std::string_view data)
{
    return mapLinkError(m_link.sendFrame(data));
}

int TransferCommands::endTransfer()
{
    return mapLinkError(m_link.sendEot());
}

int TransferCommands::receiveDataBlock(bool& end)
{
    end = false;
    const LinkStatus status = m_link.receiveDataFrame(m_frame);
    if (status >= 0x0100)
        return mapLinkError(status);
    switch (status) {
    case link_status::Done: m_dataSeen = true; return result::Success;
    case link_status::Eot:
        end = true;
        return m_dataSeen ? result::Success : result::UnexpectedEnd;
    default: return result::NoDataFrame;
    }
}

int TransferCommands::receiveCallBlock(bool& end)
{
    end = false;
    const LinkStatus status = m_link.receiveCallFrame(m_frame);
    if (status >= 0x0100)
        return mapLinkError(status);
    switch (status) {
    case link_status::Done:
        // A frame too short for a record is as damaged as a bad one.
        if (m_frame.size() < CallRecordLength)
            m_frame = damagedCallRecord();
        return result::Success;
    case link_status::Nak: m_frame = damagedCallRecord(); return result::Success;
    case link_status::CallStopped: end = true; return result::Success;
    case link_status::CallTimedOut: return result::NoDataFrame;
    default: return mapLinkError(status);
    }
}

} // namespace transfer_worker::link
