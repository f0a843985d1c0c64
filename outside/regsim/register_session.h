#pragma once
// The register's side of the dialogue: it answers the PC's connect, takes
// the command frame, and then receives the PC's frames until its EOT, or
// sends its own data when the command asks for it (ENQ, frames, EOT). With
// --calls it plays call records instead (command F0). Scripted faults
// change its answers at the frames they name.
//
// Frames are checked as the PC checks them (link_frame.h). The register
// acknowledges a frame that repeats the one before again without taking it.
// When the PC refuses a frame of the register three times more, the
// register gives up and falls silent until the PC connects again.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "outside/regsim/register_content.h"
#include "outside/regsim/register_port.h"
#include "outside/regsim/regsim_options.h"
#include "outside/regsim/transcript.h"

namespace regsim {

class RegisterSession {
public:
    RegisterSession(RegisterPort& port, Transcript& transcript, const Options& options);

    // Serves line-ups one after another until Stopping is thrown.
    void serve();

private:
    enum class Event { Frame, Eot, Enq, Ack, Nak, Timeout };
    // How an exchange with the PC ended.
    enum class Ending { Done, ConnectAsked };

    void dialogue();
    void callDialogue();
    std::string awaitConnect();
    Ending exchange();
    Ending receiveFrames();
    Ending sendFrames(int code);
    void sendRegisterFrame(const std::string& data, int sequence, bool first);

    Event readEvent(std::optional<std::chrono::milliseconds> limit);
    bool frameValid() const;
    std::string frameData() const;
    int frameSequence() const;
    // How the register answered a frame of the PC.
    enum class Answer { Taken, Refused, Ended };
    // Counts a received frame and answers it as the faults say: taken (ACK),
    // refused (NAK), or the exchange ends here (EOT answered, or silence).
    Answer answerFrame(bool valid);
    void sendControl(unsigned char byte);
    bool faultAt(FaultKind kind, int count) const;
    bool faultFrom(FaultKind kind, int count) const;

    RegisterPort& m_port;
    Transcript& m_transcript;
    const Options& m_options;
    ContentSettings m_content;

    std::vector<unsigned char> m_frame; // the frame being read, from its STX
    bool m_frameCut = false;
    bool m_frameDone = false;           // m_frame holds a whole frame
    int m_lastSequence = -1;            // of the last frame taken from the PC
    std::string m_lastData;
    bool m_repeatPending = false;       // the last frame sent is to go out again
    std::string m_loose;                // bytes outside frames (the connect's id)
    int m_framesReceived = 0;
    int m_framesSent = 0;
    bool m_silent = false;
    int m_callBlock = 0;
    int m_callsStarted = 0; // call records begun, over every block
};

} // namespace regsim
