// The mixer on the manual clock: play cursors, position notifications, the mix of every format
// and rate against a plain reference, exact mode, volume and pan, loops and clamping.
#include <cmath>
#include <cstdlib>

#include "SoundFixture.h"

namespace soundtest {
namespace {

using Mixer = SoundTest;

// A linear congruential generator, so the same seed gives the same bytes and a failure can be
// repeated. It takes bits 16 to 23 because the low bits of such a generator repeat after short
// periods. The unsigned arithmetic wraps by design.
std::vector<uint8_t> Noise(size_t n, unsigned seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return v;
}

// One source frame of a buffer's bytes as two samples of 16-bit range.
void FrameOf(const std::vector<uint8_t>& d, int bits, int ch, size_t i, double& l, double& r) {
  // Reads sample k, not byte k. 8-bit samples are unsigned around 128, so 0 becomes -32768, 128
  // becomes 0 and 255 becomes 32512. 16-bit samples are signed and little-endian.
  auto s = [&](size_t k) -> double {
    if (bits == 8) return (d[k] - 128) * 256.0;
    return static_cast<int16_t>(d[2 * k] | (d[2 * k + 1] << 8));
  };
  // A mono frame goes to both sides unchanged.
  l = s(i * ch);
  r = ch == 2 ? s(i * ch + 1) : l;
}

TEST_F(Mixer, PlayCursorsMoveWithTheClockAtTheBuffersRate) {
  w32::TestSoundExact(8000);
  Ref<IDirectSoundBuffer> slow(Make(8000, Pcm(8000, 8, 1)));
  Ref<IDirectSoundBuffer> fast(Make(8000, Pcm(16000, 16, 2)));
  Settle();
  ASSERT_EQ(slow->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(fast->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  w32::TestClockAdvance(100);
  // 100 ms at 8000 Hz is 800 frames of one byte.
  EXPECT_EQ(PlayCursor(slow.p), 800u);
  EXPECT_EQ(PlayCursor(fast.p), 1600u * 4 % 8000);  // 1600 frames of 4 bytes, around 2000 frames
  DWORD play = 0, write = 0;
  ASSERT_EQ(slow->GetCurrentPosition(&play, &write), DS_OK);
  // 10 ms at 8000 Hz is 80 bytes past the play cursor at 800.
  EXPECT_EQ(write, 880u);  // about 10 ms ahead
  ASSERT_EQ(slow->Stop(), DS_OK);
  w32::TestClockAdvance(100);
  ASSERT_EQ(slow->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 800u);  // a stopped buffer keeps its place
  // Once stopped, the write cursor no longer runs ahead and equals the play cursor.
  EXPECT_EQ(write, 800u);

  // The normal device resamples: a quarter of the device's frames at 11025 Hz.
  w32::TestSoundExact(0);
  EXPECT_EQ(w32::TestSoundDeviceRate(), 44100);
  Ref<IDirectSoundBuffer> b(Make(11025, Pcm(11025, 8, 1)));
  Settle();
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  w32::TestClockAdvance(100);
  // 100 ms is 4410 device frames, and 4410 * 11025 / 44100 = 1102.5, of which the cursor reports
  // the whole part.
  EXPECT_EQ(PlayCursor(b.p), 1102u);
}

TEST_F(Mixer, NotificationsComeOnceALapWhenTheCursorPassesThem) {
  w32::TestSoundExact(8000);
  Ref<IDirectSoundBuffer> b(Make(800, Pcm(8000, 8, 1)));
  Ref<IDirectSoundNotify> n;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(n.out())), S_OK);
  Event at0, at200, at799, stop;
  // The offsets are deliberately out of order, with the stop entry in the middle, so the call
  // cannot depend on a sorted array.
  DSBPOSITIONNOTIFY pos[] = {
      {799, at799.h}, {0, at0.h}, {DSBPN_OFFSETSTOP, stop.h}, {200, at200.h}};
  ASSERT_EQ(n->SetNotificationPositions(4, pos), DS_OK);
  Settle();
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(n->SetNotificationPositions(0, nullptr), DSERR_INVALIDCALL);  // not while it plays

  int seen[3] = {0, 0, 0};
  Event* ev[3] = {&at0, &at200, &at799};
  DWORD firstSeenAt[3] = {0, 0, 0};
  // Each step moves the cursor 80 bytes, so 30 steps cover 2400 bytes, three laps of the 800-byte
  // buffer.
  for (int step = 1; step <= 30; ++step) {  // three laps in 10 ms steps
    w32::TestClockAdvance(10);
    for (int k = 0; k < 3; ++k)
      if (ev[k]->Signalled()) {
        // The cursor is noted at the first signal alone, to tell in which step the event came.
        if (!seen[k]) firstSeenAt[k] = PlayCursor(b.p);
        ++seen[k];
      }
  }
  // Offset 0 fires when the cursor leaves it, in steps 1, 11 and 21. The last step lands on 0
  // again but does not leave it, so the count is 3 and not 4.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(seen[k], 3) << k;
  EXPECT_EQ(firstSeenAt[0], 80u);   // offset 0: as soon as the cursor left it
  EXPECT_EQ(firstSeenAt[1], 240u);  // offset 200: in the step that went from 160 to 240
  // Step 10 goes from 720 to the wrap at 0. Zero is also the array's initial value, so it is the
  // count of 3 above that proves the event arrived.
  EXPECT_EQ(firstSeenAt[2], 0u);    // offset 799: with the wrap
  EXPECT_FALSE(stop.Signalled());
  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_TRUE(stop.Signalled());
  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_FALSE(stop.Signalled());  // a stopped buffer does not stop again

  // A new set replaces the old one.
  Event at400;
  DSBPOSITIONNOTIFY one[] = {{400, at400.h}};
  ASSERT_EQ(n->SetNotificationPositions(1, one), DS_OK);
  ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  w32::TestClockAdvance(100);
  ASSERT_EQ(b->Stop(), DS_OK);
  // 100 ms is a full lap, so the cursor passed 0 as well as 400 and then stopped. The old events
  // staying silent shows that their entries are gone.
  EXPECT_TRUE(at400.Signalled());
  EXPECT_FALSE(at0.Signalled());
  EXPECT_FALSE(stop.Signalled());
}

TEST_F(Mixer, TheEndOfABufferThatDoesNotLoopPassesEveryPositionAndStops) {
  w32::TestSoundExact(8000);
  Ref<IDirectSoundBuffer> b(Make(800, Pcm(8000, 8, 1)));
  Ref<IDirectSoundNotify> n;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(n.out())), S_OK);
  Event last, stop;
  DSBPOSITIONNOTIFY pos[] = {{799, last.h}, {DSBPN_OFFSETSTOP, stop.h}};
  ASSERT_EQ(n->SetNotificationPositions(2, pos), DS_OK);
  // Starting halfway leaves 400 bytes, which is 50 ms at 8000 Hz.
  ASSERT_EQ(b->SetCurrentPosition(400), DS_OK);
  Settle();
  w32::EffectCapture log;
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  // After 49 ms the cursor is at 400 + 392 = 792, still short of offset 799. The last millisecond
  // reaches the end, signals both events and puts the cursor back to 0.
  w32::TestClockAdvance(49);
  EXPECT_EQ(Status(b.p), static_cast<DWORD>(DSBSTATUS_PLAYING));
  EXPECT_FALSE(last.Signalled());
  w32::TestClockAdvance(1);
  EXPECT_EQ(Status(b.p), 0u);
  EXPECT_EQ(PlayCursor(b.p), 0u);
  EXPECT_TRUE(last.Signalled());
  EXPECT_TRUE(stop.Signalled());
  auto lines = log.Of("sound");
  // The capture began before Play, so the start comes first and the stop is the second line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"reason\":\"end\""), std::string::npos) << lines[1];
}

