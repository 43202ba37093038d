// mmio: writing and reading RIFF files through the chunk calls with buffers of every size, direct
// buffer access, seeks, read-write files and the failures.
#include <cstring>

#include "WinmmFixture.h"

namespace winmmtest {
namespace {

using Mmio = WinmmTest;

// How a test opens its files: unbuffered, with a 16-byte buffer, or with the default one.
struct Buffering {
  // Becomes the suffix of the generated test names, so it must be unique and hold only letters and
  // digits.
  const char* name;
  bool alloc;
  // Passed to TestSetMmioBufferSize before the open. 0 selects the default size, and has no effect
  // on the result when alloc is false, since no buffer is asked for.
  long size;
};

// Runs each TEST_P below once per Buffering value. The expectations are the same for all of them,
// so buffering must never change the bytes in the file, the positions or the return values.
class MmioBuffered : public WinmmTest, public ::testing::WithParamInterface<Buffering> {
 protected:
  // The buffer size has to be set before mmioOpen, which allocates the buffer. The path is copied
  // because mmioOpen takes a non-const string, and strncpy leaves no terminator when the source
  // fills the space, hence the explicit 0.
  HMMIO Open(const char* path, DWORD flags) {
    w32::TestSetMmioBufferSize(GetParam().size);
    char p[MAX_PATH];
    std::strncpy(p, path, sizeof p - 1);
    p[sizeof p - 1] = 0;
    return mmioOpen(p, nullptr, flags | (GetParam().alloc ? MMIO_ALLOCBUF : 0));
  }
};

// A file as the writer below makes it: RIFF "TEST" holding "odd " (5 bytes and a pad), a LIST
// "info" holding "name", and "data" (40 bytes).
std::string Expected() {
  std::string data;
  for (int i = 0; i < 40; ++i) data += static_cast<char>(i);
  // "abc" has 3 bytes, so its chunk takes 8 + 3 + 1 = 12; with the 4 bytes of "info" the LIST has
  // size 16.
  std::string list = "info" + Chunk("name", "abc");
  std::string body = "TEST" + Chunk("odd ", "12345") + Chunk("LIST", list) + Chunk("data", data);
  // The RIFF size leaves out its own 8-byte header: the body has 90 bytes and the file 98. Offsets
  // that follow from this: "odd " at 12, LIST at 26, "name" at 38, "data" at 50 with its bytes
  // from 58.
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

TEST_P(MmioBuffered, ChunksWrittenWithSizesFixedAndPadsReadBackByEveryPath) {
  HMMIO h = Open("C:\\test.riff", MMIO_READWRITE | MMIO_CREATE);
  ASSERT_NE(h, nullptr);
  // Zeroed, so every chunk whose cksize is not set below is created with size 0 and depends on
  // mmioAscend to write the real one.
  MMCKINFO riff{}, odd{}, list{}, name{}, data{};
  riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
  ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  // The dirty flag is what makes mmioAscend compare the size in the header with what was written
  // and correct it.
  EXPECT_EQ(riff.dwFlags, static_cast<DWORD>(MMIO_DIRTY));
  odd.ckid = mmioFOURCC('o', 'd', 'd', ' ');
  odd.cksize = 5;  // right from the start: ascend keeps it and adds the pad
  ASSERT_EQ(mmioCreateChunk(h, &odd, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioWrite(h, "12345", 5), 5);
  ASSERT_EQ(mmioAscend(h, &odd, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 26);  // after the pad
  list.fccType = mmioFOURCC('i', 'n', 'f', 'o');
  ASSERT_EQ(mmioCreateChunk(h, &list, MMIO_CREATELIST), MMSYSERR_NOERROR);
  name.ckid = mmioFOURCC('n', 'a', 'm', 'e');
  ASSERT_EQ(mmioCreateChunk(h, &name, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioWrite(h, "abc", 3), 3);
  // Chunks are closed innermost first, because each ascend takes the current position as the
  // chunk's end. Here size 0 becomes 3 and a pad byte follows; the LIST then ends at 50.
  ASSERT_EQ(mmioAscend(h, &name, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioAscend(h, &list, 0), MMSYSERR_NOERROR);
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioCreateChunk(h, &data, 0), MMSYSERR_NOERROR);
  // Single-byte writes make the sixteen-byte buffer fill and empty in the middle of the chunk.
  for (char i = 0; i < 40; ++i) ASSERT_EQ(mmioWrite(h, &i, 1), 1);
  ASSERT_EQ(mmioAscend(h, &data, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(data.cksize, 40u);
  ASSERT_EQ(mmioAscend(h, &riff, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(riff.cksize, Expected().size() - 8);
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(GetC("test.riff"), Expected());

  h = Open("C:\\test.riff", MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO r{};
  ASSERT_EQ(mmioDescend(h, &r, nullptr, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(r.ckid, FOURCC_RIFF);
  EXPECT_EQ(r.fccType, mmioFOURCC('T', 'E', 'S', 'T'));
  EXPECT_EQ(r.dwDataOffset, 8u);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);  // after the form type
  // Finding "data" skips "odd " with its pad byte and the LIST.
  MMCKINFO d{};
  d.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &d, &r, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(d.cksize, 40u);
  // The 8-byte header of "data" starts at 50, so its bytes start at 58.
  EXPECT_EQ(d.dwDataOffset, 58u);
  char got[40];
  // "data" is the last chunk, bytes 58 to 97, so a request for 100 comes back short with 40.
  EXPECT_EQ(mmioRead(h, got, 100), 40);  // to the end of the file
  EXPECT_EQ(got[39], 39);
  EXPECT_EQ(mmioRead(h, got, 1), 0);
  // Nothing more inside the RIFF.
  ASSERT_EQ(mmioAscend(h, &d, 0), MMSYSERR_NOERROR);
  MMCKINFO none{};
  none.ckid = mmioFOURCC('f', 'm', 't', ' ');
  EXPECT_EQ(mmioDescend(h, &none, &r, MMIO_FINDCHUNK),
            static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
  // Lists by form type, and chunks within them.
  ASSERT_EQ(mmioSeek(h, r.dwDataOffset + 4, SEEK_SET), 12);
  MMCKINFO l{};
  l.fccType = mmioFOURCC('i', 'n', 'f', 'o');
  ASSERT_EQ(mmioDescend(h, &l, &r, MMIO_FINDLIST), MMSYSERR_NOERROR);
  EXPECT_EQ(l.cksize, 16u);
  MMCKINFO n{};
  ASSERT_EQ(mmioDescend(h, &n, &l, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(n.ckid, mmioFOURCC('n', 'a', 'm', 'e'));
  ASSERT_EQ(mmioAscend(h, &n, 0), MMSYSERR_NOERROR);
  // Without a find flag the old ckid in n is not a search key. The position is 50, which is the
  // list's end (34 + 16), so the parent alone stops the descend although "data" follows there.
  EXPECT_EQ(mmioDescend(h, &n, &l, 0),
            static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));  // the list's end
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST_P(MmioBuffered, ReadWriteFilesChangeOnlyWhatIsWritten) {
  std::string body;
  for (int i = 0; i < 100; ++i) body += static_cast<char>('a' + i % 26);
  PutC("rw.bin", body);
  HMMIO h = Open("C:\\rw.bin", MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  char got[10];
  // Reading first means a buffered file already holds bytes from the start when the seek to 40 and
  // the write come.
  ASSERT_EQ(mmioRead(h, got, 10), 10);
  ASSERT_EQ(mmioSeek(h, 40, SEEK_SET), 40);
  ASSERT_EQ(mmioWrite(h, "XYZ", 3), 3);
  ASSERT_EQ(mmioRead(h, got, 2), 2);  // what follows the write is the file's
  EXPECT_EQ(std::string(got, 2), body.substr(43, 2));
  // The write ended at 43 and the read at 45, so 5 back is the start of "XYZ". The read must see
  // the new bytes even if they are still only in the buffer.
  ASSERT_EQ(mmioSeek(h, -5, SEEK_CUR), 40);
  ASSERT_EQ(mmioRead(h, got, 3), 3);
  EXPECT_EQ(std::string(got, 3), "XYZ");
  EXPECT_EQ(mmioSeek(h, 0, SEEK_END), 100);
  // One byte before the start of the 100-byte file is refused.
  EXPECT_EQ(mmioSeek(h, -101, SEEK_END), -1);
  ASSERT_EQ(mmioSeek(h, 0, SEEK_END), 100);
  ASSERT_EQ(mmioWrite(h, "!", 1), 1);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_END), 101);  // the buffered byte counts before it is written
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
  std::string want = body;
  // The replacement has the length of what it replaces, so only the appended "!" makes the file
  // longer.
  want.replace(40, 3, "XYZ");
  EXPECT_EQ(GetC("rw.bin"), want + "!");
}

INSTANTIATE_TEST_SUITE_P(Buffers, MmioBuffered,
                         ::testing::Values(Buffering{"unbuffered", false, 0},
                                           Buffering{"sixteen", true, 16},
                                           Buffering{"default", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mmio, DirectBufferAccessWalksTheFileThroughASixteenByteBuffer) {
  std::string body;
  // The values run from 0 to 222 without repeats, so a skipped or repeated buffer shows up in the
  // comparison, and bytes above 127 are covered too.
  for (int i = 0; i < 75; ++i) body += static_cast<char>(i * 3);
  PutC("in.bin", body);
  w32::TestSetMmioBufferSize(16);
  HMMIO h = mmioOpen(const_cast<char*>("C:\\in.bin"), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMIOINFO info{};
  ASSERT_EQ(mmioGetInfo(h, &info, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(info.cchBuffer, 16);
  std::string read;
  int advances = 0;
  for (;;) {
    // Equal pointers mean nothing is left to read in the buffer. That holds at the start as well,
    // so the first fill also comes from mmioAdvance; if they are still equal after an advance, the
    // file is at its end.
    if (info.pchNext == info.pchEndRead) {
      ASSERT_EQ(mmioAdvance(h, &info, MMIO_READ), MMSYSERR_NOERROR);
      ++advances;
      if (info.pchNext == info.pchEndRead) break;  // the end of the file
    }
    read += *info.pchNext++;
  }
  EXPECT_EQ(read, body);
  // 75 bytes are four fills of 16 and one of 11.
  EXPECT_EQ(advances, 6);  // five fills of at most 16 bytes and one at the end
  // The loop moved only the copy of pchNext in info. Handing it back is what brings the handle's
  // own position to 75.
  ASSERT_EQ(mmioSetInfo(h, &info, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 75);
  // The buffer can also be changed and handed in by the caller.
  char mine[8];
  ASSERT_EQ(mmioSetBuffer(h, mine, sizeof mine, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioSeek(h, 10, SEEK_SET), 10);
  char two[2];
  ASSERT_EQ(mmioRead(h, two, 2), 2);
  EXPECT_EQ(two[1], body[11]);
  // The caller's array is really the buffer: it was filled from offset 10, so mine[1] holds byte
  // 11. The array has to outlive its use by the handle, which is closed before the test returns.
  EXPECT_EQ(mine[1], body[11]);
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST_F(Mmio, DirectWritesAdvanceWhenTheBufferIsFull) {
  HMMIO h = mmioOpen(const_cast<char*>("C:\\out.bin"), nullptr,
                     MMIO_READWRITE | MMIO_CREATE | MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  // With a null pointer the library allocates the 16 bytes itself.
  ASSERT_EQ(mmioSetBuffer(h, nullptr, 16, 0), MMSYSERR_NOERROR);
  MMIOINFO info{};
  ASSERT_EQ(mmioGetInfo(h, &info, 0), MMSYSERR_NOERROR);
  for (int i = 0; i < 50; ++i) {
    if (info.pchNext == info.pchEndWrite) {
      // Bytes stored through pchNext bypass mmioWrite, so this flag is the only sign that the
      // buffer has to be written out. mmioAdvance clears it after writing, and it must be set
      // again for the next buffer.
      info.dwFlags |= MMIO_DIRTY;
      ASSERT_EQ(mmioAdvance(h, &info, MMIO_WRITE), MMSYSERR_NOERROR);
      EXPECT_EQ(info.dwFlags & MMIO_DIRTY, 0u);
    }
    *info.pchNext++ = static_cast<char>('A' + i % 26);
  }
  // The last bytes do not fill a buffer, so no advance writes them. Flag and pointer go back
  // through mmioSetInfo, and the close writes the rest.
  info.dwFlags |= MMIO_DIRTY;
  ASSERT_EQ(mmioSetInfo(h, &info, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
  std::string want;
  for (int i = 0; i < 50; ++i) want += static_cast<char>('A' + i % 26);
  EXPECT_EQ(GetC("out.bin"), want);
}

TEST_F(Mmio, FailuresAndTheirCodes) {
  MMIOINFO info{};
  EXPECT_EQ(mmioOpen(const_cast<char*>("C:\\missing.wav"), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_FILENOTFOUND));
  EXPECT_EQ(mmioOpen(const_cast<char*>("C:\\NoFolder\\x.wav"), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_PATHNOTFOUND));
  // Five bytes, fewer than the 8 of a chunk header, so the descend below finds no chunk.
  PutC("short.bin", "RIFF\x04");
  HMMIO h = mmioOpen(const_cast<char*>("C:\\short.bin"), &info, MMIO_READ);
  ASSERT_NE(h, nullptr);
  // info still held the path error of the open before; a successful open resets it.
  EXPECT_EQ(info.wErrorRet, 0u);
  MMCKINFO ck{};
  EXPECT_EQ(mmioDescend(h, &ck, nullptr, 0), static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
  EXPECT_EQ(mmioWrite(h, "x", 1), -1);  // opened for reading
  // Opened without MMIO_ALLOCBUF, so there is no buffer to advance.
  EXPECT_EQ(mmioAdvance(h, nullptr, MMIO_READ), static_cast<MMRESULT>(MMIOERR_UNBUFFERED));
  EXPECT_EQ(mmioSeek(h, -1, SEEK_SET), -1);
  ASSERT_EQ(mmioSeek(h, 0, SEEK_SET), 0);
  // An injected failure hits one call only: the first read gives -1 and the next one succeeds.
  w32::TestFailCall("mmioRead", 0);
  char c;
  EXPECT_EQ(mmioRead(h, &c, 1), -1);
  EXPECT_EQ(mmioRead(h, &c, 1), 1);
  w32::TestFailCall("mmioDescend", MMIOERR_CANNOTREAD);
  ASSERT_EQ(mmioSeek(h, 0, SEEK_SET), 0);
  // The short file would give MMIOERR_CHUNKNOTFOUND, so this code can only be the injected one.
  EXPECT_EQ(mmioDescend(h, &ck, nullptr, 0), static_cast<MMRESULT>(MMIOERR_CANNOTREAD));
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioClose(h, 0), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
  EXPECT_EQ(mmioRead(h, &c, 1), -1);

  w32::TestFailCall("mmioOpen", MMIOERR_OUTOFMEMORY);
  EXPECT_EQ(mmioOpen(const_cast<char*>("C:\\short.bin"), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_OUTOFMEMORY));
  // A pointer handed back that is not the buffer's is refused.
  h = mmioOpen(const_cast<char*>("C:\\short.bin"), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(mmioGetInfo(h, &info, 0), MMSYSERR_NOERROR);
  // pchBuffer + cchBuffer is the buffer's end and still a possible position; one more is outside.
  info.pchNext = info.pchBuffer + info.cchBuffer + 1;
  EXPECT_EQ(mmioSetInfo(h, &info, 0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST_F(Mmio, FourCCFromAString) {
  EXPECT_EQ(mmioStringToFOURCC("wave", MMIO_TOUPPER), mmioFOURCC('W', 'A', 'V', 'E'));
  // Strings shorter than four characters are filled up with spaces.
  EXPECT_EQ(mmioStringToFOURCC("ab", 0), mmioFOURCC('a', 'b', ' ', ' '));
}

}  // namespace
}  // namespace winmmtest
