#pragma once
// The register line protocol over the worker's line: the byte reader, the
// byte writer with its modem-line handshake, the connect sequences, sending
// and receiving frames with sequence digits, retries and time-outs, and the
// call-frame read of command F0.
//
// Every wait is timed by shared timer 3, counted in ticks of the controlling
// side, and ends early at a nonzero LineStatus (and, where the operation
// says so, a nonzero AbortRequest) with that value as its status. Waits for
// bytes, and for room to write, wait on the port and end early when the
// controlling side wakes the worker; they look again at the latest after
// lineWaitMilliseconds (serial_line.h): long when the line has the wake
// event, short when it has not. Waits for modem lines, which no descriptor
// reports, sleep at most Clock::PollMilliseconds between checks. Bytes are written one at a time, each after its modem-line
// check; the line may collect them and hands them to the device before any
// wait and at the end of every write.
//
// Operations return a LinkStatus (link_status.h); the callers map it to a
// run result with mapLinkError.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "transfer_worker/link/link_frame.h"
#include "transfer_worker/link/link_status.h"
#include "transfer_worker/link/worker_line.h"

namespace transfer_worker::link {

class LinkProtocol {
public:
    explicit LinkProtocol(WorkerLine& line);

    // Reads one frame or control byte into the receive buffer (timer 3 armed
    // by the caller): 0 frame ended by CR, 1 EOT, 2 ENQ, 3 ACK, 4 NAK,
    // 5 time-out, or a LineStatus / AbortRequest value.
    LinkStatus receiveFrame();
    // The bytes the last read stored, and whether it was cut.
    ReceivedFrame lastFrame() const;

    // Writes bytes with the modem-line handshake (RTS turnaround and
    // carrier wait in half duplex, CTS before every byte).
    LinkStatus writeBytes(std::string_view bytes);

    // EOT EOT EOT, the 6-character id, ENQ; three tries. 0 acknowledged.
    LinkStatus connectWithId(std::string_view id);
    // The same with a single ENQ.
    LinkStatus connectEnq();
    // EOT, then up to three waits for the register's ENQ: 0 it asked to send.
    LinkStatus requestReceive();
    // One frame with the send sequence, up to three sends: 0 acknowledged.
    LinkStatus sendFrame(std::string_view data);
    // Acknowledges the frame before and waits for the next one: 0 with its
    // data in data, 1 EOT, 2 time-out.
    LinkStatus receiveDataFrame(std::string& data);
    // Waits 500 ms, sends EOT, waits 500 ms.
    LinkStatus sendEot();
    // Command F0: waits for the register to hold the carrier, reads one call
    // frame: 0 with its data, 4 bad frame, 5 a LineStatus of 6, 6 a stop
    // request while waiting or reading, 7 no end of the frame in time.
    LinkStatus receiveCallFrame(std::string& data);

    int sendSequence() const { return m_sendSequence; }
    WorkerLine& line() { return m_line; }

private:
    struct ReadOptions {
        bool timed = true;       // timer 3 ends the read (5)
        bool checkAbort = true;  // a nonzero AbortRequest ends the read
        bool abortWhileSilent = false; // a nonzero AbortRequest ends the read while no byte comes
    };
    LinkStatus readFrame(ReadOptions options);
    bool storeByte(unsigned char byte);
    LinkStatus waitCarrierOff();
    LinkStatus writeByteWithHandshake(unsigned char byte, bool moreToCome, bool& written);
    LinkStatus flushWritten();
    LinkStatus connect(std::string_view bytes);
    LinkStatus abortWithEot(std::uint16_t abort);
    LinkStatus readCallFrame();

    WorkerLine& m_line;
    SharedState& m_state;
    Clock& m_clock;

    std::array<unsigned char, ReceiveBufferSize> m_buffer {};
    std::size_t m_length = 0;
    bool m_stxSeen = false;
    bool m_cut = false;

    int m_sendSequence = 0;
    int m_lastAccepted = 0;
    bool m_firstFrame = true;
    bool m_frameSeen = false;
    // The last byte went to the port at once, after timer 3 was armed and
    // the shared values looked at.
    bool m_flowing = false;
};

} // namespace transfer_worker::link
