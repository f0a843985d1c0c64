#pragma once
// Posted window messages between the suite's processes.
//
// A window handle is a 32-bit id, (process id << 8) | k, k = 1..255 counted
// per process. It names a Unix datagram socket "win-<handle>" in the runtime
// folder (private to the user). A message is {u32 message, i32 wParam,
// i32 lParam}; posting never blocks and never waits for the receiver. The
// receiver checks the sender's user id, which the kernel attaches, and drops
// messages from any other user.
//
// An open descriptor (a serial port) travels the same way: its owner posts
// it to the receiver just before the request that needs it; the receiver
// keeps it under (owner's process id, owner's own descriptor number), which
// is what the requests name.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/result.h"
#include "platform/unique_fd.h"

namespace platform {

using WindowHandle = std::uint32_t;

struct WindowMessage {
    std::uint32_t message = 0;
    std::int32_t wParam = 0;
    std::int32_t lParam = 0;
};

// The process that owns a window.
std::int32_t windowProcess(WindowHandle handle);

// The socket path of a window handle.
Result<std::filesystem::path> windowSocketPath(WindowHandle handle);

// Posts a message; fails at once when no such window exists or its queue is full.
Status postMessage(WindowHandle target, const WindowMessage& message);

// Posts a copy of descriptor to target, filed there under (this process's
// id, descriptor).
Status postDescriptor(WindowHandle target, int descriptor);

// One window's receiving end: creates its socket on construction and removes
// it on destruction. Not copyable. Creating one also removes the sockets
// that ended processes left in the runtime folder.
class MessageEndpoint {
public:
    // A new handle of this process (Error when the runtime folder or the
    // socket cannot be had).
    static Result<std::unique_ptr<MessageEndpoint>> create();
    ~MessageEndpoint();
    MessageEndpoint(const MessageEndpoint&) = delete;
    MessageEndpoint& operator=(const MessageEndpoint&) = delete;

    WindowHandle handle() const { return m_handle; }
    // The socket, for poll() or a QSocketNotifier: readable when a message waits.
    int descriptor() const { return m_socket.get(); }

    // The next message from this user, without blocking; descriptors that
    // arrive are filed away and the read goes on. Nothing when the queue is empty.
    std::optional<WindowMessage> receive();

    // Takes a descriptor filed under (owner's process id, owner's
    // descriptor); the caller then owns it. None (not valid) when none was
    // received.
    UniqueFd takeDescriptor(std::int32_t ownerPid, std::int32_t ownerDescriptor);

    // How many messages from other users were dropped.
    int droppedForeign() const { return m_droppedForeign; }

private:
    MessageEndpoint(WindowHandle handle, UniqueFd socket, std::filesystem::path path);
    WindowHandle m_handle;
    UniqueFd m_socket;
    std::filesystem::path m_path;
    std::map<std::pair<std::int32_t, std::int32_t>, UniqueFd> m_descriptors;
    int m_droppedForeign = 0;
};

} // namespace platform
