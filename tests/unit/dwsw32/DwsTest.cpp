// The DiamondWare stand-in: its data formats, the flags each call takes, sound numbers and status,
// sounds played after others to the sample, counted plays, pause, volumes and pitch, music, and
// its error numbers.
#include "DwsFixture.h"

namespace dwstest {
namespace {

// Each sound is captured from just before its start, searched for as one unbroken run of samples,
// and must then leave silence. The 400 bytes last about 36 ms as 8-bit mono and 18 ms as 16-bit
// stereo, so 60 ms hold the whole sound and its end.
TEST_F(DwsTest, OwnFormatAndWaveFilesPlayTheirSamples) {
  ASSERT_TRUE(Start());
  const std::string ramp = gwtools::RampSamples(400, 3);
  const gwtools::PcmFormat stereo16{kRate, 16, 2};
  // 16-bit stereo: the left channel is the ramp's bytes as samples, the right their negation.
  std::string frames;
  std::vector<int16_t> left, right;
  for (size_t i = 0; i + 1 < ramp.size(); i += 2) {
    const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(ramp[i]) << 8 |
                                           static_cast<uint8_t>(ramp[i + 1]));
    // Halving before the negation keeps the value in range: -32768 gives 16384, while 32768 would
    // not fit in 16 bits. It also makes the right channel differ from the left, so that swapped
    // channels would be noticed.
    const int16_t w = static_cast<int16_t>(-(v / 2));
    frames += std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8),
                          static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
    left.push_back(v);
    right.push_back(w);
  }
  // The samples expected are at the mixer's scale: an 8-bit byte c becomes (c - 128) * 256, so 128
  // is silence and 255 gives 32512, while 16-bit samples pass unchanged.
  const struct {
    const char* what;
    const BYTE* data;
    std::vector<int16_t> left;
  } cases[] = {
      {"own format, 8-bit mono", Sound(400, 3), Mixed(400, 3)},
      {"a WAVE file, 8-bit mono",
       Block(gwtools::MakeWaveFile(gwtools::Pcm11k8Mono(), ramp,
                                   {{{"LIST", "INFO"}}, {{"fact", "1234"}}, {}})),
       Mixed(400, 3)},
      {"a WAVE file, 16-bit stereo", Block(gwtools::MakeWaveFile(stereo16, frames)), left},
      {"own format, 16-bit stereo", Block(gwtools::MakeDwsSound(stereo16, frames)), left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settle();
    const auto l = MixAfter([&] { EXPECT_NE(Play(c.data), 0); }, 60);
    const long at = Find(l, c.left);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(Silent(l, static_cast<size_t>(at) + c.left.size())) << "once, then nothing";
    // This compares contents and picks out the two stereo cases. MixAfter returns one channel of a
    // capture, so the sound is played again to look at the right one.
    if (c.left == left) {
      ASSERT_TRUE(dws.DClear());
      Settle();
      EXPECT_GE(Find(MixAfter([&] { Play(c.data); }, 60, 1), right), 0)
          << "the right channel its own";
    }
  }
}

TEST_F(DwsTest, DataTheLibraryRefuses) {
  ASSERT_TRUE(Start());
  const std::string samples = gwtools::RampSamples(100, 1);
  const gwtools::PcmFormat mono = gwtools::Pcm11k8Mono();
  // The length is given because the bytes contain zeros, at which a string built from a plain
  // literal would end.
  const std::string adpcm("\x02\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x04\0\x02\0\xf4\x01", 20);
  const std::string own = gwtools::MakeDwsSound(mono, samples);
  int onStack = 0;
  const struct {
    const char* what;
    const void* data;
    WORD error;
  } cases[] = {
      {"neither format", Block("not sound data at all"), dws_D_NOTADWD},
      {"another version", Block(gwtools::MakeDwsSound(mono, samples, -1, 2)),
       dws_D_NOTSUPPORTEDVER},
      {"samples past the block's end", Block(own.substr(0, own.size() - 1)), dws_D_NOTADWD},
      {"a size larger than the block", Block(gwtools::MakeDwsSound(mono, samples, 0x7FFFFFFF)),
       dws_D_NOTADWD},
      {"no whole frame", Block(gwtools::MakeDwsSound({kRate, 16, 2}, "abc")), dws_D_NOTADWD},
      {"a header cut short", Block(own.substr(0, 12)), dws_D_NOTADWD},
      {"16 bits of 4 channels", Block(gwtools::MakeDwsSound({kRate, 16, 4}, samples)),
       dws_D_NOTADWD},
      {"a WAVE of ADPCM",
       Block(gwtools::RiffChunk("RIFF", "WAVE" + gwtools::RiffChunk("fmt ", adpcm) +
                                            gwtools::RiffChunk("data", "abcd"))),
       dws_WAV2DWD_UNSUPPORTEDFORMAT},
      {"a WAVE without its format",
       Block(gwtools::RiffChunk("RIFF", "WAVE" + gwtools::RiffChunk("data", samples))),
       dws_D_NOTADWD},
      {"memory of no block", &onStack, dws_INVALIDPOINTER},
      {"no data", nullptr, dws_INVALIDPOINTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Play(static_cast<const BYTE*>(c.data)), 0);
    EXPECT_EQ(error_, c.error);
  }
  // A WAVE file whose data chunk claims more than the block holds plays what is there.
  std::string wave = gwtools::MakeWaveFile(mono, samples);
  EXPECT_NE(Play(Block(wave.substr(0, wave.size() - 30))), 0);
  // One sound in all: the refused ones above took no place. The WAVE file is accepted 30 bytes
  // short, unlike the own format, which is refused when one byte is missing.
  EXPECT_EQ(w32::TestDwsSoundCount(), 1);
}

// The data and the sound number are good throughout, so the flags, or a count of 0, are the one
// thing each refusal can come from.
TEST_F(DwsTest, EachCallTakesExactlyItsFlags) {
  ASSERT_TRUE(Start());
  const BYTE* data = Sound(30000, 1);
  for (DWORD flags : {0u, 0x40000000u, 0xD0000000u, dws_DINFO_STATUS, dws_DSET_LVOLUME}) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(Play(data, flags), 0);
    EXPECT_EQ(error_, dws_D_BADDPLAY);
  }
  EXPECT_EQ(Play(data, dws_DPLAY_COUNTED, 0), 0) << "no plays at all";
  EXPECT_EQ(error_, dws_D_BADDPLAY);
  const WORD n = Play(data);
  // Six refused plays came before this one, so a refusal uses up no number.
  ASSERT_EQ(n, 1) << "sound numbers start at 1";
  dws_DPLAY p{};
  p.soundnum = n;
  for (DWORD flags : {dws_DPLAY_ONCE, dws_DSET_LVOLUME, 0x04000000u}) {
    p.flags = flags;
    EXPECT_FALSE(dws.DGetInfo(&p, nullptr)) << std::hex << flags;
    EXPECT_EQ(dws.ErrNo(), dws_D_BADDPLAY);
  }
  for (DWORD flags : {dws_DINFO_LVOLUME, dws_DINFO_STATUS, 0x0E000000u}) {
    p.flags = flags;
    EXPECT_FALSE(dws.DSetInfo(&p, nullptr)) << std::hex << flags;
    EXPECT_EQ(dws.ErrNo(), dws_D_BADDPLAY);
  }
}