TEST_F(Mixer, NotificationPositionsThatAreRefused) {
  Ref<IDirectSoundBuffer> b(Make(800, Pcm(8000, 8, 1)));
  Ref<IDirectSoundNotify> n;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(n.out())), S_OK);
  Event e;
  // Valid offsets in 800 bytes run from 0 to 799, so 800 is the first one refused.
  DSBPOSITIONNOTIFY atSize[] = {{800, e.h}};
  DSBPOSITIONNOTIFY noEvent[] = {{10, nullptr}};
  EXPECT_EQ(n->SetNotificationPositions(1, atSize), DSERR_INVALIDPARAM);
  EXPECT_EQ(n->SetNotificationPositions(1, noEvent), DSERR_INVALIDPARAM);
  EXPECT_EQ(n->SetNotificationPositions(1, nullptr), DSERR_INVALIDPARAM);
  // A count of zero needs no array, unlike the count of one just above.
  EXPECT_EQ(n->SetNotificationPositions(0, nullptr), DS_OK);
}

// Every format at rates below, at and above the device's, mixed with gains, against a reference
// in double precision.
TEST_F(Mixer, EveryFormatAndRateMatchesAPlainReference) {
  const int bitsOf[] = {8, 16};
  const int channelsOf[] = {1, 2};
  const DWORD rates[] = {8000, 11025, 22050, 44100, 48000};
  for (int bits : bitsOf)
    for (int ch : channelsOf)
      for (DWORD rate : rates) {
        SCOPED_TRACE(testing::Message()
                     << bits << " bits, " << ch << " channels, " << rate << " Hz");
        const size_t frames = 1000;
        const size_t align = static_cast<size_t>(bits / 8 * ch);
        // The seed differs between combinations, so each one mixes other data.
        std::vector<uint8_t> data = Noise(frames * align, rate + bits + ch);
        Ref<IDirectSoundBuffer> b(Make(static_cast<DWORD>(data.size()),
                                       Pcm(rate, static_cast<WORD>(bits), static_cast<WORD>(ch))));
        Write(b.p, 0, data);
        ASSERT_EQ(b->SetVolume(-600), DS_OK);
        ASSERT_EQ(b->SetPan(1500), DS_OK);
        Settle();
        ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        std::vector<int16_t> out = Mix(50);
        // 50 ms at 44100 Hz is 2205 frames of two samples.
        ASSERT_EQ(out.size(), 2u * 2205);
        // Volume is in hundredths of a decibel, so -600 gives 10^-0.3, about 0.501.
        const double gain = std::pow(10.0, -600 / 2000.0);
        // A positive pan lowers the left side and leaves the right alone: 1500 takes another 15 dB
        // off the left, for a gain of about 0.089.
        const double gl = gain * std::pow(10.0, -1500 / 2000.0), gr = gain;
        int worst = 0;
        for (size_t k = 0; k < 2205; ++k) {
          // Position in source frames for device frame k: at 22050 Hz, k = 3 gives 1.5, halfway
          // between frames 1 and 2. The 44100 is fixed here, so the test needs the normal device
          // and not an exact rate.
          double pos = static_cast<double>(k) * rate / 44100.0;
          size_t i = static_cast<size_t>(pos) % frames;
          // The buffer loops, so its last frame blends into its first. This matters at 48000 Hz,
          // where 2205 device frames read about 2400 source frames from a buffer of 1000.
          size_t j = (i + 1) % frames;
          double t = pos - std::floor(pos);
          double l0, r0, l1, r1;
          FrameOf(data, bits, ch, i, l0, r0);
          FrameOf(data, bits, ch, j, l1, r1);
          double l = (l0 + (l1 - l0) * t) * gl, r = (r0 + (r1 - r0) * t) * gr;
          worst = std::max(worst, std::abs(out[2 * k] - static_cast<int>(std::lround(l))));
          worst = std::max(worst, std::abs(out[2 * k + 1] - static_cast<int>(std::lround(r))));
        }
        // One step of difference is allowed for rounding.
        EXPECT_LE(worst, 1);
        ASSERT_EQ(b->Stop(), DS_OK);
      }
}

