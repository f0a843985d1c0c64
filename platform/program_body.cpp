#include "platform/program_body.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

constexpr const char* BodyEntryName = "ecr_program_body";
using BodyEntry = int (*)(int, char**);

} // namespace

int runProgramBody(const char* programName, const char* moduleName, int argc, char** argv, int failureStatus)
{
    std::error_code error;
    const auto programFile = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "%s: cannot find the program folder to load %s: %s\n", programName, moduleName,
                     error.message().c_str());
        return failureStatus;
    }
    const auto module = programFile.parent_path() / moduleName;
    // Kept loaded for the rest of the process: its objects live until exit.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", programName, module.c_str(), ::dlerror());
        return failureStatus;
    }
    auto entry = reinterpret_cast<BodyEntry>(::dlsym(handle, BodyEntryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", programName, module.c_str(), ::dlerror());
        return failureStatus;
    }
    return entry(argc, argv);
}

} // namespace platform
