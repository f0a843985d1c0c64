/*
 * Loads the library with dlopen and resolves each export with dlsym into QvDll's function
 * pointers. The object is returned only when every export resolved. Because the object owns the
 * handle, returning an error destroys it, and its destructor closes the library.
 */
#include "command_sender/core/qv_dll_library.h"

#include <dlfcn.h>

namespace command_sender {
namespace {

template <typename Function>
bool bind(void* handle, const char* name, Function& target, std::string& missing)
{
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr) {
        // Only the first recorded missing name is kept for the error text.
        if (missing.empty())
            missing = name;
        return false;
    }
    target = reinterpret_cast<Function>(symbol);
    return true;
}

} // namespace

std::filesystem::path qvDllPath(const std::filesystem::path& programFolder)
{
    return programFolder / "libqv_dll.so";
}

platform::Result<std::unique_ptr<QvDll>> QvDll::load(const std::filesystem::path& file)
{
    std::unique_ptr<QvDll> library(new QvDll());
    // RTLD_NOW resolves the library's own references at load, so an unresolved one fails here.
    // RTLD_LOCAL keeps its symbols out of the global namespace.
    library->m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->m_handle == nullptr) {
        // dlerror may return null, hence the fallback text.
        const char* reason = ::dlerror();
        return platform::Error{1, "cannot load " + file.string() + ": " + (reason ? reason : "unknown error"), 0};
    }
    std::string missing;
    void* h = library->m_handle;
    auto& l = *library;
    // Bitwise & does not short-circuit, so every bind runs even after one has failed.
    bool all = bind(h, "InitQV", l.m_initQV, missing) & bind(h, "EndQV", l.m_endQV, missing) &
               bind(h, "CnvDataLoad", l.m_cnvDataLoad, missing) &
               bind(h, "GetReturnCode", l.m_getReturnCode, missing) &
               bind(h, "SetHwndShm", l.m_setHwndShm, missing) & bind(h, "SetCmdfnmShm", l.m_setCmdfnmShm, missing) &
               bind(h, "SetCtrlBreak", l.m_setCtrlBreak, missing) & bind(h, "OpenComm", l.m_openComm, missing) &
               bind(h, "SendModem", l.m_sendModem, missing) & bind(h, "ChkConnect", l.m_chkConnect, missing) &
               bind(h, "SetHcomShm", l.m_setHcomShm, missing) & bind(h, "SetMMPidShm", l.m_setMMPidShm, missing) &
               bind(h, "CloseComm", l.m_closeComm, missing);
    if (!all)
        return platform::Error{1, file.string() + " has no function " + missing, 0};
    return library;
}

QvDll::~QvDll()
{
    // The handle is null when dlopen failed, and the object is still destroyed on that error path.
    if (m_handle != nullptr)
        ::dlclose(m_handle);
}

} // namespace command_sender
