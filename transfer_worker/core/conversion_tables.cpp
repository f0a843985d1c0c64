#include "transfer_worker/core/conversion_tables.h"

namespace transfer_worker {

int parseCharacterTable(std::string_view, CharacterTable&) { return 64; }
int parseConversionTable(std::string_view, ConversionTable&) { return 64; }
TableLoadReport loadConversionTables(const std::filesystem::path&, ConversionTables&) { return {TableStage::CharacterTable1, 60}; }

} // namespace transfer_worker
