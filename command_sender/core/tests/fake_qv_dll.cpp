// A stand-in for the communication library, to test the binding by name:
// every function answers a value derived from its arguments.
#include <cstdint>
#include <cstring>

extern "C" {
std::int32_t InitQV(std::int16_t debugFlag) { return 100 + debugFlag; }
std::int32_t EndQV() { return 2; }
std::int32_t CnvDataLoad() { return 3; }
std::int32_t GetReturnCode() { return -1; }
std::int32_t SetHwndShm(std::int32_t zero, std::int32_t windowHandle) { return zero + windowHandle; }
std::int32_t SetCmdfnmShm(const char* field, std::int16_t mode)
{
    return static_cast<std::int32_t>(std::strlen(field)) * 10 + mode;
}
std::int32_t SetCtrlBreak() { return 4096; }
std::int32_t OpenComm(const char* path) { return static_cast<std::int32_t>(std::strlen(path)); }
std::int32_t SendModem(const char* text) { return text[0]; }
std::int32_t ChkConnect() { return 0; }
std::int32_t SetHcomShm() { return 7; }
std::int32_t SetMMPidShm(std::int32_t processId) { return -processId; }
#ifndef WITHOUT_CLOSE_COMM
std::int32_t CloseComm() { return 9; }
#endif
}
