// Read-only file mappings and their views, and the extent of the block or view that holds a
// pointer.
#include "FilesFixture.h"
#include "Testing.h"
#include "kernel32/Handles.h"
#include "kernel32/MemoryExtent.h"

namespace {

// Adds a leak check around each test: the handle count on entry must be the count on exit, and no
// view may stay mapped. A test here has to unmap and close all it opens, even where it only looks
// at a refusal.
class Mapping : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    handles_ = w32::HandleCount();
  }
  // The counts are compared before the base class takes its set-up down, so they show what the
  // test itself left behind.
  void TearDown() override {
    EXPECT_EQ(w32::TestMappedViewCount(), 0);
    EXPECT_EQ(w32::HandleCount(), handles_);
    FilesTest::TearDown();
  }
  HANDLE Open(const char* path, DWORD access = GENERIC_READ) {
    return CreateFileA(path, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  size_t handles_ = 0;
};

TEST_F(Mapping, AViewHoldsTheFileAndOutlivesItsHandles) {
  std::string bytes(70000, '\0');
  // The cast wraps the product to a byte, and 7 is odd, so the values repeat only after 256 bytes.
  // A view that starts a few bytes off would therefore not compare equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  PutC("SOUND.WAV", bytes);
  HANDLE f = Open("c:\\sound.wav");
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Moving the file pointer off zero shows two things: the mapping starts at the file's first byte
  // all the same, and making it does not move the pointer.
  SetFilePointer(f, 123, nullptr, FILE_BEGIN);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_CURRENT), 123u) << "the file pointer stays";
  // Offset 0 with a length of 0 asks for the whole mapping, here all 70000 bytes.
  auto* view = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, bytes.size()), bytes);
  CloseHandle(m);
  CloseHandle(f);
  EXPECT_EQ(view[69999], bytes[69999]) << "the view stays after its handles are closed";

  size_t extent = 0;
  // The extent runs from the given pointer to the view's end, so 69990 bytes in leaves 10. It
  // follows the file's length and not whole pages: 70000 is no multiple of 4096, yet the byte
  // after the last is refused.
  ASSERT_TRUE(w32::MemoryExtent(view, extent));
  EXPECT_EQ(extent, bytes.size());
  ASSERT_TRUE(w32::MemoryExtent(view + 69990, extent));
  EXPECT_EQ(extent, 10u);
  EXPECT_FALSE(w32::MemoryExtent(view + 70000, extent)) << "past the view's last byte";
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(w32::MemoryExtent(view, extent));
  // The first call took the view away, so the same address now belongs to none and the second call
  // must fail.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST_F(Mapping, PartsOfAFileAndTheRefusals) {
  std::string bytes(65536 * 2 + 100, 'a');
  // The single 'b' lies exactly at 64 KiB, the granularity of view offsets, so it is the first
  // byte of a view mapped from there.
  bytes[65536] = 'b';
  PutC("big.bin", bytes);
  PutC("empty.bin", "");
  HANDLE f = Open("C:\\big.bin");
  // The mapping covers 65546 of the file's 131172 bytes. A view from 65536 to the end thus has 10
  // bytes, although the file goes on.
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 65536 + 10, nullptr);
  ASSERT_NE(m, nullptr);
  auto* part = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 65536, 0));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part[0], 'b') << "the view starts at its offset";
  size_t extent = 0;
  ASSERT_TRUE(w32::MemoryExtent(part, extent));
  EXPECT_EQ(extent, 10u) << "to the end of the mapping";
  UnmapViewOfFile(part);
  // A copy view may be written; the file and other views do not change.
  auto* copy = static_cast<char*>(MapViewOfFile(m, FILE_MAP_COPY, 0, 0, 4));
  ASSERT_NE(copy, nullptr);
  copy[0] = 'z';
  // Mapped while the changed copy is still in place, so an 'a' here shows that the write went to a
  // private page.
  auto* again = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 4));
  EXPECT_EQ(again[0], 'a');
  UnmapViewOfFile(copy);
  UnmapViewOfFile(again);

  // Each row breaks one rule against the mapping of 65546 bytes: 4096 is no multiple of 65536, a
  // length of 65547 is one byte too many, and 131072 is aligned but lies beyond the mapping.
  const struct {
    const char* what;
    DWORD access, offset;
    SIZE_T bytes;
    DWORD error;
  } views[] = {
      {"write access", FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {"all access", FILE_MAP_ALL_ACCESS, 0, 0, ERROR_ACCESS_DENIED},
      {"an offset off the granularity", FILE_MAP_READ, 4096, 0, ERROR_MAPPED_ALIGNMENT},
      {"past the mapping's end", FILE_MAP_READ, 0, 65536 + 11, ERROR_ACCESS_DENIED},
      {"an offset at its end", FILE_MAP_READ, 131072, 0, ERROR_ACCESS_DENIED},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.what);
    EXPECT_EQ(MapViewOfFile(m, v.access, 0, v.offset, v.bytes), nullptr);
    EXPECT_EQ(GetLastError(), v.error);
  }
  CloseHandle(m);

  EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A mapping larger than its file would have to grow it, which a read-only one cannot do, so
  // 131173 bytes are refused for a file of 131172.
  EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, static_cast<DWORD>(bytes.size() + 1),
                               nullptr),
            nullptr)
      << "more than a read-only file holds";
  // In Win32 this handle value asks for memory with no file behind it; here such a request is
  // refused.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 100, nullptr),
            nullptr);
  EXPECT_EQ(MapViewOfFile(f, FILE_MAP_READ, 0, 0, 0), nullptr) << "a file is no mapping";
  CloseHandle(f);
  HANDLE empty = Open("C:\\empty.bin");
  EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID))
      << "an empty file cannot be mapped";
  CloseHandle(empty);
  HANDLE writeOnly = Open("C:\\big.bin", GENERIC_WRITE);
  EXPECT_EQ(CreateFileMappingA(writeOnly, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr)
      << "not open for reading";
  CloseHandle(writeOnly);
}

