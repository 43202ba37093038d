// The DirectSound driver on the headless clock with the device in exact mode: channels, formats,
// cached bank sounds and their loops, WAVE file sounds, volume, kills, failures of the device.
#include <string>
#include <vector>

#include "Core/platform/CoreInit.h"
#include "SoundFixture.h"

namespace soundtest {
namespace {

using gwtools::BankSound;
using gwtools::MakeSoundBank;
using gwtools::MakeWaveFile;
using gwtools::Pcm11k8Mono;
using gwtools::RampSamples;

// Fixture of the driver tests. The device runs in exact mode at 11025 Hz, so with 8-bit mono
// sounds one byte of a sound is one sample of the mix and the tests can search the mix for a sound
// by sample index.
class SoundDriver : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Exact(11025);
  }
  // A ready engine at 11025 Hz 8-bit mono over the marked sounds of these sizes.
  void ReadyWith(const std::vector<uint32_t>& sizes, int32_t bufferBytes = 150000) {
    // The bank must be on disk before Init, which reads its directory. Sound numbers count from 1
    // in the order of the sizes, while m_SoundMap and soundIndex count the same sounds from 0.
    PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds(sizes)));
    ASSERT_EQ(Init("test.ds", 1, bufferBytes), 1);
  }
  // The bytes of a channel's buffer.
  static std::string BufferBytes(int c) {
    void *p1, *p2;
    DWORD n1, n2;
    LPDIRECTSOUNDBUFFER b = Channel(c).buffer;
    // A lock of the whole buffer from offset 0 cannot wrap, so the first region holds everything
    // and the second is empty. That is why the copy below takes p1 and n1 alone.
    EXPECT_EQ(b->Lock(0, static_cast<DWORD>(gSoundEngine->m_BufferBytes), &p1, &n1, &p2, &n2, 0),
              DS_OK);
    std::string out(static_cast<const char*>(p1), n1);
    b->Unlock(p1, n1, p2, n2);
    return out;
  }
};

TEST_F(SoundDriver, IdleChannelsAreTakenFromTheHighest) {
  ReadyWith({500, 500});
  EXPECT_NE(CS_PlaySound(1, 0, 1), 0);
  EXPECT_TRUE(Playing(6));
  EXPECT_NE(CS_PlaySound(2, 0, 1), 0);
  EXPECT_TRUE(Playing(5));
  EXPECT_FALSE(Playing(4));
  // A buffer plays on into the silence behind its sound, then stops at its end by itself.
  Run(14000, 50);
  EXPECT_FALSE(Playing(6));
  EXPECT_FALSE(Playing(5));
  // With both channels idle again the choice starts afresh from channel 6. It does not go on
  // downwards to channel 4.
  EXPECT_NE(CS_PlaySound(2, 0, 1), 0);
  EXPECT_TRUE(Playing(6));
}

// Each format flag gives the channel buffers its format and the silence behind a short sound.
TEST_F(SoundDriver, FormatFlagsGiveTheChannelFormatAndItsSilence) {
  // One flag for Init and the wave format that each channel buffer must then report.
  struct Case {
    int32_t flag;
    DWORD rate;
    WORD bits, channels;
  };
  // The formats are chosen by single bits from 1 to 2048. Two other values also give the format of
  // flag 1: 0, and 4095, which has all twelve bits set.
  const Case cases[] = {{0, 11025, 8, 1},     {1, 11025, 8, 1},   {2, 11025, 8, 2},
                        {4, 11025, 16, 1},    {8, 11025, 16, 2},  {16, 22050, 8, 1},
                        {32, 22050, 8, 2},    {64, 22050, 16, 1}, {128, 22050, 16, 2},
                        {256, 44100, 8, 1},   {512, 44100, 8, 2}, {1024, 44100, 16, 1},
                        {2048, 44100, 16, 2}, {4095, 11025, 8, 1}};
  PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds({400})));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    ASSERT_EQ(Init("test.ds", c.flag, 2000), 1);
    WAVEFORMATEX f{};
    ASSERT_EQ(Channel(0).buffer->GetFormat(&f, sizeof f, nullptr), DS_OK);
    EXPECT_EQ(f.nSamplesPerSec, c.rate);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(f.nChannels, c.channels);
    // These two fields are derived: 16 bits on 2 channels give blocks of 4 bytes, which at 44100
    // Hz make 176400 bytes a second.
    EXPECT_EQ(f.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(f.nAvgBytesPerSec, c.rate * f.nBlockAlign);
    ASSERT_NE(CS_PlaySound(1, 0, 1), 0);
    const std::string bytes = BufferBytes(6);
    // The bank's bytes reach the buffer unconverted, so the same 400 bytes are expected under
    // every format.
    EXPECT_EQ(bytes.substr(0, 400), RampSamples(400, 1));
    // The remaining 1600 of the 2000 bytes must be silence. Unsigned 8-bit samples rest at 0x80
    // and signed 16-bit samples at 0, so the wrong fill would be heard as a click or an offset.
    EXPECT_EQ(bytes.substr(400), std::string(1600, c.bits == 8 ? '\x80' : '\0'));
    CS_CloseSoundEngine();
  }
  ClearBoxes();
  // The value 3 sets the bits 1 and 2 together. Unlike 4095 it is refused, with one box and no
  // ready engine.
  EXPECT_EQ(Init("test.ds", 3, 2000), 0) << "a flag that names no format";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Init sound failed (CS_InitSoundEngine)."});
}

