/*
 * Tests window messages carried over Unix datagram sockets. Posting delivers in order, descriptors
 * are handed over, sockets of ended processes are removed, and senders of another user are
 * dropped; the thread and Qt readers deliver each message to their receivers. The fixture points
 * XDG_RUNTIME_DIR at a fresh temporary folder for every test, so sockets of different tests, or of
 * the running session, never meet. A handle carries its process id above its low 8 bits, and the
 * tests build handles of live and ended processes that way.
 */
#include "platform/window_messages.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/message_thread.h"
#include "platform/qt/message_receiver.h"
#include "testing/environment_variable.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_user.h"

using platform::WindowMessage;
using ecr_testing::TempFolder;

namespace {

class WindowMessages : public ::testing::Test {
protected:
    // runtime is declared first, so the folder exists before the variable takes its path; members
    // are destroyed in reverse, so the variable is restored before the folder goes.
    TempFolder runtime;
    ecr_testing::ScopedEnvironmentVariable runtimeDir {"XDG_RUNTIME_DIR", runtime.path().string()};
};

TEST_F(WindowMessages, PostedMessagesArriveInOrderWithTheirParameters)
{
    auto endpoint = platform::MessageEndpoint::create();
    ASSERT_TRUE(endpoint) << endpoint.error().message;
    auto& window = **endpoint;
    // The handle's bits above the low 8 hold the id of the process that created the window.
    EXPECT_EQ(window.handle() >> 8, static_cast<platform::WindowHandle>(::getpid()));
    ASSERT_TRUE(platform::postMessage(window.handle(), {3024, 0, 0}));
    // -5 and 70000 check that a negative wParam, and an lParam wider than 16 bits, arrive intact.
    ASSERT_TRUE(platform::postMessage(window.handle(), {3114, -5, 70000}));
    auto first = window.receive();
    auto second = window.receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->message, 3024u);
    EXPECT_EQ(second->message, 3114u);
    EXPECT_EQ(second->wParam, -5);
    EXPECT_EQ(second->lParam, 70000);
    // Once both messages are taken, a third receive finds nothing and yields an empty result.
    EXPECT_FALSE(window.receive());
}

TEST_F(WindowMessages, AMessageThreadThatCannotStartLeavesNothingBehind)
{
    // The limit on processes does not hold for root, so the rest runs as an unprivileged user, who
    // is handed the runtime folder first.
    ecr_testing::handOverToUnprivilegedUser(runtime.path());
    ecr_testing::asUnprivilegedUser([this] {
        // Counts the entries of /proc/self/fd, so a descriptor left open by the failed start shows
        // up as a difference.
        const auto openDescriptors = [] {
            return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
        };
        const auto before = openDescriptors();
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &old), 0);
        rlimit none = old;
        // A current limit of 0 makes the creation of any new thread fail for this user, while
        // threads already running go on.
        none.rlim_cur = 0; // no new thread for this user
        ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
        auto thread = platform::MessageThread::start([](const WindowMessage&) {});
        ::setrlimit(RLIMIT_NPROC, &old);
        ASSERT_FALSE(thread);
        EXPECT_NE(thread.error().message.find("cannot start the message thread"), std::string::npos);
        EXPECT_EQ(openDescriptors(), before);
        // No socket file may remain in the ecr folder of the runtime directory once the start has
        // failed.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(runtime.path() / "ecr"), {}), 0)
            << "the window's socket went with it";
    });
}

TEST_F(WindowMessages, PostingToAMissingWindowFailsAtOnce)
{
    // No window was created under this handle, so no socket exists for it and posting fails.
    EXPECT_FALSE(platform::postMessage(0x7fffff01u, {3034, 0, 0}));
}

