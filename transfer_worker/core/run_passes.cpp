#include "transfer_worker/core/run_passes.h"

namespace transfer_worker {

int loadDescriptor(const PassContext&, const WorkNames&, Descriptor&) { return 3; }
int patchPartNumber(const std::filesystem::path&, int) { return 3; }
int runPassA(const PassContext&, const std::vector<CommandLine>&, RunPartState&) { return 0; }
int runPassC(const PassContext&, const std::vector<CommandLine>&, RunPartState&) { return 0; }

} // namespace transfer_worker