TEST_F(SoundDriver, ACachedSoundPlaysItsLoopsThenReleasesItsBuffer) {
  ReadyWith({1000});
  const std::vector<int16_t> sound = MixedU8(RampSamples(1000, 1));
  // The loop count is the total number of plays, not of repeats: 2 means the sound is heard twice.
  const int h = CS_PlaySound(1, 0, 2);
  ASSERT_NE(h, 0);
  EXPECT_EQ(CS_IsSoundDone(h), 0);
  const std::vector<int16_t> mix = Run(600);
  const long first = Find(mix, sound);
  ASSERT_EQ(first, 0) << "the sound starts with the mix";
  // The search resumes at sample 1000, behind the first play, so that the first cannot be found
  // again. The restart comes from the done notice and may lag, but by fewer than 100 samples,
  // about 9 ms.
  const long second = Find(mix, sound, 1000);
  ASSERT_GT(second, 0) << "played a second time";
  EXPECT_LT(second, 1000 + 100) << "restarted soon after its end";
  EXPECT_TRUE(SilentFrom(mix, second + 1000)) << "and not a third time";
  EXPECT_FALSE(Playing(6));
  EXPECT_EQ(Channel(6).playing, 0);
  EXPECT_EQ(CS_IsSoundDone(h), 1);
  // Sound 1 is entry 0 of the map, whose value is the index of the cache buffer that holds its
  // bytes. The mapping outlives the play, so the record can still be checked here.
  const CacheBuffer& cb = gSoundEngine->m_CacheBuffers[gSoundEngine->m_SoundMap[0]];
  EXPECT_EQ(cb.useCount, 0);
  EXPECT_EQ(cb.recentlyUsed, 0) << "a sound that ended by itself leaves no second chance";
  EXPECT_EQ(CS_KillPlayingSound(h), 0) << "nothing of it plays any more";
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundDriver, ASoundOfLoopsMinusOneRepeatsUntilKilled) {
  // The first sound fills half the buffer and the second all of it, so one ends before the
  // buffer's last byte and the other exactly there.
  ReadyWith({150000 / 2, 150000}, 150000);
  const int h = CS_PlaySound(1, 0, -1);
  const std::vector<int16_t> sound = MixedU8(RampSamples(75000, 1));
  // 22000 ms give 242550 samples, room for three plays of 75000 samples and the small gaps between
  // them.
  std::vector<int16_t> mix = Run(22000, 20);
  long at = Find(mix, sound);
  int plays = 0;
  while (at >= 0) {
    ++plays;
    // Each search starts behind the play just found, so no play is counted twice; Find gives a
    // negative index when there are no more.
    at = Find(mix, sound, static_cast<size_t>(at) + 75000);
  }
  EXPECT_GE(plays, 3);
  EXPECT_TRUE(Playing(6));
  EXPECT_EQ(CS_KillPlayingSound(h), 1);
  EXPECT_FALSE(Playing(6));
  EXPECT_EQ(Channel(6).playing, 0);
  EXPECT_EQ(CS_IsSoundDone(h), 1);
  EXPECT_TRUE(SilentFrom(Run(200), 0));

  // A sound as long as the buffer ends at its last byte: it repeats too.
  const int whole = CS_PlaySound(2, 0, 2);
  // Two plays of 150000 samples need 300000, and 28000 ms give 308700. The rest leaves room for a
  // late restart and for the final notice that marks the handle done.
  mix = Run(28000, 20);
  const std::vector<int16_t> longest = MixedU8(RampSamples(150000, 2));
  const long one = Find(mix, longest);
  ASSERT_GE(one, 0);
  EXPECT_GE(Find(mix, longest, one + 150000), 0);
  EXPECT_EQ(CS_IsSoundDone(whole), 1);
  EXPECT_TRUE(BoxTexts().empty());
}

