// Streamed bank entries: the channel buffer as a ring of four quarters refilled from the WAVE
// file as the play position passes them, on the headless clock with the device in exact mode.
#include <string>
#include <vector>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using gwtools::MakeSoundBank;
using gwtools::MakeWaveFile;
using gwtools::Pcm11k8Mono;
using gwtools::RampSamples;

// Buffers of 4000 bytes: quarters of 1000.
const int32_t kBuffer = 4000;

class SoundStream : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Exact(11025);
  }
  // A bank whose sound 1 streams "stream.wav", which holds these samples.
  void ReadyWith(const std::string& samples) {
    PutData("Wav", "stream.wav", MakeWaveFile(Pcm11k8Mono(), samples));
    PutData("Sounds", "test.ds",
            MakeSoundBank({{"stream.wav", "", true}, {"other", std::string(10, 'x')}}));
    ASSERT_EQ(Init("test.ds", 1, kBuffer), 1);
  }
  static const WaveStreamInfo& Wave() { return Channel(6).m_wiWave; }
};

// Samples repeated to `n`.
std::vector<int16_t> Cycled(const std::string& samples, size_t n) {
  const std::vector<int16_t> one = MixedU8(samples);
  std::vector<int16_t> out;
  while (out.size() < n) out.insert(out.end(), one.begin(), one.end());
  out.resize(n);
  return out;
}

