// Table files are plain text anyone can edit. The first byte chooses the
// reader: even a character table, odd a conversion table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transfer_worker/core/conversion_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        transfer_worker::CharacterTable table;
        transfer_worker::parseCharacterTable(text, table);
        return 0;
    }
    transfer_worker::ConversionTable table;
    if (transfer_worker::parseConversionTable(text, table) == 0 &&
        (table.records.empty() || table.records.back().type != transfer_worker::EndRecordType ||
         table.records.size() > transfer_worker::MaxConversionRecords))
        __builtin_trap();
    return 0;
}
