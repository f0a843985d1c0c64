/*
 * Loads the fake communication library and checks that each bound function reaches its symbol, and
 * that a load failure is an error naming the file or the function that could not be found.
 */
#include "command_sender/core/qv_dll_library.h"

#include <gtest/gtest.h>

namespace command_sender {
namespace {

TEST(QvDll, BindsTheThirteenFunctionsByName)
{
    auto library = QvDll::load(FAKE_QV_DLL);
    ASSERT_TRUE(library.ok()) << library.error().message;
    auto& qv = **library;
    // Each expected value follows from the fake: InitQV(5) is 100 + 5, SetCmdfnmShm("abc", 1) is 3
    // * 10 + 1 = 31, OpenComm("/a/b") is its length 4 and SetMMPidShm(12) is -12.
    EXPECT_EQ(qv.InitQV(5), 105);
    EXPECT_EQ(qv.EndQV(), 2);
    EXPECT_EQ(qv.CnvDataLoad(), 3);
    EXPECT_EQ(qv.GetReturnCode(), -1);
    EXPECT_EQ(qv.SetHwndShm(0, 77), 77);
    EXPECT_EQ(qv.SetCmdfnmShm("abc", 1), 31);
    EXPECT_EQ(qv.SetCtrlBreak(), 4096);
    EXPECT_EQ(qv.OpenComm("/a/b"), 4);
    EXPECT_EQ(qv.SendModem("A"), 'A');
    EXPECT_EQ(qv.ChkConnect(), 0);
    EXPECT_EQ(qv.SetHcomShm(), 7);
    EXPECT_EQ(qv.SetMMPidShm(12), -12);
    EXPECT_EQ(qv.CloseComm(), 9);
}

TEST(QvDll, AMissingFileOrFunctionIsAnErrorThatNamesIt)
{
    auto missing = QvDll::load("/nonexistent/libqv_dll.so");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("/nonexistent/libqv_dll.so"), std::string::npos);

    // A library lacking one function fails the whole load rather than binding the rest, and the
    // error names that function, here CloseComm.
    auto partial = QvDll::load(PARTIAL_QV_DLL);
    ASSERT_FALSE(partial.ok());
    EXPECT_NE(partial.error().message.find("CloseComm"), std::string::npos);
    // The library path is the program folder joined with the fixed file name.
    EXPECT_EQ(qvDllPath("/prg"), "/prg/libqv_dll.so");
}

} // namespace
} // namespace command_sender
