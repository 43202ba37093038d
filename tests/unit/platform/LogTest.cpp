// Failure boxes, tracked allocation and the platform query.
#include <cstring>

#include "Core/platform/Log.h"
#include "PlatformFixture.h"

namespace {

using platformtest::Machine;

TEST_F(Machine, LogErrAndLogWinMsgShowTheirTextAloneWithOneOkButton) {
  // The file and line given to LogErr appear neither in the text nor in the caption; the result is
  // the button pressed.
  EXPECT_EQ(LogErr("Something failed", "C:\\src\\Elsewhere.cpp", 1234), IDOK);
  EXPECT_EQ(LogWinMsg("corereg2.cpp", 77), IDOK);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Something failed");
  EXPECT_EQ(boxes[0].caption, "LogErr");
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
  // The file text, not a Windows error text, and no line number.
  EXPECT_EQ(boxes[1].text, "corereg2.cpp");
  EXPECT_EQ(boxes[1].caption, "LogWinMsg");
  EXPECT_EQ(boxes[1].style, static_cast<UINT>(MB_OK));
}

TEST_F(Machine, AllocationAndFreeKeepTheTotalBalanced) {
  // 0x40 is GMEM_ZEROINIT and 0x42 adds GMEM_MOVEABLE. For moveable memory GlobalAlloc returns a
  // handle, so the writes below also show that the macro hands out a usable pointer.
  for (UINT flags : {0u, 0x40u, 0x42u}) {
    SCOPED_TRACE(flags);
    const int32_t before = LogAllocTotal;
    auto* p = static_cast<uint8_t*>(CORE_ALLOC_PTR(flags, 100));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LogAllocTotal, before + 100);
    if (flags & GMEM_ZEROINIT) {
      for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
    }
    memset(p, 0xAB, 100);
    // The free is told no size, yet must take off the same 100 bytes. It returns null, which a
    // caller can assign to the pointer just freed.
    EXPECT_EQ(CORE_FREE_PTR(p), nullptr);
    EXPECT_EQ(LogAllocTotal, before);
  }
  EXPECT_EQ(CORE_FREE_PTR(nullptr), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

// The running total is a 32-bit figure that wraps on a huge allocation instead of overflowing.
TEST_F(Machine, TheTotalWrapsAsAThirtyTwoBitFigure) {
  const int32_t saved = LogAllocTotal;
  LogAllocTotal = INT32_MAX - 10;
  void* p = CORE_ALLOC_PTR(0, 100);
  ASSERT_NE(p, nullptr);
  // Ten bytes reach INT32_MAX, the eleventh wraps to INT32_MIN, and the other 89 count up from
  // there. The free goes back the same way.
  EXPECT_EQ(LogAllocTotal, INT32_MIN + 89);
  CORE_FREE_PTR(p);
  EXPECT_EQ(LogAllocTotal, INT32_MAX - 10);
  // The total is shared with the other tests, so the real figure is put back.
  LogAllocTotal = saved;
}

TEST_F(Machine, FailedAllocationIsTracedNotShownAndLeavesTheTotal) {
  // This block puts 40 bytes into the total before the failure, and the message below must quote
  // that total without the failed 100.
  void* held = CORE_ALLOC_PTR(0, 40);
  ASSERT_NE(held, nullptr);
  const int32_t before = LogAllocTotal;
  w32::TestFailGlobalAllocNext(1);
  EXPECT_EQ(CORE_ALLOC_PTR(GMEM_ZEROINIT, 100), nullptr);
  EXPECT_EQ(LogAllocTotal, before);
  char want[256];
  snprintf(want, sizeof want,
           "CORE_ALLOC_PTR: ** ERROR ** 100 Bytes Allocated - %d Bytes Running Total", before);
  EXPECT_STREQ(LogAllocFailText, want);
  EXPECT_TRUE(Boxes().empty());
  // A negative size is refused the same way.
  EXPECT_EQ(CORE_ALLOC_PTR(0, -5), nullptr);
  EXPECT_EQ(LogAllocTotal, before);
  CORE_FREE_PTR(held);
  LogResetAllocTotal();
  EXPECT_EQ(LogAllocTotal, 0);
}

TEST_F(Machine, PlatformKindFollowsTheVersion) {
  struct Case {
    const char* platform;
    bool failQuery;
    int32_t kind;
    int32_t id;
  };
  const Case cases[] = {
      {"9x", false, 1, VER_PLATFORM_WIN32_WINDOWS},
      {"nt", false, 2, VER_PLATFORM_WIN32_NT},
      {"win32s", false, 0, VER_PLATFORM_WIN32s},
      {"nt", true, 0, -1},
  };
  // A failed query gives kind 0 and id -1 even on "nt", and IsPlatform then denies NT as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.failQuery ? " failing" : ""));
    Use({{'C', "fixed"}}, c.platform);
    w32::TestFailVersionQuery(c.failQuery);
    EXPECT_EQ(GetPlatformKind(), c.kind);
    EXPECT_EQ(GetOsVersion(), c.id);
    EXPECT_EQ(IsPlatform(VER_PLATFORM_WIN32_NT), c.kind == 2 ? 1 : 0);
    // Cleared so that a simulated failure does not reach later version queries.
    w32::TestFailVersionQuery(false);
  }
  Use({{'C', "fixed"}}, "nt");
  // Called for its effect: it fills the four Os globals checked below.
  GetOsVersion();
  EXPECT_EQ(OsMajorVersion, 4u);
  EXPECT_EQ(OsMinorVersion, 0u);
  EXPECT_EQ(OsBuildNumber, 1381u);
  EXPECT_EQ(OsPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
}

TEST_F(Machine, LoggerStampsHaveTheirFixedWidths) {
  CLog log;
  EXPECT_EQ(strlen(log.DateTimeStamp()), 25u) << log.Text();
  EXPECT_EQ(strlen(log.TimeStamp()), 13u) << log.Text();
  // The box shows the logger's own text; neither string passed here turns up in it.
  log.ErrorBox("ignored", "ignored", 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, log.Text());
  EXPECT_EQ(boxes[0].caption, "*ERROR*");
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
