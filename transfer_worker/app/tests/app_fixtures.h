#pragma once
// Shared objects of this test process only (names with a suffix, so a
// running transfer is never touched), a window standing in for the
// controlling side, and a shared state that records the return block.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "transfer_worker/link/shared_objects.h"

namespace transfer_worker::app::testing {

inline std::string objectSuffix()
{
    return "AppTest" + std::to_string(::getpid());
}

// The controlling side: creates the objects and owns a window for the
// worker's messages.
struct ControllingSide {
    ControllingSide()
    {
        auto created = link::SharedObjects::create(objectSuffix());
        EXPECT_TRUE(created) << (created ? "" : created.error().message);
        if (created)
            objects = std::move(*created);
        auto endpoint = platform::MessageEndpoint::create();
        EXPECT_TRUE(endpoint);
        if (endpoint)
            window = std::move(*endpoint);
    }

    void writeManageWord(std::size_t offset, std::uint32_t value)
    {
        objects->writeManageBytes(offset, &value, sizeof value);
    }

    // The messages that have arrived at the window so far.
    std::vector<platform::WindowMessage> received()
    {
        std::vector<platform::WindowMessage> messages;
        while (auto message = window->receive())
            messages.push_back(*message);
        return messages;
    }

    std::unique_ptr<link::SharedObjects> objects;
    std::unique_ptr<platform::MessageEndpoint> window;
};

// A SharedState whose manage block is a plain value and whose return-block
// writes are kept in order.
class RecordingState final : public link::SharedState {
public:
    link::ManageFields manage;
    std::vector<std::pair<std::int32_t, std::int32_t>> returnBlocks;

    link::ManageFields readManage() override { return manage; }
    void writeWorkerWindow(std::uint32_t window) override { manage.workerWindow = window; }
    void writePeerPortHandle(std::uint32_t handle) override { manage.peerPortHandle = handle; }
    std::uint16_t abortRequest() override { return manage.abortRequest; }
    void writeAbortRequest(std::uint16_t value) override { manage.abortRequest = value; }
    void writeDuplexMode(std::uint32_t mode) override { manage.duplexMode = mode; }
    void writeLineOpenFlag(std::uint32_t flag) override { manage.lineOpenFlag = flag; }
    std::uint32_t lineStatus() override { return 256; }
    void writeLineStatus(std::uint32_t) override {}
    void armTimer(int, std::uint32_t) override {}
    bool timerRuns(int) override { return true; }
    std::uint32_t rtsStatus() override { return 0; }
    void writeRtsStatus(std::uint32_t) override {}
    void writeReturnBlock(std::int32_t status, std::int32_t result) override
    {
        returnBlocks.emplace_back(status, result);
    }
};

// A folder of its own for one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "worker_app_XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Copies the conversion tables the build generated into folder.
inline void copyBuiltTables(const std::filesystem::path& folder)
{
    const char* programFolder = std::getenv("ECR_PROGRAM_FOLDER");
    ASSERT_NE(programFolder, nullptr);
    for (const char* name : {"charcnv1.dat", "charcnv2.dat", "charcnv3.dat", "cnvfiltb.dat", "cnvramtb.dat"})
        std::filesystem::copy_file(std::filesystem::path(programFolder) / name, folder / name);
}

} // namespace transfer_worker::app::testing
