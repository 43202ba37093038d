// The WAVE module: the reader's result codes for crafted files, piecewise reads, the whole-file
// loader, the writer's layout and its round trip, carrying chunks over, and all of it again
// through a 16-byte mmio buffer.
#include <string>
#include <vector>

#include "Core/sound/Wave.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

using gwtools::MakeWaveFile;
using gwtools::PcmFormat;
using gwtools::PcmRecord;
using gwtools::RampSamples;
using gwtools::RiffChunk;

// Builds the low byte first, the order RIFF sizes are stored in: Le32(700), 0x2BC, gives the bytes
// BC 02 00 00. The crafted files use it where a size must differ from what really follows.
std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
// Goes from the high byte down so that each shift makes room for the next lower one. The cast to
// uint8_t matters: a plain char above 0x7F could be negative and would set all the higher bits.
// The caller sees to it that four bytes exist from `at`.
uint32_t Le32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}
// A "fmt " body of another format tag: the PCM fields, the extra count and the extra bytes.
std::string TaggedFormat(uint16_t tag, uint16_t count, const std::string& extra) {
  // The count is written as given and not compared with the length of `extra`, so a case can claim
  // 10 extra bytes and supply 4. The body is 16 bytes of PCM fields, 2 of count, then the extra
  // bytes.
  std::string f = PcmRecord(gwtools::Pcm11k8Mono());
  f[0] = static_cast<char>(tag);
  f[1] = static_cast<char>(tag >> 8);
  f += static_cast<char>(count);
  f += static_cast<char>(count >> 8);
  return f + extra;
}
std::string Riff(const std::string& form, const std::string& chunks) {
  return RiffChunk("RIFF", form + chunks);
}

// The tests here never start the engine; they use the fixture for its drive C and its helpers. Its
// rule that no global block or handle stays behind is why each loaded block is freed and each
// opened file closed by hand.
class SoundWave : public SoundTest {
 protected:
  // Writes the file into the Wav folder and gives its Windows path.
  std::string Put(const std::string& name, const std::string& bytes) {
    PutData("Wav", name, bytes);
    return DataFile("Wav", name);
  }
};

// One file with the results expected of both ways in. They differ where a file has a good format
// but no data: opening stops at the format, loading goes on to look for the samples.
struct Crafted {
  const char* name;
  std::string bytes;
  int open;  // WavOpenRead's result
  int load;  // WavLoadFile's result
  // False makes the test use a path that was never written, which tells a missing file from an
  // empty one.
  bool exists = true;
};

// Each file runs through the reader and the loader with the default buffer and a 16-byte one.
class CraftedFiles : public SoundWave, public ::testing::WithParamInterface<long> {};

