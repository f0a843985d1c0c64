#include "transfer_worker/app/worker_requests.h"

#include <cstdio>

namespace transfer_worker::app {

namespace {

constexpr std::uint32_t ReportTableStages = 2;
constexpr std::int32_t TablesLoading = -1;

} // namespace

ViewCreation createWorkerView(std::uint32_t window, std::string_view nameSuffix)
{
    auto objects = link::SharedObjects::open(nameSuffix);
    if (!objects) {
        // The code alone says little to the person who starts the suite.
        std::fprintf(stderr, "QV_RS: the transfer's objects cannot be opened: %s\n",
                     objects.error().message.c_str());
        return {objects.error().code, nullptr};
    }
    (*objects)->writeWorkerWindow(window);
    return {0, std::move(*objects)};
}

int loadTablesRequest(link::SharedState& state, const Poster& post, const std::filesystem::path& folder,
                      ConversionTables& tables)
{
    state.writeReturnBlock(TablesLoading, 0);
    const link::ManageFields fields = state.readManage();
    const TableLoadReport report = loadConversionTables(folder, tables);
    // The result only says which kind of failure; the file and the cause
    // are for the person who starts the program.
    if (report.result != 0)
        std::fprintf(stderr, "QV_RS: %s\n", report.problem.c_str());
    if (fields.notifyMode == ReportTableStages)
        post(fields.statusWindow, link::message::TableStatus, static_cast<std::int32_t>(report.stage), report.result);
    state.writeReturnBlock(0, report.result);
    return report.result;
}

std::string debugLine(std::int32_t kind, std::int32_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, "Debug kind=<%d>,value=<%d>", kind, value);
    return text;
}

void postTimerMessage(link::SharedState& state, const Poster& post, std::uint32_t message)
{
    post(state.readManage().peerWindow, message, 0, 0);
}

} // namespace transfer_worker::app