TEST_F(DwsTest, NumbersStatusAndRoomForSounds) {
  ASSERT_TRUE(Start(3));
  const BYTE* shortOne = Sound(110, 1);  // 10 ms
  const BYTE* longOne = Sound(30000, 2);
  EXPECT_EQ(Play(longOne), 1);
  EXPECT_EQ(Play(shortOne), 2);
  EXPECT_EQ(Play(longOne), 3);
  EXPECT_EQ(Play(longOne), 0) << "three voices";
  EXPECT_EQ(error_, dws_DPlay_NOSPACEFORSOUND);
  // The 110 frames are over after 10 ms, while 30000 frames last about 2.7 s, so after 20 ms sound
  // 2 alone has ended.
  Mix(20);
  EXPECT_FALSE(Playing(2)) << "ended: the status query writes 0";
  EXPECT_TRUE(Playing(1));
  EXPECT_FALSE(Playing(0));
  EXPECT_FALSE(Playing(77)) << "a number never given";
  // The number is 4, not 2 or 5: an ended sound's number is not given again, and the refused play
  // above took none.
  EXPECT_EQ(Play(longOne), 4) << "numbers go on, the ended sound's voice is free";
  EXPECT_TRUE(dws.DDiscard(1));
  EXPECT_FALSE(Playing(1));
  EXPECT_TRUE(dws.DDiscard(1)) << "a sound that no longer plays: nothing to do";
  EXPECT_FALSE(dws.DDiscard(0));
  // Sounds 3 and 4 both play this data, and one call stops them both: the count goes from 2 to 0.
  EXPECT_TRUE(dws.DDiscardAO(longOne));
  EXPECT_EQ(w32::TestDwsSoundCount(), 0);
  Settle();
  EXPECT_TRUE(Silent(Mix(20), 0));
}

