/*
 * Loads a module from the running program's own folder, looks up its C entry point and runs it
 * with the program's arguments, returning its status. Each failure is reported on standard error
 * with the program name and the cause, and returns failureStatus.
 */
#include "platform/program_body.h"

#include <cstdio>
#include <dlfcn.h>

#include "platform/runtime_folder.h"

namespace platform {
namespace {

constexpr const char* BodyEntryName = "ecr_program_body";
using BodyEntry = int (*)(int, char**);

} // namespace

int runProgramBody(const char* programName, const char* moduleName, int argc, char** argv, int failureStatus)
{
    const auto folder = runningProgramFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "%s: cannot load %s: the program folder cannot be told\n", programName, moduleName);
        return failureStatus;
    }
    const auto module = folder / moduleName;
    // Kept loaded for the rest of the process: its objects live until exit.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    // With RTLD_NOW a symbol the module cannot resolve fails the load here, with the loader's
    // reason, not later in the run.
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