// A done notice that the notification thread took just before its sound was killed waits for the
// lock while the channel gets its next sound; when it comes (given here by hand, as the thread
// would give it) the new sound, which has not reached its end, plays on.
TEST_F(SoundDriver, ALateNoticeOfAKilledSoundLeavesTheNextSoundOnItsChannel) {
  ReadyWith({1000, 2000});
  const int first = CS_PlaySound(1, 0, -1);
  ASSERT_NE(first, 0);
  // The sound lasts about 91 ms, so 200 ms take it past its end at least once and the done notice
  // of channel 6 is in real use before the kill.
  Run(200);
  ASSERT_EQ(CS_KillPlayingSound(first), 1);
  const int next = CS_PlaySound(2, 0, 1);
  ASSERT_NE(next, 0);
  // The case depends on the new sound taking the very channel of the killed one; on another
  // channel the late notice would have nothing to disturb.
  ASSERT_EQ(Channel(6).handle, next);
  {
    // The notice is handled under the engine's lock, as on the notification thread. The block ends
    // before Run, because that thread needs the lock for the new sound's own notice.
    SoundLock lock;
    EXPECT_EQ(gSoundEngine->DSSignalSoundDone(6), 0);
  }
  EXPECT_TRUE(Playing(6));
  // The stale notice must not use up a loop either. With the one loop counted down, the new sound
  // would be taken for finished although its bytes had not been played.
  EXPECT_EQ(Channel(6).loops, 1);
  const std::vector<int16_t> mix = Run(400);
  EXPECT_EQ(Find(mix, MixedU8(RampSamples(2000, 2))), 0) << "the new sound plays whole";
  EXPECT_TRUE(SilentFrom(mix, 2000));
  EXPECT_EQ(CS_IsSoundDone(next), 1) << "and its own notice ends it";
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundDriver, AFileSoundEndsAtTheBufferEndAndPlaysOnce) {
  ReadyWith({149500});
  const std::string cue = RampSamples(3000, 77);
  PutData("Wav", "cue.wav", MakeWaveFile(Pcm11k8Mono(), cue));
  // A bank sound that loops for ever on the same channel, killed: its done position lies inside
  // the file sound's part of the buffer.
  const int looped = CS_PlaySound(1, 0, -1);
  ASSERT_NE(looped, 0);
  Run(100);
  CS_KillPlayingSound(looped);

  // The last two arguments are the priority and the loop count. The 5 is there to show that a file
  // sound ignores it.
  const int h = CS_PlaySoundFile(DataFile("Wav", "cue.wav").c_str(), 4, 5);
  ASSERT_NE(h, 0);
  EXPECT_EQ(Channel(6).handle, h);
  EXPECT_EQ(Channel(6).priority, 4);
  DWORD play = 0;
  Channel(6).buffer->GetCurrentPosition(&play, nullptr);
  // The position is read before the clock runs on, so it is still the start: 150000 - 3000 =
  // 147000. The device then stops by itself at the buffer's end, with no silence to play through.
  EXPECT_EQ(play, 150000u - 3000u) << "it starts so that it ends at the buffer's end";
  EXPECT_EQ(Channel(6).soundIndex, 0) << "a file sound leaves the channel's bank sound";
  // 1000 ms are 11025 samples, more than three plays of the 3000-sample cue, so a second play
  // would show up in the mix.
  const std::vector<int16_t> mix = Run(1000);
  EXPECT_EQ(Find(mix, MixedU8(cue)), 0);
  EXPECT_TRUE(SilentFrom(mix, 3000)) << "once, whatever the loop count";
  EXPECT_FALSE(Playing(6));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundDriver, FileSoundsThatDoNotLoadAreReported) {
  ReadyWith({100}, 4000);
  // The file carries 4000 bytes of samples, as many as the channel buffer holds, and is still
  // refused, whereas a bank sound of exactly the buffer's size loads.
  PutData("Wav", "big.wav", MakeWaveFile(Pcm11k8Mono(), RampSamples(4000, 3)));
  PutData("Wav", "bad.wav", "RIFF\x04\0\0\0WAVX");
  struct Case {
    const char* file;
    std::vector<std::string> boxes;
  };
  // A file too large gives two boxes, first from the loader and then from the caller that got its
  // failure. The other files give the caller's box alone.
  const std::vector<Case> cases = {
      {"missing.wav", {"CS: Generic error (CS_PlaySound buffer)."}},
      {"bad.wav", {"CS: Generic error (CS_PlaySound buffer)."}},
      {"big.wav",
       {"CS: Wav too large to fit into buffer (CS_LoadWavIntoBuffer).",
        "CS: Generic error (CS_PlaySound buffer)."}},
  };
  for (const Case& c : cases) {
    ClearBoxes();
    EXPECT_EQ(CS_PlaySoundFile(DataFile("Wav", c.file).c_str(), 0, 1), 0) << c.file;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.file;
  }
}

