#include "logo_preparation/core/machine_info.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

void expectGeometry(const LogoGeometry& geometry, int totalWidth, int totalHeight, int dataWidth, int dataHeight)
{
    EXPECT_EQ(geometry.totalWidth, totalWidth);
    EXPECT_EQ(geometry.totalHeight, totalHeight);
    EXPECT_EQ(geometry.dataWidth, dataWidth);
    EXPECT_EQ(geometry.dataHeight, dataHeight);
}

TEST(MachineInfo, ReadsEveryValue)
{
    TempFolder folder;
    auto file = folder.write("m.ini", "[MACHINE INFO]\nINFODATA=01 02\n"
                                      "[IMAGE LOGO]\nTOTALWIDTH=296\nTOTALHEIGHT=140\nDATAWIDTH=280\nDATAHEIGHT=130\n"
                                      "LEFTDMYLEN=13\nTOTALWIDTH2=384\nTOTALHEIGHT2=168\nDATAWIDTH2=384\nDATAHEIGHT2=168\n"
                                      "[PerLimit]\nLimit=27.5\n");
    auto info = loadMachineInfo(file);
    EXPECT_EQ(info.path, file);
    EXPECT_TRUE(info.infoDataPresent);
    expectGeometry(info.geometryFor(1), 296, 140, 280, 130);
    expectGeometry(info.geometryFor(2), 384, 168, 384, 168);
    EXPECT_EQ(info.leftDummy, 13);
    EXPECT_FLOAT_EQ(info.dutyLimit, 27.5f);
    EXPECT_FALSE(info.problemFor(1) || info.problemFor(2));
}

// A missing size key no longer leaves the duty limit at 0: the library's
// defaults stand in for the size, and the limit is read on its own.
TEST(MachineInfo, MissingKeysTakeTheLibraryDefaultsAndTheLimitIsStillRead)
{
    TempFolder folder;
    auto file = folder.write("m.ini", "[MACHINE INFO]\nINFODATA=\n[IMAGE LOGO]\nTOTALHEIGHT=140\n"
                                      "[PerLimit]\nLimit=27.5\n");
    auto info = loadMachineInfo(file);
    EXPECT_FALSE(info.infoDataPresent); // present but empty counts as missing
    expectGeometry(info.geometryFor(1), 288, 140, 288, 130);
    expectGeometry(info.geometryFor(2), 384, 168, 360, 168);
    EXPECT_EQ(info.leftDummy, 0);
    EXPECT_FLOAT_EQ(info.dutyLimit, 27.5f);
}

TEST(MachineInfo, AFileThatDoesNotExistReadsAsAllMissing)
{
    TempFolder folder;
    auto info = loadMachineInfo(folder / "absent.ini");
    EXPECT_FALSE(info.infoDataPresent);
    expectGeometry(info.geometryFor(1), 288, 130, 288, 130);
    EXPECT_FLOAT_EQ(info.dutyLimit, 30.0f);
    EXPECT_EQ(info.geometryFor(1).dataByteCount(), 4680);
    EXPECT_EQ(info.geometryFor(2).dataByteCount(), 8064);
}

TEST(MachineInfo, ByteCountRoundsRowsUpToWholeWords)
{
    EXPECT_EQ((LogoGeometry{296, 130, 296, 130}.rowBytes()), 37);
    EXPECT_EQ((LogoGeometry{296, 130, 296, 130}.dataByteCount()), 5200);
    EXPECT_EQ((LogoGeometry{289, 10, 289, 10}.rowBytes()), 37); // a part byte counts whole
}

TEST(MachineInfo, ValuesTheLibraryRefusesAreProblemsOfTheirLogo)
{
    TempFolder folder;
    auto file = folder.write("m.ini", "[IMAGE LOGO]\nTOTALWIDTH2=801\n");
    auto info = loadMachineInfo(file);
    EXPECT_FALSE(info.problemFor(1));
    ASSERT_TRUE(info.problemFor(2));
    EXPECT_EQ(info.problemFor(2)->rfind("Illegal machine info\n", 0), 0u);
    EXPECT_NE(info.problemFor(2)->find("Total width"), std::string::npos);

    for (const char* line : {"TOTALHEIGHT=301", "DATAHEIGHT=0", "TOTALWIDTH=70000", "LEFTDMYLEN=-1", "LEFTDMYLEN=288",
                             "TOTALWIDTH=&H120", "TOPDMYLEN=1"}) {
        folder.write("m.ini", std::string("[IMAGE LOGO]\n") + line + "\n");
        info = loadMachineInfo(file);
        EXPECT_TRUE(info.problemFor(1)) << line;
    }
}

// The library reads the sizes as decimal numbers and takes the info bytes
// from INFODATA's tokens; the preview must read them the same way.
TEST(MachineInfo, ReadsTheFileAsTheLibraryDoes)
{
    TempFolder folder;
    auto file = folder.write("m.ini", "[MACHINE INFO]\nINFODATA=,\n[IMAGE LOGO]\nTOTALWIDTH=296.9\nDATAWIDTH=0x120\n");
    auto info = loadMachineInfo(file);
    EXPECT_FALSE(info.infoDataPresent); // a value without bytes gives no info record
    EXPECT_EQ(info.geometryFor(1).totalWidth, 296);
    EXPECT_EQ(info.geometryFor(1).dataWidth, 0); // no picture has that width: the reader refuses it
}

} // namespace
} // namespace logo_preparation

namespace logo_preparation {
namespace {

TEST(MachineInfo, NamedFromTheSettingsInsideTheProgramFolderOnly)
{
    testing::TempFolder folder;
    folder.write("Kestrin.ini", "[PerLimit]\nLimit=12\n");
    auto info = loadMachineInfo(folder.path(), "KESTRIN.INI");
    EXPECT_EQ(info.path, folder / "Kestrin.ini");
    EXPECT_FLOAT_EQ(info.dutyLimit, 12.0f);
    EXPECT_FALSE(info.problemFor(1));

    auto refused = loadMachineInfo(folder / "program", "../Kestrin.ini");
    ASSERT_TRUE(refused.problemFor(1) && refused.problemFor(2));
    EXPECT_NE(refused.problemFor(1)->find("../Kestrin.ini"), std::string::npos);
}

} // namespace
} // namespace logo_preparation
