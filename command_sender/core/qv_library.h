#pragma once
// The communication library through which the command sender drives the
// transfer worker: thirteen functions, arguments by value, strings
// NUL-terminated, every result a 32-bit integer. The controllers call it
// through this interface, so tests use a fake; QvDll (qv_dll_library.h) binds
// the real shared library.
#include <cstdint>

namespace command_sender {

class QvLibraryInterface {
public:
    virtual ~QvLibraryInterface() = default;

    // 0: the library and the worker are ready.
    virtual std::int32_t InitQV(std::int16_t debugFlag) = 0;
    // Called once at exit; the result is not looked at.
    virtual std::int32_t EndQV() = 0;
    // Asks the worker to load its conversion tables; the result is not looked at.
    virtual std::int32_t CnvDataLoad() = 0;
    // -1 while a request runs, else its result (0 success, a worker code).
    virtual std::int32_t GetReturnCode() = 0;
    // Registers the window that receives table-load reports (first argument 0).
    virtual std::int32_t SetHwndShm(std::int32_t reserved, std::int32_t windowHandle) = 0;
    // Hands over a 512-byte field (path, NUL, blanks) and the mode (0 direct
    // line, 1 dialled line) and starts the run; the result is not looked at.
    virtual std::int32_t SetCmdfnmShm(const char* pathField, std::int16_t mode) = 0;
    // Asks the running transfer to stop.
    virtual std::int32_t SetCtrlBreak() = 0;
    // 0: the line named by the command file's header is open.
    virtual std::int32_t OpenComm(const char* commandFilePath) = 0;
    // 0: text written to the line opened by OpenComm.
    virtual std::int32_t SendModem(const char* text) = 0;
    // -1 still waiting, 0 connected, anything else failed.
    virtual std::int32_t ChkConnect() = 0;
    // Publishes the line from OpenComm for the worker.
    virtual std::int32_t SetHcomShm() = 0;
    // Publishes the process that owns that line.
    virtual std::int32_t SetMMPidShm(std::int32_t processId) = 0;
    // Closes the line from OpenComm.
    virtual std::int32_t CloseComm() = 0;
};

} // namespace command_sender
