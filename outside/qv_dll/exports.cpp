// The library's C functions: each hands its call to the one QvLibrary.
#include "outside/qv_dll/qv_dll.h"

#include "outside/qv_dll/qv_library.h"

using qv_dll::library;

extern "C" {

int32_t InitQV(int16_t debugFlag) { return library().initQv(debugFlag); }
int32_t EndQV(void) { return library().endQv(); }
int32_t CnvDataLoad(void) { return library().cnvDataLoad(); }
int32_t GetReturnCode(void) { return library().getReturnCode(); }
int32_t SetHwndShm(int32_t /*reserved*/, int32_t windowHandle) { return library().setHwndShm(windowHandle); }
int32_t SetCmdfnmShm(const char* pathField, int16_t mode) { return library().setCmdfnmShm(pathField, mode); }
int32_t SetCtrlBreak(void) { return library().setCtrlBreak(); }
int32_t OpenComm(const char* commandFilePath) { return library().openComm(commandFilePath); }
int32_t SendModem(const char* text) { return library().sendModem(text); }
int32_t ChkConnect(void) { return library().chkConnect(); }
int32_t SetHcomShm(void) { return library().setHcomShm(); }
int32_t SetMMPidShm(int32_t processId) { return library().setMMPidShm(processId); }
int32_t CloseComm(void) { return library().closeComm(); }

} // extern "C"