TEST_F(Mapping, AReadOnlyViewCannotBeWritten) {
  PutC("r.bin", "abcd");
  HANDLE f = Open("C:\\r.bin");
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // The write runs in a child process, which is the one that dies. The view and both handles stay
  // valid in this process and still have to be released below.
  EXPECT_DEATH(view[0] = 'x', "");
  UnmapViewOfFile(view);
  CloseHandle(m);
  CloseHandle(f);
}

TEST(GlobalExtent, FromAPointerToTheEndOfItsBlock) {
  // A fixed block's handle is its address and can be used as a pointer directly, while a movable
  // one has to be locked first.
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 100);
  HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 50);
  auto* a = static_cast<char*>(fixed);
  auto* b = static_cast<char*>(GlobalLock(movable));
  size_t extent = 0;
  // 40 bytes into a block of 100 leaves 60.
  ASSERT_TRUE(w32::MemoryExtent(a + 40, extent));
  EXPECT_EQ(extent, 60u);
  ASSERT_TRUE(w32::MemoryExtent(b, extent));
  EXPECT_EQ(extent, 50u);
  EXPECT_FALSE(w32::MemoryExtent(a + 100, extent)) << "the size asked for, not what lies behind it";
  // Memory that came from neither GlobalAlloc nor a view has no known extent, and the answer is
  // false rather than a guess.
  int onStack = 0;
  EXPECT_FALSE(w32::MemoryExtent(&onStack, extent));
  EXPECT_FALSE(w32::MemoryExtent(nullptr, extent));
  GlobalUnlock(movable);
  GlobalFree(movable);
  GlobalFree(fixed);
  // The pointer serves only as an address here and is not read through. Once freed, the block must
  // no longer be found.
  EXPECT_FALSE(w32::MemoryExtent(a + 40, extent));
}

}  // namespace