TEST_F(Mixer, ExactModeGivesTheSamplesThemselves) {
  w32::TestSoundExact(22050);
  EXPECT_EQ(w32::TestSoundDeviceRate(), 22050);
  // 2205 frames of 4 bytes last 100 ms at 22050 Hz, so a 200 ms mix is half data and half silence.
  std::vector<uint8_t> stereo = Noise(2205 * 4, 7);
  std::vector<uint8_t> mono8 = Noise(2205, 8);
  Ref<IDirectSoundBuffer> a(Make(static_cast<DWORD>(stereo.size()), Pcm(22050, 16, 2)));
  Write(a.p, 0, stereo);
  Settle();
  ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
  std::vector<int16_t> out = Mix(200);
  ASSERT_EQ(out.size(), 2u * 4410);
  // Comparing raw bytes with int16_t samples assumes a little-endian host.
  EXPECT_EQ(std::memcmp(out.data(), stereo.data(), stereo.size()), 0);
  // Halving the byte count gives the index of the first sample after the data.
  for (size_t k = stereo.size() / 2; k < out.size(); ++k)
    ASSERT_EQ(out[k], 0) << k;  // then silence

  Ref<IDirectSoundBuffer> m(Make(static_cast<DWORD>(mono8.size()), Pcm(22050, 8, 1)));
  Write(m.p, 0, mono8);
  Settle();
  ASSERT_EQ(m->Play(0, 0, 0), DS_OK);
  out = Mix(100);
  for (size_t k = 0; k < mono8.size(); ++k) {
    ASSERT_EQ(out[2 * k], (mono8[k] - 128) * 256) << k;
    ASSERT_EQ(out[2 * k + 1], out[2 * k]) << k;
  }
  // At twice its rate a buffer gives every other sample.
  ASSERT_EQ(m->SetFrequency(44100), DS_OK);
  ASSERT_EQ(m->SetCurrentPosition(0), DS_OK);
  Settle();
  ASSERT_EQ(m->Play(0, 0, 0), DS_OK);
  out = Mix(10);
  // 10 ms holds 220 whole frames, and frame k must be source sample 2k with no blending.
  for (size_t k = 0; k < 220; ++k) ASSERT_EQ(out[2 * k], (mono8[2 * k] - 128) * 256) << k;
}

