// Replays a fuzz target's corpus as an ordinary test: every file of the
// folders given on the command line (without any, the target's own corpus)
// goes through LLVMFuzzerTestOneInput once.
// A crash or sanitizer report fails the run; an empty or missing corpus fails
// too, so a mistyped path cannot pass silently.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_contents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    std::vector<std::string> corpora(argv + 1, argv + argc);
#ifdef ECR_OWN_CORPUS
    if (corpora.empty())
        corpora.emplace_back(ECR_OWN_CORPUS);
#endif
    std::size_t replayed = 0;
    for (const std::string& corpus : corpora) {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus, error)) {
            if (!entry.is_regular_file())
                continue;
            const std::string bytes = ecr_testing::readWholeFile(entry.path());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
        if (error) {
            std::fprintf(stderr, "cannot read corpus %s: %s\n", corpus.c_str(), error.message().c_str());
            return 1;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