// Each case is written, opened and closed, then loaded as a whole. After each of the two passes
// the outputs and the count of open files are checked, so a failure path that keeps a handle or
// leaves an output unset shows up under its case's name.
TEST_P(CraftedFiles, GiveTheirResultCodes) {
  w32::TestSetMmioBufferSize(GetParam());
  const std::string tone = RampSamples(700, 3);
  const std::string pcm = PcmRecord(gwtools::Pcm11k8Mono());
  // The bodies of 7, 1 and 9 bytes have odd lengths, so the reader must also step over pad bytes
  // to find the next chunk.
  gwtools::WaveLayout around;
  around.before.push_back({"LIST", "INFOabc"});
  around.between.push_back({"fact", Le32(700)});
  around.between.push_back({"odd ", "x"});
  around.after.push_back({"plst", std::string(9, 'p')});
  // The files put together by hand claim more than they hold. In "fmt cut short" the RIFF size 28
  // is 4 for the form, 8 for the chunk header and 16 for the body, but only 10 body bytes follow.
  // In "extra count missing" the tag is not PCM, so a count is wanted behind the 16 bytes, where
  // the file ends. In "extra bytes short" the 28 is 16 + 2 + 10, with 4 of the 10 present.
  const std::vector<Crafted> cases = {
      {"missing", "", WAV_ERR_CANNOT_OPEN, WAV_ERR_CANNOT_OPEN, false},
      {"empty", "", MMIOERR_CHUNKNOTFOUND, MMIOERR_CHUNKNOTFOUND},
      {"not RIFF", RiffChunk("ABCD", "WAVE" + RiffChunk("fmt ", pcm)), WAV_ERR_NOT_WAVE,
       WAV_ERR_NOT_WAVE},
      {"form not WAVE", Riff("WAVX", RiffChunk("fmt ", pcm) + RiffChunk("data", tone)),
       WAV_ERR_NOT_WAVE, WAV_ERR_NOT_WAVE},
      {"no fmt", Riff("WAVE", RiffChunk("data", tone)), MMIOERR_CHUNKNOTFOUND,
       MMIOERR_CHUNKNOTFOUND},
      {"fmt of 14", Riff("WAVE", RiffChunk("fmt ", pcm.substr(0, 14)) + RiffChunk("data", tone)),
       WAV_ERR_NOT_WAVE, WAV_ERR_NOT_WAVE},
      {"fmt cut short", "RIFF" + Le32(28) + "WAVEfmt " + Le32(16) + pcm.substr(0, 10),
       WAV_ERR_CANNOT_READ, WAV_ERR_CANNOT_READ},
      {"extra count missing",
       "RIFF" + Le32(28) + "WAVEfmt " + Le32(16) + TaggedFormat(2, 0, "").substr(0, 16),
       WAV_ERR_CANNOT_READ, WAV_ERR_CANNOT_READ},
      {"extra bytes short", "RIFF" + Le32(36) + "WAVEfmt " + Le32(28) + TaggedFormat(2, 10, "abcd"),
       WAV_ERR_NOT_WAVE, WAV_ERR_NOT_WAVE},
      {"extra bytes whole",
       Riff("WAVE", RiffChunk("fmt ", TaggedFormat(2, 2, "xy")) + RiffChunk("data", tone)), 0, 0},
      {"plain PCM", MakeWaveFile(gwtools::Pcm11k8Mono(), tone), 0, 0},
      {"chunks around", MakeWaveFile(gwtools::Pcm11k8Mono(), tone, around), 0, 0},
      {"no data", Riff("WAVE", RiffChunk("fmt ", pcm)), 0, MMIOERR_CHUNKNOTFOUND},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.exists ? Put("crafted.wav", c.bytes) : DataFile("Wav", "none.wav");
    // The outputs start as non-null junk, so the null checks below prove that the call itself
    // cleared them.
    HMMIO h = reinterpret_cast<HMMIO>(1);
    WAVEFORMATEX* f = reinterpret_cast<WAVEFORMATEX*>(1);
    MMCKINFO riff{};
    EXPECT_EQ(WavOpenRead(path.c_str(), &h, &f, &riff), c.open);
    if (c.open == 0) {
      ASSERT_NE(h, nullptr);
      ASSERT_NE(f, nullptr);
      // A chunk's size leaves out its own 8-byte header, so the RIFF size plus 8 is the whole
      // file. This holds because every case that opens is well formed.
      EXPECT_EQ(riff.cksize + 8, c.bytes.size());
      EXPECT_EQ(WavCloseRead(&h, &f), 0);
    }
    // Reached on both paths: a failed open must null the two outputs itself, and after a good one
    // WavCloseRead has done it.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(w32::TestOpenMmioCount(), 0);

    UINT size = 99;
    BYTE* data = reinterpret_cast<BYTE*>(1);
    f = reinterpret_cast<WAVEFORMATEX*>(1);
    EXPECT_EQ(WavLoadFile(path.c_str(), &size, nullptr, &f, &data), c.load);
    if (c.load == 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), tone);
      EXPECT_EQ(f->nSamplesPerSec, 11025u);
      // The samples and the format are two separate global blocks that belong to the caller after
      // a successful load. After a failed one there is nothing to free.
      GlobalFree(data);
      GlobalFree(f);
    } else {
      EXPECT_EQ(size, 0u);
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(f, nullptr);
    }
    EXPECT_EQ(w32::TestOpenMmioCount(), 0);
  }
}

// With 16 bytes of buffer even a format body with its header does not fit at once, so chunks are
// read across buffer refills. The results must not depend on that.
INSTANTIATE_TEST_SUITE_P(SoundBuffers, CraftedFiles, ::testing::Values(0L, 16L));

