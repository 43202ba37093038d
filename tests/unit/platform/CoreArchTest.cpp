// gzip streams, length-prefixed buffers and the archive test tools.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/platform/CoreArch.h"
#include "Core/platform/Log.h"
#include "PlatformFixture.h"

namespace {

// Checks the archive layer from both sides: files written by it are read back with plain zlib on
// the host, and files prepared with zlib are read through it under Windows paths. That way a
// mistake shared by its reader and writer cannot cancel out. The helpers build repeatable data and
// the four-byte length prefix of the buffer format. Failures are judged by the return value
// together with the exact message boxes, which pile up within a test until they are cleared.
class Arch : public platformtest::Machine {
 protected:
  // Writes bytes as a gzip file on drive C (host side).
  void PutGz(const std::string& rel, const std::string& bytes) {
    Put('C', rel, "");
    gzFile f = gzopen(Host('C', rel).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
      ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), (int)bytes.size());
    }
    // zlib writes the last compressed data and the trailer at the close, so its result counts as
    // much as that of the write.
    ASSERT_EQ(gzclose(f), Z_OK);
  }
  // The decompressed content of a gzip file on drive C.
  std::string GetGz(const std::string& rel) {
    gzFile f = gzopen(Host('C', rel).c_str(), "rb");
    // A marker instead of an empty string, so that a missing file cannot pass for an empty one.
    if (!f) return "<none>";
    std::string out;
    char buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    gzclose(f);
    return out;
  }
  // The bytes start 3, 10, 17 and repeat only after 256, because 7 is odd. A lost or shifted piece
  // therefore shows up in a comparison unless it is a multiple of 256 long.
  static std::string Pattern(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7 + 3) & 0xff);
    return s;
  }
  // The length goes in low byte first: 300 = 0x12C becomes 2C 01 00 00. It is independent of the
  // data's real size so that a test can store a prefix that promises too much.
  static std::string Prefixed(uint32_t length, const std::string& data) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((length >> (8 * i)) & 0xff);
    return s + data;
  }
};

TEST_F(Arch, StreamsRoundTripThroughWindowsPaths) {
  const std::string data = Pattern(5000);
  gzFile out = ArchOpen("C:\\Cache\\..\\snap.ccp", "wb");
  ASSERT_NE(out, nullptr);
  // The result is 1 for a complete transfer, not the number of bytes.
  EXPECT_EQ(ArchWrite(data.data(), static_cast<int32_t>(data.size()), out), 1);
  EXPECT_EQ(ArchClose(out), 1);
  EXPECT_EQ(GetGz("snap.ccp"), data);
  // The same file as above under a different spelling: the write went through "Cache\..", and this
  // open differs in letter case.
  gzFile in = ArchOpen("c:\\SNAP.CCP", "rb");
  ASSERT_NE(in, nullptr);
  std::string back(data.size(), '\0');
  EXPECT_EQ(ArchRead(back.data(), static_cast<int32_t>(back.size()), in), 1);
  EXPECT_EQ(back, data);
  EXPECT_EQ(ArchClose(in), 1);
  // Stands before the two failing opens, so it covers the successful round trip only.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ArchOpen("C:\\absent.gz", "rb"), nullptr);
  EXPECT_EQ(ArchOpen("Q:\\nodrive.gz", "wb"), nullptr);
}

TEST_F(Arch, ShortReadsAndWritesReportTheirCounts) {
  PutGz("sixty.gz", Pattern(60));
  gzFile in = ArchOpen("C:\\sixty.gz", "rb");
  ASSERT_NE(in, nullptr);
  char buf[100];
  // A partial read counts as a failure even though 60 bytes arrived; the box below gives both
  // numbers.
  EXPECT_EQ(ArchRead(buf, 100, in), 0);
  EXPECT_EQ(ArchClose(in), 1);
  // A stream opened for reading takes no writes.
  in = ArchOpen("C:\\sixty.gz", "rb");
  EXPECT_EQ(ArchWrite(buf, 10, in), 0);
  ArchClose(in);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"GZREAD Failure - Read 60 of 100 bytes",
                                                  "GZWRITE Failure - Wrote 0 of 10 bytes"}));
  for (const auto& b : Boxes()) EXPECT_EQ(b.caption, "LogErr");
}

