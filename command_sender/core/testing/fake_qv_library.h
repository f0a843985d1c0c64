#pragma once
// For tests: a communication library that records every call in order in a
// shared log and answers from scripted results.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "command_sender/core/qv_library.h"

namespace command_sender::testing {

class FakeQvLibrary final : public QvLibraryInterface {
public:
    explicit FakeQvLibrary(std::vector<std::string>& log) : m_log(log) {}

    // Results the next calls return; an empty queue answers fallback values.
    std::deque<std::int32_t> returnCodes; // GetReturnCode, else -1 (still running)
    std::deque<std::int32_t> connects;    // ChkConnect, else -1 (still waiting)
    std::deque<std::int32_t> sendResults; // SendModem, else 0
    std::int32_t initResult = 0;
    std::int32_t openResult = 0;

    std::string lastPathField; // the whole field of the last SetCmdfnmShm
    // Called with each call's record as it is made (to look at windows meanwhile).
    std::function<void(const std::string&)> onCall;
    std::int32_t lastProcessId = 0;

    std::int32_t InitQV(std::int16_t debugFlag) override
    {
        return record("InitQV(" + std::to_string(debugFlag) + ")", initResult);
    }
    std::int32_t EndQV() override { return record("EndQV", 0); }
    std::int32_t CnvDataLoad() override { return record("CnvDataLoad", 0); }
    std::int32_t GetReturnCode() override { return record("GetReturnCode", next(returnCodes, -1)); }
    std::int32_t SetHwndShm(std::int32_t reserved, std::int32_t windowHandle) override
    {
        return record("SetHwndShm(" + std::to_string(reserved) + "," + std::to_string(windowHandle) + ")", 0);
    }
    std::int32_t SetCmdfnmShm(const char* pathField, std::int16_t mode) override
    {
        lastPathField.assign(pathField, 512);
        return record("SetCmdfnmShm(" + std::string(pathField) + "," + std::to_string(mode) + ")", 0);
    }
    std::int32_t SetCtrlBreak() override { return record("SetCtrlBreak", 0); }
    std::int32_t OpenComm(const char* commandFilePath) override
    {
        return record("OpenComm(" + std::string(commandFilePath) + ")", openResult);
    }
    std::int32_t SendModem(const char* text) override
    {
        return record("SendModem(" + std::string(text) + ")", next(sendResults, 0));
    }
    std::int32_t ChkConnect() override { return record("ChkConnect", next(connects, -1)); }
    std::int32_t SetHcomShm() override { return record("SetHcomShm", 0); }
    std::int32_t SetMMPidShm(std::int32_t processId) override
    {
        lastProcessId = processId;
        return record("SetMMPidShm", 0);
    }
    std::int32_t CloseComm() override { return record("CloseComm", 0); }

private:
    static std::int32_t next(std::deque<std::int32_t>& queue, std::int32_t fallback)
    {
        if (queue.empty())
            return fallback;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }
    std::int32_t record(std::string call, std::int32_t result)
    {
        if (onCall)
            onCall(call);
        m_log.push_back(std::move(call));
        return result;
    }

    std::vector<std::string>& m_log;
};

} // namespace command_sender::testing