TEST_F(SoundWave, TheFormatRecordKeepsItsExtraBytes) {
  const std::string path =
      Put("x.wav",
          Riff("WAVE", RiffChunk("fmt ", TaggedFormat(0x11, 3, "abc")) + RiffChunk("data", "dd")));
  HMMIO h = nullptr;
  WAVEFORMATEX* f = nullptr;
  MMCKINFO riff{};
  ASSERT_EQ(WavOpenRead(path.c_str(), &h, &f, &riff), 0);
  EXPECT_EQ(f->wFormatTag, 0x11);
  EXPECT_EQ(f->cbSize, 3);
  // The format is one block with the extra bytes directly behind the structure, which is why `f +
  // 1` points at them.
  EXPECT_EQ(GlobalSize(f), sizeof(WAVEFORMATEX) + 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f + 1), 3), "abc");
  WavCloseRead(&h, &f);
  // The first close nulls both pointers, and that is what makes a repeated close harmless.
  EXPECT_EQ(WavCloseRead(&h, &f), 0) << "a second close does nothing";
}

// Reads stop at the end of the data chunk whatever they ask for; a chunk that claims more than
// the file holds ends a read with 0xE103 and counts its bytes as taken.
TEST_F(SoundWave, PiecewiseReadsStopAtTheChunkEnd) {
  for (long buffer : {0L, 16L}) {
    SCOPED_TRACE(buffer);
    w32::TestSetMmioBufferSize(buffer);
    const std::string tone = RampSamples(1000, 6);
    gwtools::WaveLayout after;
    // Lies right behind the samples, so a read that ran past the data chunk would bring its digits
    // into `got`.
    after.after.push_back({"junk", "0123456789"});
    const std::string path = Put("x.wav", MakeWaveFile(gwtools::Pcm11k8Mono(), tone, after));
    HMMIO h = nullptr;
    WAVEFORMATEX* f = nullptr;
    MMCKINFO riff{}, data{};
    ASSERT_EQ(WavOpenRead(path.c_str(), &h, &f, &riff), 0);
    ASSERT_EQ(WavSeekData(&h, &data, &riff), 0);
    EXPECT_EQ(data.cksize, 1000u);
    std::string got;
    std::vector<UINT> counts;
    for (int i = 0; i < 5; ++i) {
      BYTE part[300];
      // Starts at a value no read gives, so the 0 of the fifth read must have been written by the
      // call.
      UINT n = 7;
      EXPECT_EQ(WavReadData(h, 300, part, &data, &n), 0);
      counts.push_back(n);
      got.append(reinterpret_cast<char*>(part), n);
    }
    // Five requests of 300 against 1000 bytes: three full ones, the 100 left over, then 0 at the
    // end of the chunk, which is no error.
    EXPECT_EQ(counts, (std::vector<UINT>{300, 300, 300, 100, 0}));
    EXPECT_EQ(got, tone);
    // Found again from the start: the whole data once more, in one read of more than it holds.
    ASSERT_EQ(WavSeekData(&h, &data, &riff), 0);
    std::vector<BYTE> all(5000);
    UINT n = 0;
    EXPECT_EQ(WavReadData(h, 5000, all.data(), &data, &n), 0);
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all.data()), 1000), tone);
    WavCloseRead(&h, &f);

    // The data chunk claims 2000 bytes and 1000 follow. The 36 in the RIFF size is the form (4),
    // the format chunk (24) and the data header (8).
    const std::string cut = "RIFF" + Le32(36 + 2000) + "WAVEfmt " + Le32(16) +
                            PcmRecord(gwtools::Pcm11k8Mono()) + "data" + Le32(2000) + tone;
    const std::string cutPath = Put("cut.wav", cut);
    ASSERT_EQ(WavOpenRead(cutPath.c_str(), &h, &f, &riff), 0);
    ASSERT_EQ(WavSeekData(&h, &data, &riff), 0);
    EXPECT_EQ(WavReadData(h, 1500, all.data(), &data, &n), WAV_ERR_CORRUPTED);
    EXPECT_EQ(n, 0u);
    // What is left of the claim: 2000 less the 1500 asked for, although the read failed and
    // reported 0 bytes.
    EXPECT_EQ(data.cksize, 500u);
    WavCloseRead(&h, &f);

    // The loader takes no more than the file holds, however much the chunk claims.
    w32::TestFailGlobalAllocAbove(1 << 20);
    // The data claim of nearly 2 GB is far above the 1 MB allocation limit just set, so a loader
    // that trusted it would fail. The load succeeds only if the block is sized by what the file
    // really has, here 1000 bytes.
    const std::string huge = "RIFF" + Le32(0x7FFFFFF0) + "WAVEfmt " + Le32(16) +
                             PcmRecord(gwtools::Pcm11k8Mono()) + "data" + Le32(0x7FFFFF00) + tone;
    const std::string hugePath = Put("huge.wav", huge);
    UINT size = 0;
    BYTE* bytes = nullptr;
    ASSERT_EQ(WavLoadFile(hugePath.c_str(), &size, nullptr, &f, &bytes), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), tone);
    GlobalFree(bytes);
    GlobalFree(f);
    // Lifted inside the loop so that the limit does not reach the next round.
    w32::TestResetGlobalAllocFailures();
  }
}

