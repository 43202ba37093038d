// The DiamondWare driver over the stand-in library: what each operation asks of the library, the
// edge cases, sequences and sentences played back to back, WAVE files mapped for their play, the
// library missing, Win32s, and the shutdown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/platform/Corefile.h"
#include "Core/sound/DWSSound.h"
#include "Machine.h"
#include "MidiFiles.h"
#include "SoundFixture.h"
#include "kernel32/Handles.h"

namespace soundtest {
namespace {

using gwtools::BankSound;
using gwtools::MakeDwsSound;
using gwtools::MakeSoundBank;
using gwtools::Pcm11k8Mono;
using gwtools::RampSamples;

// A call as a line: the record's fields for the calls that take one, the arguments for the rest.
std::string Describe(const w32::TestDwsCall& c) {
  // snprintf cuts a line that is too long, such as one with a very long path, and still ends it
  // with a zero.
  char line[256];
  // The flags are printed as eight hex digits, so that a row of the tables below can compare the
  // exact bits passed to the library.
  if (c.name == "dws_DPlay" || c.name == "dws_DGetInfo" || c.name == "dws_DSetInfo") {
    snprintf(line, sizeof line, "%s %08x count %u after %u sound %u volume %u pitch %u",
             c.name.c_str(), c.flags, c.count, c.after, c.sound, c.volume, c.pitch);
  } else if (c.name == "dws_DDiscard") {
    snprintf(line, sizeof line, "%s %u", c.name.c_str(), c.arg1);
  } else if (c.name == "dws_XDig") {
    snprintf(line, sizeof line, "%s %u %u", c.name.c_str(), c.arg1, c.arg2);
  } else if (c.name == "dws_MPlay") {
    snprintf(line, sizeof line, "%s %s %u", c.name.c_str(), c.path.c_str(), c.music);
  } else {
    snprintf(line, sizeof line, "%s", c.name.c_str());
  }
  return line;
}

// The volume and pitch reads use dws_DGetInfo too, but with other flags, so only the update's
// polling is taken out of the compared calls.
bool IsStatusQuery(const w32::TestDwsCall& c) {
  return c.name == "dws_DGetInfo" && c.flags == dws_DINFO_STATUS;
}

// The tests reach the library through the CS_ functions. Most then compare the calls it recorded,
// the boxes shown, the rendered mix or the state of the cache. The sounds are made at 11025 Hz,
// the rate given to Exact.
class DWSDriver : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    driver_ = 1;
    Exact(11025);
  }
  // A ready engine over sounds of these frames (8-bit mono at 11025 Hz, in the library's format,
  // each of distinct bytes: sound n from seed n).
  void ReadyWith(const std::vector<uint32_t>& frames, int32_t bufferBytes = 150000,
                 int32_t cacheCount = 8) {
    std::vector<BankSound> sounds;
    for (size_t i = 0; i < frames.size(); ++i) {
      // The sound at bank index i is made from seed i + 1. Distinct bytes let a search of the mix
      // tell which sound was heard, and in what order.
      sounds.push_back({"word" + std::to_string(i + 1),
                        MakeDwsSound(Pcm11k8Mono(), RampSamples(frames[i], i + 1))});
    }
    PutData("Sounds", "dws.ds", MakeSoundBank(sounds));
    // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling test
    // goes on.
    ASSERT_EQ(Init("dws.ds", 1, bufferBytes, cacheCount), 1);
    ASSERT_TRUE(BoxTexts().empty());
  }
  static DWSoundDriver* Dws() { return static_cast<DWSoundDriver*>(gSoundEngine); }
  // What sound n (1-based, as ReadyWith made it) becomes in the mix.
  static std::vector<int16_t> Samples(uint32_t frames, uint32_t n) {
    return MixedU8(RampSamples(frames, n));
  }
  // The parts are joined without a gap, so finding the result in the mix shows that no sample of
  // silence lies between two sounds.
  static std::vector<int16_t> Join(const std::vector<std::vector<int16_t>>& parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // Takes an index counted from 0, unlike CS_PlaySound, which counts from 1. A sound in no buffer
  // gives -1, so an expected 1 means both that it is still loaded and that its buffer has been
  // given back.
  static int32_t Evictable(int32_t soundIndex) {
    const int32_t b = gSoundEngine->m_SoundMap[soundIndex];
    return b < 0 ? -1 : gSoundEngine->m_CacheBuffers[b].evictable;
  }
};

TEST_F(DWSDriver, EachOperationAsksTheLibraryAsItsTableSays) {
  ReadyWith({30000, 400});
  PutData("Midi", "TUNE.MID", gwtools::MidiTune(1000));
  PutData("Wav", "cue.dws", MakeDwsSound(Pcm11k8Mono(), RampSamples(300, 9)));
  const std::string cue = DataFile("Wav", "cue.dws");
  // The play row asks for two rounds and gets handle 1. The later calls for that handle reuse the
  // channel's record, so these fields come back in each of them.
  const std::string rest = " count 2 after 0 sound 1";
  char tune[SOUND_PATH_BUFFER] = "tune.MID";
  // The path is built in place, so the array needs the full SOUND_PATH_BUFFER although the name is
  // short. The MIDI row then expects this path in dws_MPlay.
  DataPath(tune, DATA_MIDI);
  // The rows run in order on one engine, and the values carry over. The left volume of -1 becomes
  // 256, the right volume is set to 100, and the left volume read brings 256 back into the record,
  // which is why the pitch rows show volume 256.
  struct Row {
    const char* what;
    std::function<int()> op;
    int result;
    // Seven for the two rows that start a sound in a channel, zero for the others, which run no
    // update.
    int statusQueries;  // the update's look at each channel
    // An empty list means the operation returns its result without asking the library, as the
    // volume of one sound does. In the overall volume row 70000 arrives as 4464, which is 70000 -
    // 65536: only the low 16 bits are passed on.
    std::vector<std::string> calls;
  } rows[] = {
      {"play",
       [] { return CS_PlaySound(1, 0, 2); },
       1,
       7,
       {"dws_DPlay c0000000 count 2 after 0 sound 1 volume 0 pitch 0"}},
      {"left volume -1",
       [] { return CS_SetSoundLVolume(1, -1); },
       1,
       0,
       {"dws_DSetInfo 0c000000" + rest + " volume 256 pitch 0"}},
      {"right volume",
       [] { return CS_SetSoundRVolume(1, 100); },
       1,
       0,
       {"dws_DSetInfo 0a000000" + rest + " volume 100 pitch 0"}},
      {"right volume read",
       [] { return CS_GetSoundRVolume(1); },
       100,
       0,
       {"dws_DGetInfo 82000000" + rest + " volume 100 pitch 0"}},
      {"left volume read",
       [] { return CS_GetSoundLVolume(1); },
       256,
       0,
       {"dws_DGetInfo 84000000" + rest + " volume 256 pitch 0"}},
      {"pitch",
       [] { return CS_SetSoundPitch(1, 300); },
       1,
       0,
       {"dws_DSetInfo 81000000" + rest + " volume 256 pitch 300"}},
      {"pitch read",
       [] { return CS_GetSoundPitch(1); },
       300,
       0,
       {"dws_DGetInfo 81000000" + rest + " volume 256 pitch 300"}},
      {"overall volume",
       [] { return CS_ChangeOverallVolume(200, 70000); },
       1,
       0,
       {"dws_XDig 200 4464"}},
      {"pause all", [] { return CS_PauseAllSounds(); }, 1, 0, {"dws_DPause"}},
      {"on again", [] { return CS_UnPauseAllSounds(); }, 1, 0, {"dws_DUnPause"}},
      {"one sound's volume", [] { return CS_SetSoundVolume(1, 50); }, 1, 0, {}},
      {"kill all", [] { return CS_KillAllSounds(); }, 0, 0, {}},
      {"MIDI pause", [] { return CS_PauseMIDI(); }, 0, 0, {}},
      {"MIDI on again", [] { return CS_UnPauseMIDI(); }, 0, 0, {}},
      {"MIDI volume", [] { return CS_SetMIDIVolume(50); }, 1, 0, {}},
      {"sound done", [] { return CS_IsSoundDone(1); }, 0, 0, {}},
      {"MIDI notice", [] { return CS_MIDINotify(); }, 0, 0, {}},
      {"MIDI",
       [] { return CS_PlayMIDI("tune", 3); },
       1,
       0,
       {"dws_MPlay " + std::string(tune) + " 3"}},
      {"MIDI killed", [] { return CS_KillMIDI(); }, 1, 0, {"dws_MClear"}},
      {"kill",
       [] {
         // The result is kept so that the channel's record can be checked before the row returns
         // it. The sound is in channel 0, as the first one played.
         const int r = CS_KillPlayingSound(1);
         EXPECT_EQ(Channel(0).playRecord.flags, dws_DPLAY_ONCE) << "stored before the discard";
         return r;
       },
       1,
       0,
       {"dws_DDiscard 1"}},
      // The channel's record keeps what earlier calls left in it.
      {"a file",
       [&] { return CS_PlaySoundFile(cue.c_str(), 4, 1); },
       2,
       7,
       {"dws_DPlay c0000000 count 1 after 0 sound 2 volume 256 pitch 300"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Recording is started for each row and the calls are taken after it, so a row sees only what
    // its own operation asked.
    w32::TestDwsRecord(true);
    EXPECT_EQ(r.op(), r.result);
    int queries = 0;
    std::vector<std::string> calls;
    for (const auto& c : w32::TestDwsTakeCalls()) {
      // Polling is counted and the other calls are listed, so the expected lists stay short and
      // their order is still checked.
      if (IsStatusQuery(c))
        ++queries;
      else
        calls.push_back(Describe(c));
    }
    EXPECT_EQ(queries, r.statusQueries);
    EXPECT_EQ(calls, r.calls);
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DWSDriver, EdgeCasesReportTheirCodes) {
  ReadyWith({30000, 400, 300});
  // 30000 frames last about 2.7 seconds, and this is the one sound the library should hold when
  // the rows are through.
  const SoundHandle h = CS_PlaySound(1, 0, 1);
  ASSERT_EQ(h, 1);
  // The word rows build on each other: "one" is registered, refused a second time, and then used
  // by the sentences. In the sentence with the long word "one" comes first, so it is the 32
  // characters of the second word that fail.
  const struct {
    const char* what;
    std::function<int()> op;
    int result;
    const char* box;  // null: none
  } cases[] = {
      {"kill a handle no channel holds", [] { return CS_KillPlayingSound(9); }, 0,
       "CS: Generic error (CS_KillPlayingSound)."},
      {"left volume of no sound", [] { return CS_SetSoundLVolume(9, 10); }, 0,
       "CS: Invalid sound ID (CS_SetSoundLVolume)."},
      {"pitch of no sound", [] { return CS_SetSoundPitch(9, 10); }, 0,
       "CS: Generic error (CS_SetSoundPitch)."},
      {"pitch read of no sound", [] { return CS_GetSoundPitch(9); }, 0, "CS: Generic error ()."},
      {"right volume read of no sound", [] { return CS_GetSoundRVolume(9); }, 0,
       "CS: Generic error (CS_GetSoundRVolume)."},
      {"a sequence of one",
       [] {
         // A sequence needs at least two sounds. The sentence of one word ends in the same
         // refusal, yet CS_PlayString still returns 1 there.
         const int32_t one[] = {0};
         return CS_SequenceSounds(one, 1, 0);
       },
       0, "CS: Generic error (CS_SequenceSounds)."},
      {"a sequence past the bank",
       [] {
         // The bank has three sounds, indices 0 to 2, so 3 is the first index past its end. The
         // valid 0 before it must not be played either, which the sound count at the end checks.
         const int32_t two[] = {0, 3};
         return CS_SequenceSounds(two, 2, 0);
       },
       0, "CS: Generic error (CS_SequenceSounds)."},
      {"a file that does not exist",
       [] { return CS_PlaySoundFile("C:\\TestData\\Wav\\none.wav", 0, 1); }, 0,
       "CS: Invalid file name (C:\\TestData\\Wav\\none.wav)."},
      {"a word of a sound past the bank", [] { return CS_RegisterSoundString("far", 3); }, 0,
       "CS: Invalid Wav index (CS_RegisterSoundString)."},
      {"a word", [] { return CS_RegisterSoundString("one", 1); }, 1, nullptr},
      {"the same word again", [] { return CS_RegisterSoundString("one", 2); }, 0,
       "CS: Generic error (CS_RegisterSoundString)."},
      {"an unregistered word", [] { return CS_PlayString("one two"); }, 0,
       "CS: The word is not in the list (CS_PlayString)."},
      {"a word of 32 characters",
       [] { return CS_PlayString("one abcdefghijklmnopqrstuvwxyz012345"); }, 0,
       "CS: Generic error (CS_PlayString)."},
      {"a sentence of one word", [] { return CS_PlayString("one"); }, 1,
       "CS: Generic error (CS_SequenceSounds)."},
      {"overall volume", [] { return CS_ChangeOverallVolume(100, 100); }, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearBoxes();
    EXPECT_EQ(c.op(), c.result);
    const auto boxes = BoxTexts();
    if (c.box) {
      // The whole list is compared, so a second box for the same error fails the row as well.
      EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
  // The refused registration asked for sound 2, so a 1 here shows that the entry was not
  // overwritten.
  EXPECT_EQ(gSoundEngine->m_Words[0].soundIndex, 1) << "the first registration stays";
  EXPECT_EQ(gSoundEngine->m_WordCount, 1);
  EXPECT_EQ(w32::TestDwsSoundCount(), 1) << "nothing more played";
}

TEST_F(DWSDriver, TheWordTableHoldsThirtyTwoBoundedWords) {
  ReadyWith({300, 300});
  for (int w = 0; w < 32; ++w) {
    // The bank has two sounds, and w % 2 keeps each index inside it, so the table's size is the
    // only limit this loop can reach.
    ASSERT_EQ(CS_RegisterSoundString(("w" + std::to_string(w)).c_str(), w % 2), 1) << w;
  }
  EXPECT_EQ(CS_RegisterSoundString("w32", 0), 0) << "a 33rd word has no place";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (CS_RegisterSoundString)."});
  EXPECT_EQ(gSoundEngine->m_WordCount, 32);
  std::string sentence;
  // The words are w0 to w31 and then w0 again. All 33 are registered, so the sentence can be
  // refused only for its length.
  for (int w = 0; w < 33; ++w) sentence += "w" + std::to_string(w % 32) + " ";
  ClearBoxes();
  w32::TestDwsRecord(true);
  EXPECT_EQ(CS_PlayString(sentence.c_str()), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (CS_PlayString)."});
  EXPECT_TRUE(w32::TestDwsTakeCalls().empty()) << "a sentence of 33 words plays nothing";
  // Closing the engine empties the word table, so the long word below lands in entry 0 of a new
  // one.
  CS_CloseSoundEngine();
  ClearBoxes();
  ReadyWith({300});
  const std::string longWord(40, 'x');
  ASSERT_EQ(CS_RegisterSoundString(longWord.c_str(), 0), 1);
  // Building the string relies on a zero after the 31 characters kept, so this also checks that
  // the cut word is ended.
  EXPECT_EQ(std::string(gSoundEngine->m_Words[0].word), longWord.substr(0, 31))
      << "cut to 31 characters";
}

TEST_F(DWSDriver, SequencesPlayBackToBackAndReturnWhenTheirSecondToLastIsQueued) {
  const std::vector<uint32_t> frames = {1500, 900, 1200, 700};  // about 136, 82, 109 and 64 ms
  ReadyWith(frames);
  std::vector<std::vector<int16_t>> parts;
  for (uint32_t n = 1; n <= 4; ++n) parts.push_back(Samples(frames[n - 1], n));

  Run(1);
  uint32_t took = 0;
  // How long a sequence holds the caller.
  auto sequence = [&](const std::vector<int32_t>& sounds) {
    // The list is copied into the returned callable, while the time goes out through a reference
    // to took.
    return [&took, sounds] {
      const uint32_t start = w32::TestClockNow();
      EXPECT_EQ(CS_SequenceSounds(sounds.data(), static_cast<int32_t>(sounds.size()), 0), 1);
      took = w32::TestClockNow() - start;
    };
  };
  // Sequences count sounds from 0, so {2, 0} is the sound of 1200 frames and then the one of 1500,
  // joined as parts[2] and parts[0]. Together they last about 245 ms and fit into the 300
  // rendered.
  std::vector<int16_t> mix = MixAfter(sequence({2, 0}), 300, 1);
  EXPECT_LE(took, 1u) << "a sequence of two returns once the second is queued";
  const auto pair = Join({parts[2], parts[0]});
  long at = Find(mix, pair);
  ASSERT_GE(at, 0);
  // Silence right after the last sample shows that no part of the pair is played a second time.
  EXPECT_TRUE(SilentFrom(mix, static_cast<size_t>(at) + pair.size()));
  EXPECT_EQ(Evictable(2), 1);
  EXPECT_EQ(Evictable(0), 1);

  mix = MixAfter(sequence({0, 1, 2, 3}), 300, 1);
  // It waits for the first two to end, looking every few milliseconds.
  const uint32_t firstTwo = (frames[0] + frames[1]) * 1000 / 11025;
  EXPECT_GE(took, firstTwo);
  // Each of the two ends may be noticed up to one poll late, hence two poll intervals, with 2 ms
  // more for rounding and the clock.
  EXPECT_LE(took, firstTwo + 2 * DWS_SEQUENCE_POLL_MS + 2);
  const auto all = Join(parts);
  at = Find(mix, all);
  ASSERT_GE(at, 0) << "the data of the four back to back";
  EXPECT_TRUE(SilentFrom(mix, static_cast<size_t>(at) + all.size()));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Evictable(i), 1) << i;

  // A sentence of registered words, two blanks between them, is such a sequence.
  ASSERT_EQ(CS_RegisterSoundString("sea", 1), 1);
  ASSERT_EQ(CS_RegisterSoundString("gull", 3), 1);
  Run(300);
  // The blanks before, between and after the words must not count as empty words, which would be
  // looked up and refused.
  mix = MixAfter([] { EXPECT_EQ(CS_PlayString("  sea  gull "), 1); }, 300, 1);
  EXPECT_GE(Find(mix, Join({parts[1], parts[3]})), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DWSDriver, SequencesGiveTheirBuffersBackOnEveryFailure) {
  // There is one cache buffer for each of the three sounds, so a buffer that is not given back
  // shows up as not evictable without any sound being pushed out.
  ReadyWith({1000, 200, 200}, 150000, 3);
  const int32_t two[] = {0, 1};
  // The first play refused.
  w32::TestFailCall("dws_DPlay", dws_BUSY);
  EXPECT_EQ(CS_SequenceSounds(two, 2, 0), 0);
  EXPECT_EQ(Evictable(0), 1);
  // The second one refused.
  w32::TestFailCall("dws_DPlay", dws_BUSY, 1, 1);
  // The last two arguments let one call through and then fail one: the first sound is already
  // playing when the second is refused. Both buffers must come back, including that of the sound
  // still heard.
  EXPECT_EQ(CS_SequenceSounds(two, 2, 0), 0);
  EXPECT_EQ(Evictable(0), 1);
  EXPECT_EQ(Evictable(1), 1);
  // The wait's look at the first fails.
  const int32_t three[] = {0, 1, 2};
  // The first seven dws_DGetInfo calls are the update's look at the channels. The eighth is the
  // wait for the first sound to end, and that is the one made to fail.
  w32::TestFailCall("dws_DGetInfo", dws_BUSY, 1, 7);
  EXPECT_EQ(CS_SequenceSounds(three, 3, 0), 0);
  EXPECT_EQ(Evictable(0), 1);
  EXPECT_EQ(Evictable(1), 1);
  // One box for each of the three failed sequences, and none from the steps inside them.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "CS: Generic error (CS_SequenceSounds)."));
  // While every sound is paused a sequence is refused: its first sound would never end.
  Run(500);
  ClearBoxes();
  ASSERT_EQ(CS_PauseAllSounds(), 1);
  // Recording starts after the pause, so the empty list shows that the refusal comes before any
  // call, not even a look at the channels.
  w32::TestDwsRecord(true);
  EXPECT_EQ(CS_SequenceSounds(three, 3, 0), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Generic error (CS_SequenceSounds)."});
  EXPECT_TRUE(w32::TestDwsTakeCalls().empty());
  ASSERT_EQ(CS_UnPauseAllSounds(), 1);
  Run(500);
  ClearBoxes();
  // A sound that cannot be loaded: the one before it is given back.
  CS_CloseSoundEngine();
  // 1000 frames are 1000 bytes of samples before anything the library's format adds, which is too
  // much for this buffer size; 200 frames fit.
  ReadyWith({1000, 200, 200}, 1000, 3);
  // The small sound comes first, so it is loaded and held when the large one fails. The loader
  // reports first and the sequence after it, which gives the two boxes in that order.
  const int32_t tooBig[] = {1, 0};
  EXPECT_EQ(CS_SequenceSounds(tooBig, 2, 0), 0);
  EXPECT_EQ(Evictable(1), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "CS: Wav too large to fit into buffer (CS_LoadWavIntoBuffer).",
                            "CS: Generic error (CS_SequenceSounds)."}));
  Run(500);
}

TEST_F(DWSDriver, AFileKeepsItsMappingUntilItsChannelIsFoundFreeOrReused) {
  ReadyWith({300});
  PutData("Wav", "a.dws", MakeDwsSound(Pcm11k8Mono(), RampSamples(1103, 5)));  // 100 ms
  PutData("Wav", "b.wav", gwtools::MakeWaveFile(Pcm11k8Mono(), RampSamples(20000, 6)));
  PutData("Wav", "empty.wav", "");
  PutData("Wav", "text.wav", "plain text, no sound");
  const std::string a = DataFile("Wav", "a.dws"), b = DataFile("Wav", "b.wav");
  const SoundHandle ha = CS_PlaySoundFile(a.c_str(), 0, 1);
  ASSERT_NE(ha, 0);
  EXPECT_EQ(w32::TestMappedViewCount(), 1);
  EXPECT_NE(Channel(0).view, nullptr);
  EXPECT_NE(Channel(0).mapping, nullptr);
  EXPECT_NE(Channel(0).file, nullptr);
  // 200 ms are enough for the 100 ms sound to end, but rendering alone runs no update, so the file
  // is still held.
  Run(200);
  EXPECT_EQ(w32::TestMappedViewCount(), 1) << "until an update finds it ended";
  // The next play's update finds the channel free and lets the file go; the new one takes it.
  const SoundHandle hb = CS_PlaySoundFile(b.c_str(), 0, 1);
  ASSERT_NE(hb, 0);
  // Still one view: the ended file was let go and the new one mapped. Had the old one been kept,
  // there would be two.
  EXPECT_EQ(w32::TestMappedViewCount(), 1);
  EXPECT_EQ(gSoundEngine->ChannelOfHandle(hb), 0);
  // 20000 frames last about 1.8 seconds, so the kill hits a sound that is still playing.
  EXPECT_EQ(CS_KillPlayingSound(hb), 1);
  EXPECT_EQ(w32::TestMappedViewCount(), 0) << "a kill lets it go";
  EXPECT_EQ(Channel(0).file, nullptr);
  // Counted when no file is held, so that the two failures below can be checked for handles left
  // open.
  const size_t handles = w32::HandleCount();
  // A file that cannot be mapped, and one that is no sound: not played, and nothing kept.
  ClearBoxes();
  // Windows does not map a file of no bytes, so this one fails as a file name. The text file can
  // be mapped and fails only when it is looked at as a sound, hence the other error.
  EXPECT_EQ(CS_PlaySoundFile(DataFile("Wav", "empty.wav").c_str(), 0, 1), 0);
  EXPECT_EQ(CS_PlaySoundFile(DataFile("Wav", "text.wav").c_str(), 0, 1), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "CS: Invalid file name (" + DataFile("Wav", "empty.wav") + ").",
                            "CS: Generic error (" + DataFile("Wav", "text.wav") + ")."}));
  EXPECT_EQ(gSoundLastError, CS_ERR_GENERIC);
  EXPECT_EQ(w32::TestMappedViewCount(), 0);
  EXPECT_EQ(w32::HandleCount(), handles);
  // Shutdown lets a playing file's mapping go.
  ASSERT_NE(CS_PlaySoundFile(b.c_str(), 0, 1), 0);
  EXPECT_EQ(w32::TestMappedViewCount(), 1);
}

TEST_F(DWSDriver, AMissingLibraryOrFunctionFailsTheInitialisation) {
  PutData("Sounds", "dws.ds",
          MakeSoundBank({{"s", MakeDwsSound(Pcm11k8Mono(), RampSamples(100, 1))}}));
  // The rows fail at different depths: no module, a module lacking one function, and a loaded
  // library whose detection or initialisation refuses. Hiding the first and the last function in
  // turn checks the lookup from end to end.
  const struct {
    const char* what;
    std::function<void()> arrange;
    bool loaded;  // the library stays loaded until the engine goes
  } cases[] = {
      {"the library", [] { w32::TestHideModule("DWSW32.DLL"); }, false},
      {"its last function", [] { w32::TestHideExport("DWSW32.DLL", "dws_Update"); }, false},
      {"its first function", [] { w32::TestHideExport("DWSW32.DLL", "dws_ErrNo"); }, false},
      {"the detection refused", [] { w32::TestFailCall("dws_DetectHardWare", dws_NOTSUPPORTED); },
       true},
      {"the initialisation refused", [] { w32::TestFailCall("dws_Init", dws_MEMORYALLOCFAILED); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    ClearBoxes();
    EXPECT_EQ(Init("dws.ds"), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CS: Init sound failed (CS_InitSoundEngine)."});
    EXPECT_EQ(CS_IsSoundEngineReady(), 0);
    EXPECT_EQ(DWSLoaded(), c.loaded);
    if (!c.loaded) {
      EXPECT_EQ(dws_ErrNo(), dws_NOTSUPPORTED) << "every call fails";
      // A module that lacks a function was loaded before the lookup failed, so a count of 0 means
      // that this load was undone.
      EXPECT_EQ(w32::TestModuleLoads("DWSW32.DLL"), 0);
    }
    ClearBoxes();
    // The close reports that no engine was ready and returns 0, yet it must still unload a library
    // that the failed initialisation left loaded.
    EXPECT_EQ(CS_CloseSoundEngine(), 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"CS: Sound engine not initialized yet (CS_PlaySound)."});
    EXPECT_FALSE(DWSLoaded()) << "let go with the engine";
    EXPECT_EQ(w32::TestModuleLoads("DWSW32.DLL"), 0);
    // Modules, functions and failures are put back after each row, so the next one has a single
    // reason to fail.
    w32::TestShowAllModules();
    w32::TestResetCallFailures();
  }
  // Loaded again at the next call once it is there.
  EXPECT_EQ(Init("dws.ds"), 1);
  EXPECT_EQ(w32::TestModuleLoads("DWSW32.DLL"), 1);
}

TEST_F(DWSDriver, Win32sLoadsItsOwnLibrary) {
  testsupport::WriteHostFile(machine_.Sub("machine.ini"),
                             "[drives]\nC = fixed c\n[system]\nplatform = win32s\n");
  w32::MachineReload();
  PutData("Sounds", "dws.ds",
          MakeSoundBank({{"s", MakeDwsSound(Pcm11k8Mono(), RampSamples(100, 1))}}));
  // With the usual library hidden, the initialisation can succeed only through DWSW32S.DLL.
  w32::TestHideModule("DWSW32.DLL");
  ASSERT_EQ(Init("dws.ds"), 1);
  EXPECT_EQ(w32::TestModuleLoads("DWSW32S.DLL"), 1);
  // The engine is closed before the hiding is turned round, so the second Init has to load the
  // library anew.
  CS_CloseSoundEngine();
  w32::TestShowAllModules();
  w32::TestHideModule("DWSW32S.DLL");
  EXPECT_EQ(Init("dws.ds"), 0) << "it does not fall back on the other name";
}

TEST_F(DWSDriver, TheShutdownClearsTheMusicAndTheFilesBeforeTheLibraryGoes) {
  // Both 30000-frame sounds last about 2.7 seconds, so they and the music are still playing when
  // the engine is closed.
  ReadyWith({30000});
  PutData("Midi", "TUNE.MID", gwtools::MidiTune(1000));
  PutData("Wav", "a.dws", MakeDwsSound(Pcm11k8Mono(), RampSamples(30000, 5)));
  ASSERT_EQ(CS_PlayMIDI("tune", -1), 1);
  ASSERT_NE(CS_PlaySoundFile(DataFile("Wav", "a.dws").c_str(), 0, 1), 0);
  ASSERT_NE(CS_PlaySound(1, 0, 1), 0);
  const size_t handles = w32::HandleCount();
  w32::TestDwsRecord(true);
  EXPECT_EQ(CS_CloseSoundEngine(), 1);
  std::vector<std::string> calls;
  for (const auto& c : w32::TestDwsTakeCalls()) calls.push_back(c.name);
  // The list is exact: the music is cleared first and the library ended after it, with no discard
  // for the single sounds.
  EXPECT_EQ(calls, (std::vector<std::string>{"dws_MClear", "dws_Kill"}));
  EXPECT_TRUE(BoxTexts().empty()) << "no report at the close";
  EXPECT_FALSE(DWSLoaded());
  EXPECT_FALSE(w32::TestDwsMusicPlaying());
  EXPECT_EQ(w32::HandleCount(), handles - 3) << "the file, its mapping and the module";
}

// The GUI thread plays, chains, pauses and kills while a mixer thread renders as fast as it can,
// so that sounds end and waiting ones start at any moment. Run under ThreadSanitizer too.
TEST_F(DWSDriver, UnderLoadWhileTheMixerRuns) {
  // Five sounds share four cache buffers, so loading must keep replacing sounds. Their lengths run
  // from 10 frames, under a millisecond, to 2000, about 181 ms, so that ends fall at very
  // different moments.
  ReadyWith({300, 1200, 50, 2000, 10}, 4000, 4);
  PutData("Wav", "cue.dws", MakeDwsSound(Pcm11k8Mono(), RampSamples(700, 4)));
  const std::string cue = DataFile("Wav", "cue.dws");
  for (int w = 0; w < 5; ++w)
    ASSERT_EQ(CS_RegisterSoundString(("w" + std::to_string(w)).c_str(), w), 1);
  std::vector<int> handles;
  // Held by pointer so that the mixer can be stopped at a chosen point, before the final checks,
  // and not at the end of the scope.
  auto mixer = std::make_unique<BusyMixer>();
  // The fixed seed gives the same choices in each run; only the interleaving with the mixer thread
  // changes.
  Dice next(11);
  for (int i = 0; i < 2000; ++i) {
    // The nine values weight the choices: 0 and 1 both play a bank sound, while 7 and 8 only yield
    // to the mixer.
    switch (next(9)) {
      case 0:
      case 1:
        // Sounds are numbered 1 to 5 here. One play in four has a count of -1, the others 1 to 3.
        handles.push_back(
            CS_PlaySound(static_cast<int32_t>(1 + next(5)), 0, next(4) == 0 ? -1 : 1 + next(3)));
        break;
      case 2: handles.push_back(CS_PlaySoundFile(cue.c_str(), 0, 1)); break;
      // The sentence of three words has to wait for its first sound to end while the mixer runs;
      // the one of two returns once both are queued.
      case 3: CS_PlayString(next(2) ? "w2 w4 w0" : "w4 w2"); break;
      case 4:
        if (!handles.empty())
          CS_KillPlayingSound(handles[next(static_cast<uint32_t>(handles.size()))]);
        break;
      case 5:
        if (!handles.empty()) {
          // The handle may have ended long ago or be the 0 of a failed play. The results are
          // ignored because either outcome is allowed; what counts is that the calls get along
          // with the mixer.
          const int h = handles[next(static_cast<uint32_t>(handles.size()))];
          CS_SetSoundLVolume(h, static_cast<int32_t>(next(300)));
          CS_SetSoundPitch(h, static_cast<int32_t>(128 + next(400)));
          CS_GetSoundRVolume(h);
        }
        break;
      case 6:
        CS_PauseAllSounds();
        // Gives the mixer a chance to run while everything is paused. The sounds are let on within
        // the same step, since a sequence would be refused during a pause.
        std::this_thread::yield();
        CS_UnPauseAllSounds();
        break;
      default: std::this_thread::yield(); break;
    }
    // At 65 handles the oldest 32 go and 33 stay, so the list is bounded but still mixes old
    // handles with new ones.
    if (handles.size() > 64) handles.erase(handles.begin(), handles.begin() + 32);
  }
  // The mixer stops before the engine is closed, so the close itself is not part of the race.
  mixer.reset();
  EXPECT_EQ(CS_IsSoundEngineReady(), 1);
  EXPECT_EQ(CS_CloseSoundEngine(), 1);
}

}  // namespace
}  // namespace soundtest