// The first three plays are made inside the action, with the clock still, so the whole chain is
// queued before a sample of it is mixed. Its 1234 + 777 + 555 = 2566 frames last about 233 ms and
// fit in the 300 ms captured.
TEST_F(DwsTest, ASoundAfterAnotherStartsAtTheSampleWhereItEnds) {
  ASSERT_TRUE(Start());
  Settle();
  WORD c = 0;
  const auto mix = MixAfter(
      [&] {
        const WORD a = Play(Sound(1234, 1));
        const WORD b = Play(Sound(777, 2), dws_DPLAY_AFTER, 0, a);
        c = Play(Sound(555, 3), dws_DPLAY_AFTER, 0, b);
        EXPECT_NE(c, 0);
        EXPECT_TRUE(Playing(b)) << "waiting counts as playing";
        EXPECT_EQ(Play(Sound(10, 4), dws_DPLAY_AFTER, 0, a), 0)
            << "one sound waits for another, not two";
        EXPECT_EQ(error_, dws_RESOURCEINUSE);
      },
      300);
  const auto all = Concat(Concat(Mixed(1234, 1), Mixed(777, 2)), Mixed(555, 3));
  // One search for the joined samples checks both joins at once: a single frame missing or added
  // between two sounds would make Find return -1.
  const long at = Find(mix, all);
  ASSERT_GE(at, 0) << "back to back, without a gap or an overlap";
  EXPECT_TRUE(Silent(mix, static_cast<size_t>(at) + all.size()));
  EXPECT_FALSE(Playing(c));

  // After a sound that has ended, or that is stopped, the next one plays at once.
  Settle();
  const WORD d = Play(Sound(30000, 5));
  const WORD e = Play(Sound(200, 6), dws_DPLAY_AFTER, 0, d);
  // Sound d would run for about 2.7 s, so finding e in the next 40 ms shows that discarding d lets
  // it start.
  EXPECT_TRUE(dws.DDiscard(d));
  EXPECT_GE(Find(Mix(40), Mixed(200, 6)), 0);
  EXPECT_FALSE(Playing(e));
  EXPECT_NE(Play(Sound(200, 7), dws_DPLAY_AFTER, 0, d), 0);
  EXPECT_GE(Find(Mix(40), Mixed(200, 7)), 0);
}

