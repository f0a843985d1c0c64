/*
 * Checks how the settings file glimmet.ini and the machine-info files in a program folder are read
 * and written. readMachineList follows NUM and the MachineInfoN keys in order, names each machine
 * from its file, and turns DefaultMachineNumber into a zero-based selection. The path helpers
 * resolve machine-info and help file names only inside the program folder. writeResultKey is
 * checked to add or replace the RESULT key without disturbing the rest of the file.
 */
#include "logo_preparation/core/settings.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

// Smallest machine-info text that readMachineList accepts: a SECTION with MachineName, plus any
// extra lines.
std::string machineFile(const std::string& name, const std::string& extra = {})
{
    return "[SECTION]\r\nMachineName=" + name + "\r\n" + extra;
}

TEST(MachineList, ListsMachinesInNumberOrderAndSelectsTheDefault)
{
    TempFolder folder;
    folder.write("glimmet.ini", "[SECTION]\nNUM=2\nMachineInfo1=first.ini\nMachineInfo2=second.ini\n"
                                "DefaultMachineNumber=2\n");
    folder.write("first.ini", machineFile("Alpha"));
    folder.write("second.ini", machineFile("Beta"));
    auto list = readMachineList(folder.path());
    ASSERT_EQ(list.machines.size(), 2u);
    EXPECT_EQ(list.machines[0].name, "Alpha");
    EXPECT_EQ(list.machines[1].infoFileName, "second.ini");
    // DefaultMachineNumber=2 selects the second entry, index 1.
    EXPECT_EQ(list.selected, 1u);
}

TEST(MachineList, StopsAtAMachineWithoutNameAndSelectsNothing)
{
    TempFolder folder;
    // c.ini is named and valid, but the list stops at b.ini, which has no MachineName.
    folder.write("glimmet.ini", "[SECTION]\nNUM=3\nMachineInfo1=a.ini\nMachineInfo2=b.ini\nMachineInfo3=c.ini\n");
    folder.write("a.ini", machineFile("Alpha"));
    folder.write("b.ini", "[SECTION]\nImageLogoNum=2\n");
    folder.write("c.ini", machineFile("Gamma"));
    auto list = readMachineList(folder.path());
    ASSERT_EQ(list.machines.size(), 1u);
    // Without a DefaultMachineNumber line the first machine would be selected, as the next test
    // shows; here the list stopped short, so nothing is.
    EXPECT_FALSE(list.selected);
}

TEST(MachineList, DefaultMachineNumberChoosesThePosition)
{
    struct Case {
        const char* line;
        std::optional<std::size_t> selected;
    };
    // No line, 0 and 1 all select index 0; 2 selects index 1; 3 is past NUM=2 and -1 is negative,
    // so neither selects anything.
    for (auto [line, selected] : {Case{"", 0u}, Case{"DefaultMachineNumber=0\n", 0u},
                                  Case{"DefaultMachineNumber=1\n", 0u}, Case{"DefaultMachineNumber=2\n", 1u},
                                  Case{"DefaultMachineNumber=3\n", std::nullopt},
                                  Case{"DefaultMachineNumber=-1\n", std::nullopt}}) {
        TempFolder folder;
        folder.write("glimmet.ini", std::string("[SECTION]\nNUM=2\nMachineInfo1=a.ini\nMachineInfo2=b.ini\n") + line);
        folder.write("a.ini", machineFile("Alpha"));
        folder.write("b.ini", machineFile("Beta"));
        EXPECT_EQ(readMachineList(folder.path()).selected, selected) << line;
    }
}

TEST(MachineList, MissingNumOrSettingsFileGivesAnEmptyList)
{
    TempFolder folder;
    EXPECT_TRUE(readMachineList(folder.path()).machines.empty());
    // A settings file without NUM in SECTION counts the same as a missing one.
    folder.write("glimmet.ini", "[RESULT]\nparvane=false\n");
    EXPECT_TRUE(readMachineList(folder.path()).machines.empty());
}

