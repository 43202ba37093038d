// LoadLibraryA, GetProcAddress and FreeLibrary over the built-in modules: names, counted loads,
// ordinals, and the switches that take a module or an export away.
#include <gtest/gtest.h>

#include "Testing.h"
#include "kernel32/Handles.h"
#include "kernel32/Kernel32.h"

namespace {

// Each test must give back its loads: afterwards both modules have to be at zero and the handle
// table as full as before.
class Modules : public ::testing::Test {
 protected:
  void SetUp() override { handles_ = w32::HandleCount(); }
  void TearDown() override {
    // Hidden modules and exports are shared state, so they are restored here for the tests that
    // follow.
    w32::TestShowAllModules();
    EXPECT_EQ(w32::TestModuleLoads("DWSW32.DLL"), 0);
    EXPECT_EQ(w32::TestModuleLoads("DWSW32S.DLL"), 0);
    EXPECT_EQ(w32::HandleCount(), handles_) << "a module handle left behind";
  }
  size_t handles_ = 0;
};

TEST_F(Modules, NamesAreMatchedByBaseNameWithoutRegardToCase) {
  HMODULE m = LoadLibraryA("DWSW32.DLL");
  ASSERT_NE(m, nullptr);
  // Case, a missing extension and a leading folder make no difference. With the load above, these
  // four bring the count to five.
  for (const char* alias :
       {"dwsw32.dll", "DwsW32", "C:\\WINDOWS\\SYSTEM\\dwsw32.dll", "dwsw32.dll"}) {
    SCOPED_TRACE(alias);
    EXPECT_EQ(LoadLibraryA(alias), m) << "the same module, counted";
  }
  EXPECT_EQ(w32::TestModuleLoads("dwsw32"), 5);
  HMODULE s = LoadLibraryA("DWSW32S.DLL");
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s, m) << "the Win32s name is a module of its own";
  // A trailing dot means "no extension" in Win32, so "dwsw32." does not become DWSW32.DLL.
  for (const char* other : {"dwsw32.", "DWSW32.EXE", "kernel32.dll", "libc.so.6",
                            "/lib/x86_64-linux-gnu/libc.so.6", ""}) {
    SCOPED_TRACE(other);
    // Cleared first, so that a nonzero value afterwards must come from this call.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(other), nullptr)
        << "only the built-in modules load, never a host library";
    EXPECT_NE(GetLastError(), 0u);
  }
  EXPECT_TRUE(FreeLibrary(s));
  // Five loads need five frees, and the count falls from 4 to 0. After that the handle is dead for
  // both FreeLibrary and GetProcAddress.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(w32::TestModuleLoads("DWSW32.DLL"), 4 - i);
  }
  EXPECT_FALSE(FreeLibrary(m)) << "unloaded";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetProcAddress(m, "dws_Init"), nullptr);
}

TEST_F(Modules, ExportsByExactNameOrOrdinal) {
  HMODULE m = LoadLibraryA("DWSW32.DLL");
  ASSERT_NE(m, nullptr);
  // The order matters: a name's place in this list, counted from 1, is its ordinal, so dws_Init is
  // 3. Inserting a name in the middle would shift all those after it.
  const char* names[] = {"dws_ErrNo",    "dws_DetectHardWare", "dws_Init",
                         "dws_Kill",     "dws_XDig",           "dws_DPlay",
                         "dws_DSetInfo", "dws_DGetInfo",       "dws_DGetRateFromDWD",
                         "dws_DDiscard", "dws_DDiscardAO",     "dws_DClear",
                         "dws_DPause",   "dws_DUnPause",       "dws_WAV2DWD",
                         "dws_MPlay",    "dws_MSongStatus",    "dws_MClear",
                         "dws_MPause",   "dws_MUnPause",       "dws_Update"};
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    FARPROC p = GetProcAddress(m, names[i]);
    EXPECT_NE(p, nullptr);
    // GetProcAddress takes an ordinal as a small number in place of the name pointer, so it must
    // not be read as a string.
    EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(i + 1)), p) << "ordinal " << i + 1;
  }
  EXPECT_EQ(GetProcAddress(m, "DWS_INIT"), nullptr) << "export names match exactly";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // There are 21 names, so 22 is one past the end, and ordinals do not start at 0.
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(22)), nullptr);
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(0)), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "dws_Init"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(Modules, SwitchesTakeAModuleOrAnExportAway) {
  w32::TestHideModule("dwsw32.dll");
  EXPECT_EQ(LoadLibraryA("DWSW32.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  HMODULE s = LoadLibraryA("DWSW32S.DLL");
  EXPECT_NE(s, nullptr) << "the other name is not hidden";
  FreeLibrary(s);
  w32::TestHideModule("DWSW32.DLL", false);
  w32::TestHideExport("DWSW32", "dws_MPlay");
  HMODULE m = LoadLibraryA("DWSW32.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "dws_MPlay"), nullptr);
  // dws_MPlay is the sixteenth name in the export list.
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(16)), nullptr) << "by ordinal too";
  EXPECT_NE(GetProcAddress(m, "dws_MClear"), nullptr);
  // Takes effect on a module that is already loaded: the same handle finds the export again
  // without a new load.
  w32::TestShowAllModules();
  EXPECT_NE(GetProcAddress(m, "dws_MPlay"), nullptr);
  FreeLibrary(m);
}

}  // namespace
