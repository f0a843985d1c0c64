#pragma once
// The register's side of a pseudo-terminal pair for the benchmark, on a
// thread of its own: it holds DSR, CTS and the carrier on, answers a connect
// and every valid frame with ACK, and paces both directions at the line's
// byte rate, so the worker sees each answer no earlier than a real line
// would deliver it. It counts the bytes that crossed the line.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/unique_fd.h"
#include "platform/virtual_lines.h"

class PacedRegister {
public:
    explicit PacedRegister(double bytesPerSecond);
    ~PacedRegister();
    PacedRegister(const PacedRegister&) = delete;
    PacedRegister& operator=(const PacedRegister&) = delete;

    const std::string& slavePath() const { return m_slave; }
    bool ready() const { return m_master && m_lines.has_value(); }

    long bytesIn() const { return m_bytesIn.load(); }
    long bytesOut() const { return m_bytesOut.load(); }
    int frames() const { return m_frames.load(); }
    int endOfTransmissions() const { return m_eots.load(); }

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void byteArrived(unsigned char byte, Clock::time_point arrival);
    void answer(unsigned char byte, Clock::time_point after);

    std::chrono::nanoseconds m_byteTime;
    platform::UniqueFd m_master;
    std::string m_slave;
    std::optional<platform::VirtualLines> m_lines;
    std::string m_frame;
    bool m_inFrame = false;
    std::atomic<long> m_bytesIn {0};
    std::atomic<long> m_bytesOut {0};
    std::atomic<int> m_frames {0};
    std::atomic<int> m_eots {0};
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};