TEST_F(SoundWave, SavedFilesHaveTheirLayoutAndReadBack) {
  for (long buffer : {0L, 16L}) {
    SCOPED_TRACE(buffer);
    w32::TestSetMmioBufferSize(buffer);
    const std::string samples = RampSamples(1001, 4);  // odd: the data chunk gets its pad byte
    // Zeroed as a whole because the memcmp further down compares every byte, cbSize included.
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = 1;
    pcm.nSamplesPerSec = 22050;
    pcm.nAvgBytesPerSec = 22050;
    pcm.nBlockAlign = 1;
    pcm.wBitsPerSample = 8;
    const std::string path = DataFile("Wav", "saved.wav");
    ASSERT_EQ(
        WavSaveFile(path.c_str(), 1001, 1001, &pcm, reinterpret_cast<const BYTE*>(samples.data())),
        0);
    const std::string file = testsupport::ReadHostFile(machine_.Sub("c/TestData/Wav/saved.wav"));
    // The 56 bytes ahead of the samples are 12 for RIFF and form, 24 for "fmt ", 12 for "fact" and
    // 8 for the data header. The last byte is the pad.
    ASSERT_EQ(file.size(), 56u + 1001u + 1u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    // The RIFF size counts the pad byte, 1058 - 8 = 1050, while the data chunk's own size below
    // stays at 1001.
    EXPECT_EQ(Le32At(file, 4), file.size() - 8);
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32At(file, 16), 16u);
    EXPECT_EQ(file.substr(20, 16), PcmRecord(PcmFormat{22050, 8, 1}));
    EXPECT_EQ(file.substr(36, 4), "fact");
    EXPECT_EQ(Le32At(file, 40), 4u);
    EXPECT_EQ(Le32At(file, 44), 1001u);
    EXPECT_EQ(file.substr(48, 4), "data");
    EXPECT_EQ(Le32At(file, 52), 1001u);
    EXPECT_EQ(file.substr(56, 1001), samples);

    UINT size = 0;
    WAVEFORMATEX* f = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WavLoadFile(path.c_str(), &size, nullptr, &f, &data), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), samples);
    EXPECT_EQ(memcmp(f, &pcm, sizeof pcm), 0);
    GlobalFree(data);
    GlobalFree(f);
  }

  // Another format tag: its extra bytes go into "fmt " and the chunks behind move along.
  struct Tagged {
    // The extra bytes must lie directly behind the structure: WavSaveFile gets only the address of
    // `f` and takes the cbSize bytes that follow it.
    WAVEFORMATEX f;
    char extra[4];
  } tagged{};
  tagged.f.wFormatTag = 0x55;
  tagged.f.nChannels = 2;
  tagged.f.nSamplesPerSec = 44100;
  tagged.f.cbSize = 4;
  memcpy(tagged.extra, "wxyz", 4);
  const std::string path = DataFile("Wav", "tagged.wav");
  // Here 4 bytes make 2 samples, so the two counts differ. The 2 turns up in the "fact" chunk, the
  // first one being the byte size.
  ASSERT_EQ(WavSaveFile(path.c_str(), 4, 2, &tagged.f, reinterpret_cast<const BYTE*>("abcd")), 0);
  const std::string file = testsupport::ReadHostFile(machine_.Sub("c/TestData/Wav/tagged.wav"));
  // 16 bytes of fields, 2 of count and 4 extra. The body starts at 20, so "fact" moves from 36 to
  // 42 and "data" from 48 to 54.
  EXPECT_EQ(Le32At(file, 16), 22u);
  // Offset 36 is the low byte of the count. The explicit length is needed because the text has a
  // zero byte in it.
  EXPECT_EQ(file.substr(36, 4), std::string("\x04\0wx", 4));
  EXPECT_EQ(file.substr(42, 4), "fact");
  EXPECT_EQ(Le32At(file, 50), 2u);
  EXPECT_EQ(file.substr(54, 4), "data");
  HMMIO h = nullptr;
  WAVEFORMATEX* f = nullptr;
  MMCKINFO riff{};
  ASSERT_EQ(WavOpenRead(path.c_str(), &h, &f, &riff), 0);
  EXPECT_EQ(f->cbSize, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f + 1), 4), "wxyz");
  WavCloseRead(&h, &f);
}

