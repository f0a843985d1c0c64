/*
 * Carries the worker's PortHost calls onto this system. A port number opens a serial device, or a
 * descriptor the owner handed over is adopted; either way the result is wrapped in a PortLine that
 * shares the host's wake event. The open descriptor goes to the peer by posting it to its window,
 * and a process counts as reachable when pidfd_open succeeds for it.
 */
#include "transfer_worker/link/device_port_host.h"

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/serial_port.h"
#include "platform/window_messages.h"
#include "transfer_worker/link/port_line.h"

namespace transfer_worker::link {

std::unique_ptr<SerialLine> DevicePortHost::openDevice(int port)
{
    auto opened = platform::SerialPort::open(platform::serialDevicePath(port));
    if (!opened)
        return nullptr;
    return std::make_unique<PortLine>(std::move(*opened), m_wake);
}

bool DevicePortHost::processReachable(std::uint32_t pid)
{
    // Zero and values above pid_t's positive range are refused before the cast, so no id turns
    // negative as a pid_t.
    if (pid == 0 || pid > 0x7FFFFFFF)
        return false;
    // Only whether it can be had counts; it closes again at once.
    const platform::UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
    // A failed syscall returns -1, which gives an invalid descriptor and so false.
    return process.valid();
}

std::optional<std::uint32_t> DevicePortHost::passToPeer(SerialLine& line, const ManageFields& fields)
{
    const int descriptor = line.descriptor();
    // A negative descriptor or a failed post gives no handle. Otherwise the worker's own
    // descriptor number is returned as the handle.
    if (descriptor < 0 || !platform::postDescriptor(fields.peerWindow, descriptor))
        return std::nullopt;
    return static_cast<std::uint32_t>(descriptor);
}

std::unique_ptr<SerialLine> DevicePortHost::takeOver(const ManageFields& fields)
{
    if (!m_takeDescriptor)
        return nullptr;
    // The owner's process id and open handle from the manage block are the key the window filed
    // the received descriptor under. An empty callback or no filed descriptor gives nullptr.
    auto descriptor = m_takeDescriptor(static_cast<std::int32_t>(fields.portOwnerPid),
                                       static_cast<std::int32_t>(fields.openPortHandle));
    if (!descriptor)
        return nullptr;
    auto adopted = platform::SerialPort::adopt(std::move(descriptor));
    if (!adopted)
        return nullptr;
    return std::make_unique<PortLine>(std::move(*adopted), m_wake);
}

void DevicePortHost::post(std::uint32_t window, std::uint32_t message)
{
    // A posted message is never waited for; a peer that is gone only misses it.
    if (auto posted = platform::postMessage(window, {message, 0, 0}); !posted)
        std::fprintf(stderr, "QV_RS: message %u not posted: %s\n", message, posted.error().message.c_str());
}

} // namespace transfer_worker::link
