/*
 * Tests the Global* heap functions: allocation and exact sizes, lock counting, reallocation,
 * failures made on purpose and the memory status record. Handles and pointers are kept apart for
 * movable blocks, while a fixed block's handle is its address. The fixture compares the number of
 * live blocks before and after each test, so a test has to free what it allocates.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Testing.h"
#include "kernel32/Kernel32.h"

namespace {

// Clears the failure settings on both sides of a test, so that limits set in one cannot make
// allocations fail in the next.
class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::TestResetGlobalAllocFailures();
    blocks_ = w32::TestGlobalBlockCount();
  }
  void TearDown() override {
    w32::TestResetGlobalAllocFailures();
    EXPECT_EQ(w32::TestGlobalBlockCount(), blocks_);
  }
  size_t blocks_ = 0;
};

TEST_F(Memory, SizeIsExactlyWhatWasAskedAndZeroInitWorks) {
  const SIZE_T sizes[] = {0, 1, 100, 4097, 150000};
  const UINT flags[] = {GMEM_FIXED, GPTR, GMEM_MOVEABLE, GHND};
  for (UINT f : flags) {
    for (SIZE_T n : sizes) {
      SCOPED_TRACE(testing::Message() << "flags " << f << " size " << n);
      HGLOBAL h = GlobalAlloc(f, n);
      // Holds for size 0 as well: the block has a handle, a size of 0 and an address that can be
      // locked.
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(GlobalSize(h), n);
      auto* p = static_cast<unsigned char*>(GlobalLock(h));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(GlobalHandle(p), h);
      if (f & GMEM_ZEROINIT) {
        for (SIZE_T i = 0; i < n; ++i) ASSERT_EQ(p[i], 0) << i;
      }
      if (n) std::memset(p, 0xAB, n);  // every byte is ours (ASan would catch a short block)
      GlobalUnlock(h);
      EXPECT_EQ(GlobalFree(h), nullptr);
    }
  }
}

TEST_F(Memory, MovableBlockLocksAndUnlocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(h, nullptr);
  void* p1 = GlobalLock(h);
  void* p2 = GlobalLock(h);
  EXPECT_EQ(p1, p2);
  // The lock count sits in the low bits of the flags; two locks read as 2.
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  // Unlocking returns TRUE while a lock remains. The second call brings the count to zero and
  // returns FALSE with NO_ERROR, so only the last error tells it from the third call, which had
  // nothing to unlock.
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(h), nullptr);
  // A freed handle is unknown: GlobalFree gives it back, GlobalSize 0.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_INVALID_HANDLE));
  // An address on the stack belongs to no block.
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), nullptr);
}

TEST_F(Memory, ReAllocKeepsContentsAndMovesOnlyWhenAllowed) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 16);
  ASSERT_NE(h, nullptr);
  std::memcpy(h, "0123456789abcdef", 16);
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);  // a fixed block may not move
  EXPECT_EQ(GlobalSize(h), 16u);
  // GMEM_MOVEABLE here permits the move. The old handle must not be used afterwards, and the added
  // bytes up to the last one are zero.
  HGLOBAL g = GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(std::memcmp(g, "0123456789abcdef", 16), 0);
  EXPECT_EQ(static_cast<unsigned char*>(g)[(1 << 20) - 1], 0);
  EXPECT_EQ(GlobalSize(g), static_cast<SIZE_T>(1 << 20));
  HGLOBAL s = GlobalReAlloc(g, 8, 0);  // shrinking stays in place
  EXPECT_EQ(s, g);
  EXPECT_EQ(GlobalSize(s), 8u);
  EXPECT_EQ(GlobalFree(s), nullptr);

  HGLOBAL m = GlobalAlloc(GHND, 4);
  auto* p = static_cast<char*>(GlobalLock(m));
  std::memcpy(p, "abcd", 4);
  EXPECT_EQ(GlobalReAlloc(m, 4096, 0), nullptr);  // locked: the pointer handed out stays valid
  GlobalUnlock(m);
  EXPECT_EQ(GlobalReAlloc(m, 4096, GMEM_ZEROINIT), m);  // same handle
  p = static_cast<char*>(GlobalLock(m));
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  EXPECT_EQ(p[4095], 0);
  GlobalUnlock(m);
  EXPECT_EQ(GlobalFree(m), nullptr);
}

TEST_F(Memory, InjectedFailuresReturnNull) {
  // Counts down over the next two calls whatever their flags, then the third succeeds.
  w32::TestFailGlobalAllocNext(2);
  EXPECT_EQ(GlobalAlloc(GPTR, 10), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
  HGLOBAL ok = GlobalAlloc(GPTR, 10);
  EXPECT_NE(ok, nullptr);
  GlobalFree(ok);

  w32::TestFailGlobalAllocAbove(1000);
  // The limit itself is still allowed: 1000 passes and 1001 fails. A refused reallocation leaves
  // the old block at its size.
  HGLOBAL small = GlobalAlloc(GMEM_FIXED, 1000);
  EXPECT_NE(small, nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1001), nullptr);
  EXPECT_EQ(GlobalReAlloc(small, 5000, GMEM_MOVEABLE), nullptr);  // growing counts too
  EXPECT_EQ(GlobalSize(small), 1000u);
  GlobalFree(small);
  // Sizes no 32-bit program could get fail without touching the host allocator.
  w32::TestResetGlobalAllocFailures();
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(1) << 40), nullptr);
}

TEST_F(Memory, MemoryStatusUsesThe32BitLayout) {
  MEMORYSTATUS st;
  // Filled with ones so that a field left unwritten, such as the memory load, would break the
  // bounds below.
  std::memset(&st, 0xFF, sizeof st);
  st.dwLength = sizeof st;
  GlobalMemoryStatus(&st);
  // Eight fields of four bytes each.
  EXPECT_EQ(st.dwLength, 32u);
  EXPECT_LE(st.dwMemoryLoad, 100u);
  EXPECT_LE(st.dwAvailPhys, st.dwTotalPhys);
  EXPECT_LE(st.dwTotalPhys, 0x7FFFFFFFu);
  EXPECT_LE(st.dwAvailVirtual, st.dwTotalVirtual);
}

}  // namespace
