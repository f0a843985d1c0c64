// Build-time generator: message table (text) -> message file (records).
// Usage: generate_message_file TABLE OUTPUT
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "message_table.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_message_file TABLE OUTPUT\n");
        return 2;
    }
    // Binary mode passes carriage returns through to parseTable, which trims them from each line.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = message_file::parseTable(source);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error->c_str());
        return 1;
    }
    std::filesystem::path output = argv[2];
    std::error_code ignored;
    // A failure to create the folder is not reported here. It shows up as the write error below.
    std::filesystem::create_directories(output.parent_path(), ignored);
    // The records go to OUTPUT.part first and are renamed to OUTPUT only after a successful flush.
    // A failed write therefore leaves OUTPUT as it was.
    auto temporary = output;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << message_file::encodeTable(std::get<message_file::Table>(parsed));
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
            return 1;
        }
    }
    std::filesystem::rename(temporary, output);
    return 0;
}