// A writer that fails leaves no half file behind.
TEST_F(SoundWave, FailedWritesRemoveTheirFile) {
  WAVEFORMATEX pcm{};
  pcm.wFormatTag = WAVE_FORMAT_PCM;
  pcm.nChannels = 1;
  pcm.nSamplesPerSec = 11025;
  pcm.nBlockAlign = 1;
  pcm.wBitsPerSample = 8;
  const std::string samples = RampSamples(100, 1);
  // `result` is what WavSaveFile must return, not always the injected error: a failing mmioWrite
  // comes back as WAV_ERR_CANNOT_WRITE, while the other calls' error is passed on unchanged.
  struct Case {
    const char* call;
    int after;
    int result;
  };
  for (const Case& c :
       {Case{"mmioCreateChunk", 0, MMIOERR_CANNOTWRITE}, Case{"mmioWrite", 0, WAV_ERR_CANNOT_WRITE},
        Case{"mmioWrite", 1, WAV_ERR_CANNOT_WRITE}, Case{"mmioCreateChunk", 3, MMIOERR_CANNOTWRITE},
        Case{"mmioSetInfo", 0, MMIOERR_CANNOTWRITE}, Case{"mmioAscend", 3, MMIOERR_CANNOTWRITE}}) {
    SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.after));
    const std::string path = DataFile("Wav", "fail.wav");
    w32::TestFailCall(c.call, MMIOERR_CANNOTWRITE, 1, c.after);
    EXPECT_EQ(
        WavSaveFile(path.c_str(), 100, 100, &pcm, reinterpret_cast<const BYTE*>(samples.data())),
        c.result);
    // Cleared before the next case, so that a failure that was not used up cannot hit it.
    w32::TestResetCallFailures();
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(w32::TestOpenMmioCount(), 0);
  }
  // WavCreate by itself must clean up in the same way: handle nulled, file removed. The null
  // handle is then what WavCloseWrite is given below.
  HMMIO h = reinterpret_cast<HMMIO>(1);
  MMCKINFO fmt{}, riff{};
  w32::TestFailCall("mmioAscend", MMIOERR_CANNOTWRITE);
  EXPECT_EQ(WavCreate(DataFile("Wav", "c.wav").c_str(), &h, &pcm, &fmt, &riff),
            MMIOERR_CANNOTWRITE);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetFileAttributesA(DataFile("Wav", "c.wav").c_str()), INVALID_FILE_ATTRIBUTES);
  MMIOINFO info{};
  MMCKINFO data{};
  EXPECT_EQ(WavCloseWrite(&h, &data, &riff, &info, 0), 0) << "nothing to close";
}

