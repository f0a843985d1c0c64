#pragma once
// qvctl's drive of a run through the communication library, in the order
// the command sender calls it: InitQV, the table load, for a dialled line
// OpenComm, the dial command and ChkConnect polls, then per command file
// SetHwndShm, SetCmdfnmShm and GetReturnCode polls (a stop request on the
// way becomes SetCtrlBreak), CloseComm for a dialled line, and EndQV.
//
// What it reports is what the command sender would show: the run's result,
// or the message number of the step that failed before the run (108 the
// library did not start, the table load's result or 109, 112 the line did
// not open, 180 the modem failed, 114 no connection in time).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace qvctl {

// The library's functions (qv_dll.h), so tests can drive a fake.
struct QvFunctions {
    std::function<std::int32_t(std::int16_t)> InitQV;
    std::function<std::int32_t()> EndQV;
    std::function<std::int32_t()> CnvDataLoad;
    std::function<std::int32_t()> GetReturnCode;
    std::function<std::int32_t(std::int32_t, std::int32_t)> SetHwndShm;
    std::function<std::int32_t(const char*, std::int16_t)> SetCmdfnmShm;
    std::function<std::int32_t()> SetCtrlBreak;
    std::function<std::int32_t(const char*)> OpenComm;
    std::function<std::int32_t(const char*)> SendModem;
    std::function<std::int32_t()> ChkConnect;
    std::function<std::int32_t()> SetHcomShm;
    std::function<std::int32_t(std::int32_t)> SetMMPidShm;
    std::function<std::int32_t()> CloseComm;
};

// The functions of the linked libqv_dll.so.
QvFunctions libraryFunctions();

struct Request {
    std::vector<std::string> files; // absolute paths
    std::optional<std::string> dialNumber;
};

// "run FILE... [--dial NUMBER]"; file paths made absolute against the
// current folder. Error code 2 with a usage text.
platform::Result<Request> parseArguments(const std::vector<std::string>& arguments);

namespace shown {
inline constexpr int LibraryFailed = 108;
inline constexpr int TablesBusy = 109;
inline constexpr int LineNotOpened = 112;
inline constexpr int NoConnection = 114;
inline constexpr int ModemFailed = 180;
} // namespace shown

struct Timing {
    std::chrono::milliseconds poll {20};
    std::chrono::milliseconds tableLimit {30000};
    std::chrono::milliseconds dialLimit {30000};
};

// Runs the request. stop is looked at while a run goes on; once set, the
// run is asked to stop (once) and its result still awaited, and the files
// after it are not started (each reported as 36, stopped). Returns one
// result per file (fewer when a step before a run failed: then the last
// entry is that step's message number).
std::vector<int> drive(const QvFunctions& library, const Request& request, const std::atomic<bool>& stop,
                       const Timing& timing = {});

// The 512-byte field of SetCmdfnmShm: the path, a NUL, blanks.
std::string pathField(const std::string& path);

} // namespace qvctl