TEST_F(SoundStream, AStreamThatDoesNotLoopPlaysItsDataOnceAndStops) {
  struct Case {
    const char* name;
    uint32_t bytes;
  };
  // Whole quarters and not; shorter than the buffer; shorter than a quarter (its RIFF chunk is
  // smaller than a quarter too, and it still ends).
  for (const Case& c : {Case{"ten quarters", 10000}, Case{"between quarters", 10530},
                        Case{"under a buffer", 1500}, Case{"under a quarter", 300}}) {
    SCOPED_TRACE(c.name);
    const std::string data = RampSamples(c.bytes, 5);
    ReadyWith(data);
    const int h = CS_PlaySound(1, 0, 1);
    ASSERT_NE(h, 0);
    EXPECT_EQ(w32::TestOpenMmioCount(), 1);
    const std::vector<int16_t> mix = Run(2000);
    EXPECT_EQ(Find(mix, MixedU8(data)), 0);
    EXPECT_TRUE(SilentFrom(mix, c.bytes));
    EXPECT_FALSE(Playing(6));
    EXPECT_EQ(Channel(6).playing, 0);
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    EXPECT_EQ(Wave().bStreamDone, 1);
    EXPECT_EQ(w32::TestOpenMmioCount(), 0) << "the file is closed at the end";
    CS_CloseSoundEngine();
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundStream, AStreamOfLoopsMinusOneWrapsForEverWithItsFileOpen) {
  const std::string data = RampSamples(2500, 9);
  ReadyWith(data);
  const int h = CS_PlaySound(1, 0, -1);
  ASSERT_NE(h, 0);
  const std::vector<int16_t> mix = Run(3000);
  ASSERT_GT(mix.size(), 30000u);
  EXPECT_EQ(std::vector<int16_t>(mix.begin(), mix.begin() + 30000), Cycled(data, 30000));
  EXPECT_TRUE(Playing(6));
  EXPECT_EQ(w32::TestOpenMmioCount(), 1);
  EXPECT_EQ(CS_KillPlayingSound(h), 1);
  EXPECT_EQ(Channel(6).playing, 0);
  EXPECT_EQ(w32::TestOpenMmioCount(), 0) << "a killed stream's file is closed";
  EXPECT_TRUE(SilentFrom(Run(500), 0));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundStream, AStreamOfSomeLoopsRepeatsThenEnds) {
  const std::string data = RampSamples(2500, 4);
  ReadyWith(data);
  ASSERT_NE(CS_PlaySound(1, 0, 2), 0);
  const std::vector<int16_t> mix = Run(3000);
  EXPECT_EQ(std::vector<int16_t>(mix.begin(), mix.begin() + 5000), Cycled(data, 5000));
  EXPECT_FALSE(Playing(6));
  EXPECT_EQ(w32::TestOpenMmioCount(), 0);
}

TEST_F(SoundStream, ALoopingStreamWithNoDataEnds) {
  ReadyWith("");
  ASSERT_NE(CS_PlaySound(1, 0, -1), 0);
  EXPECT_TRUE(SilentFrom(Run(1000), 0));
  EXPECT_FALSE(Playing(6));
  EXPECT_EQ(w32::TestOpenMmioCount(), 0);
}

// The refill's own result: 1 for a notice it has dealt with (a quarter refilled, silence written
// behind the end, the stream ended), the error of a lock that fails, 0 for a channel without a
// stream. The notices are given here by hand, as the notification thread gives them, with the
// play position put where each one comes and the clock standing still.
TEST_F(SoundStream, TheRefillGivesOneOrTheErrorOfItsLock) {
  ReadyWith(RampSamples(5500, 3));
  ASSERT_NE(CS_PlaySound(1, 0, 1), 0);
  SoundLock lock;
  auto noticeAt = [](DWORD position) {
    Channel(6).buffer->SetCurrentPosition(position);
    return gSoundEngine->DSUpdateStream(6);
  };
  EXPECT_EQ(noticeAt(1000), 1) << "a quarter refilled";
  w32::TestFailCall("IDirectSoundBuffer::Lock", DSERR_GENERIC);
  EXPECT_EQ(noticeAt(2000), DSERR_GENERIC);
  EXPECT_EQ(noticeAt(3000), 1) << "the end of the data written";
  ASSERT_EQ(Wave().bFoundEnd, 1);
  EXPECT_EQ(noticeAt(3999), 1) << "silence behind the end";
  EXPECT_EQ(noticeAt(1000), 1);
  EXPECT_EQ(Wave().bStreamDone, 0);
  EXPECT_EQ(noticeAt(2000), 1) << "the stream ended";
  EXPECT_EQ(Wave().bStreamDone, 1);
  EXPECT_EQ(noticeAt(3000), 0) << "no stream any more";
  EXPECT_EQ(gSoundEngine->DSUpdateStream(5), 0);
}

// The notices that the notification thread took for the stream a channel played before (they
// waited for the lock while that stream was killed and the next one primed) reach the new
// stream before its play has passed its first quarter: they neither refill the quarter that is
// playing nor end the stream.
TEST_F(SoundStream, LateNoticesOfTheStreamBeforeLeaveANewStreamAsPrimed) {
  const std::string data = RampSamples(10000, 6);
  ReadyWith(data);
  const int before = CS_PlaySound(1, 0, -1);
  ASSERT_NE(before, 0);
  Run(300);
  ASSERT_EQ(CS_KillPlayingSound(before), 1);
  ASSERT_NE(CS_PlaySound(1, 0, 1), 0);
  {
    SoundLock lock;
    EXPECT_EQ(gSoundEngine->DSUpdateStream(6), 0);
    EXPECT_EQ(gSoundEngine->DSSignalSoundDone(6), 0);
  }
  EXPECT_EQ(Wave().dwNextWriteOffset, 0u);
  EXPECT_TRUE(Playing(6));
  const std::vector<int16_t> mix = Run(2000);
  EXPECT_EQ(Find(mix, MixedU8(data)), 0) << "the new stream plays its data whole";
  EXPECT_TRUE(SilentFrom(mix, data.size()));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundStream, StreamsThatCannotStartAreReportedAndCloseTheirFile) {
  PutData("Sounds", "test.ds", MakeSoundBank({{"stream.wav", "", true}}));
  std::string adpcm = gwtools::PcmRecord(Pcm11k8Mono());
  adpcm[0] = 2;
  adpcm += std::string("\0\0", 2);
  struct Case {
    const char* name;
    std::string file;  // empty: no file
  };
  const std::vector<Case> cases = {
      {"missing", ""},
      {"not PCM", gwtools::RiffChunk("RIFF", "WAVE" + gwtools::RiffChunk("fmt ", adpcm) +
                                                 gwtools::RiffChunk("data", "abcd"))},
      {"no data chunk",
       gwtools::RiffChunk("RIFF",
                          "WAVE" + gwtools::RiffChunk("fmt ", gwtools::PcmRecord(Pcm11k8Mono())))},
  };
  ASSERT_EQ(Init("test.ds", 1, kBuffer), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.file.empty()) PutData("Wav", "stream.wav", c.file);
    ClearBoxes();
    EXPECT_EQ(CS_PlaySound(1, 0, 1), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (CS_PlayStreamingSound)."});
    EXPECT_EQ(w32::TestOpenMmioCount(), 0);
    EXPECT_FALSE(Playing(6));
  }
  ClearBoxes();
  w32::TestFailCall("IDirectSoundNotify::SetNotificationPositions", DSERR_GENERIC);
  EXPECT_EQ(CS_PlaySound(1, 0, 1), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (CS_PlaySound)."});
}

// A stream's quarters are refilled only while it is the stream playing: a file sound played on
// the channel after the stream has ended plays once, untouched by the stream's positions.
TEST_F(SoundStream, AFileSoundAfterAStreamIsNotCutOff) {
  const std::string data = RampSamples(1200, 2);
  ReadyWith(data);
  ASSERT_NE(CS_PlaySound(1, 0, 1), 0);
  Run(1000);
  ASSERT_FALSE(Playing(6));
  const std::string cue = RampSamples(3500, 8);
  PutData("Wav", "cue.wav", MakeWaveFile(Pcm11k8Mono(), cue));
  ASSERT_NE(CS_PlaySoundFile(DataFile("Wav", "cue.wav").c_str(), 0, 1), 0);
  const std::vector<int16_t> mix = Run(1000);
  EXPECT_EQ(Find(mix, MixedU8(cue)), 0);
  EXPECT_TRUE(SilentFrom(mix, 3500));
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace soundtest
