#pragma once
// A work file of a run written as its data comes (received frames, a
// conversion's output): created afresh and private to the user, so that a
// link or a FIFO standing at its name is replaced, never written through.
// The first failure (a full disk, above all) is told on standard error with
// the file's name and cause: the result code alone does not say which data
// was lost.
#include <filesystem>
#include <string_view>

#include "platform/unique_fd.h"

namespace transfer_worker {

class WorkFileOutput {
public:
    explicit WorkFileOutput(const std::filesystem::path& file);

    // False when the file could not be created.
    bool isOpen() const { return m_fd.valid(); }
    // False once a write failed (or the file is not open).
    bool write(std::string_view data);
    // True when the file was created and every write and the close succeeded.
    bool close();

private:
    void fail(const char* what);

    std::filesystem::path m_file;
    platform::UniqueFd m_fd;
    bool m_failed = false;
};

} // namespace transfer_worker