TEST_F(DwsTest, CountedPlaysRepeatTheData) {
  ASSERT_TRUE(Start());
  Settle();
  // Three passes of 300 frames are 900 frames, about 82 ms, so the 150 ms captured also show that
  // no fourth follows.
  const auto mix = MixAfter([&] { EXPECT_NE(Play(Sound(300, 1), dws_DPLAY_COUNTED, 3), 0); }, 150);
  const auto once = Mixed(300, 1);
  const auto three = Concat(Concat(once, once), once);
  const long at = Find(mix, three);
  ASSERT_GE(at, 0);
  EXPECT_TRUE(Silent(mix, static_cast<size_t>(at) + three.size()));
  const WORD ever = Play(Sound(300, 2), dws_DPLAY_COUNTED, 0xFFFF);
  Mix(2000);
  EXPECT_TRUE(Playing(ever)) << "0xFFFF plays for ever";
  EXPECT_TRUE(dws.DClear());
  EXPECT_FALSE(Playing(ever));
}

TEST_F(DwsTest, PauseHoldsEverySoundAndThoseStartedMeanwhile) {
  ASSERT_TRUE(Start());
  Settle();
  const WORD a = Play(Sound(2205, 1));  // 200 ms
  const auto before = Mix(50);
  ASSERT_TRUE(dws.DPause());
  // The pause is longer than the 150 ms left of the sound. Were the sound merely muted, it would
  // have ended by now and the status query below would say so.
  EXPECT_TRUE(Silent(Mix(500), 0));
  EXPECT_TRUE(Playing(a));
  ASSERT_TRUE(dws.DUnPause());
  // The silence of the pause is left out of the joined capture, so the 2205 samples are found
  // whole if none was lost or repeated where the sound was held.
  EXPECT_GE(Find(Concat(before, Mix(300)), Mixed(2205, 1)), 0) << "on from where it was held";
  EXPECT_FALSE(Playing(a));

  // The pause belongs to the library and not to the sounds playing: it is set here while there are
  // none, and still holds the next one.
  ASSERT_TRUE(dws.DPause());
  const WORD b = Play(Sound(200, 2));
  EXPECT_TRUE(Silent(Mix(100), 0)) << "a sound started during the pause waits for its end";
  EXPECT_TRUE(Playing(b));
  ASSERT_TRUE(dws.DUnPause());
  EXPECT_GE(Find(Mix(100), Mixed(200, 2)), 0);
  EXPECT_FALSE(Playing(b));
}

TEST_F(DwsTest, VolumesAndPitch) {
  ASSERT_TRUE(Start());
  const WORD n = Play(Sound(11025, 1));
  EXPECT_EQ(Get(n, dws_DINFO_LVOLUME), 256) << "as recorded";
  ASSERT_TRUE(Set(n, dws_DSET_LVOLUME, 128));
  ASSERT_TRUE(Set(n, dws_DSET_RVOLUME, 0));
  EXPECT_EQ(Get(n, dws_DINFO_RVOLUME), 0);
  dws_DPLAY p{};
  p.soundnum = n;
  p.flags = dws_DINFO_LVOLUME;
  // A marker, to show that the request stays as it was when a separate answer record is given.
  // With a null answer, as in Get, the values come back in the request itself.
  p.volume = 999;
  dws_DPLAY answer{};
  ASSERT_TRUE(dws.DGetInfo(&p, &answer));
  EXPECT_EQ(answer.volume, 128) << "into the answer record";
  EXPECT_EQ(p.volume, 999);
  Settle();
  EXPECT_TRUE(Silent(Mix(20, 1), 0)) << "right at 0";
  EXPECT_FALSE(Silent(Mix(20, 0), 0));

  // Pitch 512: twice as fast, so half as long.
  ASSERT_TRUE(dws.DClear());
  const WORD fast = Play(Sound(2205, 2));
  ASSERT_TRUE(Set(fast, dws_DSET_PITCH, 512));
  EXPECT_EQ(Get(fast, dws_DINFO_PITCH), 512);
  // 2205 frames last 200 ms at the recorded speed and 100 ms at twice that. The checks at 95 and
  // 110 ms stand on either side of the end.
  Mix(95);
  EXPECT_TRUE(Playing(fast));
  Mix(15);
  EXPECT_FALSE(Playing(fast));

  // The master volumes scale every sound.
  ASSERT_TRUE(dws.XDig(256, 0));
  const WORD m = Play(Sound(11025, 3));
  ASSERT_NE(m, 0);
  Settle();
  EXPECT_TRUE(Silent(Mix(20, 1), 0));
  // A pitch query fails for a number without a sound, whereas the status query succeeds and
  // answers 0.
  EXPECT_EQ(Get(0, dws_DINFO_PITCH), -1) << "no such sound";
}

