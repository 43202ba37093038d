// The engine under load from three threads at once: the GUI thread playing, killing and
// streaming, a mixer thread rendering the mix as fast as it can (so that notices come at any
// moment), and the engine's notification thread answering them. Run under ThreadSanitizer too.
#include <memory>
#include <vector>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using gwtools::MakeSoundBank;
using gwtools::MakeWaveFile;
using gwtools::Pcm11k8Mono;
using gwtools::RampSamples;

class SoundStress : public SoundTest {};

TEST_F(SoundStress, PlaysKillsAndStreamsWhileTheMixerRuns) {
  std::vector<gwtools::BankSound> sounds = MarkedSounds({300, 1200, 3999, 4000, 50});
  sounds.push_back({"stream.wav", "", true});
  PutData("Sounds", "test.ds", MakeSoundBank(sounds));
  PutData("Wav", "stream.wav", MakeWaveFile(Pcm11k8Mono(), RampSamples(5500, 3)));
  PutData("Wav", "cue.wav", MakeWaveFile(Pcm11k8Mono(), RampSamples(700, 4)));
  ASSERT_EQ(Init("test.ds", 1, 4000, 3, 7, 4), 1);
  const std::string cue = DataFile("Wav", "cue.wav");

  std::vector<int> handles;
  auto mixer = std::make_unique<BusyMixer>();
  Dice next(7);
  const int loopChoices[] = {1, 2, 3, -1};
  for (int i = 0; i < 3000; ++i) {
    switch (next(8)) {
      case 0:
      case 1:
        handles.push_back(CS_PlaySound(static_cast<int32_t>(1 + next(5)), 0, loopChoices[next(4)]));
        break;
      case 2: handles.push_back(CS_PlaySound(6, 0, loopChoices[next(4)])); break;
      case 3: handles.push_back(CS_PlaySoundFile(cue.c_str(), 0, 1)); break;
      case 4:
        if (!handles.empty())
          CS_KillPlayingSound(handles[next(static_cast<uint32_t>(handles.size()))]);
        break;
      case 5:
        if (next(10) == 0) CS_KillAllSounds();
        break;
      case 6:
        if (!handles.empty()) {
          const int h = handles[next(static_cast<uint32_t>(handles.size()))];
          CS_SetSoundVolume(h, static_cast<int32_t>(next(101)));
          CS_IsSoundDone(h);
        }
        break;
      default: std::this_thread::yield(); break;
    }
    if (handles.size() > 64) handles.erase(handles.begin(), handles.begin() + 32);
  }
  mixer.reset();
  EXPECT_EQ(CS_IsSoundEngineReady(), 1);
  EXPECT_EQ(CS_CloseSoundEngine(), 1);
  // Volumes set on handles whose sounds have gone are reported, and so is a play that finds every
  // cache buffer held (when the mixer thread falls behind on a loaded machine); nothing else is.
  for (const std::string& t : BoxTexts()) {
    EXPECT_TRUE(t == "CS: Invalid sound ID (CS_SetSoundVolume)." ||
                t == "CS: Generic error (CS_PlaySound buffer).")
        << t;
  }
}

}  // namespace
}  // namespace soundtest
