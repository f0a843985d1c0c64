#pragma once
// Checks that a read of a FIFO does not wait for a writer: a reader that
// waits would hang the test, so the wait is bounded and the reader is then
// released by opening the FIFO for writing.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <unistd.h>

namespace ecr_testing {

// What read returned, or nothing when it was still waiting after the bound
// (it has returned by the time this does).
template <class Read>
auto readUnlessItWaitsForAWriter(const std::filesystem::path& fifo, Read read,
                                 std::chrono::seconds bound = std::chrono::seconds(20))
    -> std::optional<decltype(read())>
{
    auto reading = std::async(std::launch::async, read);
    if (reading.wait_for(bound) == std::future_status::ready)
        return reading.get();
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    reading.wait();
    return std::nullopt;
}

} // namespace ecr_testing