TEST_F(DwsTest, MusicPlaysForItsLengthAndCount) {
  ASSERT_TRUE(Start());
  testsupport::WriteHostFile(dir_.Sub("c/MIDI/TUNE.MID"), gwtools::MidiTune(1000));
  dws_MPLAY song{"C:\\midi\\tune.mid", 2};
  ASSERT_TRUE(dws.MPlay(&song));
  auto status = [&] {
    WORD s = 0xFFFF;
    EXPECT_TRUE(dws.MSongStatus(&s));
    return s;
  };
  EXPECT_EQ(status(), dws_MSONGSTATUSPLAYING);
  // 1500 ms is the middle of the second play. The 5000 ms paused do not count, so 400 ms more make
  // 1900 of the 2000 ms, still playing, and another 200 ms pass the end.
  w32::TestClockAdvance(1500);
  ASSERT_TRUE(dws.MPause());
  EXPECT_EQ(status(), dws_MSONGSTATUSPLAYING | dws_MSONGSTATUSPAUSED);
  w32::TestClockAdvance(5000);
  ASSERT_TRUE(dws.MUnPause());
  w32::TestClockAdvance(400);
  EXPECT_EQ(status(), dws_MSONGSTATUSPLAYING);
  w32::TestClockAdvance(200);
  EXPECT_EQ(status(), 0) << "two plays of a second";
  song.count = 0xFFFF;
  ASSERT_TRUE(dws.MPlay(&song));
  w32::TestClockAdvance(60000);
  EXPECT_TRUE(w32::TestDwsMusicPlaying());
  ASSERT_TRUE(dws.MClear());
  EXPECT_EQ(status(), 0);
  EXPECT_TRUE(dws.MClear()) << "nothing to clear";

  const struct {
    const char* what;
    dws_MPLAY song;
    WORD error;
  } refused[] = {
      {"no plays", {"C:\\MIDI\\TUNE.MID", 0}, dws_NOTSUPPORTED},
      {"a missing file", {"C:\\MIDI\\NONE.MID", 1}, dws_NOTSUPPORTED},
      {"no path", {nullptr, 1}, dws_INVALIDPOINTER},
  };
  for (const auto& r : refused) {
    dws_MPLAY s = r.song;
    EXPECT_FALSE(dws.MPlay(&s)) << r.what;
    EXPECT_EQ(dws.ErrNo(), r.error) << r.what;
  }
}

