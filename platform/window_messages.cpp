/*
 * Carries posted window messages as fixed-size datagrams over Unix sockets named after the window
 * handle. Sending builds the address from windowSocketPath and makes one non-blocking sendmsg,
 * attaching a descriptor with SCM_RIGHTS when the message number is 0. MessageEndpoint binds the
 * receiving socket with SO_PASSCRED, so each datagram carries the sender's credentials, and
 * receive reads until it finds a message of this user, filing passed descriptors under the
 * sender's pid and descriptor number for takeDescriptor. Creating an endpoint first sweeps away
 * sockets of ended processes.
 */
#include "platform/window_messages.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/folder_entries.h"
#include "platform/runtime_folder.h"

namespace platform {
namespace {

// The message number that carries a descriptor; no window message uses 0.
constexpr std::uint32_t kDescriptorTransfer = 0;

// The datagram layout, sent and read byte for byte; receive accepts only datagrams of exactly this
// size.
struct WireMessage {
    std::uint32_t message;
    std::int32_t wParam;
    std::int32_t lParam;
};

// The low byte of handles, starting at 1; it only grows, so a failed create still uses up an index
// and at most 255 endpoints are made per process.
std::atomic<unsigned> nextLocalIndex{1};

// Signal 0 only probes; success or EPERM both count as alive, so a socket is removed only when the
// process surely is gone.
bool processGone(pid_t pid)
{
    // EPERM: it lives, under another user.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Sockets of processes that ended without removing them (a kill, a crash)
// would pile up in the runtime folder; every new window clears them (a
// program opens a few). A process that still lives keeps its sockets.
void removeSocketsOfEndedProcesses(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : platform::folderEntries(folder, error)) {
        const std::string name = entry.path().filename().string();
        unsigned handle = 0;
        char end = 0;
        // Takes only "win-" plus eight hex digits: sscanf returns 1 when %c finds nothing left, so
        // a name with more characters gives 2 and is skipped.
        if (name.size() != 12 || std::sscanf(name.c_str(), "win-%8x%c", &handle, &end) != 1)
            continue;
        const auto owner = static_cast<pid_t>(windowProcess(handle));
        std::error_code ignored;
        // Only sockets of another, ended process are removed, and only when the entry really is a
        // socket.
        if (owner > 0 && owner != ::getpid() && processGone(owner) && entry.is_socket(ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
}

Result<sockaddr_un> addressOf(WindowHandle handle)
{
    auto path = windowSocketPath(handle);
    if (!path)
        return path.error();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // sun_path also needs room for the closing zero, hence >=; the strcpy below relies on this
    // check.
    if (path->string().size() >= sizeof address.sun_path)
        return Error{ENAMETOOLONG, "the runtime folder's path is too long for a socket", ENAMETOOLONG};
    std::strcpy(address.sun_path, path->c_str());
    return address;
}

Status send(WindowHandle target, const WireMessage& wire, int descriptor)
{
    auto address = addressOf(target);
    if (!address)
        return address.error();
    // A fresh unbound socket for each post; the destination goes in msg_name, so no connect is
    // needed.
    UniqueFd sender(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sender)
        return systemError("cannot create a message socket");
    iovec part{const_cast<WireMessage*>(&wire), sizeof wire};
    msghdr header {};
    header.msg_name = &*address;
    header.msg_namelen = sizeof(sockaddr_un);
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // Room for exactly one descriptor, aligned for cmsghdr; it is attached only when a descriptor
    // is passed.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (descriptor >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* item = CMSG_FIRSTHDR(&header);
        item->cmsg_level = SOL_SOCKET;
        item->cmsg_type = SCM_RIGHTS;
        item->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(item), &descriptor, sizeof(int));
    }
    // MSG_DONTWAIT makes a full receiver queue fail at once; errno is saved before the check so
    // nothing can change it.
    ssize_t sent = ::sendmsg(sender.get(), &header, MSG_DONTWAIT | MSG_NOSIGNAL);
    int error = errno;
    // A datagram goes whole or not at all, so any count but the full size, -1 included, is a
    // failure.
    if (sent != static_cast<ssize_t>(sizeof wire))
        return systemError("cannot post to window " + std::to_string(target), error);
    return success();
}

} // namespace

std::int32_t windowProcess(WindowHandle handle)
{
    // Undoes the handle layout: handle 0x123403 gives process 0x1234, dropping the per-process
    // index 3.
    return static_cast<std::int32_t>(handle >> 8);
}

Result<std::filesystem::path> windowSocketPath(WindowHandle handle)
{
    auto folder = runtimeFolder();
    if (!folder)
        return folder.error();
    char name[32];
    // Eight zero-padded hex digits give the 12-character name the sweep of ended processes
    // recognises; handle 0x123403 becomes win-00123403.
    std::snprintf(name, sizeof name, "win-%08x", handle);
    return *folder / name;
}

Status postMessage(WindowHandle target, const WindowMessage& message)
{
    // Number 0 is kept for descriptor transfers, so a plain message can never pose as one.
    if (message.message == kDescriptorTransfer)
        return Error{EINVAL, "message 0 is not a window message", EINVAL};
    return send(target, WireMessage{message.message, message.wParam, message.lParam}, -1);
}

Status postDescriptor(WindowHandle target, int descriptor)
{
    if (descriptor < 0)
        return Error{EBADF, "no descriptor to pass", EBADF};
    // wParam carries the sender's own descriptor number, the second half of the key the receiver
    // files the copy under.
    return send(target, WireMessage{kDescriptorTransfer, descriptor, 0}, descriptor);
}

Result<std::unique_ptr<MessageEndpoint>> MessageEndpoint::create()
{
    unsigned index = nextLocalIndex.fetch_add(1);
    if (index > 255)
        return Error{EMFILE, "this process has no window handles left", EMFILE};
    // The sweep runs before this endpoint's socket exists; a runtime folder that cannot be had is
    // reported by addressOf instead.
    if (auto folder = runtimeFolder())
        removeSocketsOfEndedProcesses(*folder);
    WindowHandle handle = (static_cast<WindowHandle>(::getpid()) << 8) | index;
    auto address = addressOf(handle);
    if (!address)
        return address.error();
    UniqueFd receiver(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!receiver)
        return systemError("cannot create a message socket");
    int on = 1;
    ::unlink(address->sun_path); // left behind by a process that had our id before
    // SO_PASSCRED makes the kernel attach the sender's pid, uid and gid to each datagram, which
    // receive needs to judge it.
    if (::setsockopt(receiver.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::bind(receiver.get(), reinterpret_cast<sockaddr*>(&*address), sizeof(sockaddr_un)) != 0) {
        int error = errno;
        const std::filesystem::path socket = address->sun_path;
        return systemError("the runtime folder " + socket.parent_path().string() + " cannot be written (window socket " +
                               socket.filename().string() + ")",
                           error);
    }
    return std::unique_ptr<MessageEndpoint>(new MessageEndpoint(handle, std::move(receiver), address->sun_path));
}

MessageEndpoint::MessageEndpoint(WindowHandle handle, UniqueFd socket, std::filesystem::path path)
    : m_handle(handle), m_socket(std::move(socket)), m_path(std::move(path))
{
}

MessageEndpoint::~MessageEndpoint()
{
    // The socket and the descriptors filed away close with the members.
    ::unlink(m_path.c_str());
}

std::optional<WindowMessage> MessageEndpoint::receive()
{
    while (true) {
        WireMessage wire {};
        iovec part{&wire, sizeof wire};
        // Room for the credentials and up to four descriptors; a sender that passes more sets
        // MSG_CTRUNC, and its message is not trusted.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(sizeof(int) * 4)] = {};
        msghdr header {};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        // MSG_CMSG_CLOEXEC marks received descriptors close-on-exec at once; any failure, an empty
        // queue included, ends the read with nothing.
        ssize_t got = ::recvmsg(m_socket.get(), &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (got < 0)
            return std::nullopt;

        std::optional<ucred> sender;
        std::vector<UniqueFd> descriptors; // any not filed away close at the end of the turn
        for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr; item = CMSG_NXTHDR(&header, item)) {
            if (item->cmsg_level != SOL_SOCKET)
                continue;
            if (item->cmsg_type == SCM_CREDENTIALS && item->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred credentials;
                std::memcpy(&credentials, CMSG_DATA(item), sizeof credentials);
                sender = credentials;
            } else if (item->cmsg_type == SCM_RIGHTS) {
                // The ints after the header: two descriptors give CMSG_LEN(8) - CMSG_LEN(0) = 8
                // bytes, so a count of 2.
                std::size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t i = 0; i < count; ++i) {
                    int descriptor;
                    std::memcpy(&descriptor, CMSG_DATA(item) + i * sizeof(int), sizeof(int));
                    descriptors.emplace_back(descriptor);
                }
            }
        }
        // Needs this user's credentials, a full-size datagram and uncut control data; descriptors
        // of a message that fails this close with the vector.
        bool trusted = sender && sender->uid == ::getuid() && got == static_cast<ssize_t>(sizeof wire) &&
                       (header.msg_flags & MSG_CTRUNC) == 0;
        // A transfer must carry exactly one descriptor; a trusted message 0 with none or several
        // is skipped below.
        bool transfer = trusted && wire.message == kDescriptorTransfer && descriptors.size() == 1;
        if (transfer) {
            // A descriptor filed before under the same key is closed.
            m_descriptors[{static_cast<std::int32_t>(sender->pid), wire.wParam}] = std::move(descriptors.front());
            // The read goes on, so a transfer never reaches the caller as a message.
            continue;
        }
        if (!trusted) {
            // Counted and skipped, so receive keeps draining until a trusted message or an empty
            // queue.
            ++m_droppedForeign;
            continue;
        }
        if (wire.message == kDescriptorTransfer)
            continue;
        return WindowMessage{wire.message, wire.wParam, wire.lParam};
    }
}

UniqueFd MessageEndpoint::takeDescriptor(std::int32_t ownerPid, std::int32_t ownerDescriptor)
{
    // Erasing the entry hands ownership over once; a second take under the same key gives an
    // invalid UniqueFd.
    auto found = m_descriptors.find({ownerPid, ownerDescriptor});
    if (found == m_descriptors.end())
        return UniqueFd();
    UniqueFd descriptor = std::move(found->second);
    m_descriptors.erase(found);
    return descriptor;
}

} // namespace platform
