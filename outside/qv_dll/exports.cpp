// The library's C functions: each hands its call to the one QvLibrary. No
// C++ exception may cross into the caller (a C or other foreign-language
// program): thread creation and allocation can throw, and each function
// then gives its failure result instead.
#include "outside/qv_dll/qv_dll.h"

#include <cstdio>
#include <exception>

#include "outside/qv_dll/qv_library.h"

using qv_dll::library;

namespace {

template <typename Call>
std::int32_t guarded(const char* name, std::int32_t failure, Call call) noexcept
{
    try {
        return call();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "libqv_dll: %s failed: %s\n", name, error.what());
    } catch (...) {
        std::fprintf(stderr, "libqv_dll: %s failed\n", name);
    }
    return failure;
}

constexpr std::int32_t Failed = qv_dll::LibraryFailure;

} // namespace

extern "C" {

int32_t InitQV(int16_t debugFlag)
{
    return guarded("InitQV", qv_dll::init_result::WorkerNotStarted, [&] { return library().InitQV(debugFlag); });
}
int32_t EndQV(void) { return guarded("EndQV", 0, [] { return library().EndQV(); }); }
int32_t CnvDataLoad(void) { return guarded("CnvDataLoad", Failed, [] { return library().CnvDataLoad(); }); }
int32_t GetReturnCode(void) { return guarded("GetReturnCode", Failed, [] { return library().GetReturnCode(); }); }
int32_t SetHwndShm(int32_t /*reserved*/, int32_t windowHandle)
{
    return guarded("SetHwndShm", Failed, [&] { return library().SetHwndShm(windowHandle); });
}
int32_t SetCmdfnmShm(const char* pathField, int16_t mode)
{
    return guarded("SetCmdfnmShm", Failed, [&] { return library().SetCmdfnmShm(pathField, mode); });
}
int32_t SetCtrlBreak(void) { return guarded("SetCtrlBreak", Failed, [] { return library().SetCtrlBreak(); }); }
int32_t OpenComm(const char* commandFilePath)
{
    return guarded("OpenComm", Failed, [&] { return library().OpenComm(commandFilePath); });
}
int32_t SendModem(const char* text) { return guarded("SendModem", Failed, [&] { return library().SendModem(text); }); }
int32_t ChkConnect(void) { return guarded("ChkConnect", Failed, [] { return library().ChkConnect(); }); }
int32_t SetHcomShm(void) { return guarded("SetHcomShm", Failed, [] { return library().SetHcomShm(); }); }
int32_t SetMMPidShm(int32_t processId)
{
    return guarded("SetMMPidShm", Failed, [&] { return library().SetMMPidShm(processId); });
}
int32_t CloseComm(void) { return guarded("CloseComm", Failed, [] { return library().CloseComm(); }); }

} // extern "C"
