// Where the mix goes: the null sink when the back end has no device, and the WAV capture.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using SoundSinks = SoundTest;

// A back end with no sound device.
class NoDeviceBackend : public TestBackend {
 public:
  bool OpenAudio(int, AudioFill, void*) override { return false; }
};

TEST_F(SoundSinks, WithoutADeviceANullSinkKeepsTimeWithTheClock) {
  w32::TestSoundExact(8000);
  auto owned = std::make_unique<NoDeviceBackend>();
  NoDeviceBackend* backend = owned.get();
  w32::SetBackend(std::move(owned));
  Ref<IDirectSoundBuffer> b(Make(8000, Pcm(8000, 8, 1)));
  EXPECT_EQ(w32::TestSoundSink(), "null");
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD before = PlayCursor(b.p);
  backend->clock += 250;
  // The sink's thread takes the mix a few milliseconds of real time later.
  DWORD at = before;
  for (int i = 0; i < 2000 && at - before < 2000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    at = PlayCursor(b.p);
  }
  EXPECT_EQ(at - before, 2000u);
  ASSERT_EQ(b->Stop(), DS_OK);
}

uint32_t LE32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
         (static_cast<uint8_t>(s[at + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

TEST_F(SoundSinks, TheCaptureFileHoldsTheWholeMixAcrossOpenings) {
  w32::TestSoundExact(11025);
  std::string path = dir_.Sub("mix.wav");
  setenv("GWINGL_AUDIO_CAPTURE", path.c_str(), 1);
  w32::TestSoundCaptureStart();
  std::vector<int16_t> mixed;
  std::vector<uint8_t> tone(1103);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<uint8_t>(128 + 100 * std::sin(i * 0.25));
  for (int opening = 0; opening < 2; ++opening) {
    Ref<IDirectSoundBuffer> b(Make(static_cast<DWORD>(tone.size()), Pcm(11025, 8, 1)));
    Write(b.p, 0, tone);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    w32::TestClockAdvance(150);
    b.reset();
    primary_.reset();
    ds_.reset();  // the device closes and the file is brought up to date
    std::vector<int16_t> part = w32::TestSoundCaptureTake();
    mixed.insert(mixed.end(), part.begin(), part.end());
  }
  unsetenv("GWINGL_AUDIO_CAPTURE");
  std::string wav = testsupport::ReadHostFile(path);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(LE32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(LE32(wav, 24), 11025u);  // rate
  EXPECT_EQ(LE32(wav, 28), 11025u * 4);
  EXPECT_EQ(LE32(wav, 40), wav.size() - 44);
  ASSERT_EQ(wav.size() - 44, mixed.size() * 2);
  EXPECT_EQ(std::memcmp(wav.data() + 44, mixed.data(), mixed.size() * 2), 0);
  // Both plays of the tone are in it.
  size_t loud = 0;
  for (int16_t s : mixed) loud += std::abs(s) > 20000;
  EXPECT_GT(loud, 400u);
}

}  // namespace
}  // namespace soundtest