TEST_F(WindowMessages, SocketLivesInThePrivateRuntimeFolderAndGoesWithTheWindow)
{
    std::filesystem::path path;
    {
        auto endpoint = platform::MessageEndpoint::create();
        ASSERT_TRUE(endpoint);
        path = *platform::windowSocketPath((*endpoint)->handle());
        EXPECT_TRUE(std::filesystem::is_socket(path));
        struct stat folder {};
        ::stat(path.parent_path().c_str(), &folder);
        // Only the owner may enter the folder that holds the sockets (0700), so other users cannot
        // reach a window by its path.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }
    // Destroying the endpoint removes its socket file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Binds a datagram socket at path, which leaves a socket file there as a window's socket would.
// Returns the descriptor, or -1 when bind fails.
int boundSocket(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
}

TEST_F(WindowMessages, ANewWindowRemovesSocketsOfEndedProcesses)
{
    // The child exits at once, so its pid names an ended process by the time the socket files are
    // made.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // One handle of the ended process (low byte 1) and one of this process (low byte 200).
    const auto gone = platform::windowSocketPath((static_cast<platform::WindowHandle>(ended) << 8) | 1);
    const auto alive = platform::windowSocketPath((static_cast<platform::WindowHandle>(::getpid()) << 8) | 200);
    ASSERT_TRUE(gone && alive);
    const int goneSocket = boundSocket(*gone);
    const int aliveSocket = boundSocket(*alive);
    ASSERT_GE(goneSocket, 0);
    ASSERT_GE(aliveSocket, 0);
    ::close(goneSocket); // a socket file stays when its process dies

    // Creating an endpoint removes sockets whose process has ended and keeps those of running
    // processes.
    auto endpoint = platform::MessageEndpoint::create();
    ASSERT_TRUE(endpoint) << endpoint.error().message;
    EXPECT_FALSE(std::filesystem::exists(*gone));
    EXPECT_TRUE(std::filesystem::exists(*alive));
    ::close(aliveSocket);
}

TEST_F(WindowMessages, ADescriptorIsFiledUnderItsOwnerAndItsNumber)
{
    auto endpoint = platform::MessageEndpoint::create();
    ASSERT_TRUE(endpoint);
    auto& window = **endpoint;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The write end of the pipe is sent first. The receive that returns the message after it files
    // the descriptor on the way.
    ASSERT_TRUE(platform::postDescriptor(window.handle(), pipeEnds[1]));
    ASSERT_TRUE(platform::postMessage(window.handle(), {3024, 0, 0}));
    auto request = window.receive(); // the descriptor is filed on the way
    ASSERT_TRUE(request);
    EXPECT_EQ(request->message, 3024u);
    // A descriptor is filed under the sender's pid and the number it had in the sender, so a wrong
    // number finds nothing.
    EXPECT_FALSE(window.takeDescriptor(::getpid(), pipeEnds[1] + 1));
    auto copy = window.takeDescriptor(::getpid(), pipeEnds[1]);
    ASSERT_TRUE(copy);
    // The copy is a new descriptor of this process for the same pipe, so a byte written to it is
    // read at pipeEnds[0].
    EXPECT_NE(copy.get(), pipeEnds[1]);
    ASSERT_EQ(::write(copy.get(), "x", 1), 1);
    char got = 0;
    ASSERT_EQ(::read(pipeEnds[0], &got, 1), 1);
    EXPECT_EQ(got, 'x');
    // Taking removes the entry, so a second take of the same number finds nothing.
    EXPECT_FALSE(window.takeDescriptor(::getpid(), pipeEnds[1])); // taken once
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST_F(WindowMessages, AMessageFromAnotherUserIsDropped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    auto endpoint = platform::MessageEndpoint::create();
    ASSERT_TRUE(endpoint);
    auto& window = **endpoint;
    auto path = *platform::windowSocketPath(window.handle());
    pid_t child = ::fork();
    if (child == 0) {
        // Connect while allowed to reach the socket, then become another user and send.
        int sender = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        // The child connects while still root, since the socket folder is 0700, then takes the uid
        // and gid 65534. Exit codes 2 and 3 tell which step failed.
        if (::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::setgid(65534) != 0 ||
            ::setuid(65534) != 0)
            ::_exit(2);
        // The message goes out as three 32-bit integers, in the order of the message and its two
        // parameters.
        std::int32_t wire[3] = {3024, 0, 0};
        ::_exit(::send(sender, wire, sizeof wire, 0) == sizeof wire ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The datagram arrived from another uid, so receive returns nothing and the window counts one
    // dropped message instead.
    EXPECT_FALSE(window.receive());
    EXPECT_EQ(window.droppedForeign(), 1);
}

TEST_F(WindowMessages, ThreadReaderHandsEveryMessageToItsHandler)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<WindowMessage> seen;
    // The handler runs on the message thread, so seen is guarded by the mutex and arrived wakes
    // the test thread.
    auto thread = platform::MessageThread::start([&](const WindowMessage& message) {
        std::lock_guard lock(mutex);
        seen.push_back(message);
        arrived.notify_all();
    });
    ASSERT_TRUE(thread);
    for (std::uint32_t message : {3034u, 3035u, 3036u})
        ASSERT_TRUE(platform::postMessage((*thread)->handle(), {message, 1, 2}));
    std::unique_lock lock(mutex);
    // The predicate covers notifications sent before the wait began and spurious wakes. Ten
    // seconds is the limit before the test fails.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] { return seen.size() == 3; }));
    // The third message seen is the third one posted, so order is kept.
    EXPECT_EQ(seen[2].message, 3036u);
}

TEST_F(WindowMessages, QtReaderEmitsInTheEventLoop)
{
    auto receiver = platform::MessageReceiver::create();
    ASSERT_TRUE(receiver);
    QSignalSpy spy(receiver.get(), &platform::MessageReceiver::messageReceived);
    ASSERT_TRUE(platform::postMessage(receiver->handle(), {3044, 0, 0}));
    // spy.wait runs the event loop for up to 10 seconds, and the signal emitted there is recorded.
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 3044u);
}

} // namespace
