#pragma once
// The communication library "libqv_dll.so" of the program folder, bound by
// its exported C names. Every function takes its arguments by value and
// returns a 32-bit integer:
//
//   int32_t InitQV(int16_t debugFlag);          int32_t EndQV(void);
//   int32_t CnvDataLoad(void);                  int32_t GetReturnCode(void);
//   int32_t SetHwndShm(int32_t zero, int32_t windowHandle);
//   int32_t SetCmdfnmShm(const char* pathField512, int16_t mode);
//   int32_t SetCtrlBreak(void);                 int32_t OpenComm(const char* commandFilePath);
//   int32_t SendModem(const char* text);        int32_t ChkConnect(void);
//   int32_t SetHcomShm(void);                   int32_t SetMMPidShm(int32_t processId);
//   int32_t CloseComm(void);
#include <cstdint>
#include <filesystem>
#include <memory>

#include "command_sender/core/qv_library.h"
#include "platform/result.h"

namespace command_sender {

// The library's file in a program folder.
std::filesystem::path qvDllPath(const std::filesystem::path& programFolder);

class QvDll final : public QvLibraryInterface {
public:
    // Loads the library and binds all thirteen functions; a missing file or
    // function is an error naming it, and nothing stays loaded.
    static platform::Result<std::unique_ptr<QvDll>> load(const std::filesystem::path& file);
    ~QvDll() override;
    QvDll(const QvDll&) = delete;
    QvDll& operator=(const QvDll&) = delete;

    std::int32_t InitQV(std::int16_t debugFlag) override { return m_initQV(debugFlag); }
    std::int32_t EndQV() override { return m_endQV(); }
    std::int32_t CnvDataLoad() override { return m_cnvDataLoad(); }
    std::int32_t GetReturnCode() override { return m_getReturnCode(); }
    std::int32_t SetHwndShm(std::int32_t reserved, std::int32_t windowHandle) override
    {
        return m_setHwndShm(reserved, windowHandle);
    }
    std::int32_t SetCmdfnmShm(const char* pathField, std::int16_t mode) override
    {
        return m_setCmdfnmShm(pathField, mode);
    }
    std::int32_t SetCtrlBreak() override { return m_setCtrlBreak(); }
    std::int32_t OpenComm(const char* commandFilePath) override { return m_openComm(commandFilePath); }
    std::int32_t SendModem(const char* text) override { return m_sendModem(text); }
    std::int32_t ChkConnect() override { return m_chkConnect(); }
    std::int32_t SetHcomShm() override { return m_setHcomShm(); }
    std::int32_t SetMMPidShm(std::int32_t processId) override { return m_setMMPidShm(processId); }
    std::int32_t CloseComm() override { return m_closeComm(); }

private:
    QvDll() = default;

    void* m_handle = nullptr;
    std::int32_t (*m_initQV)(std::int16_t) = nullptr;
    std::int32_t (*m_endQV)() = nullptr;
    std::int32_t (*m_cnvDataLoad)() = nullptr;
    std::int32_t (*m_getReturnCode)() = nullptr;
    std::int32_t (*m_setHwndShm)(std::int32_t, std::int32_t) = nullptr;
    std::int32_t (*m_setCmdfnmShm)(const char*, std::int16_t) = nullptr;
    std::int32_t (*m_setCtrlBreak)() = nullptr;
    std::int32_t (*m_openComm)(const char*) = nullptr;
    std::int32_t (*m_sendModem)(const char*) = nullptr;
    std::int32_t (*m_chkConnect)() = nullptr;
    std::int32_t (*m_setHcomShm)() = nullptr;
    std::int32_t (*m_setMMPidShm)(std::int32_t) = nullptr;
    std::int32_t (*m_closeComm)() = nullptr;
};

} // namespace command_sender
