#pragma once
// An X display that answers one client and refuses every later one, as a
// server does that goes away (or takes no more clients) between a
// program's first connection and its next. It listens on the abstract
// socket of a free display number of this machine; the one client gets a
// minimal successful connection set-up (no screens), and the listening
// socket is closed before that answer, so any later connection is refused.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ecr_testing {

class OneClientDisplay {
public:
    OneClientDisplay()
    {
        std::mt19937 random(static_cast<unsigned>(::getpid()) ^ std::random_device{}());
        for (int attempt = 0; attempt < 100 && m_name.empty(); ++attempt) {
            const int number = 3000 + static_cast<int>(random() % 6000);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, path.data(), path.size()); // abstract: a leading NUL
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0) {
                m_listener = fd;
                m_name = ":" + std::to_string(number);
            } else if (fd >= 0) {
                ::close(fd);
            }
        }
        if (!m_name.empty())
            m_server = std::thread([this, listener = m_listener.load()] { serveOne(listener); });
    }
    ~OneClientDisplay()
    {
        // No client came: the wait for one ends.
        const int listener = m_listener.exchange(-1);
        if (listener >= 0)
            ::shutdown(listener, SHUT_RDWR);
        if (m_server.joinable())
            m_server.join();
        if (listener >= 0)
            ::close(listener);
    }
    OneClientDisplay(const OneClientDisplay&) = delete;
    OneClientDisplay& operator=(const OneClientDisplay&) = delete;

    bool listening() const { return !m_name.empty(); }
    // The value for DISPLAY.
    const std::string& name() const { return m_name; }

private:
    static bool readExactly(int fd, void* data, std::size_t size)
    {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = ::read(fd, bytes, size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            bytes += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }

    static std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t {3}; }

    void serveOne(int listener)
    {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_listener.exchange(-1) == listener)
            ::close(listener);
        if (client < 0)
            return;
        // The client's set-up request (in its byte order, little-endian
        // here): 12 bytes, then the authorisation name and data, padded.
        std::array<std::uint8_t, 12> request {};
        if (readExactly(client, request.data(), request.size())) {
            const std::size_t nameLength = request[6] | (request[7] << 8);
            const std::size_t dataLength = request[8] | (request[9] << 8);
            std::string rest(padded(nameLength) + padded(dataLength), '\0');
            if (readExactly(client, rest.data(), rest.size())) {
                // Success, protocol 11.0, 8 words of fixed data: resource ids,
                // no vendor, no formats, no screens.
                std::array<std::uint8_t, 40> reply {};
                reply[0] = 1;
                reply[2] = 11;
                reply[6] = 8;
                const std::uint32_t base = 0x00400000;
                const std::uint32_t mask = 0x001fffff;
                std::memcpy(&reply[12], &base, 4);
                std::memcpy(&reply[16], &mask, 4);
                reply[26] = 0xff; // maximum request length 65535
                reply[27] = 0xff;
                reply[34] = 32; // bitmap scanline unit and pad
                reply[35] = 32;
                reply[36] = 8;  // keycodes 8 to 255
                reply[37] = 255;
                if (::write(client, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size())) {
                    char ignored[256];
                    while (::read(client, ignored, sizeof ignored) > 0) {
                    }
                }
            }
        }
        ::close(client);
    }

    std::atomic<int> m_listener {-1};
    std::string m_name;
    std::thread m_server;
};

} // namespace ecr_testing