TEST_F(Arch, BufferFilesCarryTheirLengthFirst) {
  const std::string data = "0123456789";
  ASSERT_EQ(ArchSaveBuffer("C:\\ten.gz", data.data(), 10), 1);
  // The explicit count of 4 is needed because the prefix contains zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(GetGz("ten.gz"), std::string("\x0a\0\0\0", 4) + data);
  // The total includes the prefix: 4 + 10 = 14.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Wrote 14 bytes of 14 bytes"}));

  w32::TestClearShownBoxes();
  void* block = CORE_ALLOC_PTR(GMEM_ZEROINIT, 100);
  ASSERT_NE(block, nullptr);
  // On the way in this is the capacity of the block, on the way out the length of the data. The
  // difference is reported in a box even when the block is already large enough, as with 100
  // against 10 here.
  int32_t size = 100;
  ASSERT_EQ(ArchLoadBuffer("C:\\ten.gz", &block, &size), 1);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(static_cast<char*>(block), 10), data);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Buffer size 100 - need 10", "Read 14 bytes of 14 bytes"}));
  CORE_FREE_PTR(block);
}

TEST_F(Arch, ReadBufferGrowsTheBlockAndHandsItBack) {
  struct Case {
    uint32_t length;
    size_t stored;  // data bytes actually in the stream
    int result;
    int32_t size;  // size afterwards
    bool grows;
  };
  // The block starts with 100 bytes, so lengths 300 and 200 must enlarge it while 50 and 0 leave
  // it where it is. In the last row the block has grown and size is already 200 when the data runs
  // out after 120 bytes, so the call fails with both changed.
  const Case cases[] = {
      {300, 300, 1, 300, true},
      {50, 50, 1, 50, false},
      {0, 0, 1, 0, false},
      {200, 120, 0, 200, true},  // the data falls short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string data = Pattern(c.stored);
    PutGz("buf.gz", Prefixed(c.length, data));
    void* block = CORE_ALLOC_PTR(GMEM_FIXED, 100);
    ASSERT_NE(block, nullptr);
    void* given = block;
    int32_t size = 100;
    gzFile in = ArchOpen("C:\\buf.gz", "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ArchReadBuffer(&block, &size, in), c.result);
    ArchClose(in);
    EXPECT_EQ(size, c.size);
    if (c.grows) {
      // GlobalSize may round up, so the size is only a lower bound. A grown block may or may not
      // have moved, which is why its address is not compared.
      EXPECT_GE(GlobalSize(GlobalHandle(block)), static_cast<SIZE_T>(c.length));
    } else {
      EXPECT_EQ(block, given);
    }
    // Compares the bytes that were really stored, so the short case also proves that its 120 bytes
    // arrived.
    EXPECT_EQ(std::string(static_cast<char*>(block), c.stored), data);
    // Frees through the current pointer, since the given one may be stale after growth. GlobalFree
    // returns null on success.
    EXPECT_EQ(GlobalFree(GlobalHandle(block)), nullptr);
  }
}

TEST_F(Arch, ReadBufferFailuresKeepTheCallersBlock) {
  void* block = CORE_ALLOC_PTR(GMEM_FIXED, 16);
  ASSERT_NE(block, nullptr);
  void* given = block;
  int32_t size = 16;
  // Fewer than 4 bytes of length.
  PutGz("stub.gz", std::string("\x05\0", 2));
  gzFile in = ArchOpen("C:\\stub.gz", "rb");
  // Two of the four length bytes are there, so the read has to stop before any size is known.
  EXPECT_EQ(ArchReadBuffer(&block, &size, in), 0);
  ArchClose(in);
  // A block that cannot grow.
  PutGz("big.gz", Prefixed(1000, Pattern(1000)));
  in = ArchOpen("C:\\big.gz", "rb");
  // Makes the next global allocation fail, which is the one needed to go from 16 to 1000 bytes.
  w32::TestFailGlobalAllocNext(1);
  EXPECT_EQ(ArchReadBuffer(&block, &size, in), 0);
  ArchClose(in);
  EXPECT_EQ(block, given);
  EXPECT_EQ(size, 16);
  memset(block, 1, 16);  // still the caller's, still locked
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"GZREAD Failure - Read 2 of 4 bytes",
                                                  "Buffer size 16 - need 1000",
                                                  "Allocation error - size 1000"}));
  w32::TestClearShownBoxes();
  EXPECT_EQ(ArchLoadBuffer("C:\\nope.gz", &block, &size), 0);
  EXPECT_EQ(ArchSaveBuffer("Q:\\nope.gz", "x", 1), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Failed to open C:\\nope.gz for reading!",
                                                  "Failed to open Q:\\nope.gz for writing!"}));
  CORE_FREE_PTR(block);
}

