#pragma once
// What the worker's line needs from the system around it: serial devices,
// the other processes of a transfer (to hand the open port to), and posted
// window messages. The real one is DevicePortHost (device_port_host.h);
// tests use a fake.
#include <cstdint>
#include <memory>
#include <optional>

#include "transfer_worker/link/serial_line.h"
#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::link {

class PortHost {
public:
    virtual ~PortHost() = default;

    // Opens the device of COM<port> (1..4); nothing when it cannot be opened.
    virtual std::unique_ptr<SerialLine> openDevice(int port) = 0;
    // Whether process pid exists and may receive a handle from the worker.
    virtual bool processReachable(std::uint32_t pid) = 0;
    // Passes a copy of the worker's open line to process PeerPid (through the
    // window PeerWindow); the handle value it is filed under there, or nothing
    // when the hand-over failed.
    virtual std::optional<std::uint32_t> passToPeer(SerialLine& line, const ManageFields& fields) = 0;
    // The line that process PortOwnerPid left open as OpenPortHandle, handed
    // to the worker before the request; nothing when it did not arrive.
    virtual std::unique_ptr<SerialLine> takeOver(const ManageFields& fields) = 0;

    // Posts message (wParam and lParam 0) to a window of the controlling side.
    virtual void post(std::uint32_t window, std::uint32_t message) = 0;
};

} // namespace transfer_worker::link