TEST_F(SoundDriver, VolumeIsSetInHundredthsOfADecibelAndClamped) {
  ReadyWith({5000});
  const int h = CS_PlaySound(1, 0, -1);
  struct Case {
    int32_t volume;
    LONG millibels;
  };
  // The value is (volume - 100) * 50 after a clamp to 0..100: 50 gives -2500 and 0 gives -5000,
  // while 150 counts as 100 and -5 as 0.
  for (const Case& c :
       {Case{150, 0}, Case{100, 0}, Case{50, -2500}, Case{0, -5000}, Case{-5, -5000}}) {
    EXPECT_EQ(CS_SetSoundVolume(h, c.volume), 1);
    EXPECT_EQ(CS_GetSoundRVolume(h), c.millibels) << c.volume;
    EXPECT_EQ(CS_GetSoundLVolume(h), c.millibels) << c.volume;
  }
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(CS_SetSoundVolume(99, 50), 0);
  // An unknown handle gives 0, which is also the true value at full volume. The box is what tells
  // the two apart.
  EXPECT_EQ(CS_GetSoundRVolume(99), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"CS: Invalid sound ID (CS_SetSoundVolume).",
                                                  "CS: Invalid sound ID (CS_GetSoundRVolume)."}));
  ClearBoxes();
  // The failure set here strikes a single call; the volume calls further down succeed without a
  // reset.
  w32::TestFailCall("IDirectSoundBuffer::SetVolume", DSERR_GENERIC);
  EXPECT_EQ(CS_SetSoundVolume(h, 20), 0);
  w32::TestFailCall("IDirectSoundBuffer::GetVolume", DSERR_GENERIC);
  EXPECT_EQ(CS_GetSoundLVolume(h), 0);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"CS: Invalid sound volume change (CS_SetSoundVolume).",
                                      "CS: Generic error (CS_GetSoundLVolume)."}));
  // The overall volume goes to every channel, unchecked.
  EXPECT_EQ(CS_ChangeOverallVolume(30, 0), 1);
  EXPECT_EQ(CS_GetOverallVolume(), 30);
  for (int c = 0; c < 7; ++c) {
    // The start value 1 lies above DirectSound's highest volume, 0, so a GetVolume that wrote
    // nothing could not pass. The expected value is (30 - 100) * 50 = -3500.
    LONG v = 1;
    Channel(c).buffer->GetVolume(&v);
    EXPECT_EQ(v, -3500) << c;
  }
  // Volume only scales the mix: half the amplitude at about -6 dB.
  EXPECT_EQ(CS_SetSoundVolume(h, 88), 1);
  // This is the first run of the clock in this test, so the mix begins with the sound's first
  // byte; 100 ms give 1102 samples, enough for the 1000 compared.
  std::vector<int16_t> mix = Run(100);
  const std::vector<int16_t> full = MixedU8(RampSamples(1000, 1));
  int16_t peak = 0, fullPeak = 0;
  for (size_t i = 0; i < 1000; ++i) {
    peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(mix[i])));
    fullPeak = std::max<int16_t>(fullPeak, static_cast<int16_t>(std::abs(full[i])));
  }
  EXPECT_NEAR(static_cast<double>(peak) / fullPeak, 0.5, 0.02);
}

