#pragma once
// The worker's PortHost on this system: COM1..COM4 are the devices of
// platform::serialDevicePath, a process is reachable when pidfd_open can
// name it, the open port travels to the peer as a descriptor posted to
// PeerWindow (filed there under the worker's process id and its own
// descriptor number, which becomes PeerPortHandle), and a dialled line is the
// descriptor the owner posted to the worker's window before its request.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/unique_fd.h"
#include "platform/wake_event.h"
#include "transfer_worker/link/port_host.h"

namespace transfer_worker::link {

class DevicePortHost final : public PortHost {
public:
    // Takes a descriptor filed under (owner's process id, owner's
    // descriptor) by the worker's window; none (not valid) when none arrived.
    using TakeDescriptor = std::function<platform::UniqueFd(std::int32_t ownerPid, std::int32_t ownerDescriptor)>;

    // wake, when there is one, ends the ports' waits early (PortLine); it
    // must outlive the host's ports.
    explicit DevicePortHost(TakeDescriptor takeDescriptor, const platform::WakeEvent* wake = nullptr)
        : m_takeDescriptor(std::move(takeDescriptor)), m_wake(wake)
    {
    }

    std::unique_ptr<SerialLine> openDevice(int port) override;
    bool processReachable(std::uint32_t pid) override;
    std::optional<std::uint32_t> passToPeer(SerialLine& line, const ManageFields& fields) override;
    std::unique_ptr<SerialLine> takeOver(const ManageFields& fields) override;
    void post(std::uint32_t window, std::uint32_t message) override;

private:
    TakeDescriptor m_takeDescriptor;
    const platform::WakeEvent* m_wake;
};

} // namespace transfer_worker::link
