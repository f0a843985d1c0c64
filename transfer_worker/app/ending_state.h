#pragma once
// The shared values as a run sees them once the program is asked to end:
// the line down and a stop requested, so every wait of the run ends at its
// next look, even with nobody left to count the timers. Everything else
// goes to the shared objects as it is.
#include <functional>
#include <utility>

#include "transfer_worker/link/shared_state.h"

namespace transfer_worker::app {

class EndingState final : public link::SharedState {
public:
    EndingState(link::SharedState& shared, std::function<bool()> ending)
        : m_shared(shared), m_ending(std::move(ending))
    {
    }

    link::ManageFields readManage() override { return m_shared.readManage(); }
    void writeWorkerWindow(std::uint32_t window) override { m_shared.writeWorkerWindow(window); }
    void writePeerPortHandle(std::uint32_t handle) override { m_shared.writePeerPortHandle(handle); }
    std::uint16_t abortRequest() override { return m_ending() ? link::StopRequest : m_shared.abortRequest(); }
    void writeAbortRequest(std::uint16_t value) override { m_shared.writeAbortRequest(value); }
    void writeDuplexMode(std::uint32_t mode) override { m_shared.writeDuplexMode(mode); }
    void writeLineOpenFlag(std::uint32_t flag) override { m_shared.writeLineOpenFlag(flag); }
    std::uint32_t lineStatus() override { return m_ending() ? link::LineDownStatus : m_shared.lineStatus(); }
    void writeLineStatus(std::uint32_t status) override { m_shared.writeLineStatus(status); }
    void armTimer(int n, std::uint32_t count) override { m_shared.armTimer(n, count); }
    // The caller counts the timers; once it is gone a running timer would
    // never run out, so an ending run sees every timer expired.
    bool timerRuns(int n) override { return !m_ending() && m_shared.timerRuns(n); }
    std::uint32_t rtsStatus() override { return m_shared.rtsStatus(); }
    void writeRtsStatus(std::uint32_t status) override { m_shared.writeRtsStatus(status); }
    void writeReturnBlock(std::int32_t status, std::int32_t result) override
    {
        m_shared.writeReturnBlock(status, result);
    }

private:
    link::SharedState& m_shared;
    std::function<bool()> m_ending;
};

} // namespace transfer_worker::app
