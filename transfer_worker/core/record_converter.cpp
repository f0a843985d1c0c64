#include "transfer_worker/core/record_converter.h"

namespace transfer_worker {

int chooseExpression(const ConversionSetup&, std::string&) { return 14; }
int checkExpression(std::string_view) { return 0; }
int convertText(Direction, std::string_view, std::string_view, std::string&, std::uint16_t, const WorkerSettings&,
                PassConversionState&) { return 12; }
int convertFile(Direction, const ConversionSetup&, const std::filesystem::path&, const std::filesystem::path&) { return 4; }

} // namespace transfer_worker