TEST_F(SoundDriver, KillsStopSoundsAndTheirCacheUse) {
  ReadyWith({20000, 20000});
  const int a = CS_PlaySound(1, 0, 1);
  const int b = CS_PlaySound(2, 0, 1);
  EXPECT_EQ(CS_KillPlayingSound(a), 1);
  // The first kill freed the handle, so a second finds nothing and gives 0. This is an ordinary
  // result, not an error with a box.
  EXPECT_EQ(CS_KillPlayingSound(a), 0) << "a sound already stopped";
  EXPECT_EQ(CS_IsSoundDone(a), 1);
  EXPECT_EQ(CS_IsSoundDone(b), 0);
  const CacheBuffer& ca = gSoundEngine->m_CacheBuffers[gSoundEngine->m_SoundMap[0]];
  EXPECT_EQ(ca.useCount, 0);
  // Killing one sound takes away its buffer's second chance in the cache sweep, so the buffer can
  // be reused at once. The kill of all further down leaves that mark set.
  EXPECT_EQ(ca.recentlyUsed, 0);
  EXPECT_EQ(CS_KillAllSounds(), 1);
  for (int c = 0; c < 7; ++c) {
    EXPECT_FALSE(Playing(c)) << c;
    EXPECT_EQ(Channel(c).playing, 0) << c;
    // Starting from 1 makes sure that the 0 checked below was written by the device, which shows
    // the channel was rewound and not merely stopped.
    DWORD play = 1;
    Channel(c).buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u) << c;
  }
  const CacheBuffer& cb = gSoundEngine->m_CacheBuffers[gSoundEngine->m_SoundMap[1]];
  EXPECT_EQ(cb.useCount, 0);
  EXPECT_EQ(cb.recentlyUsed, 1) << "a kill of all keeps the second chances";
  EXPECT_TRUE(SilentFrom(Run(100), 0));
}

TEST_F(SoundDriver, ALostBufferIsRestoredForTheNextSound) {
  ReadyWith({800});
  ASSERT_NE(CS_PlaySound(1, 0, 1), 0);
  // A lost DirectSound buffer stops and its memory is gone until it is restored. The next play
  // must restore it and also copy the sound in again, which the search of the mix proves.
  w32::TestSoundLoseBuffers();
  EXPECT_FALSE(Playing(6));
  const int h = CS_PlaySound(1, 0, 1);
  ASSERT_NE(h, 0);
  EXPECT_EQ(Find(Run(200), MixedU8(RampSamples(800, 1))), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SoundDriver, PlayFailuresAreReportedAndGiveNoHandle) {
  ReadyWith({800});
  struct Case {
    const char* call;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"IDirectSoundBuffer::Lock", {"CS: Generic error (CS_PlaySound)."}},
      {"IDirectSoundBuffer::Unlock", {"CS: Generic error (CS_PlaySound)."}},
      {"IDirectSoundBuffer::Play", {"CS: Generic error (CS_PlaySound)."}},
  };
  for (const Case& c : cases) {
    ClearBoxes();
    w32::TestFailCall(c.call, DSERR_GENERIC);
    EXPECT_EQ(CS_PlaySound(1, 0, 1), 0) << c.call;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.call;
    // A failed play must leave no handle on the channel it had picked. The next case relies on
    // channel 6 being free again.
    EXPECT_EQ(Channel(6).handle, 0);
    w32::TestResetCallFailures();
  }
  // A restart that fails is reported from the notification thread.
  ClearBoxes();
  ASSERT_NE(CS_PlaySound(1, 0, 3), 0);
  // The failure is set after the first Play has succeeded, so it strikes the restart. The sound of
  // 800 bytes ends after about 73 ms, well within the run of 200 ms.
  w32::TestFailCall("IDirectSoundBuffer::Play", DSERR_GENERIC);
  Run(200);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (DSSignalSoundDone)."});
}