TEST_F(SoundWave, ExtraChunksCarryOverTheDisplayAndPlaylistOnly) {
  for (long buffer : {0L, 16L}) {
    SCOPED_TRACE(buffer);
    w32::TestSetMmioBufferSize(buffer);
    gwtools::WaveLayout layout;
    // Seven bytes, so the copy has to get the pad byte right as well; the length is explicit
    // because of the zeros.
    layout.before.push_back({"DISP", std::string("\x01\0\0\0pic", 7)});
    layout.between.push_back({"LIST", "INFOxx"});
    layout.after.push_back({"plst", std::string(12, 'q')});
    layout.after.push_back({"cue ", "cc"});
    const std::string in = Put("in.wav", MakeWaveFile(gwtools::Pcm11k8Mono(), "abc", layout));
    HMMIO input = nullptr, output = nullptr;
    WAVEFORMATEX* f = nullptr;
    MMCKINFO riff{}, outFmt{}, outRiff{}, chunk{};
    ASSERT_EQ(WavOpenRead(in.c_str(), &input, &f, &riff), 0);
    const std::string out = DataFile("Wav", "out.wav");
    ASSERT_EQ(WavCreate(out.c_str(), &output, f, &outFmt, &outRiff), 0);
    // Must come before WavStartWrite: the copied chunks go into the output where it stands, ahead
    // of the data chunk that is opened next.
    EXPECT_EQ(WavCopyExtraChunks(&input, &chunk, &riff, &output), 0);
    // The offset of the RIFF body plus 4 for the form type is the first sub-chunk, so the input
    // can be searched again from there.
    EXPECT_EQ(mmioSeek(input, 0, SEEK_CUR), static_cast<LONG>(riff.dwDataOffset + 4))
        << "left at the sub-chunks";
    MMCKINFO data{};
    MMIOINFO info{};
    UINT written = 0;
    ASSERT_EQ(WavStartWrite(&output, &data, &info), 0);
    ASSERT_EQ(WavWriteData(output, 3, reinterpret_cast<const BYTE*>("abc"), &data, &written, &info),
              0);
    EXPECT_EQ(written, 3u);
    ASSERT_EQ(WavCloseWrite(&output, &data, &outRiff, &info, 3), 0);
    WavCloseRead(&input, &f);
    const std::string file = testsupport::ReadHostFile(machine_.Sub("c/TestData/Wav/out.wav"));
    // The first 48 bytes are the RIFF header, "fmt " and "fact". "LIST" and "cue " are gone, and
    // "plst" now stands ahead of the data though the input had it in its `after` list.
    EXPECT_EQ(file.substr(48), RiffChunk("DISP", std::string("\x01\0\0\0pic", 7)) +
                                   RiffChunk("plst", std::string(12, 'q')) +
                                   RiffChunk("data", "abc"));
  }
  // A chunk that claims more than its file holds is not copied, and takes no buffer for its claim.
  w32::TestFailGlobalAllocAbove(1 << 20);
  // The DISP chunk claims 1 GB and 13 bytes follow, with allocations above 1 MB failing.
  const std::string claim = "RIFF" + Le32(0x7FFFFFF0) + "WAVEfmt " + Le32(16) +
                            PcmRecord(gwtools::Pcm11k8Mono()) + "DISP" + Le32(0x40000000) +
                            "only a little";
  const std::string in = Put("claim.wav", claim);
  HMMIO input = nullptr, output = nullptr;
  WAVEFORMATEX* f = nullptr;
  MMCKINFO riff{}, outFmt{}, outRiff{}, chunk{};
  ASSERT_EQ(WavOpenRead(in.c_str(), &input, &f, &riff), 0);
  ASSERT_EQ(WavCreate(DataFile("Wav", "out.wav").c_str(), &output, f, &outFmt, &outRiff), 0);
  // With no search flag this enters the next chunk, whichever it is; behind the format that is
  // DISP.
  ASSERT_EQ(mmioDescend(input, &chunk, &riff, 0), 0);
  // Here 0 means that nothing was copied, unlike the calls around it, where 0 is success.
  EXPECT_EQ(WavCopyChunk(input, output, &chunk), 0);
  // Closed directly, since no data chunk was started that WavCloseWrite could finish.
  mmioClose(output, 0);
  WavCloseRead(&input, &f);
  w32::TestResetGlobalAllocFailures();
}

}  // namespace
}  // namespace soundtest
