// The shared library as its caller sees it: loaded by path, bound by name.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sarvix.h"
#include "testing/file_contents.h"
#include "tests/conversion_fixture.h"

namespace logo_image_library {
namespace {

// Outside CTest the folder is empty, so the name is looked up relative to the current folder.
std::filesystem::path libraryPath()
{
    return testing::environmentFolder("ECR_PROGRAM_FOLDER") / "libSarvix.so";
}

// The names of the symbols the library defines for others: global or weak,
// not undefined, from its dynamic symbol table.
std::set<std::string> definedDynamicSymbols(const std::filesystem::path& file)
{
    // Read as a 64-bit ELF file: the header gives the section table, and each dynamic symbol
    // section's sh_link names its string table.
    const std::string bytes = ecr_testing::readWholeFile(file);
    auto header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    auto sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    std::set<std::string> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const char* strings = bytes.data() + sections[sections[i].sh_link].sh_offset;
        auto symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
        // The entry count is the section size over the entry size; undefined and local entries are
        // left out.
        for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            int binding = ELF64_ST_BIND(symbols[k].st_info);
            if (symbols[k].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                names.insert(strings + symbols[k].st_name);
        }
    }
    return names;
}

class ExportsTest : public ::testing::Test, public testing::ConversionFolder {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every reference at load time, so a missing dependency fails here
        // rather than at the first call.
        m_library = ::dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << ::dlerror();
        // Bound by name through the header's typedefs, as the host program binds them.
        convertPicture = reinterpret_cast<PictConvertFunction>(::dlsym(m_library, "PictConvert"));
        perPrintDuty = reinterpret_cast<PerPrintDutyFunction>(::dlsym(m_library, "Per_Print_Duty"));
        ASSERT_NE(convertPicture, nullptr);
        ASSERT_NE(perPrintDuty, nullptr);
    }
    void TearDown() override
    {
        if (m_library != nullptr)
            ::dlclose(m_library);
    }

    PictConvertFunction convertPicture = nullptr;
    PerPrintDutyFunction perPrintDuty = nullptr;

private:
    void* m_library = nullptr;
};

TEST_F(ExportsTest, LibraryDefinesExactlyTheTwoEntryPoints)
{
    // Only the two entry points are defined for other modules; the dlerror call clears any earlier
    // error before the decorated name is looked up in the global scope.
    EXPECT_EQ(definedDynamicSymbols(libraryPath()), (std::set<std::string>{"PictConvert", "Per_Print_Duty"}));
    ::dlerror();
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "_PictConvert@28"), nullptr);
}

TEST_F(ExportsTest, ConversionThroughTheEntryPoint)
{
    auto picture = writeBytes("logo.bmp", testing::makeBmp(testing::logoPicture()));
    auto machineInfo = writeMachineInfo("");
    // Sentinel values show that the call overwrote both results.
    std::int32_t peakLine = -5;
    float peakPercent = -5.0f;
    float duty = convertPicture(picture.c_str(), path("Image.cnv").c_str(), 1, -1.0f, machineInfo.c_str(), &peakLine,
                             &peakPercent);
    EXPECT_FLOAT_EQ(duty, 100.0f * (130 * 80 + 13 * 208) / 22100);
    EXPECT_EQ(peakLine, 61);
    // About 112.9%, the window value worked out in the conversion tests.
    EXPECT_GT(peakPercent, 100.0f);
    EXPECT_EQ(readBytes("Image.cnv").size(), 13312u);

    // Null result pointers are skipped; the conversion is the same.
    auto image = readBytes("Image.cnv");
    // Null result pointers leave the duty and the image bytes unchanged.
    EXPECT_FLOAT_EQ(convertPicture(picture.c_str(), path("Image.cnv").c_str(), 1, -1.0f, machineInfo.c_str(), nullptr,
                                nullptr),
                    duty);
    EXPECT_EQ(readBytes("Image.cnv"), image);
}

TEST_F(ExportsTest, FailuresAreShownThroughTheHostsMessageBoxes)
{
    std::int32_t peakLine = -5;
    float peakPercent = -5.0f;
    // A null picture path reads as an empty one, so the result is code 13 in shown mode; both
    // results were zeroed before the failure.
    float result = convertPicture(nullptr, nullptr, 1, 30.0f, nullptr, &peakLine, &peakPercent);
    EXPECT_EQ(result, 13.0f);
    EXPECT_EQ(peakLine, 0);
    EXPECT_EQ(peakPercent, 0.0f);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Convert Error");
    EXPECT_EQ(boxes.boxes[0].text, "File \"\" isn't Picture file.");

    boxes.boxes.clear();
    peakLine = -5;
    peakPercent = -5.0f;
    EXPECT_EQ(perPrintDuty(path("none.raw").c_str(), nullptr, 1, &peakLine, &peakPercent), -1.0f);
    EXPECT_EQ(peakLine, 0);
    EXPECT_EQ(peakPercent, 0.0f);
    // A null row path and null results still end with -1 and the "Can't read file data." box.
    EXPECT_EQ(perPrintDuty(nullptr, nullptr, 3, nullptr, nullptr), -1.0f);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "Can't read file data.");
}

TEST_F(ExportsTest, RawRowsThroughTheEntryPoint)
{
    // All black rows of the default first logo.
    auto rows = writeBytes("rows.raw", std::vector<std::uint8_t>(130 * 36, 0xFF));
    std::int32_t peakLine = 0;
    float peakPercent = 0.0f;
    // Each row has 288 black dots against 170, so 288 × 130 / 22100 ≈ 169.41%; no box is shown
    // because quiet results need none.
    EXPECT_FLOAT_EQ(perPrintDuty(rows.c_str(), path("none.ini").c_str(), 1, &peakLine, &peakPercent), 169.41176f);
    EXPECT_EQ(peakLine, 2);
    EXPECT_FLOAT_EQ(peakPercent, 104.25339f);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace logo_image_library