// Every failure of the device during the initialisation leaves the engine not ready and holding
// nothing (the fixture checks blocks, handles, sound objects and files when the test ends).
TEST_F(SoundDriver, EveryInitFailureLeavesTheEngineNotReadyAndHoldingNothing) {
  PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds({100})));
  struct Case {
    const char* call;
    // The number of calls that succeed before the one that fails.
    int after;
    std::vector<std::string> boxes;
  };
  const std::vector<std::string> init8 = {"CS: Init sound failed (CS_InitSoundEngine)."};
  // The first CreateSoundBuffer makes the primary buffer, so 1 fails the first channel and 7 the
  // last of seven. QueryInterface is asked once for each channel, hence 0 and 6.
  const std::vector<Case> cases = {
      {"CoInitialize", 0, {"Failed to init COM library"}},
      {"CoCreateInstance", 0, {"Failed to CoCreateInstance!"}},
      {"IDirectSound::Initialize", 0, {"CS: Generic error (CS_InitSoundEngine)."}},
      {"IDirectSound::SetCooperativeLevel", 0, {"CS: Generic error (CS_InitSoundEngine)."}},
      {"IDirectSound::CreateSoundBuffer", 1, init8},
      {"IDirectSound::CreateSoundBuffer", 7, init8},
      {"IDirectSoundBuffer::QueryInterface", 0, init8},
      {"IDirectSoundBuffer::QueryInterface", 6, init8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.after));
    ClearBoxes();
    w32::TestFailCall(c.call, E_FAIL, 1, c.after);
    EXPECT_EQ(Init("test.ds"), 0);
    EXPECT_EQ(CS_IsSoundEngineReady(), 0);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(CS_PlaySound(1, 0, 1), 0);
    w32::TestResetCallFailures();
    ClearBoxes();
    // Closing an engine that never became ready gives 0 and a box that names CS_PlaySound, yet it
    // still releases the engine. The boxes are cleared just before, so this one is from the close.
    EXPECT_EQ(CS_CloseSoundEngine(), 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"CS: Sound engine not initialized yet (CS_PlaySound)."});
    EXPECT_EQ(w32::TestSoundObjectCount(), 0);
    EXPECT_EQ(w32::TestSoundBufferCount(), 0);
  }
  // The engine's own allocations: every one that fails gives "out of memory".
  for (int after = 0; after < 12; ++after) {
    SCOPED_TRACE("allocation " + std::to_string(after));
    ClearBoxes();
    w32::TestFailGlobalAllocNext(1, after);
    const int ready = Init("test.ds", 1, 1000);
    // The reset comes straight after Init so that a failure not yet used up cannot strike the
    // checks or the close.
    w32::TestResetGlobalAllocFailures();
    if (ready) {
      EXPECT_GE(after, 11) << "all of the engine's own blocks come first";
    } else {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Out of memory (CS_InitSoundEngine)."});
    }
    CS_CloseSoundEngine();
  }
  // A primary format the device refuses only brings a warning.
  ClearBoxes();
  w32::TestFailCall("IDirectSoundBuffer::SetFormat", DSERR_GENERIC);
  EXPECT_EQ(Init("test.ds"), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Will Have Static dude.."});
}

TEST_F(SoundDriver, NoPrimaryBufferEndsTheProgram) {
  PutData("Sounds", "test.ds", MakeSoundBank(MarkedSounds({100})));
  w32::TestFailCall("IDirectSound::CreateSoundBuffer", DSERR_GENERIC);
  // A value the program is not expected to exit with, so a changed code proves that ExitCalled was
  // thrown. The headless platform throws it in place of ending the process.
  UINT code = 12345;
  try {
    Init("test.ds");
  } catch (const w32::ExitCalled& e) {
    code = e.code;
  }
  // The process lives on after the caught exit, so the global is put back by hand for the tests
  // that follow.
  CoreExiting = 0;
  EXPECT_NE(code, 12345u) << "the program ended";
  EXPECT_EQ(gSoundEngine, nullptr) << "and closed the engine on its way out";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failed to create Primary Buffer"});
}

}  // namespace
}  // namespace soundtest
