// The launcher's use of the engine from start to exit, headless, on the demo banks: intro.ds in
// 44.1 kHz 16-bit stereo for the first logo, intro.ds again in 11025 Hz 8-bit mono with the
// second logo's cue sounds, GWing.ds with the intro's cues, GWing.ds for the menus with a menu
// sound, and the engine closed by CoreExit. No box is shown and nothing is left behind.
#include <string>
#include <vector>

#include "Core/platform/CoreInit.h"
#include "Core/platform/Corerout.h"
#include "SoundFixture.h"
#include "testapp/TestApp.h"

namespace soundtest {
namespace {

using gwtools::MakeWaveFile;
using gwtools::Pcm11k8Mono;

class SoundLauncherSequence : public SoundTest {
 protected:
  SoundLauncherSequence() {
    moreIni_ = "[display]\ndesktop = 640x480x8\nmodes = 640x480x8\nscale = 1\n";
  }

  // The engine as the launcher creates it: the name copied into its buffer again each time.
  void Create(const char* bank, int32_t flag) {
    snprintf(bankName_, sizeof bankName_, "%s", bank);
    CS_InitSoundEngine(bankName_, 150000, 8, 7, flag, 10, MainWindow, 0);
  }
  // One movie: frames paced at 34 ms, each with a pump step; the cues start at their frames.
  struct Cue {
    int start, stop;
    std::string path;
    int handle = 0;
  };
  void Movie(int frames, std::vector<Cue>& cues) {
    for (int f = 0; f < frames; ++f) {
      for (Cue& c : cues) {
        if (c.start == f) c.handle = CS_PlaySoundFile(c.path.c_str(), 0, 1);
        if (c.stop == f && c.handle) CS_KillPlayingSound(c.handle);
      }
      CorePumpMessage();
      w32::TestClockAdvance(34);
    }
    CS_KillAllSounds();  // the movie's close
  }
  // The peak of the mix's left samples in [from, to) seconds of a capture at 44100 Hz.
  static int Peak(const std::vector<int16_t>& mix, double from, double to) {
    int peak = 0;
    for (size_t i = static_cast<size_t>(from * 44100);
         i < mix.size() && i < static_cast<size_t>(to * 44100); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(mix[i])));
    }
    return peak;
  }

  char bankName_[256];
};

TEST_F(SoundLauncherSequence, IntroThenMenusThenExit) {
  checkLeaks_ = false;  // CoreInit keeps what it makes; the sound's own objects are checked here
  PutData("Sounds", "intro.ds", gwtools::MakeIntroBank());
  PutData("Sounds", "GWing.ds", gwtools::MakeGWingBank());
  const gwtools::PcmFormat mono = Pcm11k8Mono();
  PutData("Wav", "cue1.wav", MakeWaveFile(mono, gwtools::ToneSamples(mono, 330, 4000)));
  PutData("Wav", "cue2.wav", MakeWaveFile(mono, gwtools::ClickSamples(mono, 2000)));
  PutData("Wav", "cue3.wav", MakeWaveFile(mono, gwtools::ToneSamples(mono, 660, 6000)));
  testapp::Reset();
  w32::TestResetWindows();
  w32::TestThrowOnExit(true);
  CoreExiting = 0;
  ASSERT_NO_THROW(CoreInit(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000)), nullptr));
  ASSERT_NE(MainWindow, nullptr);
  const size_t blocks = w32::TestGlobalBlockCount();
  w32::EffectCapture effects;
  w32::TestSoundCaptureStart();

  // The first logo: sound 1 in the bank's own 44.1 kHz stereo.
  Create("intro.ds", 0x800);
  EXPECT_EQ(CS_IsSoundEngineReady(), 1);
  EXPECT_EQ(CS_PlaySound(1, 0, 1), 2);
  std::vector<Cue> none;
  Movie(40, none);
  // The studio logo: sound 2 and its cue sounds, one stopped by its cue.
  CS_CloseSoundEngine();
  Create("intro.ds", 1);
  EXPECT_NE(CS_PlaySound(2, 0, 1), 0);
  std::vector<Cue> studio = {{3, 20, DataFile("Wav", "cue1.wav")},
                             {10, 0, DataFile("Wav", "cue2.wav")}};
  Movie(40, studio);
  EXPECT_NE(studio[0].handle, 0);
  EXPECT_NE(studio[1].handle, 0);
  // The intro: its cues through the main bank's engine.
  CS_CloseSoundEngine();
  Create("GWing.ds", 1);
  std::vector<Cue> intro = {{2, 0, DataFile("Wav", "cue3.wav")}};
  Movie(30, intro);
  EXPECT_NE(intro[0].handle, 0);
  CS_CloseSoundEngine();
  EXPECT_EQ(w32::TestSoundObjectCount(), 0);
  EXPECT_EQ(w32::TestSoundBufferCount(), 0);
  EXPECT_EQ(w32::TestOpenMmioCount(), 0);
  EXPECT_EQ(w32::TestGlobalBlockCount(), blocks) << "each engine takes back what it took";

  // The menus: a click on an item plays its sound.
  Create("GWing.ds", 1);
  char click[] = "click";
  EXPECT_EQ(CS_FindSound(click), 1);
  EXPECT_NE(CS_PlaySound(2, 3, 1), 0);
  for (int f = 0; f < 10; ++f) {
    CorePumpMessage();
    w32::TestClockAdvance(34);
  }
  const std::vector<int16_t> stereo = w32::TestSoundCaptureTake();
  w32::TestSoundCaptureStop();
  UINT status = 1234;
  try {
    CoreExit();
  } catch (const w32::ExitCalled& e) {
    status = e.code;
  }
  CoreExiting = 0;
  EXPECT_NE(status, 1234u);
  EXPECT_EQ(gSoundEngine, nullptr) << "CoreExit closes the engine";
  EXPECT_EQ(w32::TestSoundObjectCount(), 0);
  EXPECT_EQ(w32::TestSoundBufferCount(), 0);
  EXPECT_EQ(w32::TestOpenMmioCount(), 0);
  EXPECT_TRUE(BoxTexts().empty());

  std::vector<int16_t> mix;
  for (size_t i = 0; i < stereo.size(); i += 2) mix.push_back(stereo[i]);
  // 40 + 40 + 30 + 10 frames of 34 ms at least; the sounds are where they were started.
  ASSERT_GT(mix.size(), static_cast<size_t>(4.0 * 44100));
  EXPECT_GT(Peak(mix, 0.1, 0.5), 4000) << "the logo chime";
  EXPECT_GT(Peak(mix, 1.5, 1.6), 4000) << "the fanfare";
  int plays = 0;
  for (const std::string& l : effects.Of("sound")) {
    if (l.find("\"play\"") != std::string::npos && l.find("\"dsound\"") != std::string::npos)
      ++plays;
  }
  EXPECT_EQ(plays, 6) << "two logo sounds, three cues, a menu sound";
}

}  // namespace
}  // namespace soundtest