TEST_F(Arch, TheTestToolsCompressAndRestoreAFile) {
  // With no file name set, each of the four tools has to stop with the same box.
  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "");
  ZlibUtilEncodeFile();
  ZlibAppDecode();
  ZlibUtilEncodeBuffer();
  ZlibAppDecodeBuffer();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(4, "No imput file selected!"));

  const std::string data = Pattern(3000);
  Put('C', "data.bin.old", data);
  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "C:\\data.bin.old");
  w32::TestClearShownBoxes();
  ZlibUtilEncodeFile();
  // The encoder cuts the global name at its first dot, not the last: "C:\data.bin.old" becomes
  // "C:\data", and the output is that plus ".GZ". Because the tool changes the name, it has to be
  // set again before each further call.
  EXPECT_STREQ(ArchTestFileName, "C:\\data");
  EXPECT_EQ(ArchTestSize, 3000);
  EXPECT_EQ(GetGz("data.GZ"), data);
  auto boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "C:\\data.GZ");
  EXPECT_EQ(boxes.back().caption, "Moorhen Games Archieve Test");

  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "C:\\data.GZ");
  ZlibAppDecode();
  // The decoder adds an X to the whole name, so its output does not overwrite the original.
  EXPECT_EQ(Get('C', "data.GZX"), data);

  // The input size is noted before the buffer is taken: a failed allocation still records it,
  // and the buffer variant does not note it at all.
  Put('C', "small.bin", Pattern(120));
  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "C:\\small.bin");
  w32::TestClearShownBoxes();
  w32::TestFailGlobalAllocNext(1);
  ZlibUtilEncodeFile();
  w32::TestResetGlobalAllocFailures();
  EXPECT_EQ(ArchTestSize, 120);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"C:\\small.bin - File Size 120",
                                                  "Unable to allocate input buffer of size 120"}));
  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "C:\\data.bin.old");
  // The file is now 50 bytes long. ArchTestSize staying at 120 shows that the buffer variant left
  // it untouched.
  Put('C', "data.bin.old", data.substr(0, 50));
  ZlibUtilEncodeBuffer();
  EXPECT_EQ(ArchTestSize, 120);

  Put('C', "buf.src", data);
  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "C:\\buf.src");
  ZlibUtilEncodeBuffer();
  // Unlike the plain encoder, the buffer variant puts the length in front of the data inside the
  // stream, so its output has to go through the matching buffer decoder.
  EXPECT_EQ(GetGz("buf.GZ"), Prefixed(3000, data));
  snprintf(ArchTestFileName, sizeof ArchTestFileName, "%s", "C:\\buf.GZ");
  ZlibAppDecodeBuffer();
  EXPECT_EQ(Get('C', "buf.GZX"), data);
}

}  // namespace