TEST_F(Mixer, VolumeAndPanGains) {
  w32::TestSoundExact(8000);
  std::vector<uint8_t> level(800 * 2);
  for (size_t i = 0; i < level.size(); i += 2) {
    // 20000 is 0x4E20, stored low byte first as 0x20, 0x4E.
    level[i] = 20000 & 0xFF;
    level[i + 1] = 20000 >> 8;
  }
  Ref<IDirectSoundBuffer> b(Make(static_cast<DWORD>(level.size()), Pcm(8000, 16, 1)));
  Write(b.p, 0, level);
  struct Case {
    LONG volume, pan;
    int left, right;
  } cases[] = {
      {0, 0, 20000, 20000},    {-600, 0, 10024, 10024}, {-2000, 0, 2000, 2000},  {-10000, 0, 0, 0},
      {0, -2000, 20000, 2000}, {0, 2000, 2000, 20000},  {-600, 10000, 0, 10024},
  };
  Settle();
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // The buffer plays on through all the cases. Its level is constant, so the cursor position does
  // not affect the values. Examples: -600 gives 20000 * 0.501 = 10024, and a pan of -2000 takes
  // the right side down to a tenth.
  for (const Case& c : cases) {
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    std::vector<int16_t> out = Mix(10);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], c.left) << c.volume << " " << c.pan;
    EXPECT_EQ(out[1], c.right) << c.volume << " " << c.pan;
  }
}