TEST(MachineInfoFileName, MissingKeyFallsBackAndNamesStayInsideTheProgramFolder)
{
    TempFolder folder;
    folder.write("glimmet.ini", "[SECTION]\nNUM=1\nMachineInfo2=..\\outside.ini\n");
    // With MachineInfo1 absent the fallback name is used; MachineInfo2 comes back as written,
    // without checks.
    EXPECT_EQ(machineInfoFileName(folder.path(), 1), "Brennic.ini");
    EXPECT_EQ(machineInfoFileName(folder.path(), 2), "..\\outside.ini");

    folder.write("Models/KESTRIN.INI", machineFile("Kestrin"));
    // Matching ignores case and takes backslashes as separators, so the folder's
    // Models/KESTRIN.INI is found.
    EXPECT_EQ(machineInfoPath(folder.path(), "models\\kestrin.ini"), folder / "Models/KESTRIN.INI");
    // A file that does not exist still resolves to its place inside the folder.
    EXPECT_EQ(machineInfoPath(folder.path(), "Absent.ini"), folder / "Absent.ini");
    // Names that climb out, absolute paths, the empty name and "." give no path.
    for (const char* name : {"..\\outside.ini", "../outside.ini", "/etc/passwd", "a/../../x.ini", "", "."})
        EXPECT_FALSE(machineInfoPath(folder.path(), name)) << name;
}

TEST(MachineInfoFileName, AMachineNamedOutsideIsNotListed)
{
    TempFolder parent;
    parent.write("outside.ini", machineFile("Outside"));
    auto programFolder = parent / "program";
    std::filesystem::create_directories(programFolder);
    std::ofstream(programFolder / "glimmet.ini") << "[SECTION]\nNUM=1\nMachineInfo1=..\\outside.ini\n";
    // The outside file exists and names a machine, but the list stays empty because its name
    // leaves the program folder.
    EXPECT_TRUE(readMachineList(programFolder).machines.empty());
}

TEST(ImageLogoNum, MissingMeansOneLogo)
{
    TempFolder folder;
    auto file = folder.write("m.ini", "[SECTION]\nImageLogoNum=2\n");
    EXPECT_EQ(readImageLogoNum(file), 2);
    folder.write("m.ini", "[SECTION]\nImageLogoNum=0\n");
    // 0 is returned as written; only a missing key or file gives 1.
    EXPECT_EQ(readImageLogoNum(file), 0);
    folder.write("m.ini", "[SECTION]\nMachineName=x\n");
    EXPECT_EQ(readImageLogoNum(file), 1);
    EXPECT_EQ(readImageLogoNum(folder / "absent.ini"), 1);
}

TEST(HelpPage, NamedAfterTheMachineAndKeptInsideTheProgramFolder)
{
    TempFolder folder;
    folder.write("Glimmet_Kestrin.html", "<html></html>");
    EXPECT_EQ(helpFileNameFor("Kestrin"), "Glimmet_Kestrin.hlp");
    EXPECT_EQ(helpPagePath(folder.path(), helpFileNameFor("Kestrin")), folder / "Glimmet_Kestrin.html");
    EXPECT_FALSE(helpPagePath(folder.path(), helpFileNameFor("Brennic")));
    // Separators, "..", and an embedded NUL (the string is built with an explicit length of 8)
    // must all fail instead of naming another file.
    for (const std::string& machine : std::vector<std::string>{"../Kestrin", "a/b", "a\\b", "..", std::string("Kes\0trin", 8)})
        EXPECT_FALSE(helpPagePath(folder.path(), helpFileNameFor(machine))) << machine;
}

TEST(ResultKey, WritesTrueOrFalseAndKeepsTheMachineList)
{
    TempFolder folder;
    folder.write("glimmet.ini", "[SECTION]\r\nNUM=1\r\n");
    ASSERT_TRUE(writeResultKey(folder.path(), true).ok());
    EXPECT_EQ(platform::readProfileString(folder / "glimmet.ini", "RESULT", "parvane"), "true");
    ASSERT_TRUE(writeResultKey(folder.path(), false).ok());
    // The new section is appended with CRLF line ends, and the second write replaces the value
    // instead of adding a line.
    EXPECT_EQ(folder.read("glimmet.ini"), "[SECTION]\r\nNUM=1\r\n[RESULT]\r\nparvane=false\r\n");
}

} // namespace
} // namespace logo_preparation