TEST_F(DwsTest, TheLibrarysStatesAndItsErrorNumbers) {
  dws_DPLAY p{};
  p.flags = dws_DPLAY_ONCE;
  EXPECT_FALSE(dws.DPlay(&p));
  EXPECT_EQ(dws.ErrNo(), dws_NOTINITTED);
  EXPECT_FALSE(dws.Update());
  EXPECT_FALSE(dws.Kill());
  dws_DETECTRESULTS detect{};
  dws_IDEAL ideal{0, 16, 2048, 4};
  EXPECT_FALSE(dws.Init(&detect, &ideal)) << "a detect record the library did not fill";
  EXPECT_EQ(dws.ErrNo(), dws_INVALIDPOINTER);
  ASSERT_TRUE(dws.DetectHardWare(&detect));
  // Each record has one field that is refused; the others are as in the records Start passes.
  // Voices of 0 and 33 are both out of range.
  const dws_IDEAL bad[] = {
      {1, 16, 1, 4}, {0, 12, 1, 4}, {0, 16, 3, 4}, {0, 16, 1, 0}, {0, 16, 1, 33}};
  for (const dws_IDEAL& b : bad) {
    dws_IDEAL i = b;
    EXPECT_FALSE(dws.Init(&detect, &i));
    EXPECT_EQ(dws.ErrNo(), dws_NOTSUPPORTED);
  }
  EXPECT_EQ(w32::TestSoundSink(), "none");
  ASSERT_TRUE(dws.Init(&detect, &ideal));
  EXPECT_NE(w32::TestSoundSink(), "none") << "the mix has somewhere to go";
  EXPECT_FALSE(dws.Init(&detect, &ideal));
  EXPECT_EQ(dws.ErrNo(), dws_ALREADYINITTED);
  EXPECT_TRUE(dws.Update());
  // A call that succeeds resets the error, which was dws_ALREADYINITTED until here.
  EXPECT_EQ(dws.ErrNo(), dws_EZERO);
  EXPECT_FALSE(dws.DPlay(nullptr));
  EXPECT_EQ(dws.ErrNo(), dws_INVALIDPOINTER);
  ASSERT_NE(Play(Sound(30000, 1)), 0);
  EXPECT_TRUE(dws.Kill()) << "stops every sound";
  EXPECT_EQ(w32::TestDwsSoundCount(), 0);
  EXPECT_EQ(w32::TestSoundSink(), "none");
  // A test can make any call fail with the number it gives.
  ASSERT_TRUE(Start());
  w32::TestFailCall("dws_DPlay", dws_BUSY);
  EXPECT_EQ(Play(Sound(100, 1)), 0);
  EXPECT_EQ(error_, dws_BUSY);
}

TEST_F(DwsTest, WaveFilesTurnIntoTheOwnFormat) {
  const std::string samples = gwtools::RampSamples(500, 9);
  const std::string wave = gwtools::MakeWaveFile(gwtools::Pcm22k16Mono(), samples);
  const std::string own = gwtools::MakeDwsSound(gwtools::Pcm22k16Mono(), samples);
  DWORD size = 0;
  // With no output buffer the call just reports the size needed.
  ASSERT_TRUE(dws.WAV2DWD(reinterpret_cast<const BYTE*>(wave.data()),
                          static_cast<DWORD>(wave.size()), nullptr, &size));
  EXPECT_EQ(size, own.size());
  std::string out(size, '\0');
  // One byte too little must fail. The size is passed by pointer, so it is set afresh before the
  // next try.
  DWORD room = size - 1;
  EXPECT_FALSE(dws.WAV2DWD(reinterpret_cast<const BYTE*>(wave.data()),
                           static_cast<DWORD>(wave.size()), reinterpret_cast<BYTE*>(out.data()),
                           &room));
  room = size;
  ASSERT_TRUE(dws.WAV2DWD(reinterpret_cast<const BYTE*>(wave.data()),
                          static_cast<DWORD>(wave.size()), reinterpret_cast<BYTE*>(out.data()),
                          &room));
  EXPECT_EQ(out, own);
  EXPECT_FALSE(dws.WAV2DWD(reinterpret_cast<const BYTE*>(own.data()),
                           static_cast<DWORD>(own.size()), nullptr, &size));
  EXPECT_EQ(dws.ErrNo(), dws_WAV2DWD_UNSUPPORTEDFORMAT);
  WORD rate = 0;
  // The rate is read from either format. The data is given as a global block here, while WAV2DWD
  // took plain memory and its size.
  ASSERT_TRUE(dws.DGetRateFromDWD(Block(own), &rate));
  EXPECT_EQ(rate, 22050);
  ASSERT_TRUE(dws.DGetRateFromDWD(Block(wave), &rate));
  EXPECT_EQ(rate, 22050);
}

}  // namespace
}  // namespace dwstest