TEST_F(Mixer, LoopsRepeatAndTheSumIsClamped) {
  w32::TestSoundExact(8000);
  std::vector<uint8_t> ramp(100);
  // The largest value is 99 * 2 = 198, so the ramp fits a byte and no two samples are equal, which
  // would expose a slip at the loop.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 2);
  Ref<IDirectSoundBuffer> loop(Make(100, Pcm(8000, 8, 1)));
  Write(loop.p, 0, ramp);
  Settle();
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  std::vector<int16_t> out = Mix(30);  // 240 frames: two laps and a part
  ASSERT_EQ(out.size(), 480u);
  for (size_t k = 0; k < 240; ++k) ASSERT_EQ(out[2 * k], (ramp[k % 100] - 128) * 256) << k;
  ASSERT_EQ(loop->Stop(), DS_OK);

  // A buffer shorter than one step of its rate goes round several times a frame.
  Ref<IDirectSoundBuffer> tiny(Make(4, Pcm(8000, 8, 1)));
  Write(tiny.p, 0, {0x10, 0x20, 0x30, 0x40});
  ASSERT_EQ(tiny->SetFrequency(200000), DS_OK);  // 25 frames a step: one frame on, and 6 laps
  ASSERT_EQ(tiny->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  out = Mix(1);
  ASSERT_EQ(out.size(), 16u);
  for (size_t k = 0; k < 8; ++k)
    EXPECT_EQ(out[2 * k], (0x10 * (1 + static_cast<int>(k % 4)) - 128) * 256) << k;
  // Interpolated, every sample still lies between the buffer's own.
  w32::TestSoundExact(0);
  // At 44100 Hz the step is 200000 / 44100, about 4.54 frames, so positions fall between samples.
  // Linear blending cannot leave the range of its two neighbours.
  out = Mix(10);
  ASSERT_EQ(out.size(), 2u * 441);
  for (int16_t v : out) {
    EXPECT_GE(v, (0x10 - 128) * 256);
    EXPECT_LE(v, (0x40 - 128) * 256);
  }
  w32::TestSoundExact(8000);
  ASSERT_EQ(tiny->Stop(), DS_OK);

  // Two loud buffers together stay within 16 bits.
  std::vector<uint8_t> loud(400);
  for (size_t i = 0; i < loud.size(); i += 2) {
    loud[i] = 30000 & 0xFF;
    loud[i + 1] = 30000 >> 8;
  }
  Ref<IDirectSoundBuffer> x(Make(400, Pcm(8000, 16, 1)));
  Ref<IDirectSoundBuffer> y(Make(400, Pcm(8000, 16, 1)));
  Write(x.p, 0, loud);
  // Inverting every byte turns 30000 into -30001, so y and z together would reach -60002.
  for (auto& v : loud) v = static_cast<uint8_t>(~v);  // about -30000
  Write(y.p, 0, loud);
  Ref<IDirectSoundBuffer> z(Make(400, Pcm(8000, 16, 1)));
  Write(z.p, 0, loud);
  Settle();
  ASSERT_EQ(y->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(z->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  out = Mix(5);
  EXPECT_EQ(out[0], -32768);
  // The negative pair has to stop first, or it would cancel the positive pair started next.
  ASSERT_EQ(y->Stop(), DS_OK);
  ASSERT_EQ(z->Stop(), DS_OK);
  ASSERT_EQ(x->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  Ref<IDirectSoundBuffer> x2(Make(400, Pcm(8000, 16, 1)));
  // A second inversion restores 30000, so x and x2 sum to 60000 and are held at 32767.
  for (auto& v : loud) v = static_cast<uint8_t>(~v);
  Write(x2.p, 0, loud);
  ASSERT_EQ(x2->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  out = Mix(5);
  EXPECT_EQ(out[0], 32767);
}

TEST_F(Mixer, ThePrimaryVolumeScalesTheWholeMix) {
  w32::TestSoundExact(8000);
  Ds();
  DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
  // The primary exists already, made without the control: a second object gets its own.
  Ref<IDirectSound> other;
  ASSERT_EQ(DirectSoundCreate(nullptr, other.out(), nullptr), DS_OK);
  ASSERT_EQ(other->SetCooperativeLevel(hwnd_, DSSCL_PRIORITY), DS_OK);
  Ref<IDirectSoundBuffer> primary;
  ASSERT_EQ(other->CreateSoundBuffer(&d, primary.out(), nullptr), DS_OK);
  std::vector<uint8_t> level(800, 0);
  // The zero low byte and 0x40 high byte make 0x4000.
  for (size_t i = 0; i < level.size(); i += 2) level[i + 1] = 0x40;  // 16384
  Ref<IDirectSoundBuffer> b(Make(800, Pcm(8000, 16, 1)));
  Write(b.p, 0, level);
  // This primary belongs to the second object while b comes from the first, so the volume has to
  // reach beyond its own object's buffers. -2000 is a gain of a tenth: 16384 becomes 1638.
  ASSERT_EQ(primary->SetVolume(-2000), DS_OK);
  Settle();
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  std::vector<int16_t> out = Mix(5);
  EXPECT_EQ(out[0], 1638);
  ASSERT_EQ(primary->SetVolume(0), DS_OK);
}

}  // namespace
}  // namespace soundtest
